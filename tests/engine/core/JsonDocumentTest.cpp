#include "engine/core/Codec.h"
#include "engine/core/JsonDocument.h"
#include "tests/support/JsonValuePrint.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cstdint>
#include <cstring>

namespace locura::test {
namespace {

TEST(JsonDocument, ReadsEveryKindAndKeepsMemberOrder) {
    JsonDocument doc;
    std::string error;
    ASSERT_TRUE(doc.Parse("\xEF\xBB\xBF"  // a byte-order mark is skipped
                          R"({ "z": null, "b": true, "a": false, "i": -42, "big": 12345678901234567890,
                               "f": 2.5, "e": -1e-2, "s": "plain", "list": [1, [2, []], {}], "o": { "k": "v" } })",
                          error))
        << error;
    const JsonValue& root = doc.Root();
    ASSERT_TRUE(root.IsObject());
    std::vector<std::string_view> keys;
    for (const JsonMember& m : root.Members()) keys.push_back(m.key);
    EXPECT_EQ(keys, (std::vector<std::string_view>{"z", "b", "a", "i", "big", "f", "e", "s", "list", "o"}));

    EXPECT_TRUE(root.Find("z")->IsNull());
    EXPECT_TRUE(root.Find("b")->Bool());
    EXPECT_FALSE(root.Find("a")->Bool());
    EXPECT_TRUE(root.Find("i")->IsInteger());
    EXPECT_EQ(root.Find("i")->Integer(), -42);
    EXPECT_FALSE(root.Find("big")->IsInteger());  // beyond 64 bits: read as a float
    EXPECT_DOUBLE_EQ(root.Find("big")->Number(), 12345678901234567890.0);
    EXPECT_FALSE(root.Find("f")->IsInteger());
    EXPECT_DOUBLE_EQ(root.Find("f")->Number(), 2.5);
    EXPECT_DOUBLE_EQ(root.Find("e")->Number(), -0.01);
    EXPECT_EQ(root.Find("s")->String(), "plain");
    const JsonValue& list = *root.Find("list");
    ASSERT_EQ(list.Size(), 3u);
    EXPECT_EQ(list.Items()[1].Items()[0].Integer(), 2);
    EXPECT_EQ(list.Items()[1].Items()[1].Size(), 0u);
    EXPECT_TRUE(list.Items()[2].IsObject());
    EXPECT_EQ(root.Find("o")->Find("k")->String(), "v");
    EXPECT_EQ(root.Find("missing"), nullptr);
    EXPECT_EQ(list.Find("k"), nullptr);  // not an object
}

// Short decimals take a shortcut past the full conversion; every number must still read as
// the exact value the full conversion gives, and whole numbers stay whole up to 64 bits.
TEST(JsonDocument, NumbersReadExactlyAsTheFullConversionReadsThem) {
    const char* const texts[] = {
        "0", "-0", "7", "-42", "999999999999999999", "-999999999999999999", "9223372036854775807",
        "-9223372036854775808", "0.5", "-0.0", "1.5", "0.1", "0.3", "2.675", "1.0000000000000002",
        "123456789012345.6", "12345678901234567", "0.000000000000000000001", "0.0000000000000000000000001",
        "3.141592653589793", "1e2", "-1.25E-3", "100.010", "9007199254740993.0", "0.12345678901234567890", "0.123456789012345",
        "-999999999999999.9",
        // Either side of the short numbers' own path: 15 digits in all, then 16; leading zeros.
        "123456789012345", "1234567890123456", "12345678901234.5", "1234567890123.45", "0.00000000000001",
        "0.000000000000001", "-0.5", "10.25e1", "7E0", "0.0"};
    for (const char* text : texts) {
        JsonDocument doc;
        std::string error;
        const std::string array = std::string("[") + text + "]";
        ASSERT_TRUE(doc.Parse(array, error)) << text << ": " << error;
        const JsonValue& v = doc.Root().Items()[0];
        const std::string_view s(text);
        const bool whole = s.find_first_of(".eE") == std::string_view::npos;
        int64_t asInteger = 0;
        const bool fits = whole && std::from_chars(s.data(), s.data() + s.size(), asInteger).ec == std::errc();
        EXPECT_EQ(v.IsInteger(), fits) << text;
        if (fits) {
            EXPECT_EQ(v.Integer(), asInteger) << text;
            continue;
        }
        double expected = 0;
        std::from_chars(s.data(), s.data() + s.size(), expected);
        EXPECT_EQ(std::bit_cast<uint64_t>(v.Number()), std::bit_cast<uint64_t>(expected)) << text;
    }
}

