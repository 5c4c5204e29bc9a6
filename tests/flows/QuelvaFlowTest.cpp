// Quelva, compiled from its level source, played through the built binary on the shipped
// content by its solve script: the hall's note, the key in the chest's drawer and the hall door,
// the save point at the foot of the stairs, upstairs the bedroom's note and the study's key in
// its drawers, the keypad with the note's code, the iron door, and the exit into "Cabana".
#include "tests/flows/FlowFixture.h"

#include <nlohmann/json.hpp>

namespace locura::flow {
namespace {

class QuelvaFlow : public FlowTest {
protected:
    /// Every value printed for `what` ("object Component.field"), in order.
    static std::vector<nlohmann::json> Values(const FlowResult& r, const std::string& what) {
        std::vector<nlohmann::json> values;
        for (const std::string& line : r.Texts("print " + what + " = "))
            values.push_back(nlohmann::json::parse(line.substr(line.find(" = ") + 3)));
        return values;
    }
};

TEST_F(QuelvaFlow, TheSolveScriptPlaysFromTheHallToTheWoods) {
    const std::string script = std::string(LOCURA_SOURCE_DIR) + "/tests/flows/data/solve/Quelva.script";
    FlowResult r = Run({"--headless", "--content", LOCURA_CONTENT_DIR, "--data-dir", dataDir.string(), "--scene",
                        "Quelva", "--script", script});
    ASSERT_EQ(r.exitCode, 0) << r.err << r.out;
    EXPECT_EQ(r.Count("ERROR", ""), 0) << r.out;
    ASSERT_NE(r.First("Scene loaded: Quelva"), nullptr) << r.out;

    using nlohmann::json;
    EXPECT_EQ(Values(r, "note1 Notas.isOpenNote"), (std::vector<json>{true, false})) << "read and put down\n" << r.out;
    EXPECT_EQ(Values(r, "inventory LlaveInventario.allKeyPass"),
              (std::vector<json>{json::array({"llave"}), json::array({"llave", "llaveEstudio"})}))
        << "a key from each chest's top drawer\n" << r.out;
    EXPECT_EQ(r.Count("INFO", "Estoy interactuando con la llave."), 2) << r.out;
    EXPECT_EQ(Values(r, "hallDoor/hinge Puertas.isOpen"), std::vector<json>{true}) << r.out;
    EXPECT_GE(r.Count("INFO", " Los datos han sido guardados"), 1) << "the save point at the stairs\n" << r.out;
    const std::vector<json> landing = Values(r, "player Transform.position");
    ASSERT_FALSE(landing.empty()) << r.out;
    EXPECT_NEAR(landing.front()[1].get<float>(), 3.08f, 0.05f) << "up the stairs on the first floor";
    EXPECT_EQ(Values(r, "bedroomDoor/hinge Puertas.isOpen"), std::vector<json>{true}) << r.out;
    EXPECT_EQ(Values(r, "note2 Notas.isOpenNote"), (std::vector<json>{true, false})) << r.out;
    EXPECT_EQ(Values(r, "studyDoor/hinge Puertas.isOpen"), std::vector<json>{true}) << "the study key\n" << r.out;
    EXPECT_EQ(Values(r, "keypad NumberPanelOpener.isOpenPanel"), std::vector<json>{true}) << r.out;
    EXPECT_NE(r.First("Clave válida: 1987"), nullptr) << r.out;
    EXPECT_EQ(Values(r, "ironDoor/hinge Puertas.isOpen"), std::vector<json>{true}) << r.out;
    EXPECT_NE(r.First("Cambiando a la escena: Cabana"), nullptr) << "the back room's exit\n" << r.out;
    EXPECT_NE(r.First("Scene loaded: Cabana"), nullptr) << r.out;
}

} // namespace
} // namespace locura::flow
