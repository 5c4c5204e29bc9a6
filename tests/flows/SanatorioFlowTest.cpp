// Sanatorio, compiled from its level source, played through the built binary on the shipped
// content by its solve script: the key in the chest's drawer, the ward's door, the lamp that
// bursts, the office behind its section passage (the doctor's note, a pill), the save point, the
// keypad and the iron door, the stairs that swap the floors, the girl, Lucía's letter and pill, the
// shadow that wakes and chases, and the ending (the figures wave, the bars shut the shadow out)
// that fades into "FINAL". On the way: the figure at the corridor's far end while the player is in
// its first half, the others gathering in the basement, Lucía's plush that starts to count, and
// Lucía herself at one of three places in the last room, who falls limp once the bars are down.
// Two short runs show the plush catching a player who stays and the light at the last room's
// threshold burning the shadow.
#include "tests/flows/FlowFixture.h"

#include <nlohmann/json.hpp>

namespace locura::flow {
namespace {

class SanatorioFlow : public FlowTest {
protected:
    /// Every value printed for `what` ("object Component.field"), in order.
    static std::vector<nlohmann::json> Values(const FlowResult& r, const std::string& what) {
        std::vector<nlohmann::json> out;
        for (const std::string& line : r.Texts("print " + what + " = "))
            out.push_back(nlohmann::json::parse(line.substr(line.find(" = ") + 3)));
        return out;
    }
    static nlohmann::json Once(const FlowResult& r, const std::string& what) {
        const std::vector<nlohmann::json> values = Values(r, what);
        EXPECT_EQ(values.size(), 1u) << what;
        return values.empty() ? nlohmann::json() : values.front();
    }
};

TEST_F(SanatorioFlow, TheSolveScriptPlaysFromTheReceptionToTheEnding) {
    const std::string script = std::string(LOCURA_SOURCE_DIR) + "/tests/flows/data/solve/Sanatorio.script";
    FlowResult r = Run({"--headless", "--content", LOCURA_CONTENT_DIR, "--data-dir", dataDir.string(), "--scene",
                        "Sanatorio", "--script", script});
    ASSERT_EQ(r.exitCode, 0) << r.err << r.out;
    EXPECT_EQ(r.Count("ERROR", ""), 0) << r.out;
    EXPECT_EQ(r.Count("WARN", ""), 0) << r.out;
    ASSERT_NE(r.First("Scene loaded: Sanatorio"), nullptr) << r.out;

    // The reception and the ward's corridor.
    EXPECT_EQ(r.Count("INFO", "Estoy interactuando con la llave."), 1) << r.out;
    EXPECT_EQ(Once(r, "inventory LlaveInventario.allKeyPass"), nlohmann::json::array({"llave"})) << r.out;
    EXPECT_EQ(Once(r, "wardDoor/hinge Puertas.isOpen"), true) << r.out;
    EXPECT_EQ(Once(r, "lampScare/sparks SceneObject.active"), true) << "the lamp bursts overhead\n" << r.out;
    // The office: its door, the note with the code, the pill; back in the corridor the passage hid it.
    EXPECT_EQ(Once(r, "officeDoor/hinge Puertas.isOpen"), true) << r.out;
    EXPECT_EQ(Values(r, "doctor Notas.isOpenNote"), (std::vector<nlohmann::json>{true, false})) << r.out;
    EXPECT_EQ(Once(r, "pillOffice Pildora.isInteractable"), false) << "swallowed\n" << r.out;
    EXPECT_EQ(Once(r, "office SceneObject.active"), false) << r.out;
    EXPECT_GE(r.Count("INFO", " Los datos han sido guardados"), 1) << "the save point before the iron door\n" << r.out;
    // The keypad takes the note's code and the iron door opens.
    EXPECT_EQ(Values(r, "keypad NumberPanelOpener.isOpenPanel"), (std::vector<nlohmann::json>{true, false})) << r.out;
    EXPECT_EQ(r.Count("INFO", "Clave válida: 1403"), 1) << r.out;
    EXPECT_EQ(Once(r, "ironDoor/hinge Puertas.isOpen"), true) << r.out;
    // Down the stairs the basement replaces the ward; the girl shows while the player passes her.
    EXPECT_EQ(Once(r, "girl/girl SceneObject.active"), true) << r.out;
    EXPECT_EQ(Once(r, "ward SceneObject.active"), false) << r.out;
    EXPECT_EQ(Once(r, "letter Notas.isOpenNote"), true) << r.out;
    EXPECT_EQ(Once(r, "pillBasement2 Pildora.isInteractable"), false) << r.out;
    const nlohmann::json madness = Once(r, "player LocuraSystem.locuraActual");
    ASSERT_TRUE(madness.is_number()) << r.out;
    EXPECT_LT(madness.get<float>(), 50.0f) << "a careful player, with the pills and the calm corner, is far from mad\n" << r.out;
    // The shadow wakes behind the player and runs after him.
    const std::vector<nlohmann::json> shadow = Values(r, "sombra Transform.position");
    ASSERT_EQ(shadow.size(), 2u) << r.out;
    EXPECT_GT(shadow[1][2].get<float>(), shadow[0][2].get<float>() + 1.0f) << "it chases north\n" << r.out;
    // The ending: the man on his mark, the bars down, the shadow gone, then "FINAL".
    const nlohmann::json man = Once(r, "stickMan Transform.position");
    ASSERT_TRUE(man.is_array()) << r.out;
    EXPECT_NEAR(man[0].get<float>(), -0.6f, 1e-3f);
    EXPECT_NEAR(man[2].get<float>(), 34.2f, 1e-3f);
    EXPECT_EQ(Once(r, "bars SceneObject.active"), true) << r.out;
    EXPECT_EQ(Values(r, "sombra SceneObject.active"), (std::vector<nlohmann::json>{true, false})) << r.out;
    ASSERT_NE(r.First("Cambiando a la escena: FINAL"), nullptr) << r.out;
    EXPECT_NE(r.First("Scene loaded: FINAL"), nullptr) << r.out;
    EXPECT_EQ(r.First("Scene loaded: GameOver"), nullptr) << r.out;

    // The corridor's far end: the first of the others shows while the player is in the first half.
    EXPECT_EQ(Values(r, "farPig SceneObject.active"), (std::vector<nlohmann::json>{true, false})) << r.out;
    EXPECT_EQ(Once(r, "farStick SceneObject.active"), false) << "the next one waits for the next pass";
    // The basement's others: one from the start, the rest one by one, then the pool is spent.
    for (const char* other : {"other1", "other2", "other3"})
        EXPECT_EQ(Once(r, std::string(other) + " SceneObject.active"), true) << other << "\n" << r.out;
    EXPECT_EQ(r.Count("INFO", "No quedan enemigos por activar."), 1) << r.out;
    // The plush wakes past the letter and is still counting when the bars take it away.
    EXPECT_EQ(Values(r, "plush SceneObject.active"), (std::vector<nlohmann::json>{true, false})) << r.out;
    EXPECT_EQ(Once(r, "plushProp SceneObject.active"), false) << r.out;
    EXPECT_EQ(Once(r, "plush ActivandoPeluche.conteoTerminado"), false) << r.out;
    // Lucía: exactly one of her three places, standing before the bars and lying after them.
    int shown = -1;
    for (int i = 0; i < 3; ++i)
        if (Once(r, "lucia" + std::to_string(i + 1) + " SceneObject.active") == true) {
            EXPECT_EQ(shown, -1) << "only one place is drawn";
            shown = i;
        }
    ASSERT_NE(shown, -1) << r.out;
    const std::vector<nlohmann::json> torso = Values(r, "lucia" + std::to_string(shown + 1) + "/Torso Transform.position");
    ASSERT_EQ(torso.size(), 2u) << r.out;
    EXPECT_NEAR(torso[0][1].get<float>(), -0.7f, 0.05f) << "standing";
    EXPECT_LT(torso[1][1].get<float>(), -1.5f) << "fallen to the floor\n" << r.out;
}

// Past the letter the plush glows and counts for 8.5 s; a player who stays in front of it is not
// hurt while it counts (its attack collider is off), and once the count ends it strikes: the
// enemy death with the plush's figure.
TEST_F(SanatorioFlow, LuciasPlushCatchesAPlayerWhoStaysOnceItsCountEnds) {
    FlowResult r = Run({"--headless", "--content", LOCURA_CONTENT_DIR, "--data-dir", dataDir.string(), "--scene",
                        "Sanatorio", "--script", WriteFile("plush.script", R"(0.10 call ward SceneObject Deactivate
0.10 call basement SceneObject Activate
0.20 call player Transform SetPosition [2.5,-1.72,27.9]
0.30 call player Transform LookAt [3.4,-1.72,27.9]
0.50 call plushProp SceneObject Deactivate
0.50 call plush SceneObject Activate
8.50 print plush ActivandoPeluche conteoTerminado
8.50 print player LocuraSystem isDead
9.60 print plush ActivandoPeluche conteoTerminado
11.00 print player LocuraSystem isDead
11.00 print killerPin SceneObject active
14.00 quit
)")});
    ASSERT_EQ(r.exitCode, 0) << r.err << r.out;
    EXPECT_EQ(r.Count("ERROR", ""), 0) << r.out;
    EXPECT_EQ(Values(r, "plush ActivandoPeluche.conteoTerminado"), (std::vector<nlohmann::json>{false, true})) << r.out;
    EXPECT_EQ(Values(r, "player LocuraSystem.isDead"), (std::vector<nlohmann::json>{false, true})) << r.out;
    EXPECT_EQ(Once(r, "killerPin SceneObject.active"), true) << "the plush's figure\n" << r.out;
    const FlowLine* caught = r.First(" Llamando a frio muerte");
    ASSERT_NE(caught, nullptr) << r.out;
    EXPECT_GT(caught->clock, 9.0) << "not before the count ends";
    EXPECT_NE(r.First("Scene loaded: GameOver"), nullptr) << r.out;
}

// The hard white lamp at the last room's threshold burns the shadow that follows the player: it
// staggers on entering the light and falls half a second later, and the player lives.
TEST_F(SanatorioFlow, TheLightAtTheLastRoomsThresholdBurnsTheShadow) {
    FlowResult r = Run({"--headless", "--content", LOCURA_CONTENT_DIR, "--data-dir", dataDir.string(), "--scene",
                        "Sanatorio", "--script", WriteFile("burn.script", R"(0.10 call ward SceneObject Deactivate
0.10 call basement SceneObject Activate
0.20 call player Transform SetPosition [0,-1.72,30.4]
0.30 call player Transform LookAt [0,-1.72,20]
0.50 call sombra SceneObject Activate
0.50 call sombra Transform SetPosition [0,-1.8,25.5]
4.00 print sombra EnemyAI state
4.00 print threshold DamageOverTime isEnemyDead
4.00 print player LocuraSystem isDead
4.10 quit
)")});
    ASSERT_EQ(r.exitCode, 0) << r.err << r.out;
    EXPECT_EQ(r.Count("ERROR", ""), 0) << r.out;
    const FlowLine* entered = r.First("El enemigo ha entrado en el trigger");
    const FlowLine* dead = r.First("El enemigo está muerto");
    ASSERT_NE(entered, nullptr) << r.out;
    ASSERT_NE(dead, nullptr) << r.out;
    EXPECT_NEAR(dead->clock - entered->clock, 0.5, 0.05) << "two hits of 25, half a second apart";
    EXPECT_EQ(r.Count("INFO", "El enemigo está muerto"), 1);
    EXPECT_EQ(Once(r, "sombra EnemyAI.state"), "Death") << r.out;
    EXPECT_EQ(Once(r, "threshold DamageOverTime.isEnemyDead"), true) << r.out;
    EXPECT_EQ(Once(r, "player LocuraSystem.isDead"), false) << r.out;
}

// Madness rises a point every 3 s: a player who only waits at the reception goes mad in about five
// minutes (the pills and the calm corner buy a careful one time) and the level ends in "GameOver".
TEST_F(SanatorioFlow, APlayerWhoLingersGoesMadInAboutFiveMinutes) {
    FlowResult r = Run({"--headless", "--content", LOCURA_CONTENT_DIR, "--data-dir", dataDir.string(), "--scene",
                        "Sanatorio", "--script", WriteFile("idle.script", "290.0 print player LocuraSystem isDead\n320.0 quit\n")});
    ASSERT_EQ(r.exitCode, 0) << r.err << r.out;
    EXPECT_EQ(r.Texts("print player LocuraSystem.isDead = false").size(), 1u) << "still alive at 290 s\n" << r.out;
    const FlowLine* mad = r.First("La locura actual alcanzó el máximo");
    ASSERT_NE(mad, nullptr) << r.out;
    EXPECT_LT(mad->clock, 310.0) << r.out;
    EXPECT_NE(r.First("Scene loaded: GameOver"), nullptr) << r.out;
}

} // namespace
} // namespace locura::flow