// A quote, escape, control character or multi-byte sequence is found after plain runs of
// every length up to two 64-byte blocks and a half, so each special byte falls on either side
// of a block's edge; a text open at the end of the document is a fault, also when its last byte
// is an escape's backslash, a control character or a cut multi-byte sequence.
struct BadEnd {
    const char* text;
    std::string error;
};

TEST(JsonDocument, TextsOfEveryShortLengthEndAtTheirSpecialByte) {
    for (size_t before = 0; before < 160; ++before) {
        const std::string plain(before, 'x');
        JsonDocument doc;
        std::string error;
        ASSERT_TRUE(doc.Parse("[\"" + plain + "\",\"" + plain + "\\n\",\"" + plain + "\xC3\xB1\"]", error)) << error;
        auto items = doc.Root().Items();
        EXPECT_EQ(items[0].String(), plain);
        EXPECT_EQ(items[1].String(), plain + "\n");
        EXPECT_EQ(items[2].String(), plain + "\xC3\xB1");
        EXPECT_FALSE(doc.Parse("[\"" + plain + "\x01\"]", error));
        EXPECT_EQ(error, "at line 1, column " + std::to_string(before + 3) +
                             ": control character in a text (write it as an escape)");
        EXPECT_FALSE(doc.Parse("\"" + plain, error));
        EXPECT_EQ(error, "at line 1, column 1: text without its closing quote");
        const std::string column = std::to_string(before + 2);
        const BadEnd ends[] = {
            {"\\", "at line 1, column 1: text without its closing quote"},
            {"\x01", "at line 1, column " + column + ": control character in a text (write it as an escape)"},
            {"\xC3", "at line 1, column " + column + ": invalid UTF-8 in a text"},
            {"\xE2\x82", "at line 1, column " + column + ": invalid UTF-8 in a text"},
        };
        for (const BadEnd& last : ends) {
            EXPECT_FALSE(doc.Parse("\"" + plain + last.text, error)) << before;
            EXPECT_EQ(error, last.error) << before;
        }
        // The same texts in spaces, so the text starts anywhere in a block.
        ASSERT_TRUE(doc.Parse(std::string(before, ' ') + "[\"" + plain + "\"" + std::string(before, '\n') + "]", error))
            << error;
        EXPECT_EQ(doc.Root().Items()[0].String(), plain);
    }
}

TEST(JsonDocument, DecodesEscapesAndUnicode) {
    JsonDocument doc;
    std::string error;
    ASSERT_TRUE(doc.Parse(R"(["a\"b\\c\/d\n\t\r\b\f", "\u00f1and\u00FA", "\ud83d\ude00", "Espa\u00f1ol → Русский"])", error))
        << error;
    auto items = doc.Root().Items();
    EXPECT_EQ(items[0].String(), "a\"b\\c/d\n\t\r\b\f");
    EXPECT_EQ(items[1].String(), "ñandú");
    EXPECT_EQ(items[2].String(), "\xF0\x9F\x98\x80");
    EXPECT_EQ(items[3].String(), "Español → Русский");
}

