// Sanatorio, compiled from its level source, played through the built binary on the shipped
// content by its solve script: the key in the chest's drawer, the ward's door, the save point, and
// the ending (the figures wave, the bars close behind the player) that fades into "FINAL".
#include "tests/flows/FlowFixture.h"

#include <nlohmann/json.hpp>

namespace locura::flow {
namespace {

class SanatorioFlow : public FlowTest {
protected:
    /// The one value printed for `what` ("object Component.field").
    static nlohmann::json Once(const FlowResult& r, const std::string& what) {
        const std::vector<std::string> lines = r.Texts("print " + what + " = ");
        EXPECT_EQ(lines.size(), 1u) << what;
        return lines.empty() ? nlohmann::json() : nlohmann::json::parse(lines.front().substr(lines.front().find(" = ") + 3));
    }
};

TEST_F(SanatorioFlow, TheSolveScriptPlaysFromTheReceptionToTheEnding) {
    const std::string script = std::string(LOCURA_SOURCE_DIR) + "/tests/flows/data/solve/Sanatorio.script";
    FlowResult r = Run({"--headless", "--content", LOCURA_CONTENT_DIR, "--data-dir", dataDir.string(), "--scene",
                        "Sanatorio", "--script", script});
    ASSERT_EQ(r.exitCode, 0) << r.err << r.out;
    EXPECT_EQ(r.Count("ERROR", ""), 0) << r.out;
    ASSERT_NE(r.First("Scene loaded: Sanatorio"), nullptr) << r.out;

    EXPECT_EQ(Once(r, "inventory LlaveInventario.allKeyPass"), nlohmann::json::array({"llave"})) << r.out;
    EXPECT_EQ(Once(r, "wardDoor/hinge Puertas.isOpen"), true) << r.out;
    EXPECT_GE(r.Count("INFO", " Los datos han sido guardados"), 1) << "the ward's save point\n" << r.out;
    // The ending: the man is put on his mark to wave and the bars close the way back.
    const nlohmann::json man = Once(r, "stickMan Transform.position");
    ASSERT_TRUE(man.is_array()) << r.out;
    EXPECT_NEAR(man[0].get<float>(), -0.7f, 1e-3f);
    EXPECT_NEAR(man[2].get<float>(), 15.5f, 1e-3f);
    EXPECT_EQ(Once(r, "bars SceneObject.active"), true) << r.out;
    const FlowLine* change = r.First("Cambiando a la escena: FINAL");
    ASSERT_NE(change, nullptr) << r.out;
    EXPECT_NE(r.First("Scene loaded: FINAL"), nullptr) << r.out;
}

} // namespace
} // namespace locura::flow
