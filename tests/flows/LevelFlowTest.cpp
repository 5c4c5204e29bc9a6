// Each level, compiled from its level source, played through the built binary on the shipped
// content by its solve script (tests/flows/data/solve/<Level>.script), from the level's load to
// its way out, checking each puzzle on the way.
//  - Quelva: the hall's note, the key in the chest's drawer and the hall door, the save point at
//    the foot of the stairs, upstairs the bedroom's note and the study's key in its drawers, the
//    keypad with the note's code, the iron door, and the exit into "Cabana"; on the way the rain,
//    the house's noises, the arrival's typed line, the clock, the stairs' message, the television,
//    the note's second page, the slamming doors, the magnet and the back room's passage. A second
//    visit finds the once-only pieces spent; after the slam the magnet goes still and the bedroom
//    (and its pill) opens again with the study key.
//  - Cabana: the save points, the three pieces that open the back door, the knocking while the
//    player is in the cabin with that door shut, the radio's swap of the small and the tall
//    figure, the apparition once the door swings, and the ringing phone's call that fades into
//    "Sanatorio"; on the way the giggles at the clearing's edge and the gnome that then watches
//    from one of its places among the trees, and the trunks at the wood's edge stop the player.
#include "tests/flows/FlowFixture.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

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
    EXPECT_EQ(Values(r, "bedroomDoor/hinge Puertas.isOpen"), (std::vector<json>{true, false}))
        << "opened, then slammed from the study\n" << r.out;
    EXPECT_EQ(Values(r, "note2 Notas.isOpenNote"), (std::vector<json>{true, false})) << r.out;
    EXPECT_EQ(Values(r, "studyDoor/hinge Puertas.isOpen"), (std::vector<json>{true, false}))
        << "the study key opens it; it slams behind the player\n" << r.out;
    EXPECT_EQ(Values(r, "keypad NumberPanelOpener.isOpenPanel"), std::vector<json>{true}) << r.out;
    EXPECT_NE(r.First("Clave válida: 1987"), nullptr) << r.out;
    EXPECT_EQ(Values(r, "ironDoor/hinge Puertas.isOpen"), std::vector<json>{true}) << r.out;
    EXPECT_NE(r.First("Cambiando a la escena: CargandoCabana"), nullptr) << "the back room's exit\n" << r.out;
    EXPECT_NE(r.First("Scene loaded: CargandoCabana"), nullptr) << "the woods' loading screen\n" << r.out;
}

/// The z angle of each printed rotation of the Quelva clock's hands.
static std::vector<float> ClockAngles(const std::vector<json>& rotations) {
    std::vector<float> angles;
    for (const json& r : rotations) angles.push_back(r[2].get<float>());
    return angles;
}

