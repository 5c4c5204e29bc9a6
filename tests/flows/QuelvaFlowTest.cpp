// Quelva, compiled from its level source, played through the built binary on the shipped
// content: the key from the shelf, the locked door, the save point in the corridor, the note's
// code, the keypad and the iron door, and the exit in the back room.
#include "tests/flows/FlowFixture.h"

#include <nlohmann/json.hpp>

namespace locura::flow {
namespace {

class QuelvaFlow : public FlowTest {
protected:
    /// The one value printed for `what` ("object Component.field").
    static nlohmann::json Once(const FlowResult& r, const std::string& what) {
        const std::vector<std::string> lines = r.Texts("print " + what + " = ");
        EXPECT_EQ(lines.size(), 1u) << what;
        return lines.empty() ? nlohmann::json() : nlohmann::json::parse(lines.front().substr(lines.front().find(" = ") + 3));
    }
};

TEST_F(QuelvaFlow, KeyDoorSavePointNoteCodeAndTheExit) {
    const std::string script = std::string(LOCURA_SOURCE_DIR) + "/tests/flows/data/quelva.script";
    FlowResult r = Run({"--headless", "--content", LOCURA_CONTENT_DIR, "--data-dir", dataDir.string(), "--scene",
                        "Quelva", "--script", script});
    ASSERT_EQ(r.exitCode, 0) << r.err << r.out;
    EXPECT_EQ(r.Count("ERROR", ""), 0) << r.out;
    ASSERT_NE(r.First("Scene loaded: Quelva"), nullptr) << r.out;

    EXPECT_EQ(Once(r, "inventory LlaveInventario.allKeyPass"), nlohmann::json::array({"llave"})) << r.out;
    EXPECT_EQ(Once(r, "keyDoor/hinge Puertas.isOpen"), true) << r.out;
    EXPECT_GE(r.Count("INFO", " Los datos han sido guardados"), 1) << "the corridor's save point\n" << r.out;
    EXPECT_EQ(r.Texts("print note Notas.isOpenNote = ").size(), 2u) << r.out;
    EXPECT_EQ(Once(r, "ironDoor/hinge Puertas.isOpen"), true) << r.out;
    EXPECT_NE(r.First("Cambiando a la escena: Menu"), nullptr) << "the back room's exit\n" << r.out;
}

} // namespace
} // namespace locura::flow
