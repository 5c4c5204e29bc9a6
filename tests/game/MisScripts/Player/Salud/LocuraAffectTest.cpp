/*
 * Covers trigger zones that change the player's madness while the player stands in them. Zones
 * come from JSON text, the player is moved in and out, and each frame is one physics step, so a
 * number of steps is a number of zone updates. A zone adds up its own time inside and multiplies
 * it by its factor for the change of that step, so madness grows with the square of the stay.
 * Zones write to one shared meter, and a raising zone also drives the camera overlay and a drone.
 */
#include "game/MisScripts/Player/Salud/LocuraAffect.h"

#include "engine/render/ColorOverlayEffect.h"
#include "game/MisScripts/Player/Salud/LocuraSystem.h"
#include "tests/game/MisScripts/Escena/Interactivo/PuzzleFixture.h"

namespace locura::test {
namespace {

// A raising zone around the origin and a lowering zone around x = 10, overlapping the
// raising one between x = 1.5 and 2.5 when `overlap` is set.
std::string Zones(float factor, bool overlap = false) {
    // std::to_string writes six decimals, so 0.01 becomes 0.010000, a valid JSON number; a factor
    // below a millionth would come out as zero.
    const std::string f = std::to_string(factor);
    return R"({ "id": "raise", "components": [ { "type": "BoxCollider", "isTrigger": true, "size": [5, 4, 5] },
            { "type": "AudioSource", "playOnAwake": false },
            { "type": "LocuraAffect", "locuraModificacionExterna": )" + f + R"(,
              "audioIncremento": { "asset": "audio/zone_madness_drone.wav" } } ] },
        { "id": "lower", "position": [)" + std::string(overlap ? "4" : "10") + R"(, 0, 0], "components": [
            { "type": "BoxCollider", "isTrigger": true, "size": [5, 4, 5] },
            { "type": "AudioSource", "playOnAwake": false },
            { "type": "LocuraAffect", "locuraModificacionExterna": )" + f + R"(, "incrementarLocura": false,
              "audioDecremento": { "asset": "audio/zone_calm_drone.wav" } } ] })";
}

class MadnessZones : public PuzzleFixture {
protected:
    LocuraSystem* Meter() { return player->GetComponent<LocuraSystem>(); }
    ColorOverlayEffect* Overlay() { return Get<ColorOverlayEffect>("camera"); }
    LocuraAffect* Zone(const char* id) { return Get<LocuraAffect>(id); }
    /// Steps physics steps one frame each (a frame time of exactly one physics step).
    void Steps(int n) { StepFrames(n, Time::kPhysicsStep); }
};

TEST_F(MadnessZones, TheChangePerStepGrowsWithTheTimeInsideAndStartsOverOnReentry) {
    Load(Zones(0.01f));
    Steps(1);
    MovePlayer({0, 0, 0});
    Steps(1);
    // The baseline is taken after the entry step, so the loop compares whole steps spent inside.
    float before = Meter()->locuraActual;
    for (int i = 0; i < 50; ++i) {
        Steps(1);
        const float change = Meter()->locuraActual - before;
        // The change of a step is the factor times the time inside after that step. With steps of
        // 0.02 s, step n of a stay adds 0.01 * 0.02 * n.
        ASSERT_NEAR(change, 0.01f * Zone("raise")->tiempoDentro, 1e-5) << "step " << i;
        before = Meter()->locuraActual;
    }
    EXPECT_NEAR(Zone("raise")->tiempoDentro, 1.0f, 0.03f);
    // Fifty steps add 0.0002 * (1 + 2 + ... + 50) = 0.0002 * 1275 = 0.255. The margin allows for
    // one step more or less at the entry.
    EXPECT_NEAR(Meter()->locuraActual, 0.255f, 0.012f) << "about a quarter point after a second at 0.01";
    Steps(150);
    // The same sum over 200 steps is 0.0002 * 20100 = 4.02.
    EXPECT_NEAR(Meter()->locuraActual, 0.01f * 0.02f * 200 * 201 / 2, 0.1f) << "about 4 points after 4 s";

    MovePlayer({0, 0, -20});
    Steps(2);
    EXPECT_EQ(Zone("raise")->tiempoDentro, 0);
    MovePlayer({0, 0, 0});
    Steps(3);
    // Three steps are at most 0.06 s, so a value under 0.1 can't contain time from the earlier
    // visit.
    EXPECT_LT(Zone("raise")->tiempoDentro, 0.1f) << "the next visit starts slowly again";
}