TEST(JsonDocument, ToJsonMatchesTheStandardReader) {
    const std::string text =
        R"({ "objects": [ { "id": "a", "position": [0, 1.5, -2], "on": true, "ref": null, "name": "x\u00e9" } ], "n": 7 })";
    JsonDocument doc;
    std::string error;
    ASSERT_TRUE(doc.Parse(text, error)) << error;
    Json converted = doc.Root().ToJson();
    EXPECT_EQ(converted, Json::parse(text));
    EXPECT_TRUE(converted["n"].is_number_integer());
    EXPECT_TRUE(converted["objects"][0]["position"][1].is_number_float());
}

TEST(JsonDocument, AssignToGivesTheSameValueWhateverTheScratchHeldBefore) {
    JsonDocument doc;
    std::string error;
    ASSERT_TRUE(doc.Parse(R"([ "text", [1, 2, 3], [4], { "ref": "a" }, { "ref": "b" },
                               { "ref": "c", "component": "Door" }, { "ref": "d" }, { "other": 1 }, 7, null, [] ])",
                          error))
        << error;
    Json scratch;
    for (const JsonValue& value : doc.Root().Items()) {
        value.AssignTo(scratch);
        EXPECT_EQ(scratch, value.ToJson()) << JsonText(value.ToJson());
    }
}

struct BadJson {
    const char* text;
    const char* error;
};

TEST(JsonDocument, FaultsSayLineColumnAndWhy) {
    const BadJson cases[] = {
        {"", "at line 1, column 1: unexpected end of the document"},
        {"{ \"a\": 1,\n  \"b\" 2 }", "at line 2, column 7: expected ':' after the key"},
        {"[1, 2,]", "at line 1, column 7: unexpected ']'; expected a value"},
        {"[1 2]", "at line 1, column 4: unexpected '2'; expected ',' or ']'"},
        {"{ \"a\": 1 \"b\": 2 }", "at line 1, column 10: unexpected '\"'; expected ',' or '}'"},
        {"{ a: 1 }", "at line 1, column 3: unexpected 'a'; expected a key in quotes"},
        {"{ \"a\": 1, \"a\": 2 }", "at line 1, column 11: duplicate key \"a\""},
        {"[\"open", "at line 1, column 2: text without its closing quote"},
        {"[\"bad \\x\"]", "at line 1, column 7: invalid escape \\x"},
        {"[\"\\u12G4\"]", "at line 1, column 3: \\u needs four hexadecimal digits"},
        {"[\"\\udc00\"]", "at line 1, column 3: unpaired surrogate in \\u escape"},
        {"[\"tab\there\"]", "at line 1, column 6: control character in a text (write it as an escape)"},
        {"[\"\xC3\x28\"]", "at line 1, column 3: invalid UTF-8 in a text"},
        {"[01]", "at line 1, column 3: unexpected '1'; expected ',' or ']'"},
        {"[-]", "at line 1, column 2: invalid number"},
        {"[1.]", "at line 1, column 2: invalid number"},
        {"[1e999]", "at line 1, column 2: number out of range"},
        {"[tru]", "at line 1, column 2: invalid literal; expected a value"},
        {"{} x", "at line 1, column 4: unexpected 'x' after the end of the document"},
        {"\n\n   }", "at line 3, column 4: unexpected '}'; expected a value"},
    };
    for (const BadJson& c : cases) {
        JsonDocument doc;
        std::string error;
        EXPECT_FALSE(doc.Parse(c.text, error)) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
    }
}

