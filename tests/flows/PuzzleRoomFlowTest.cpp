// The puzzle room played through the built binary on the shipped content, with joystick, look
// drags, the E key and taps on the panels: the key, the madness corner and its pill, the locked
// door, the corridor's section switch and door manager, the note and what it reveals, both
// drawers, the keypad's code and the iron door.
#include "tests/flows/FlowFixture.h"

#include <nlohmann/json.hpp>

namespace locura::flow {
namespace {

class PuzzleRoomFlow : public FlowTest {
protected:
    static nlohmann::json Value(const std::string& printed) {
        return nlohmann::json::parse(printed.substr(printed.find(" = ") + 3));
    }
    /// Every value printed for `what` ("object Component.field"), in order.
    static std::vector<nlohmann::json> Printed(const FlowResult& r, const std::string& what) {
        std::vector<nlohmann::json> out;
        for (const std::string& line : r.Texts("print " + what + " = ")) out.push_back(Value(line));
        return out;
    }
    static nlohmann::json Once(const FlowResult& r, const std::string& what) {
        const std::vector<nlohmann::json> values = Printed(r, what);
        EXPECT_EQ(values.size(), 1u) << what;
        return values.empty() ? nlohmann::json() : values.front();
    }
};

TEST_F(PuzzleRoomFlow, KeyPillDoorsNoteDrawersAndCodeFromStartToEnd) {
    const std::string script = std::string(LOCURA_SOURCE_DIR) + "/tests/flows/data/puzzle_room.script";
    FlowResult r = Run({"--headless", "--content", LOCURA_CONTENT_DIR, "--data-dir", dataDir.string(), "--scene",
                        "PuzzleRoom", "--script", script});
    ASSERT_EQ(r.exitCode, 0) << r.err << r.out;
    EXPECT_EQ(r.Count("ERROR", ""), 0) << r.out;
    EXPECT_EQ(r.Count("WARN", ""), 0) << r.out;

    // The key from the shelf, into the inventory.
    ASSERT_NE(r.First("Estoy interactuando con la llave."), nullptr) << r.out;
    EXPECT_EQ(Once(r, "inventory LlaveInventario.allKeyPass"), nlohmann::json::array({"llave"}));

    // The madness corner raises madness and hums; the pill there takes 20 (down to 0 at most).
    EXPECT_EQ(Once(r, "madZone LocuraAffect.isPlayingAudio"), true);
    const std::vector<nlohmann::json> madness = Printed(r, "player LocuraSystem.locuraActual");
    ASSERT_EQ(madness.size(), 3u);
    EXPECT_GT(madness[0].get<float>(), 0.5f) << "the zone and the steady rise";
    EXPECT_LT(madness[1].get<float>(), 1.0f) << "the pill";
    EXPECT_EQ(Once(r, "pill SceneObject.active"), false) << "gone after its sound";

    // The key opens the locked door; the corridor shows the study, hides the bedroom and opens
    // the study's door through its door manager.
    EXPECT_EQ(Once(r, "keyDoor/hinge Puertas.isOpen"), true);
    EXPECT_EQ(Once(r, "study SceneObject.active"), true);
    EXPECT_EQ(Once(r, "bedroom SceneObject.active"), false);
    EXPECT_EQ(Once(r, "studyDoor/hinge Puertas.isOpen"), true);
    EXPECT_EQ(Once(r, "doorManager DoorManager.playerEntered"), true);

    // The note opens with E and closes with its button; then, and only then, its extension runs.
    EXPECT_EQ(Printed(r, "note Notas.isOpenNote"), (std::vector<nlohmann::json>{true, false}));
    EXPECT_EQ(r.Count("INFO", "el script Notas ha ejecutado close"), 1) << r.out;
    EXPECT_NE(r.out.find("INFO  el script Notas ha ejecutado close"), std::string::npos) << "with its leading blank";
    EXPECT_EQ(Once(r, "scrawl SceneObject.active"), true);
    EXPECT_EQ(Once(r, "secondPill SceneObject.active"), true);

    // Looking down at the chest, both drawers open.
    EXPECT_EQ(Once(r, "chest/drawerTop DoorDrawerController.isOpen"), true);
    EXPECT_EQ(Once(r, "chest/drawerLow DoorDrawerController.isOpen"), true);

    // A tap beside the keypad opens its panel; 1 9 8 7 and OK lift the iron door's password;
    // the close button shuts the panel and E opens the door.
    EXPECT_EQ(Printed(r, "keypad NumberPanelOpener.isOpenPanel"), (std::vector<nlohmann::json>{true, false}));
    ASSERT_NE(r.First("Clave válida: 1987"), nullptr) << r.out;
    EXPECT_EQ(r.Count("INFO", "Clave incorrecta"), 0);
    EXPECT_EQ(Once(r, "ironDoor/hinge Puertas.IsNeededPass"), false);
    EXPECT_EQ(Once(r, "ironDoor/hinge Puertas.isOpen"), true);

    // And through it into the last room.
    const std::vector<nlohmann::json> positions = Printed(r, "player Transform.position");
    ASSERT_FALSE(positions.empty());
    EXPECT_GT(positions.back()[2].get<float>(), 17.0f) << "beyond the iron door at z = 16.5";
}

} // namespace
} // namespace locura::flow