TEST_F(LevelFlow, QuelvaHouseComesAliveOnTheWay) {
    FlowResult r = Solve("Quelva");
    EXPECT_EQ(Values(r, "rain AudioSource.isPlaying"), (std::vector<json>{true, true})) << "from the hall on past the level";

    const std::vector<json> typed = Values(r, "arrivalText/textIngles Text.text");
    ASSERT_EQ(typed.size(), 2u) << r.out;
    const std::string whole = typed[1].get<std::string>();
    EXPECT_GT(whole.size(), typed[0].get<std::string>().size()) << "still typing at first";
    EXPECT_EQ(whole.rfind(typed[0].get<std::string>(), 0), 0u) << "typed from its start";
    EXPECT_EQ(whole, "Quelva. Three days of rain. Nobody has lit a fire in this house since Lucía left.");
    EXPECT_EQ(Values(r, "arrivalText/box SceneObject.active"), (std::vector<json>{true, false})) << "the hall door hides it";

    // Still while the player is at the chest, racing by the hall door, still again in the corridor.
    const std::vector<float> clock = ClockAngles(Values(r, "clock/hands Transform.rotation"));
    ASSERT_EQ(clock.size(), 4u) << r.out;
    EXPECT_FLOAT_EQ(clock[0], 0.0f);
    EXPECT_GT(std::abs(clock[1] - clock[0]), 1.0f) << "the hands turned while the player passed";
    EXPECT_NE(clock[2], clock[1]);
    EXPECT_FLOAT_EQ(clock[3], clock[2]) << "and stopped where they were once he was gone";

    const std::vector<json> noise = Values(r, "houseNoises Transform.position");
    ASSERT_EQ(noise.size(), 1u) << r.out;
    const std::vector<json> origins = {json::array({1, 4.5, -2}), json::array({-4, 1, 6.5}), json::array({0, 4, 17})};
    EXPECT_NE(std::find(origins.begin(), origins.end(), noise[0]), origins.end()) << "played from one of its places: " << noise[0];

    // The stairs' message: shown, then hidden, with the game (and the walking player) standing still.
    EXPECT_EQ(Values(r, "landingMessage/box SceneObject.active"), (std::vector<json>{true, false})) << r.out;
    const std::vector<json> walk = Values(r, "player Transform.position");
    ASSERT_GE(walk.size(), 4u) << r.out;
    EXPECT_EQ(walk[1], walk[2]) << "nothing moves while the message is read";
    EXPECT_GT(walk[3][2].get<float>(), walk[2][2].get<float>() + 0.5f) << "and the walk goes on after it";
    const FlowLine* shown = r.First("print landingMessage/box SceneObject.active = true");
    const FlowLine* hidden = r.First("print landingMessage/box SceneObject.active = false");
    ASSERT_TRUE(shown && hidden);
    EXPECT_DOUBLE_EQ(shown->clock, hidden->clock) << "game time stood still";

    EXPECT_EQ(Values(r, "tv/glow Light.enabled"), (std::vector<json>{true, false})) << "the television, on for 2.2 s";
    EXPECT_EQ(Values(r, "tv/face SceneObject.active"), std::vector<json>{true});
    EXPECT_EQ(r.Count("INFO", " el script Notas ha ejecutado close"), 1) << r.out;
    EXPECT_EQ(Values(r, "note3 SceneObject.active"), (std::vector<json>{false, true})) << "the page, once the note is put down";
    EXPECT_EQ(Values(r, "drawing SceneObject.active"), std::vector<json>{true});

    // The floor's doors slammed together (their states: the test above); each needs its key again.
    EXPECT_EQ(Values(r, "studyDoor/hinge Puertas.isNeedKey"), std::vector<json>{true});

    const std::vector<json> tin = Values(r, "tin1 Transform.position");
    ASSERT_EQ(tin.size(), 2u) << r.out;
    auto toMagnet = [](const json& p) { return std::hypot(p[0].get<float>() - 12.0f, p[2].get<float>() - 18.6f); };
    EXPECT_LT(toMagnet(tin[1]), toMagnet(tin[0]) - 0.3f) << tin[0] << " -> " << tin[1];
    EXPECT_GE(r.Count("INFO", " el metodo de fuerza magnetica ha sido activado correctamente"), 1);

    EXPECT_EQ(Values(r, "back SceneObject.active"), std::vector<json>{true}) << "the passage shows the back room";
    EXPECT_EQ(Values(r, "study SceneObject.active"), std::vector<json>{false}) << "and takes the study away";

    EXPECT_EQ(r.Count("INFO", "Trigger activated!"), 3) << "the arrival and the television's two volumes\n" << r.out;
    const json prefs = json::parse(FileBytes(dataDir / "prefs.json"));
    for (const char* key : {"QuelvaLlegada", "QuelvaTelevisor", "QuelvaTelevisorCara"})
        EXPECT_EQ(prefs["int"].value(key, 0), 1) << key;
}

// The solve script's lines up to `until` (the player's hands off the screen by then), then `more`.
std::string SolveUntil(const std::string& level, double until, const std::string& more) {
    std::ifstream in(std::string(LOCURA_SOURCE_DIR) + "/tests/flows/data/solve/" + level + ".script");
    std::string out;
    for (std::string line; std::getline(in, line);) {
        double time = 0;
        if (std::istringstream(line) >> time && time > until) break;
        out += line + "\n";
    }
    return out + more;
}