// Objects of every size, with the repeated key early, just past the small-object scan, or last
// of 100,000 (whose work is measured in bench/, BM_JsonObjectWithManyKeys).
TEST(JsonDocument, DuplicateKeysAreFoundInObjectsOfAnySize) {
    struct Case {
        int keys;       // distinct keys "k0".."k<keys-1>", one per line after the opening brace
        int repeated;   // the key written once more at the end; -1 for none
    };
    const Case cases[] = {{3, 1}, {15, 0}, {16, 15}, {17, 0}, {40, 39}, {100000, 0}, {100000, 99999}, {100000, -1}};
    for (const Case& c : cases) {
        std::string text = "{";
        for (int i = 0; i < c.keys; ++i) text += (i ? ",\n\"k" : "\n\"k") + std::to_string(i) + "\": { \"k0\": " + std::to_string(i) + " }";
        if (c.repeated >= 0) text += ",\n\"k" + std::to_string(c.repeated) + "\": 0";
        text += "\n}";
        JsonDocument doc;
        std::string error;
        const bool ok = doc.Parse(text, error);
        if (c.repeated < 0) {
            EXPECT_TRUE(ok) << error;
            EXPECT_EQ(doc.Root().Size(), static_cast<size_t>(c.keys));
            continue;
        }
        EXPECT_FALSE(ok) << c.keys;
        EXPECT_EQ(error, "at line " + std::to_string(c.keys + 2) + ", column 1: duplicate key \"k" + std::to_string(c.repeated) + "\"")
            << c.keys;
    }
}

TEST(JsonDocument, DeepNestingIsAFaultNotACrash) {
    JsonDocument doc;
    std::string error;
    EXPECT_TRUE(doc.Parse(std::string(200, '[') + std::string(200, ']'), error)) << error;
    EXPECT_FALSE(doc.Parse(std::string(100000, '['), error));
    EXPECT_EQ(error, "at line 1, column 257: nested deeper than 256 levels");
}

// Streaming reuses one block for every item, so a value is only good past its item when kept.
TEST(JsonDocument, StreamedItemsComeInOrderAndKeptCopiesOutliveTheirItem) {
    std::string text = R"({ "format": "f", "objects": [)";
    const int count = 3000;  // items enough to fill the reused block many times over
    for (int i = 0; i < count; ++i)
        text += std::string(i ? "," : "") + R"({ "id": "oé)" + std::to_string(i) + R"(", "at": [)" +
                std::to_string(i) + R"(, 0.5, { "n": [)" + std::to_string(i) + "] }] }";
    text += R"(], "after": { "k": [1, 2] } })";

    JsonDocument doc;
    std::string error;
    std::vector<JsonValue> kept;
    std::vector<std::string_view> ids;
    int seen = 0;
    ASSERT_TRUE(doc.ParseStreaming(
        text, "objects",
        [&](const JsonValue& item) {
            ASSERT_EQ(item.Find("at")->Items()[0].Integer(), seen);  // whole while it is handed over
            ids.push_back(item.Find("id")->String());
            kept.push_back(doc.Keep(*item.Find("at")));
            ++seen;
        },
        error))
        << error;
    ASSERT_EQ(seen, count);
    for (int i = 0; i < count; ++i) {
        EXPECT_EQ(ids[i], "o\xC3\xA9" + std::to_string(i));  // decoded texts stay
        ASSERT_EQ(kept[i].Size(), 3u);
        EXPECT_EQ(kept[i].Items()[0].Integer(), i);
        EXPECT_DOUBLE_EQ(kept[i].Items()[1].Number(), 0.5);
        EXPECT_EQ(kept[i].Items()[2].Find("n")->Items()[0].Integer(), i);
    }
    // The streamed array reads as empty; the rest of the document is whole.
    EXPECT_TRUE(doc.Root().Find("objects")->IsArray());
    EXPECT_EQ(doc.Root().Find("objects")->Size(), 0u);
    EXPECT_EQ(doc.Root().Find("format")->String(), "f");
    EXPECT_EQ(doc.Root().Find("after")->Find("k")->Items()[1].Integer(), 2);
}