TEST_F(MadnessZones, ARaisingZoneLaysTheOverlayAndLeavingSwitchesItOffAtOnce) {
    Load(Zones(0.01f));
    Steps(1);
    MovePlayer({0, 0, 0});
    Steps(2);
    ASSERT_TRUE(Overlay()->Enabled());
    EXPECT_EQ(Zone("raise")->intensityTarget, 18);
    const float early = Overlay()->Intensity();
    Steps(1);
    // One step moves the intensity by 16 * 0.02 = 0.32. The full way to 18 takes 1.125 s, or 57
    // steps, so the 100 steps below are enough in either direction.
    EXPECT_NEAR(Overlay()->Intensity() - early, 16 * Time::kPhysicsStep, 1e-4) << "16 per second towards 18";
    Steps(100);
    EXPECT_FLOAT_EQ(Overlay()->Intensity(), 18);
    MovePlayer({0, 0, -20});
    Steps(2);
    // Showing the overlay and fading its intensity are separate: the effect is switched off on
    // exit while the value goes on falling to 0.
    EXPECT_FALSE(Overlay()->Enabled());
    EXPECT_LT(Overlay()->Intensity(), 18) << "it keeps falling out of sight";
    Steps(100);
    EXPECT_FLOAT_EQ(Overlay()->Intensity(), 0);
}

// Restarting the drone on every physics step would cut it off after 20 ms.
TEST_F(MadnessZones, TheDroneStartsOnceAndPlaysOnWhileThePlayerStays) {
    Load(Zones(0.001f));
    Steps(1);
    MovePlayer({0, 0, 0});
    Steps(200);
    EXPECT_EQ(Started("zone_madness_drone"), 1);
    EXPECT_EQ(Events().Count(SoundEventKind::Stopped, "zone_madness_drone"), 0);
    // Stopping the source by hand, with the player still inside, shows that the zone looks at the
    // source and does not rely on its own flag alone.
    Get<AudioSource>("raise")->Stop();
    Steps(2);
    EXPECT_EQ(Started("zone_madness_drone"), 2) << "restarted when it has stopped";
    MovePlayer({0, 0, -20});
    Steps(5);
    EXPECT_TRUE(Get<AudioSource>("raise")->IsPlaying()) << "leaving lets it play out";
    // The flag tells that the zone is driving the sound, not that the source is silent, so it
    // drops on exit while the drone plays on.
    EXPECT_FALSE(Zone("raise")->isPlayingAudio);
}

TEST_F(MadnessZones, LoweringStopsAtZeroAndOverlappingZonesEachKeepTheirTime) {
    Load(Zones(0.5f, true));
    Steps(1);
    MovePlayer({10, 0, 0});
    Steps(20);
    EXPECT_EQ(Meter()->locuraActual, 0) << "a lowering zone never goes below 0";
    EXPECT_FALSE(Overlay()->Enabled()) << "a lowering zone leaves the overlay alone";

    MovePlayer({0, 0, 0});
    Steps(30);
    const float raised = Meter()->locuraActual;
    MovePlayer({2, 0, 0});  // in both
    Steps(5);
    // The raising zone has counted since before the move, through 30 steps and more, while the
    // lowering zone begins at zero on entry; neither resets the other.
    EXPECT_GT(Zone("raise")->tiempoDentro, Zone("lower")->tiempoDentro);
    EXPECT_LT(Meter()->locuraActual, raised + 5 * 0.5f * Zone("raise")->tiempoDentro) << "the lowering zone takes some back";
    // Both zones act on the camera's one overlay, so an exit from the lowering zone can switch it
    // off while the raising zone still holds the player.
    MovePlayer({0, 0, 0});  // leaves the lowering zone only
    Time::SetTimeScale(1);
    StepFrames(1, Time::kPhysicsStep / 4);  // a frame without a physics step would still show it off
    Steps(2);
    EXPECT_TRUE(Overlay()->Enabled()) << "the raising zone switches it on again on its next step";
}

TEST_F(MadnessZones, MadnessReachingTheMaximumInAZoneKillsAtOnce) {
    // The first step inside already adds 5000 * 0.02 = 100, the whole range.
    Load(Zones(5000));
    Steps(1);
    MovePlayer({0, 0, 0});
    Steps(3);
    EXPECT_TRUE(Meter()->isDead);
    // The player stays in the zone for further steps after dying, and the death is still logged
    // once.
    EXPECT_EQ(log.Count("La locura actual alcanzó el máximo"), 1);
}

} // namespace
} // namespace locura::test
