// Scene files hand their field values to the codecs as parsed values, everything else as
// nlohmann JSON: both must give the same value and the same fault, whatever the input.
#include "engine/core/Codec.h"
#include "engine/core/JsonDocument.h"
#include "engine/core/World.h"
#include "tests/support/TestWorld.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace locura::test {
namespace {

// The jump from 1 to 7 makes the values differ from the positions in the list, so a codec that
// mixed the two up would show it.
enum class Mood : uint8_t { Calm = 0, Uneasy = 1, Mad = 7 };
} // namespace
} // namespace locura::test

// The numbers repeat the enum's own values and have to be changed together with them.
LOCURA_ENUM(locura::test::Mood, {{"Calm", 0}, {"Uneasy", 1}, {"Mad", 7}});

namespace locura::test {
namespace {

// Every kind of value a file may hold where a field is expected, right or wrong for it.
const char* const kInputs[] = {
    "true", "false", "null", "0", "-0", "7", "-3", "255", "256", "300", "-129", "1.5", "2.0", "-0.0", "1e3",
    "9223372036854775807", "-9223372036854775808", "18446744073709551615", "1e19", "3.4e38", "3.5e38",
    R"("")", R"("a")", R"("Uneasy")", R"("Mood")", "[]", "[1, 2]", "[1, 2, 3]", "[1, 2, 3, 4]", R"([1, "x", 3])",
    "[1e10, 0, 0]", "[0.1, -2.5, 1e-7]", "[[1, 2, 3]]", "{}", R"({"ref": "here"})", R"({"ref": "gone"})",
    R"({"ref": 1})", R"({"ref": "here", "component": "Nope"})", R"({"ref": "here", "component": 3})",
    R"({"ref": "here", "x": 1})", R"({"": 1, "ref": "here"})", R"({"asset": "../x.ogg"})",
    R"({"asset": "audio/x.ogg"})", R"({"asset": 2})",
};

// Holds everything about one read that can be compared between forms. The value is kept as text so
// that types without a common comparison can all be checked the same way.
struct Outcome {
    bool ok = false;
    std::string error;
    std::string value;  // the value written back as JSON text, when read
};

// The type of source picks the form: the same call reads a parsed value or nlohmann JSON,
// depending on which one is handed in. Everything else, the context included, is set up
// identically, so a difference in the outcome comes from the form.
template <class T>
Outcome ReadWith(const auto& source, SceneObject* here) {
    ReadContext ctx;
    // Only the id "here" resolves. Any other id gives null, which is how "gone" becomes a dangling
    // reference.
    ctx.resolveObject = [here](std::string_view id) { return id == "here" ? here : nullptr; };
    Outcome out;
    T value{};
    out.ok = Codec<T>::Read(source, value, ctx, out.error);
    // After a failed read the value text stays empty, so whatever the codec left half-read in
    // value takes no part in the comparison.
    if (out.ok) out.value = JsonText(Codec<T>::Write(value));
    return out;
}

// Reads each input in both forms and asks only that they agree, on failure as much as on success.
// It does not say which result is right, so one list of inputs can serve every type.
template <class T>
void ExpectSameFromBothForms(const char* type, SceneObject* here) {
    // Stops the build if a type given here has no parsed form, since there would then be nothing
    // to compare.
    static_assert(ReadsParsed<T>);
    for (const char* input : kInputs) {
        JsonDocument doc;
        std::string why;
        ASSERT_TRUE(doc.Parse(input, why)) << input << ": " << why;
        // Both forms come from a single parse of the text, so they start from the same document.
        const Outcome fromJson = ReadWith<T>(doc.Root().ToJson(), here);
        const Outcome fromParsed = ReadWith<T>(doc.Root(), here);
        EXPECT_EQ(fromParsed.ok, fromJson.ok) << type << " from " << input;
        EXPECT_EQ(fromParsed.error, fromJson.error) << type << " from " << input;
        EXPECT_EQ(fromParsed.value, fromJson.value) << type << " from " << input;
    }
    // Types whose codec has no ReadTarget skip this part at compile time, so the call below need
    // not exist for them.
    if constexpr (ReadsTarget<T>) {
        // A scene build looks up a plain reference's id itself and hands over what it found.
        for (const std::string id : {"here", "gone"}) {
            JsonDocument doc;
            std::string why;
            ASSERT_TRUE(doc.Parse(R"({"ref": ")" + id + "\"}", why)) << why;
            const Outcome fromText = ReadWith<T>(doc.Root(), here);
            Outcome fromTarget;
            T value{};
            // The target arrives already looked up, null for "gone". The id comes along as well,
            // so that the fault can name it just as the text form does.
            fromTarget.ok = Codec<T>::ReadTarget(id == "here" ? here : nullptr, id, value, fromTarget.error);
            if (fromTarget.ok) fromTarget.value = JsonText(Codec<T>::Write(value));
            EXPECT_EQ(fromTarget.ok, fromText.ok) << type << " to " << id;
            EXPECT_EQ(fromTarget.error, fromText.error) << type << " to " << id;
            EXPECT_EQ(fromTarget.value, fromText.value) << type << " to " << id;
        }
    }
}

class CodecParsed : public TestWorld {};

TEST_F(CodecParsed, EveryCodecReadsAParsedValueAsItReadsJson) {
    SceneObject* here = world.CreateObject("here");
    ExpectSameFromBothForms<bool>("bool", here);
    ExpectSameFromBothForms<int>("int", here);
    // The inputs 255 and 256 lie on either side of this type's upper limit, and -3 lies below its
    // lower one.
    ExpectSameFromBothForms<uint8_t>("uint8_t", here);
    // The inputs hold both ends of this range, 9223372036854775807 and -9223372036854775808, while
    // 18446744073709551615 fits only the unsigned type below.
    ExpectSameFromBothForms<int64_t>("int64_t", here);
    ExpectSameFromBothForms<uint64_t>("uint64_t", here);
    // The largest float is about 3.403e38, so 3.4e38 still fits and 3.5e38 does not.
    ExpectSameFromBothForms<float>("float", here);
    ExpectSameFromBothForms<double>("double", here);
    ExpectSameFromBothForms<std::string>("string", here);
    ExpectSameFromBothForms<Mood>("enum", here);
    ExpectSameFromBothForms<glm::vec2>("vec2", here);
    ExpectSameFromBothForms<glm::vec3>("vec3", here);
    ExpectSameFromBothForms<glm::quat>("quat", here);
    ExpectSameFromBothForms<std::vector<int>>("vector<int>", here);
    ExpectSameFromBothForms<std::vector<glm::vec3>>("vector<vec3>", here);
    ExpectSameFromBothForms<AssetRef>("asset", here);
    ExpectSameFromBothForms<Ref<SceneObject>>("object reference", here);
    ExpectSameFromBothForms<Ref<Component>>("component reference", here);
}

// Pins the exact wording and, where an input has several faults, which one is reported. Agreement
// between the two forms alone would not catch both changing together.
TEST_F(CodecParsed, AReferenceSaysWhatIsWrongWithItFirstThingFirst) {
    SceneObject* here = world.CreateObject("here");
    const std::string notRef = R"(expected { "ref": "id" } or null)";
    // An empty error marks an input that must read successfully; the loop below derives the
    // expected result from that.
    const std::pair<const char*, std::string> cases[] = {
        {"null", ""},
        {R"({"ref": "here"})", ""},
        {R"("here")", notRef},
        {"{}", notRef},
        {R"({"ref": 1})", notRef},
        {R"({"x": 1})", notRef},  // a missing "ref" comes before a key that does not belong
        {R"({"x": 1, "ref": "here"})", R"(unknown key "x" in a reference)"},
        {R"({"ref": "here", "x": 1, "y": 2})", R"(unknown key "x" in a reference)"},
        {R"({"ref": "here", "component": 3})", R"("component" must be a type name)"},
        {R"({"ref": "here", "component": "Nope"})", R"(unknown component type "Nope")"},
        {R"({"component": "Transform", "ref": "here"})", R"(a reference to an object takes no "component")"},
        {R"({"ref": "gone"})", R"(dangling reference to "gone")"},
    };
    for (const auto& [input, error] : cases) {
        JsonDocument doc;
        std::string why;
        ASSERT_TRUE(doc.Parse(input, why)) << input << ": " << why;
        // The same expectation is held against both forms, so neither can drift in its wording.
        for (const Outcome& read : {ReadWith<Ref<SceneObject>>(doc.Root(), here),
                                    ReadWith<Ref<SceneObject>>(doc.Root().ToJson(), here)}) {
            EXPECT_EQ(read.ok, error.empty()) << input;
            EXPECT_EQ(read.error, error) << input;
        }
    }
}

// A codec written for nlohmann JSON alone does not claim the parsed form, and neither does a
// list of its values: scene files hand those their values as nlohmann JSON.
struct OnlyJson {
    int n = 0;
};
} // namespace
} // namespace locura::test