TEST(JsonDocument, OnlyTheRootsArrayMemberStreams) {
    struct Case {
        const char* text;
        int streamed;       // items handed over
        size_t keptItems;   // the member's size in Root() afterwards
    };
    const Case cases[] = {
        {R"({ "objects": [] })", 0, 0},
        {R"({ "objects": 5 })", 0, 0},  // not an array: kept as it is
        {R"({ "inner": { "objects": [1, 2] }, "objects": [3] })", 1, 0},
        {R"([ { "objects": [1, 2] } ])", 0, 0},
        {R"({ "other": [1, 2] })", 0, 2},
    };
    for (const Case& c : cases) {
        JsonDocument doc;
        std::string error;
        int streamed = 0;
        ASSERT_TRUE(doc.ParseStreaming(c.text, "objects", [&](const JsonValue&) { ++streamed; }, error)) << c.text;
        EXPECT_EQ(streamed, c.streamed) << c.text;
        if (doc.Root().IsObject() && doc.Root().Find("other")) {
            EXPECT_EQ(doc.Root().Find("other")->Size(), c.keptItems) << c.text;
        }
        if (doc.Root().IsObject() && doc.Root().Find("inner")) {
            EXPECT_EQ(doc.Root().Find("inner")->Find("objects")->Size(), 2u) << c.text;
        }
    }
}

// A fault after some items were handed over is the same fault Parse gives.
TEST(JsonDocument, AStreamedParseFaultsAsParseDoes) {
    const char* const texts[] = {
        R"({ "objects": [ { "a": 1 }, { "a": 2 }, { "a" 3 } ] })",
        R"({ "objects": [ { "a": 1 } ], "objects": [] })",
        R"({ "objects": [ { "a": 1 }, )",
        R"({ "objects": [ { "a": 1 } ] } trailing)",
    };
    for (const char* text : texts) {
        JsonDocument plain, streamed;
        std::string expected, error;
        ASSERT_FALSE(plain.Parse(text, expected)) << text;
        EXPECT_FALSE(streamed.ParseStreaming(text, "objects", [](const JsonValue&) {}, error)) << text;
        EXPECT_EQ(error, expected) << text;
    }
}

// Items whose texts, backslash runs (odd and even), spaces and scalars fall on every byte of a
// 64-byte block and across its edge, texts that hold structural bytes, and every item the block
// walk leaves to the exact parser (escapes, multi-byte letters, long or odd numbers, literals,
// keys that share the walk's key bit, a large object), between plain ones.
std::string ItemsAcrossBlockEdges() {
    std::string text = "{ \"objects\": [";
    for (int i = 0; i < 140; ++i) {
        const std::string n = std::to_string(i);
        text += std::string(i ? "," : "") + std::string(i % 5, ' ') + "{ \"t\": \"" + std::string(i % 71, 'a') +
                "\", \"s\"" + std::string(i % 67, ' ') + ":" + std::string(i % 3, '\n') + "[" + n + ", -0." + n +
                "],\"x\":\"{,:]}[\"";
        if (i % 4 == 0) text += ", \"even\": \"" + std::string(i % 64, 'b') + std::string(2 + i % 3 * 2, '\\') + "\"";
        if (i % 4 == 1) text += ", \"odd\": \"" + std::string(i % 64, 'c') + std::string(1 + i % 3 * 2, '\\') + "\"x\"";
        if (i % 7 == 2) text += ", \"u\": \"\xC3\xB1" + n + "\", \"e\": [1e" + std::to_string(i % 4) + ", 12345678901234567]";
        if (i % 7 == 3) text += ", \"lit\": [true, false, null], \"ab\": 1, \"ac\": 2";
        if (i % 7 == 4) text += ", \"tab\":\t[1,\r\n2]\r\n";
        if (i % 23 == 5) {
            text += ", \"many\": {";
            for (int k = 0; k < 20; ++k) text += std::string(k ? "," : "") + "\"k" + std::to_string(k) + "\": " + std::to_string(k);
            text += "}";
        }
        text += " }";
    }
    return text + "\n] }";
}

