// Cabana, compiled from its level source, played through the built binary on the shipped content
// by its solve script: the save point, the three pieces that open the back door, the figure at
// the window while that door is shut, the radio's swap of the small and the tall figure, the
// cinematic that starts the phone ringing, and the phone's call that fades into the next scene.
#include "tests/flows/FlowFixture.h"

#include <nlohmann/json.hpp>

namespace locura::flow {
namespace {

class CabanaFlow : public FlowTest {
protected:
    static std::vector<nlohmann::json> Values(const FlowResult& r, const std::string& what) {
        std::vector<nlohmann::json> values;
        for (const std::string& line : r.Texts("print " + what + " = "))
            values.push_back(nlohmann::json::parse(line.substr(line.find(" = ") + 3)));
        return values;
    }
};

TEST_F(CabanaFlow, TheSolveScriptPlaysFromTheWoodsToThePhonesCall) {
    const std::string script = std::string(LOCURA_SOURCE_DIR) + "/tests/flows/data/solve/Cabana.script";
    FlowResult r = Run({"--headless", "--content", LOCURA_CONTENT_DIR, "--data-dir", dataDir.string(), "--scene",
                        "Cabana", "--script", script});
    ASSERT_EQ(r.exitCode, 0) << r.err << r.out;
    EXPECT_EQ(r.Count("ERROR", ""), 0) << r.out;
    ASSERT_NE(r.First("Scene loaded: Cabana"), nullptr) << r.out;

    using nlohmann::json;
    EXPECT_GE(r.Count("INFO", " Los datos han sido guardados"), 2) << "the wood's edge and the cabin\n" << r.out;
    for (const char* piece : {"Pieza recogida: Foto (1/3)", "Pieza recogida: Foto (2/3)", "Pieza recogida: Foto (3/3)"})
        EXPECT_EQ(r.Count("INFO", piece), 1) << piece << "\n" << r.out;
    EXPECT_EQ(Values(r, "piece1 SceneObject.active"), std::vector<json>{false});
    EXPECT_EQ(Values(r, "windowFigure SceneObject.active"), std::vector<json>{true}) << "inside, the back door shut";
    EXPECT_EQ(Values(r, "radio RadioInteractable.isRadioOn"), (std::vector<json>{false, true})) << r.out;
    EXPECT_EQ(Values(r, "sombra SceneObject.active"), std::vector<json>{true}) << "the silence brings the tall one";
    EXPECT_EQ(Values(r, "gnomo SceneObject.active"), std::vector<json>{true}) << "the music brings the small one back";
    EXPECT_EQ(Values(r, "backDoor/hinge Puertas.isOpen"), std::vector<json>{true}) << "three pieces open it\n" << r.out;
    EXPECT_EQ(Values(r, "phone AudioSource.isPlaying"), std::vector<json>{true}) << "the cinematic set it ringing";
    EXPECT_EQ(Values(r, "phone Telefono.hasStartedCinematic"), std::vector<json>{true}) << r.out;
    EXPECT_EQ(r.Count("INFO", "Llamando a frio muerte"), 0) << "nobody caught the player\n" << r.out;
    EXPECT_NE(r.First("Cambiando a la escena: Menu"), nullptr) << "the call fades into the next scene\n" << r.out;
}

} // namespace
} // namespace locura::flow