// Past the study's slam: the player lingers by the keypad while the magnet's burst drags the
// tins to it and then lies still, so its log stays a burst; then he goes back for the bedroom's
// pill, whose door the slam shut and the study key in his hand opens again.
TEST_F(LevelFlow, QuelvaAfterTheSlamTheMagnetGoesStillAndTheBedroomsPillIsStillThere) {
    const std::string script = SolveUntil("Quelva", 57.0,
                                          "62.00 print tin1 Transform position\n"
                                          "75.00 print tin1 Transform position\n"
                                          "75.10 print bedroomDoor/hinge Puertas isNeedKey\n"
                                          // on the landing, facing the shut bedroom door
                                          "75.20 call player Transform SetPosition [3.6, 3.08, 17.1]\n"
                                          "75.25 call player Transform LookAt [3.6, 3.08, 19]\n"
                                          "75.50 key down E\n75.52 key up E\n"
                                          "76.10 print bedroomDoor/hinge Puertas isOpen\n"
                                          // through the doorway, then turned to the night table, looking down
                                          "77.40 touch down 0 260 260\n77.42 touch move 0 260 410\n78.70 touch up 0 260 410\n"
                                          "79.20 print player Transform position\n"
                                          "79.25 call player Transform LookAt [2.05, 3.08, 19.6]\n"
                                          "79.30 touch down 1 1200 540\n79.32 touch move 1 1200 300\n79.34 touch up 1 1200 300\n"
                                          "79.50 key down E\n79.52 key up E\n"
                                          "79.90 print pill2 Pildora isInteractable\n"
                                          "80.00 quit\n");
    FlowResult r = Run({"--headless", "--content", LOCURA_CONTENT_DIR, "--data-dir", dataDir.string(), "--scene",
                        "Quelva", "--script", WriteFile("after_the_slam.script", script)});
    ASSERT_EQ(r.exitCode, 0) << r.err << r.out;
    EXPECT_EQ(r.Count("ERROR", ""), 0) << r.out;

    const std::vector<json> tin = Values(r, "tin1 Transform.position");
    ASSERT_EQ(tin.size(), 3u) << "before the slam, after the burst, a while later\n" << r.out;
    auto toMagnet = [](const json& p) { return std::hypot(p[0].get<float>() - 12.0f, p[2].get<float>() - 18.6f); };
    EXPECT_LT(toMagnet(tin[1]), 0.5f) << "dragged to the magnet: " << tin[0] << " -> " << tin[1];
    EXPECT_NEAR(toMagnet(tin[2]), toMagnet(tin[1]), 0.05f) << "and left there: " << tin[2];
    EXPECT_EQ(r.Count("INFO", " el metodo de fuerza magnetica ha sido activado correctamente"), 30)
        << "one burst of ten pulses, three tins each, however long the player stays\n" << r.out;
    const FlowLine* last = nullptr;
    for (const FlowLine& line : r.lines)
        if (line.text.starts_with(" el metodo de fuerza magnetica")) last = &line;
    ASSERT_NE(last, nullptr);
    EXPECT_LT(last->realTime, 62.0) << "the pull is over within seconds of the slam";

    EXPECT_EQ(Values(r, "bedroomDoor/hinge Puertas.isNeedKey"), std::vector<json>{true}) << "the slam locked it";
    EXPECT_EQ(Values(r, "bedroomDoor/hinge Puertas.isOpen"), (std::vector<json>{true, false, true}))
        << "opened, slammed, and opened again with the study key\n" << r.out;
    const std::vector<json> walk = Values(r, "player Transform.position");
    ASSERT_FALSE(walk.empty()) << r.out;
    EXPECT_GT(walk.back()[2].get<float>(), 18.5f) << "through the doorway: " << walk.back();
    EXPECT_EQ(Values(r, "pill2 Pildora.isInteractable"), std::vector<json>{false}) << "the pill taken\n" << r.out;
}