// Entries the block walk reads whole although their texts hold accents, escapes and surrogate
// pairs (keys too), each text read alone and the walk going on after it, with plain texts of
// every length after one so that they straddle the block edge the walk starts again from; and
// long numbers among short ones.
std::string TextsReadAloneInsideWalkedEntries() {
    std::string text = "{ \"objects\": [";
    for (int i = 0; i < 70; ++i) {
        const std::string n = std::to_string(i);
        text += std::string(i ? "," : "") + "\n{ \"name\": \"C\xC3\xA1mara" + n + "\", \"t\": \"" +
                std::string(i, 'a') + "\", \"k\\u00e9y\": \"l\\\"ine\\n\\ud83d\\ude00\", \"p\": [\"" +
                std::string(i % 66, 'b') + "\xE2\x82\xAC\", \"" + std::string(64 - i % 64, 'c') + "\", 0.20000000000000018, " +
                n + ".5], \"\xC3\xB1\": \"\\\\\"" + std::string(i % 3, ' ') + "}";
    }
    return text + "\n] }";
}

// Read through a small window, a file gives what its whole text gives: the same items, the same
// root, and the same fault at the same line and column, wherever the window's edges fall (in a
// number, an escape, a multi-byte letter, the head, between items) and however the reader cuts;
// and each of the parser's walks gives what the exact parser gives, whole, streamed or windowed,
// with its blocks found while the window slides and grows and an item cut by its edge parsed again.
TEST(JsonDocument, ReadThroughAWindowAFileGivesWhatItsWholeTextGives) {
    std::string many = "{\n  \"format\": \"f\",\n  \"objects\": [";
    for (int i = 0; i < 60; ++i)
        many += std::string(i ? "," : "") + "\n    { \"id\": \"o\\u00e9" + std::to_string(i) + "\", \"n\": " +
                std::to_string(i * 1234567) + ", \"v\": [1.5e3, -0.25, true, null], \"t\": \"caf\xC3\xA9\" }";
    std::string numbers = R"({ "objects": [)";
    for (int i = 0; i < 40; ++i) numbers += std::string(i ? ", " : "") + std::to_string(1234567 + i * 7);
    numbers += "] }";
    const std::string big = "{ \"objects\": [ { \"long\": \"" + std::string(300, 'x') + "\" }, 7 ] }";
    // Texts longer than a 64-byte block with their special bytes near its edges, as items that
    // outgrow the smaller windows: the window slides and grows under a scanned block, and an
    // item cut by its end is parsed again from its start.
    std::string longTexts = R"({ "objects": [)";
    for (size_t run : {62, 63, 64, 65, 127, 128, 129})
        longTexts += "\n  { \"t\": \"" + std::string(run, 'a') + "\xC3\xA9" + std::string(run, 'b') + "\\n" +
                     std::string(run, 'c') + "\", \"n\": " + std::to_string(run) + " },";
    const std::string longTextsCutShort = longTexts + "\n  { \"t\": \"" + std::string(70, 'd');
    longTexts += "\n  \"" + std::string(63, 'e') + "\" ] }";
    std::vector<std::string> texts = {
        many + "\n  ],\n  \"name\": \"after\"\n}\n",
        "\xEF\xBB\xBF" + many + "] }",
        many + "\n  , { \"a\" 3 } ] }",          // a fault late in the file
        many + "] } trailing",                  // after the end
        many,                                   // cut short inside the array
        many + "], \"objects\": [] }",          // the key twice, after its items went out
        big,                                    // an item larger than the window
        longTexts,                              // texts across block edges, items past the window
        longTextsCutShort,                      // ... and the file ending inside a text
        longTexts + "\x01",                     // ... and a control byte as its very last byte
        // A key that runs over what a smaller window held: read again after the window grew.
        "{ \"format\": \"locura-scene/1\", \"name\": \"Bench\", \"objects\": [\n{ \"id{, 0.5, 0], "
        "\"rotation{\"fposition\": [7, 0.\": [0,5, ",
        numbers,                                // numbers as items, cut by the window's edge
        std::string(60, '4') + " ]",            // a root number longer than the window, then a fault
        std::string(40, '7'),                   // ... and alone
        ItemsAcrossBlockEdges(),
        TextsReadAloneInsideWalkedEntries(),
        R"({ "head": ")" + std::string(100, 'h') + R"(", "objects": [123456789, 22, 3] })",  // numbers as items
        R"({ "objects": [ 12345678 )",
        R"({ "objects": [ tru )",
        "{ \"objects\": [ \"\\u12\" ] }",
        R"({ "other": [1, 2], "deep": { "objects": [1] } })",
        "   ",
        "{ \"objects\": [] }" + std::string(50, ' ') + "x",
    };
    // Items the block walk leaves to the exact parser, each after one it walked: the tree or the
    // fault is the exact parser's.
    const std::string leftToTheExactParser[] = {
        R"({ "a": "x\y" })", "{ \"a\": \"x\x01y\" }", "{ \"a\": \"x\ty\" }", "{ \"a\": \"x\xC3(\" }",
        R"({ "ab": 1, "ab": 2 })", R"({ "a": 01 })", R"({ "a": 1. })", R"({ "a": - })", R"({ "a": 1e999 })",
        R"({ "a": 1.5.2 })", R"({ "a": truex })", R"({ "a": nul })", R"({ "a": "b"x })", R"({ "a": [1 2] })",
        R"({ "a" 1 })", R"({ "a": 1, })", R"({ "a": [,] })", R"({ "a": [1, 2} })", R"({ "a": 1 ] })",
        R"({ "a": [} })", R"({ "a": {] })", R"({ "a": [\] })", "{ \"a\": [1,\x01 2] }", "{ \"a\": [\xC3\xB1] }",
        "{ \"a\": " + std::string(70, '[') + std::string(70, ']') + " }",
        "{ \"a\": " + std::string(300, '[') + std::string(300, ']') + " }",
        R"({ "a": "open )",
        // A text read alone, the walk on after it, then a fault, then more the walk would take.
        "{ \"a\": \"\xC3\xA9\", \"b\": [1, 2], \"c\": \"x\\qy\", \"d\": \"\xC3\xA9\" }",
        "{ \"a\": \"x\\ny\", \"b\": \"\xC3\xA9\xC3\", \"c\": [3] }",
        "{ \"a\": \"\xC3\xA9\", \"b\": \"\\ud800x\", \"c\": 1 }",
        "{ \"\xC3\xA9\": 1, \"\xC3\xA9\": 2, \"c\": 3 }",
        "{ \"a\\u0062\": 1, \"ab\": 2 }",
        "{ \"a\": \"\xC3\xA9\", \"b\": \"\x01\", \"c\": 1 }",
        "{ \"a\": \"\xC3\xA9\", \"b\": 0.20000000000000018, \"c\": 1e999, \"d\": 2 }",
        "{ \"a\": \"\xC3\xA9\", \"b\": 12345678901234567890, \"c\": 1.e5 }",
        "{ \"a\": \"\xC3\xA9\", \"b\": \"" + std::string(70, 'x') + "\\u12\" }",
        "{ \"a\": \"\xC3\xA9" + std::string(62, 'y') + "\", \"b\": \"x\\\" }",
    };
    for (const std::string& item : leftToTheExactParser) texts.push_back(R"({ "objects": [ { "a": [1, 2] }, )" + item + " ] }");
    auto whole = [](const std::string& text, std::vector<std::string>& items, std::string& root, std::string& error,
                    JsonWalk walk) {
        JsonDocument doc;
        doc.SetWalk(walk);
        const bool ok = doc.ParseStreaming(
            text, "objects", [&](const JsonValue& item) { items.push_back(PrintedJson(item)); }, error);
        if (ok) root = PrintedJson(doc.Root());
        return ok;
    };
    for (const std::string& text : texts) {
        std::vector<std::string> expectedItems;
        std::string expectedRoot, expectedError;
        const bool expectedOk = whole(text, expectedItems, expectedRoot, expectedError, JsonWalk::Exact);
        JsonDocument exact;
        exact.SetWalk(JsonWalk::Exact);
        std::string exactError;
        const bool exactOk = exact.Parse(text, exactError);
        for (JsonWalk walk : {JsonWalk::Exact, JsonWalk::Blocks, JsonWalk::PortableBlocks})
        for (size_t window : {16, 17, 23, 40, 64, 65, 4096})
            for (size_t cut : {1, 5, 1 << 20}) {
                size_t at = 0;
                JsonDocument::Reader reader = [&](char* into, size_t size) {
                    const size_t n = std::min({size, cut, text.size() - at});
                    std::memcpy(into, text.data() + at, n);
                    at += n;
                    return n;
                };
                JsonDocument doc;
                doc.SetWalk(walk);
                std::vector<std::string> items;
                std::string error;
                const bool ok = doc.ParseStreaming(
                    reader, "objects", [&](const JsonValue& item) { items.push_back(PrintedJson(item)); }, error, window);
                const std::string where = text.substr(0, 40) + " walk " + std::to_string(static_cast<int>(walk)) +
                                          " window " + std::to_string(window) + " cut " + std::to_string(cut);
                ASSERT_EQ(ok, expectedOk) << where << ": " << error;
                EXPECT_EQ(error, expectedError) << where;
                EXPECT_EQ(items, expectedItems) << where;
                if (ok) {
                    EXPECT_EQ(PrintedJson(doc.Root()), expectedRoot) << where;
                }
                if (window != 16 || cut != 1) continue;
                // Once per walk: the whole text, streamed and parsed whole.
                std::vector<std::string> wholeItems;
                std::string wholeRoot, wholeError;
                EXPECT_EQ(whole(text, wholeItems, wholeRoot, wholeError, walk), expectedOk) << where;
                EXPECT_EQ(wholeError, expectedError) << where;
                EXPECT_EQ(wholeItems, expectedItems) << where;
                EXPECT_EQ(wholeRoot, expectedRoot) << where;
                JsonDocument parsed;
                parsed.SetWalk(walk);
                EXPECT_EQ(parsed.Parse(text, error), exactOk) << where;
                if (exactOk) {
                    EXPECT_EQ(PrintedJson(parsed.Root()), PrintedJson(exact.Root())) << where;
                } else {
                    EXPECT_EQ(error, exactError) << where;
                }
            }
    }
}