// A specialization has to stand in a namespace that encloses its template, which locura::test does
// not, so the namespaces are closed around it. It must also come before the first use of the codec
// for this type.
template <>
struct locura::Codec<locura::test::OnlyJson> {
    // The comma expression stores the number and then returns true. A value that is not a number
    // makes get throw, so this codec never reports a fault through the error string.
    static bool Read(const Json& j, test::OnlyJson& v, ReadContext&, std::string&) { return v.n = j.get<int>(), true; }
    static Json Write(const test::OnlyJson& v) { return v.n; }
};

namespace locura::test {
namespace {
TEST(CodecParsedFallback, CodecsForJsonAloneAreNotHandedParsedValues) {
    EXPECT_FALSE(ReadsParsed<OnlyJson>);
    // A list can take the parsed form only if its elements can, so the answer follows the element
    // type, as the vector of floats shows.
    EXPECT_FALSE(ReadsParsed<std::vector<OnlyJson>>);
    EXPECT_TRUE(ReadsParsed<std::vector<float>>);
    std::vector<OnlyJson> list;
    ReadContext ctx;
    std::string err;
    // Being left out of the parsed form must not cost the list its ordinary JSON reading, so it is
    // read that way here.
    ASSERT_TRUE(Codec<std::vector<OnlyJson>>::Read(Json::parse("[4, 5]"), list, ctx, err)) << err;
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[1].n, 5);
}

} // namespace
} // namespace locura::test
