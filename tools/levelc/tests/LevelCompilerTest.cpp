// The level compiler on small sources: the walls it cuts round a door, the wiring it writes, and
// the error (file and line) for each kind of bad input.
#include "tools/levelc/LevelCompiler.h"

#include <gtest/gtest.h>

namespace locura::levelc {
namespace {
using nlohmann::json;

const std::string kHeader = "level Test\nplayer 0 0\n";

// Returns the first object with this id, or nullptr. The pointer leads into the scene's own array,
// so it holds only while that scene lives unchanged, and two such pointers can be compared to
// learn which object is written first. The scene must have compiled: a failed result is null and
// has no "objects" to index.
const json* Find(const json& scene, const std::string& id) {
    for (const json& o : scene["objects"])
        if (o.value("id", "") == id) return &o;
    return nullptr;
}

// Collects objects by display name and parent in scene order, for pieces such as walls and lintels
// that the tests don't look up by id. An object without a parent counts as having the parent "",
// so passing "" finds those at the top level.
std::vector<const json*> Named(const json& scene, const std::string& name, const std::string& parent) {
    std::vector<const json*> out;
    for (const json& o : scene["objects"])
        if (o.value("name", "") == name && o.value("parent", "") == parent) out.push_back(&o);
    return out;
}

// Room b lies north of a and room c east of it, so d1 at z = 4 and d2 at x = 4 each stand on an
// edge that two rooms share. Each room builds its own wall along that edge, and one door has to
// open both.
TEST(LevelCompiler, ADoorCutsBothNeighbouringWallsAndTurnsToAnEastWestWall) {
    CompileResult r = Compile(kHeader +
                                  "room a A 0 0 4 4\n"
                                  "room b B 0 4 4 8\n"
                                  "room c C 4 0 8 4\n"
                                  "door d1 Puerta 2 4\n"
                                  "door d2 Puerta 4 2 width 1.0\n",
                              "t.level");
    // The streamed message is evaluated only when the assertion fails, so front() is never called
    // on an empty error list.
    ASSERT_TRUE(r.Ok()) << r.errors.front();
    // Room a: south and west walls whole, north and east walls cut in two with a lintel each.
    EXPECT_EQ(Named(r.scene, "Pared", "a").size(), 6u);
    // Room a borders both doors and gets two lintels, while b and c get one each, because every
    // cut wall has a lintel of its own.
    EXPECT_EQ(Named(r.scene, "Dintel", "a").size(), 2u);
    EXPECT_EQ(Named(r.scene, "Dintel", "b").size(), 1u);
    EXPECT_EQ(Named(r.scene, "Dintel", "c").size(), 1u);
    // The cut in a's north wall leaves 2 - 0.65 on each side, walls standing inside the room.
    const json* lintel = Named(r.scene, "Dintel", "a").front();
    // The filter on z picks the north wall's pieces: the room ends at z = 4 and the wall's centre
    // line lies 0.1 inside it, at 3.9. The pieces of the east wall, split around z = 2, have their
    // centres elsewhere. A width of 1.35 follows from half the wall, 2 m, less half of the default
    // 1.3 m opening.
    for (const json* wall : Named(r.scene, "Pared", "a")) {
        const float z = (*wall)["position"][2];
        if (std::abs(z - 3.9f) > 1e-4f) continue;
        EXPECT_NEAR((*wall)["scale"][0].get<float>(), 1.35f, 1e-4f);
        EXPECT_NEAR((*wall)["scale"][1].get<float>(), 3.0f, 1e-4f);
    }
    // With the default 3 m ceiling, a lintel of 0.4 m puts the top of the opening at 2.6 m. Both
    // doors of room a share that height, so it doesn't matter which lintel comes first.
    EXPECT_NEAR((*lintel)["scale"][1].get<float>(), 0.4f, 1e-4f) << "from the opening's top to the ceiling";
    const json* d1 = Find(r.scene, "d1");
    const json* d2 = Find(r.scene, "d2");
    ASSERT_TRUE(d1 && d2);
    // A door in a wall that runs along x needs no turn, and the compiler then leaves the rotation
    // out instead of writing zeros.
    EXPECT_FALSE(d1->contains("rotation"));
    // The wall at x = 4 runs along z, so its door is turned 90 degrees about y. JSON numbers
    // compare by value, so integers here match even if the compiler wrote floats.
    EXPECT_EQ((*d2)["rotation"], json::array({0, 90, 0}));
    EXPECT_EQ((*d2)["prefab"], "prefabs/Puerta");
    EXPECT_FALSE(d1->contains("parent")) << "a door stands between rooms";
}

// This source brings its own level and player lines in place of the shared header, because the
// level's name, the player's yaw and the madness values are themselves checked.
TEST(LevelCompiler, WiringNotesTriggersAndThePlayer) {
    CompileResult r = Compile("level Casa\nplayer 1 2 yaw 90 madness 2 4\n"
                              "room a A 0 0 4 4\n"
                              "  place pad TecladoNumerico 1 1.6 3.8\n"
                              "  set pad NumericKeypad {\"validCode\": \"42\"}\n"
                              "  set pad BoxCollider {\"size\": [1, 1, 1]}\n"
                              "  note n 1 1 1\n"
                              "  save s 2 2 1 1\n"
                              "  exit x 3 3 1 1 Menu\n"
                              "text n en \"a\\nb\"\ntext n es b\ntext n ru c\ntext n pt d\n",
                              "t.level");
    ASSERT_TRUE(r.Ok()) << r.errors.front();
    EXPECT_EQ(r.scene["name"], "Casa");
    const json* pad = Find(r.scene, "pad");
    ASSERT_TRUE(pad);
    EXPECT_EQ((*pad)["parent"], "a");
    int entries = 0;
    // The comparison adds 1 for each object with the id "pad", so a set line that wrote a second
    // entry would raise the count to 2.
    for (const json& o : r.scene["objects"]) entries += o.value("id", "") == "pad";
    EXPECT_EQ(entries, 1) << "the set lines go onto the placing entry: an id is one entry";
    // Two set lines naming different component types give two components, in the order of the
    // lines, so NumericKeypad is at index 0.
    ASSERT_EQ((*pad)["components"].size(), 2u);
    EXPECT_EQ((*pad)["components"][0]["validCode"], "42");
    // A note's text is written as an override on a part of the placed prefab, addressed as
    // instance id, slash, part id. The English line goes to the part textIngles.
    const json* text = Find(r.scene, "n/textIngles");
    ASSERT_TRUE(text);
    // The source holds a backslash followed by n inside quotes, and the compiler must turn the
    // pair into a real line break.
    EXPECT_EQ((*text)["components"][0]["text"], "a\nb");
    const json* exit = Find(r.scene, "x");
    ASSERT_TRUE(exit);
    // The collider comes first and the component that acts on it second, so the exit's target
    // scene is read from index 1 and the trigger flag from index 0.
    EXPECT_EQ((*exit)["components"][1]["sceneName"], "Menu");
    EXPECT_EQ((*exit)["components"][0]["isTrigger"], true);
    EXPECT_EQ(Find(r.scene, "s")->at("components")[1]["type"], "TriggerGuardar");
    EXPECT_FALSE(Find(r.scene, "sMark")) << "a save point is a candle, not a coloured floor patch";
    const json* candle = Find(r.scene, "sVela");
    ASSERT_TRUE(candle);
    // The candle stands at the save point's X and Z, on the floor of a room whose base is 0.
    EXPECT_EQ((*candle)["position"], json::array({2, 0, 2}));
    EXPECT_EQ((*candle)["components"][0]["mesh"], "meshes/candle.glb");
    const json* glow = Find(r.scene, "sVelaLuz");
    ASSERT_TRUE(glow);
    EXPECT_EQ((*glow)["parent"], "sVela");
    EXPECT_EQ((*glow)["components"][0]["type"], "Light");
    EXPECT_LT((*glow)["components"][0]["intensity"].get<float>(), 1.0f) << "a faint glow, not a lamp";
    EXPECT_TRUE(Find(r.scene, "xMark")) << "an exit keeps its floor mark";
    // The player is written after the rooms and their contents although its line is near the top.
    // It is the very last object here only because nothing in this source hangs on it or overrides
    // its parts.
    const json& player = r.scene["objects"].back();
    EXPECT_EQ(player["rotation"], json::array({0, 90, 0}));
    // The first madness number becomes the increment; the next to last test checks that the second
    // becomes the interval.
    EXPECT_EQ(player["components"][0]["locuraIncremento"], 2);
}

// Room up has its floor at 0 and room well at -1.8, with its ceiling at 2.8, so the doorway at z =
// 4 joins two rooms of different heights.
TEST(LevelCompiler, FloorsAtHeightsStairsMaterialsAndPlacesInsideOtherObjects) {
    CompileResult r = Compile(kHeader +
                                  "room up Arriba 0 0 4 4 floormat tiles wallmat plaster\n"
                                  "room well Escalera 0 4 4 8 base -1.8 height 4.6\n"
                                  "  stairs st 2 -1.8 7 yaw 180\n"
                                  "  save sv 2 6 1 1\n"
                                  "  mesh Mesa table wood_furniture 1 -1.8 5 yaw 90 solid 1.2 0.75 0.7\n"
                                  "  marker mk 1 -1.8 6 yaw 45\n"
                                  "  place chest Comoda 3 -1.8 6\n"
                                  "  place key Llave 0 0.5 0 in chest/drawerTop hidden\n"
                                  "doorway 2 4\n"
                                  "set player/camera Light {\"intensity\": 2}\n",
                              "t.level");
    ASSERT_TRUE(r.Ok()) << r.errors.front();
    // A field set inside the player's prefab comes after the player, whose instance it names.
    ASSERT_TRUE(Find(r.scene, "player") && Find(r.scene, "player/camera"));
    // Both pointers lead into the same array, so the greater one is the later object. The
    // assertion above rules out nullptr, which would make the comparison meaningless.
    EXPECT_GT(Find(r.scene, "player/camera"), Find(r.scene, "player")) << "later in the same list";
    // The opening at the upper floor's height: the lower room keeps a wall under it (a sill) and
    // the upper room none.
    EXPECT_EQ(Named(r.scene, "Antepecho", "well").size(), 1u);
    EXPECT_TRUE(Named(r.scene, "Antepecho", "up").empty());
    const json* sill = Named(r.scene, "Antepecho", "well").front();
    // The sill fills the gap from the lower floor at -1.8 up to the opening's bottom at 0: 1.8 m
    // tall, with its centre halfway, at -0.9.
    EXPECT_NEAR((*sill)["scale"][1].get<float>(), 1.8f, 1e-4f);
    EXPECT_NEAR((*sill)["position"][1].get<float>(), -0.9f, 1e-4f);
    const json* floor = Named(r.scene, "Suelo", "well").front();
    // The floor box lies below the walking surface: its centre is 0.1 under the base of -1.8.
    EXPECT_NEAR((*floor)["position"][1].get<float>(), -1.9f, 1e-4f);
    EXPECT_EQ(Named(r.scene, "Suelo", "up").front()->at("components")[1]["material"]["asset"], "materials/tiles.material.json");
    EXPECT_EQ(Named(r.scene, "Pared", "up").front()->at("components")[1]["material"]["asset"], "materials/plaster.material.json");
    // A volume stands on its room's floor.
    EXPECT_NEAR(Find(r.scene, "sv")->at("position")[1].get<float>(), -1.8f + 1.2f, 1e-4f);
    // The stairs: the mesh and a ramp under it that rises 1.8 m over 2.8 m.
    const json* stairs = Find(r.scene, "st");
    ASSERT_TRUE(stairs);
    EXPECT_EQ((*stairs)["components"][0]["mesh"], "meshes/stairs.glb");
    const json* ramp = Find(r.scene, "stRamp");
    ASSERT_TRUE(ramp);
    EXPECT_EQ((*ramp)["parent"], "st");
    // The slope is atan(1.8 / 2.8), about 32.735 degrees, and the ramp's length on the next check
    // is the hypotenuse, sqrt(1.8² + 2.8²), about 3.3287.
    EXPECT_NEAR((*ramp)["rotation"][0].get<float>(), -32.735f, 1e-2f);
    EXPECT_NEAR((*ramp)["components"][0]["size"][2].get<float>(), 3.3287f, 1e-3f);
    // A mesh with its collider standing on its origin, an empty marker, a place inside a prefab's part.
    const std::vector<const json*> tables = Named(r.scene, "Mesa", "well");
    ASSERT_EQ(tables.size(), 1u);
    EXPECT_EQ((*tables.front())["components"][0]["mesh"], "meshes/table.glb");
    // The collider is 0.75 high, so raising its centre by half, 0.375, puts its bottom at the
    // mesh's origin.
    EXPECT_EQ((*tables.front())["components"][1]["center"], json::array({0, 0.375, 0}));
    EXPECT_EQ(Find(r.scene, "mk")->at("rotation"), json::array({0, 45, 0}));
    const json* key = Find(r.scene, "key");
    ASSERT_TRUE(key);
    // The path after "in" is kept whole as the parent. No prefab reader is passed here, so the
    // compiler can vouch only for the placed object before the slash, not for the drawer inside
    // it.
    EXPECT_EQ((*key)["parent"], "chest/drawerTop");
    EXPECT_EQ((*key)["active"], false);
}

// The killer hangs on the player's camera and the player's own field refers back to the killer,
// which makes the order of the written objects matter.
TEST(LevelCompiler, OpenClearingsStoreyStairsNamedPropsVolumesAndThePlayersOwnFields) {
    CompileResult r = Compile("level Bosque\nplayer 0 0 madness 1 4\n"
                              "place killer Enemigos/FiguraSombra 0 -2 1 in player/camera hidden\n"
                              "set player LocuraSystem {\"sombraPrefab\": {\"ref\": \"killer\"}}\n"
                              "room woods Bosque -5 -5 5 5 height 4 open floormat dirt\n"
                              "  prop Foto 0 1.5 4 0.3 0.3 0.02 1 1 1 solid material paper id piece\n"
                              "  set piece CollectibleItem {\"itemName\": \"Foto\"}\n"
                              "  mesh Radio radio bakelite 1 0.8 0 solid 0.4 0.3 0.3 id radio\n"
                              "  marker manager 0 0 0 hidden\n"
                              "room well Escalera 5 -5 8 5 height 5.8\n"
                              "  stairs up 6.5 0 -3 rise 3 run 5 width 1.4\n"
                              "section upstairs hidden\n"
                              "room attic Desvan 8 -5 12 5 base 3 in upstairs\n"
                              "  volume cabin 10 0 2 2\n",
                              "t.level");
    ASSERT_TRUE(r.Ok()) << r.errors.front();
    EXPECT_TRUE(Named(r.scene, "Techo", "woods").empty()) << "an open room has no ceiling";
    EXPECT_EQ(Named(r.scene, "Techo", "well").size(), 1u);

    const json* piece = Find(r.scene, "piece");
    ASSERT_TRUE(piece) << "an id option names the prop";
    EXPECT_EQ((*piece)["name"], "Foto");
    // The set line finds the prop through its id option and appends its component after those the
    // prop wrote for itself.
    EXPECT_EQ((*piece)["components"].back()["type"], "CollectibleItem");
    ASSERT_TRUE(Find(r.scene, "radio"));
    EXPECT_EQ(Find(r.scene, "radio")->at("components")[0]["mesh"], "meshes/radio.glb");
    EXPECT_EQ(Find(r.scene, "manager")->at("active"), false);

    // A storey's flight: the steps stretch, the ramp sits on an unscaled frame at the slope.
    const json* steps = Find(r.scene, "up");
    ASSERT_TRUE(steps);
    // The stock flight rises 1.8 over a run of 2.8 at a width of 1, so the factors are 1.4, 3 /
    // 1.8 = 1.6667 and 5 / 2.8 = 1.7857. The array is compared exactly, so the compiler has to
    // keep writing them rounded to four places.
    EXPECT_EQ((*steps)["scale"], json::array({1.4, 1.6667, 1.7857}));
    const json* ramp = Find(r.scene, "upRamp");
    ASSERT_TRUE(ramp);
    // Under the stretched steps the tilted ramp would inherit their uneven scale and be distorted.
    // On a separate unscaled frame its size can be given in plain metres.
    EXPECT_EQ((*ramp)["parent"], "upFrame");
    EXPECT_FALSE(Find(r.scene, "upFrame")->contains("scale"));
    // The angle is atan(3 / 5), about 30.964 degrees, and the length checked below is sqrt(3² +
    // 5²), about 5.831.
    EXPECT_NEAR((*ramp)["rotation"][0].get<float>(), -30.964f, 1e-2f);
    EXPECT_NEAR((*ramp)["components"][0]["size"][0].get<float>(), 1.4f, 1e-4f);
    EXPECT_NEAR((*ramp)["components"][0]["size"][2].get<float>(), 5.831f, 1e-3f);

    // A section comes before every room, and its rooms hang on it.
    const json* section = Find(r.scene, "upstairs");
    ASSERT_TRUE(section);
    EXPECT_EQ((*section)["active"], false);
    EXPECT_LT(section, Find(r.scene, "woods")) << "declared before the rooms that name it";
    EXPECT_EQ(Find(r.scene, "attic")->at("parent"), "upstairs");
    EXPECT_FALSE(Find(r.scene, "woods")->contains("parent"));

    const json* cabin = Find(r.scene, "cabin");
    ASSERT_TRUE(cabin);
    // The attic's base of 3 is added to the volume's centre height of 1.2, the same offset the
    // save volume has in the test above.
    EXPECT_NEAR((*cabin)["position"][1].get<float>(), 3 + 1.2f, 1e-4f) << "on the attic's floor";
    EXPECT_EQ((*cabin)["components"][0]["isTrigger"], true);

    // The player's fields go into the LocuraSystem its line wrote; what hangs on it comes after it.
    ASSERT_TRUE(Find(r.scene, "player") && Find(r.scene, "killer"));
    ASSERT_GT(Find(r.scene, "killer"), Find(r.scene, "player")) << "later in the same list";
    const json& player = *Find(r.scene, "player");
    // A set line for a component type the object already has merges into it. A second LocuraSystem
    // would leave the madness values and the reference in separate components.
    ASSERT_EQ(player["components"].size(), 1u);
    EXPECT_EQ(player["components"][0]["locuraIntervalo"], 4);
    EXPECT_EQ(player["components"][0]["sombraPrefab"], json({{"ref", "killer"}}));
}

// The position written in the source only has to fall within the walls; the compiler moves the
// door across them to their middle. A single wall also needs a narrower frame, which is written as
// an override on the prefab's frame part.
TEST(LevelCompiler, ADoorSitsInTheMiddleOfItsWallsWithTheFrameForTheirThickness) {
    // A door prefab keeps its frame at "frame"; the pieces' manager nests one as "door".
    const PrefabReader prefabs = [](const std::string& path) -> std::optional<json> {
        // In these brace lists a list of name and value pairs becomes an object, and one more pair
        // of braces around it makes an array, so dropping a level changes the document's shape.
        const json frame = {{"id", "frame"}, {"components", {{{"type", "MeshRenderer"}, {"mesh", "meshes/door_architrave.glb"}}}}};
        if (path == "prefabs/Puerta") return json{{"objects", {{{"id", "door"}}, frame}}};
        // The frame is one prefab deeper here, so the compiler has to read the nested Puerta as
        // well to reach the path "door/frame".
        if (path == "prefabs/GestorPiezas") return json{{"objects", {{{"id", "manager"}}, {{"id", "door"}, {"prefab", "prefabs/Puerta"}}}}};
        if (path == "prefabs/Rejas") return json{{"objects", {{{"id", "bars"}}}}};
        // Any other name counts as unreadable, which must not be an error: the door is still
        // placed and centred, only without a frame override.
        return std::nullopt;
    };
    struct Case {
        std::string rooms, door;
        const char* frame;  // the override's id, or nullptr for the prefab's own frame
        // Index into the position of the direction across the wall: 0 for x, 2 for z.
        int axis;
        float centre;
    };
    // In the first case two 0.2 m walls span z from 3.8 to 4.2, so a door written at 4.1 moves to
    // 4.0 and keeps its own frame. A lone wall inside the edge at 4 spans 3.8 to 4, which gives
    // 3.9; at the edges at 0 the middle is 0.1.
    const std::vector<Case> cases = {
        {"room a A 0 0 4 4\nroom b B 0 4 4 8\n", "door d Puerta 2 4.1\n", nullptr, 2, 4.0f},
        {"room a A 0 0 4 4\n", "door d Puerta 2 4\n", "d/frame", 2, 3.9f},
        {"room a A 0 0 4 4\n", "door d Puerta 0.1 2\n", "d/frame", 0, 0.1f},
        {"room a A 0 0 4 4\n", "door d GestorPiezas 2 0\n", "d/door/frame", 2, 0.1f},
        {"room a A 0 0 4 4\n", "door d Rejas 2 0\n", nullptr, 2, 0.1f},
        {"room a A 0 0 4 4\n", "door d Desconocida 2 0\n", nullptr, 2, 0.1f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rooms + c.door);
        CompileResult r = Compile(kHeader + c.rooms + c.door, "t.level", prefabs);
        ASSERT_TRUE(r.Ok()) << r.errors.front();
        const json* door = Find(r.scene, "d");
        ASSERT_TRUE(door);
        EXPECT_NEAR((*door)["position"][c.axis].get<float>(), c.centre, 1e-4f) << "centred across its walls";
        // Both possible paths are checked in every case, so an override written at the wrong depth
        // fails as surely as a missing one.
        for (const char* id : {"d/frame", "d/door/frame"}) {
            const json* frame = Find(r.scene, id);
            // The null test must come first, since comparing a string with a null pointer is
            // undefined.
            if (!c.frame || std::string(id) != c.frame) {
                EXPECT_FALSE(frame) << id;
                continue;
            }
            ASSERT_TRUE(frame) << id;
            EXPECT_EQ((*frame)["components"][0]["mesh"], "meshes/door_architrave_20cm.glb");
            // Subtracting the first element turns the pointers into indices, so a failure prints
            // positions in the list.
            EXPECT_GT(frame - &r.scene["objects"][0], door - &r.scene["objects"][0]) << "after the instance it changes";
        }
    }
}

TEST(LevelCompiler, BadInputNamesFileAndLine) {
    struct Case {
        std::string body;  // after the two header lines
        // Only the start of the message is given, since the compiler may add detail after it.
        std::string error;
    };
    // Most errors name the line that is wrong, but a note lacking a language is reported at the
    // note's own line, as no single text line is at fault. Two openings at 1 and 1.5, each 1.3
    // wide, overlap between 0.85 and 1.65. In the last case the walls span 3.8 to 4 and 4.1 to
    // 4.3, and the gap between them counts towards the 0.5 m.
    const std::vector<Case> cases = {
        {"wall 1 2\n", "t.level:3: unknown statement \"wall\""},
        {"room a A 0 0 x 4\n", "t.level:3: \"room\": \"x\" is not a number"},
        {"room a A 0 0 4\n", "t.level:3: \"room\" needs 6 values"},
        {"room a A 4 0 0 4\n", "t.level:3: room \"a\": X0 Z0 X1 Z1 must run west to east"},
        {"room a A 0 0 4 4 height 2\n", "t.level:3: room \"a\": height below the doorways"},
        {"room a A 0 0 4 4 colour 1 1 1\n", "t.level:3: \"room\": unknown option \"colour\""},
        {"room a A 0 0 4 4 height\n", "t.level:3: \"height\" needs 1 values"},
        {"room a A 0 0 4 4\nroom a B 0 4 4 8\n", "t.level:4: the id \"a\" is used twice"},
        {"room a A 0 0 4 4\ndoorway 2 2\n", "t.level:4: this opening is in no room's wall"},
        {"room a A 0 0 4 4\ndoorway 1 4\ndoorway 1.5 4\n", "t.level:5: this opening overlaps another"},
        {"place k Llave 1 2\n", "t.level:3: \"place\" needs 5 values"},
        {"set k Llave {}\n", "t.level:3: \"set\": no object \"k\" above"},
        {"place k Llave 1 2 3\nset k Llave {oops\n", "t.level:4: \"set k Llave\": the fields must be one JSON object"},
        {"note n 1 1 1\ntext n en a\n", "t.level:3: note \"n\" needs its text in en, es, ru and pt"},
        {"note n 1 1 1\ntext n fr a\n", "t.level:4: \"text\": the language is en, es, ru or pt"},
        {"note n 1 1 1\ntext n en a\ntext n en b\n", "t.level:5: \"text\": note \"n\" has its \"en\" text twice"},
        {"text m en a\n", "t.level:3: \"text\": no note \"m\" above"},
        {"room a A 0 0 4 4\nset a Light {}\n", "t.level:4: \"set\": \"a\" is a room"},
        {"prop P 0 0 0 1 1 1 \"red\n", "t.level:3: unclosed quote"},
        {"player 1 1\n", "t.level:3: the player is placed twice"},
        {"place a/b Llave 1 2 3\n", "t.level:3: \"a/b\" is not an id"},
        {"place k Llave 1 2 3 in nothing/drawer\n", "t.level:3: \"in\": no object \"nothing/drawer\" above"},
        {"stairs s 0 0\n", "t.level:3: \"stairs\" needs 4 values"},
        {"mesh M table wood 0 0 0 solid 1 1\n", "t.level:3: \"solid\" needs 3 values"},
        {"marker m 0 0 0\nmarker m 1 1 1\n", "t.level:4: the id \"m\" is used twice"},
        {"room a A 0 0 4 4\ndoorway 2 4 y 1\n", "t.level:4: this opening is in no room's wall"},
        {"mesh M table ../../etc 0 0 0\n", "t.level:3: \"mesh\": \"../../etc\" is not a material name"},
        {"room a A 0 0 4 4 floormat x/y\n", "t.level:3: \"room\": \"x/y\" is not a material name"},
        {"stairs s 0 0 0 rise 3 run 2\n", "t.level:3: stairs \"s\": the run is 1 m at least"},
        {"marker m 0 0 0\nprop P 0 0 0 1 1 1 1 1 1 id m\n", "t.level:4: the id \"m\" is used twice"},
        {"volume v 0 0 1\n", "t.level:3: \"volume\" needs 5 values"},
        {"room a A 0 0 4 4 in nowhere\n", "t.level:3: room \"a\": no section \"nowhere\" above"},
        {"room a A 0 0 4 4\nroom b B 0 4.1 4 8\ndoor d Puerta 2 4.05\n",
         "t.level:5: door \"d\": its walls are 0.5 m deep together; a door frame fits one 20 cm wall or two back to back"},
    };
    for (const Case& c : cases) {
        CompileResult r = Compile(kHeader + c.body, "t.level");
        ASSERT_FALSE(r.Ok()) << c.body;
        EXPECT_TRUE(r.scene.is_null()) << "nothing is written for a source with errors";
        bool found = false;
        // rfind with position 0 can match only at the start, so this is a prefix test. The whole
        // list is searched because one mistake may bring further errors with it.
        for (const std::string& e : r.errors) found = found || e.rfind(c.error, 0) == 0;
        EXPECT_TRUE(found) << c.body << "\nfirst error: " << r.errors.front();
    }
    CompileResult empty = Compile("", "e.level");
    ASSERT_EQ(empty.errors.size(), 2u);
    EXPECT_EQ(empty.errors[0], "e.level:1: the file names no level (\"level NAME\")");
}

} // namespace
} // namespace locura::levelc
