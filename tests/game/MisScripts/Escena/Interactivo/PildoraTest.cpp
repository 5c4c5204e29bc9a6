/*
 * Runs the pill against a live scene: how far one use lowers the player's locuraActual, that a
 * second use has no effect, and how the object leaves with or without a sound. Each test loads a
 * pill, calls Interact directly and then reads the meter, the pill's components and the recorded
 * sound events. The last test loads a bare scene, where player is null and Meter() must not be
 * called.
 */
#include "game/MisScripts/Escena/Interactivo/Pildora.h"

#include "engine/physics/Collider.h"
#include "engine/render/MeshRenderer.h"
#include "game/MisScripts/Player/Salud/LocuraSystem.h"
#include "tests/game/MisScripts/Escena/Interactivo/PuzzleFixture.h"

namespace locura::test {
namespace {

class Pills : public PuzzleFixture {
protected:
    LocuraSystem* Meter() { return player->GetComponent<LocuraSystem>(); }
    Pildora* LoadPill(const std::string& fields = "") {
        // The extra fields go inside the Pildora component behind a comma, which is added only
        // when there are some, so the scene text stays valid.
        Load(R"({ "id": "pill", "prefab": "prefabs/Pildora", "position": [0, 1, 0],
                  "components": [ { "type": "BoxCollider" }, { "type": "MeshRenderer" }, { "type": "Pildora" )" +
             (fields.empty() ? "" : ", " + fields) + " } ] }");
        StepFrames(1);
        return Get<Pildora>("pill");
    }
};

TEST_F(Pills, APillTakesTwentyOnceClampedAtZero) {
    struct Case {
        float before, after;
    };
    for (const Case& c : {Case{50, 30}, Case{10, 0}, Case{0, 0}}) {
        SCOPED_TRACE(c.before);
        Pildora* pill = LoadPill();
        Meter()->locuraActual = c.before;
        pill->Interact();
        EXPECT_FLOAT_EQ(Meter()->locuraActual, c.after);
        // Raised to 40 because at 0 the clamp would hide a second effect.
        Meter()->locuraActual = 40;
        pill->Interact();
        EXPECT_FLOAT_EQ(Meter()->locuraActual, 40) << "a taken pill lowers nothing";
    }
}

TEST_F(Pills, ATakenPillVanishesAtOnceAndItsObjectGoesAfterItsSound) {
    Pildora* pill = LoadPill();
    pill->Interact();
    EXPECT_EQ(Started("pill_swallow"), 1);
    EXPECT_FALSE(pill->meshRenderer->Enabled());
    EXPECT_FALSE(pill->collider->Enabled()) << "the interaction ray no longer finds it";
    EXPECT_TRUE(Object("pill")->ActiveSelf());
    const double length = pill->pildoraSound->Length();
    // Keeps the next step positive. The two steps then stop 0.05 s before and 0.05 s after the
    // sound's end.
    ASSERT_GT(length, 0.1);
    StepSeconds(length - 0.05);
    EXPECT_TRUE(Object("pill")->ActiveSelf());
    StepSeconds(0.1);
    EXPECT_FALSE(Object("pill")->ActiveSelf());
}

// Used up but left in view, a pill looks as if it could still be taken.
TEST_F(Pills, APillWithoutASoundIsHiddenAnyway) {
    Pildora* pill = LoadPill(R"("pildoraSound": null)");
    Meter()->locuraActual = 30;
    pill->Interact();
    EXPECT_FLOAT_EQ(Meter()->locuraActual, 10);
    EXPECT_FALSE(Object("pill")->ActiveSelf());
}

TEST_F(Pills, APillInASceneWithoutMadnessDoesNothing) {
    Load(R"({ "id": "pill", "prefab": "prefabs/Pildora" })", true);
    StepFrames(1);
    Pildora* pill = Get<Pildora>("pill");
    pill->Interact();
    EXPECT_TRUE(pill->isInteractable);
    EXPECT_TRUE(pill->meshRenderer->Enabled());
    EXPECT_EQ(log.Count(LogLevel::Warn, "no hay LocuraSystem"), 1);
}

} // namespace
} // namespace locura::test
