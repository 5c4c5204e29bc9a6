// The end of the scare corridor played through the built binary on the shipped content, with a
// look drag, the player set before each object and the E key: the radio swaps its enemies and
// back, three pieces open their manager's door, the apparition beyond it plays and switches
// its trigger off, the cabin's enemy trigger wakes once its door is shut behind the player, and
// the phone's call ends in the fade to its scene.
#include "tests/flows/FlowFixture.h"

#include <nlohmann/json.hpp>

namespace locura::flow {
namespace {

class ScareCorridorStoryFlow : public FlowTest {
protected:
    /// Every value printed for `what` ("object Component.field"), in order.
    static std::vector<nlohmann::json> Printed(const FlowResult& r, const std::string& what) {
        std::vector<nlohmann::json> out;
        for (const std::string& line : r.Texts("print " + what + " = "))
            out.push_back(nlohmann::json::parse(line.substr(line.find(" = ") + 3)));
        return out;
    }
    using Values = std::vector<nlohmann::json>;
};

TEST_F(ScareCorridorStoryFlow, RadioPiecesDoorApparitionCabinAndThePhoneCallToTheFade) {
    const std::string script = std::string(LOCURA_SOURCE_DIR) + "/tests/flows/data/scare_corridor_story.script";
    FlowResult r = Run({"--headless", "--content", LOCURA_CONTENT_DIR, "--data-dir", dataDir.string(), "--scene",
                        "ScareCorridor", "--seconds", "20", "--script", script});
    ASSERT_EQ(r.exitCode, 0) << r.err << r.out;
    EXPECT_EQ(r.Count("ERROR", ""), 0) << r.out;
    EXPECT_EQ(r.Count("WARN", ""), 0) << r.out;

    // The radio: off hides the gnome, shows the shadow and pauses the music; on again undoes it.
    EXPECT_EQ(Printed(r, "radio RadioInteractable.isRadioOn"), (Values{false, true}));
    EXPECT_EQ(Printed(r, "smallEnemy SceneObject.active"), (Values{false, true}));
    EXPECT_EQ(Printed(r, "bigEnemy SceneObject.active"), (Values{true, false}));
    EXPECT_EQ(Printed(r, "radio/music AudioSource.isPlaying"), (Values{false, true}));

    // Three pieces: the door stays shut after two and opens with the third; the apparition
    // starts at once, shows its figure once the door has swung, and takes its trigger with it.
    EXPECT_EQ(r.Count("INFO", "Pieza recogida: medallón"), 3) << r.out;
    EXPECT_EQ(Printed(r, "gate/door/hinge Puertas.isOpen"), (Values{false, true}));
    EXPECT_EQ(Printed(r, "apparition/figure SceneObject.active"), (Values{false, false, true, false}));
    EXPECT_EQ(Printed(r, "apparition TimelinePlayer.isPlaying"), (Values{true}));
    EXPECT_EQ(Printed(r, "apparition SceneObject.active"), (Values{false}));

    // The cabin: its enemy trigger sleeps while the door stands open and wakes once it is shut.
    EXPECT_EQ(Printed(r, "cabinDoor/hinge Puertas.isOpen"), (Values{true, false}));
    EXPECT_EQ(Printed(r, "cabin/knocking SceneObject.active"), (Values{false, true}));

    // The phone: the ringing goes quiet, the call plays in the earpiece and ends in the fade.
    EXPECT_EQ(Printed(r, "phone AudioSource.volume"), (Values{0}));
    EXPECT_EQ(Printed(r, "phone TimelinePlayer.isPlaying"), (Values{true}));
    EXPECT_EQ(Printed(r, "phone/earpiece AudioSource.isPlaying"), (Values{true}));
    EXPECT_EQ(Printed(r, "phone/callLight SceneObject.active"), (Values{true}));
    const FlowLine* fade = r.First("Cambiando a la escena: Menu");
    ASSERT_NE(fade, nullptr) << r.out;
    EXPECT_NEAR(fade->clock - 11.0, 6.5, 0.05) << "used at 11 s, the 6.5 s call ends in the fade";
    EXPECT_NE(r.First("Scene loaded: Menu"), nullptr) << r.out;
}

} // namespace
} // namespace locura::flow