// A kept value holds its own texts: the window (or the next item) may overwrite the file's.
TEST(JsonDocument, KeptValuesOwnTheirTexts) {
    std::string text = R"({ "objects": [)";
    for (int i = 0; i < 200; ++i)
        text += std::string(i ? "," : "") + R"({ "ref": { "id": "o)" + std::to_string(i) + R"(" }, "tag": "t)" +
                std::to_string(i) + R"(" })";
    text += "] }";
    size_t at = 0;
    JsonDocument::Reader reader = [&](char* into, size_t size) {
        const size_t n = std::min(size, text.size() - at);
        std::memcpy(into, text.data() + at, n);
        at += n;
        return n;
    };
    JsonDocument doc;
    std::string error;
    std::vector<JsonValue> refs, tags;
    ASSERT_TRUE(doc.ParseStreaming(
        reader, "objects",
        [&](const JsonValue& item) {
            refs.push_back(doc.Keep(*item.Find("ref")));
            tags.push_back(doc.Keep(*item.Find("tag")));
        },
        error, 64))
        << error;
    ASSERT_EQ(refs.size(), 200u);
    for (int i = 0; i < 200; ++i) {
        EXPECT_EQ(refs[i].Find("id")->String(), "o" + std::to_string(i));
        EXPECT_EQ(tags[i].String(), "t" + std::to_string(i));
    }
    EXPECT_TRUE(doc.Text().empty());
}

} // namespace
} // namespace locura::test