TEST_F(LevelFlow, QuelvaSecondVisitFindsTheOnceOnlyPiecesSpent) {
    Solve("Quelva");
    // Again, from the same install: the arrival's line and the television stay quiet.
    FlowResult again = Solve("Quelva");
    EXPECT_EQ(again.Count("INFO", "Trigger state loaded: True"), 3) << again.out;
    EXPECT_EQ(again.Count("INFO", "Trigger activated!"), 0) << again.out;
    EXPECT_EQ(Values(again, "arrivalText/box SceneObject.active"), (std::vector<json>{false, false})) << again.out;
    EXPECT_EQ(Values(again, "tv/glow Light.enabled"), (std::vector<json>{false, false})) << again.out;
    EXPECT_NE(again.First("Scene loaded: CargandoCabana"), nullptr) << "the way through is the same\n" << again.out;
}

TEST_F(LevelFlow, CabanaFromTheWoodsToThePhonesCall) {
    FlowResult r = Solve("Cabana");
    EXPECT_GE(r.Count("INFO", " Los datos han sido guardados"), 2) << "the wood's edge and the cabin\n" << r.out;
    for (const char* piece : {"Pieza recogida: medallón (1/3)", "Pieza recogida: medallón (2/3)", "Pieza recogida: medallón (3/3)"})
        EXPECT_EQ(r.Count("INFO", piece), 1) << piece << "\n" << r.out;
    EXPECT_EQ(Values(r, "piece1 SceneObject.active"), std::vector<json>{false});
    // The giggles, then the gnome at one of its three places, turned to the player.
    EXPECT_EQ(Values(r, "watcher SceneObject.active"), (std::vector<json>{false, true})) << r.out;
    const std::vector<json> gnome = Values(r, "watcher Transform.position");
    const std::vector<json> player = Values(r, "player Transform.position");
    const std::vector<json> facing = Values(r, "watcher Transform.forward");
    ASSERT_EQ(gnome.size(), 1u) << r.out;
    ASSERT_EQ(facing.size(), 1u) << r.out;
    ASSERT_GE(player.size(), 2u) << r.out;
    const std::vector<std::pair<float, float>> spots{{-7.6f, -4.3f}, {7.5f, -5.2f}, {-2.4f, 6.6f}};
    EXPECT_TRUE(std::any_of(spots.begin(), spots.end(), [&](const auto& s) {
        return std::abs(gnome[0][0].get<float>() - s.first) < 1e-3f && std::abs(gnome[0][2].get<float>() - s.second) < 1e-3f;
    })) << gnome[0];
    const float dx = player[1][0].get<float>() - gnome[0][0].get<float>();
    const float dz = player[1][2].get<float>() - gnome[0][2].get<float>();
    const float along = (dx * facing[0][0].get<float>() + dz * facing[0][2].get<float>()) / std::hypot(dx, dz);
    EXPECT_GT(along, 0.99f) << "it faces the player: " << facing[0];
    EXPECT_EQ(r.Count("ERROR", "No se han asignado puntos de aparición en la lista."), 0);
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

// The ring of trunks at the wood's edge is solid: walking east into the one by the east wall
// stops the player in front of it (without its collider he walks on into the trunk).
TEST_F(LevelFlow, CabanaTheTrunksAtTheWoodsEdgeStopThePlayer) {
    FlowResult r = Run({"--headless", "--content", LOCURA_CONTENT_DIR, "--data-dir", dataDir.string(), "--scene", "Cabana",
                        "--script", WriteFile("trunk.script", "0.50 call player Transform SetPosition [8.0,0.08,0.58]\n"
                                                              "0.60 call player Transform LookAt [12,0.08,0.58]\n"
                                                              "0.80 touch down 0 260 260\n0.82 touch move 0 260 410\n"
                                                              "3.00 touch up 0 260 410\n3.10 print player Transform position\n"
                                                              "3.20 quit\n")});
    ASSERT_EQ(r.exitCode, 0) << r.err << r.out;
    const std::vector<json> at = Values(r, "player Transform.position");
    ASSERT_EQ(at.size(), 1u) << r.out;
    EXPECT_GT(at[0][0].get<float>(), 8.5f) << "the player walked east";
    EXPECT_LT(at[0][0].get<float>(), 9.35f - 0.168f - 0.2f) << "stopped before the trunk at x 9.35\n" << r.out;
}

} // namespace
} // namespace locura::flow
