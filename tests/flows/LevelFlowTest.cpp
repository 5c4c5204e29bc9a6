// Each level, compiled from its level source, played through the built binary on the shipped
// content by its solve script (tests/flows/data/solve/<Level>.script), from the level's load to
// its way out, checking each puzzle on the way.
//  - Quelva: the hall's note, the key in the chest's drawer and the hall door, the save point at
//    the foot of the stairs, upstairs the bedroom's note and the study's key in its drawers, the
//    keypad with the note's code, the iron door, and the exit into "Cabana".
//  - Cabana: the save points, the three pieces that open the back door, the knocking while the
//    player is in the cabin with that door shut, the radio's swap of the small and the tall
//    figure, the apparition once the door swings, and the ringing phone's call that fades into
//    "Sanatorio".
#include "tests/flows/FlowFixture.h"

#include <nlohmann/json.hpp>

namespace locura::flow {
namespace {
using nlohmann::json;

class LevelFlow : public FlowTest {
protected:
    /// Runs the level's solve script from `--scene LEVEL`; the run ends cleanly with no ERROR.
    FlowResult Solve(const std::string& level) {
        const std::string script = std::string(LOCURA_SOURCE_DIR) + "/tests/flows/data/solve/" + level + ".script";
        FlowResult r = Run({"--headless", "--content", LOCURA_CONTENT_DIR, "--data-dir", dataDir.string(), "--scene",
                            level, "--script", script});
        EXPECT_EQ(r.exitCode, 0) << r.err << r.out;
        EXPECT_EQ(r.Count("ERROR", ""), 0) << r.out;
        EXPECT_NE(r.First("Scene loaded: " + level), nullptr) << r.out;
        return r;
    }

    /// Every value printed for `what` ("object Component.field"), in order.
    static std::vector<json> Values(const FlowResult& r, const std::string& what) {
        std::vector<json> values;
        for (const std::string& line : r.Texts("print " + what + " = "))
            values.push_back(json::parse(line.substr(line.find(" = ") + 3)));
        return values;
    }
};

TEST_F(LevelFlow, QuelvaFromTheHallToTheWoods) {
    FlowResult r = Solve("Quelva");
    EXPECT_EQ(Values(r, "note1 Notas.isOpenNote"), (std::vector<json>{true, false})) << "read and put down\n" << r.out;
    EXPECT_EQ(Values(r, "inventory LlaveInventario.allKeyPass"),
              (std::vector<json>{json::array({"llave"}), json::array({"llave", "llaveEstudio"})}))
        << "a key from each chest's top drawer\n" << r.out;
    EXPECT_EQ(r.Count("INFO", "Estoy interactuando con la llave."), 2) << r.out;
    EXPECT_EQ(Values(r, "hallDoor/hinge Puertas.isOpen"), std::vector<json>{true}) << r.out;
    EXPECT_EQ(Values(r, "ghost/ghost SceneObject.active"), std::vector<json>{true}) << "the corridor's scare";
    EXPECT_GE(r.Count("INFO", " Los datos han sido guardados"), 1) << "the save point at the stairs\n" << r.out;
    const std::vector<json> landing = Values(r, "player Transform.position");
    ASSERT_FALSE(landing.empty()) << r.out;
    EXPECT_NEAR(landing.front()[1].get<float>(), 3.08f, 0.05f) << "up the stairs on the first floor";
    EXPECT_EQ(Values(r, "upstairs SceneObject.active"), (std::vector<json>{false, true})) << "the stairs switch the floors";
    EXPECT_EQ(Values(r, "kitchen SceneObject.active"), std::vector<json>{false});
    EXPECT_EQ(Values(r, "bedroomDoor/hinge Puertas.isOpen"), std::vector<json>{true}) << r.out;
    EXPECT_EQ(Values(r, "note2 Notas.isOpenNote"), (std::vector<json>{true, false})) << r.out;
    EXPECT_EQ(Values(r, "studyDoor/hinge Puertas.isOpen"), std::vector<json>{true}) << "the study key\n" << r.out;
    EXPECT_EQ(Values(r, "keypad NumberPanelOpener.isOpenPanel"), std::vector<json>{true}) << r.out;
    EXPECT_NE(r.First("Clave válida: 1987"), nullptr) << r.out;
    EXPECT_EQ(Values(r, "ironDoor/hinge Puertas.isOpen"), std::vector<json>{true}) << r.out;
    EXPECT_NE(r.First("Cambiando a la escena: CargandoCabana"), nullptr) << "the back room's exit\n" << r.out;
    EXPECT_NE(r.First("Scene loaded: CargandoCabana"), nullptr) << "the woods' loading screen\n" << r.out;
}

TEST_F(LevelFlow, CabanaFromTheWoodsToThePhonesCall) {
    FlowResult r = Solve("Cabana");
    EXPECT_GE(r.Count("INFO", " Los datos han sido guardados"), 2) << "the wood's edge and the cabin\n" << r.out;
    for (const char* piece : {"Pieza recogida: medallón (1/3)", "Pieza recogida: medallón (2/3)", "Pieza recogida: medallón (3/3)"})
        EXPECT_EQ(r.Count("INFO", piece), 1) << piece << "\n" << r.out;
    EXPECT_EQ(Values(r, "piece1 SceneObject.active"), std::vector<json>{false});
    EXPECT_EQ(Values(r, "cabinTrigger/knocking SceneObject.active"), std::vector<json>{true}) << "inside, the back door shut";
    EXPECT_EQ(Values(r, "radio RadioInteractable.isRadioOn"), (std::vector<json>{false, true})) << r.out;
    EXPECT_EQ(Values(r, "sombra SceneObject.active"), std::vector<json>{true}) << "the silence brings the tall one";
    EXPECT_EQ(Values(r, "gnomo SceneObject.active"), std::vector<json>{true}) << "the music brings the small one back";
    EXPECT_EQ(Values(r, "gate/door/hinge Puertas.isOpen"), std::vector<json>{true}) << "three pieces open it\n" << r.out;
    EXPECT_EQ(Values(r, "apparition CinematicTrigger.hasPlayed"), std::vector<json>{true}) << "it waited for the door";
    EXPECT_EQ(Values(r, "phone Telefono.hasStartedCinematic"), std::vector<json>{true}) << r.out;
    EXPECT_EQ(r.Count("INFO", "Llamando a frio muerte"), 0) << "nobody caught the player\n" << r.out;
    EXPECT_NE(r.First("Cambiando a la escena: CargandoSanatorio"), nullptr) << "the call fades into the next level\n" << r.out;
    EXPECT_NE(r.First("Scene loaded: CargandoSanatorio"), nullptr) << "its loading screen\n" << r.out;
}

} // namespace
} // namespace locura::flow
