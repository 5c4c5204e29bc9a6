/*
 * Tests when FootstepPlayer starts a step sound: one per stride of horizontal movement on the
 * ground, and none in the air, for vertical movement or for large jumps of position. A body is
 * driven either by a character capsule walking through physics or by Mover, which shifts the
 * transform directly. Most tests compare the player's own StepsPlayed with the Started events kept
 * by the audio system's recorder, so a step that is counted but not heard shows up. Audio
 * settings, mixer groups and the clip cache are reached through static calls and outlive a test,
 * so the fixture resets them before and after.
 */
#include "engine/agents/FootstepPlayer.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixerGroup.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Random.h"
#include "tests/engine/audio/AudioFixture.h"
#include "tests/engine/physics/PhysicsFixture.h"

#include <cmath>
#include <set>

namespace locura::test {
namespace {

/// Moves its object by a fixed step every frame, straight through the transform.
struct Mover : Component {
    glm::vec3 perFrame{0};
    // The shift ignores frame time, so after n frames the object has moved exactly n times
    // perFrame. The expected step counts rely on that.
    void OnFrame() override { GetTransform().Translate(perFrame); }
};

class Footsteps : public PhysicsFixture {
protected:
    std::vector<AudioClipPtr> clips{SineClip("step_a", 0.4), SineClip("step_b", 0.4), SineClip("step_c", 0.4)};

    void SetUp() override {
        Reset();
        // A fixed seed makes picks drawn from Random repeat from run to run.
        Random::Seed(7);
    }
    void TearDown() override { Reset(); }
    static void Reset() {
        Audio::ResetSettings();
        AudioMixerGroup::ResetAll();
        AudioClip::ClearCache();
    }

    SoundEventRecorder& Events() { return AudioSystem::Of(world).Events(); }
    int Started() { return Events().Count(SoundEventKind::Started); }

    FootstepPlayer* Feet(SceneObject& body, float stepDistance = 1) {
        auto* feet = body.AddComponent<FootstepPlayer>();
        feet->footstepClips = clips;
        feet->stepDistance = stepDistance;
        return feet;
    }
    /// A body without a capsule that moves `perFrame` each frame (it always counts as grounded).
    FootstepPlayer* Moving(const glm::vec3& perFrame, float stepDistance = 1) {
        SceneObject* body = Make("body");
        body->AddComponent<Mover>()->perFrame = perFrame;
        return Feet(*body, stepDistance);
    }
};

TEST_F(Footsteps, OneStepPerStrideWalkedOnTheFloor) {
    Floor();
    CharacterCapsule* c = Character({0, 0, 0});
    Walk(*c, {1.5f, 0, 0}, 10);
    FootstepPlayer* feet = Feet(c->Object(), 1);
    const float startX = c->GetTransform().Position().x;
    StepSeconds(4);
    const float walked = c->GetTransform().Position().x - startX;
    ASSERT_GT(walked, 5.5f);
    // The count is derived from the distance really covered, not from 1.5 * 4 = 6, since the
    // capsule may fall a little short. At 5.7 units, for example, floor gives 5 steps.
    EXPECT_EQ(feet->StepsPlayed(), static_cast<int>(std::floor(walked)));
    EXPECT_EQ(Started(), feet->StepsPlayed()) << Events().Dump();
    for (const SoundEvent& e : Events().Events()) {
        if (e.kind != SoundEventKind::Started) continue;
        EXPECT_TRUE(e.oneShot);
        EXPECT_EQ(e.source, "walker");
        EXPECT_FLOAT_EQ(e.volume, 1.0f);
    }
}

TEST_F(Footsteps, NoStepsWhileTheCapsuleIsInTheAir) {
    CharacterCapsule* c = Character({0, 50, 0});  // no floor: it falls the whole time
    Walk(*c, {3, 0, 0}, 10);
    FootstepPlayer* feet = Feet(c->Object(), 0.5f);
    StepSeconds(2);
    // Guards the two zeros below: more than 5 units would be at least ten strides of 0.5 on the
    // ground.
    EXPECT_GT(c->GetTransform().Position().x, 5.0f) << "it did move sideways";
    EXPECT_EQ(feet->StepsPlayed(), 0);
    EXPECT_EQ(Started(), 0);
}

struct MoveCase {
    const char* name;
    glm::vec3 perFrame;
    int frames;
    int steps;
    friend void PrintTo(const MoveCase& c, std::ostream* os) { *os << c.name; }
};

class FootstepMoves : public Footsteps, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(FootstepMoves, OnlyHorizontalWalkingCounts) {
    FootstepPlayer* feet = Moving(GetParam().perFrame, 1);
    StepFrames(GetParam().frames);
    EXPECT_EQ(feet->StepsPlayed(), GetParam().steps);
    EXPECT_EQ(Started(), GetParam().steps);
}

// The diagonal row moves sqrt(0.075² + 0.1²) = 0.125 a frame, the same as the forward row. A shift
// of 1.5 a frame still counts as walking while 3 does not, so the limit for a placement lies
// between them.
INSTANTIATE_TEST_SUITE_P(
    Table, FootstepMoves,
    // 36 frames of 0.125 units are 4.5 units: four strides of 1.
    ::testing::Values(MoveCase{"forward", {0, 0, 0.125f}, 36, 4},
                      MoveCase{"diagonal", {0.075f, 0, 0.1f}, 36, 4},
                      MoveCase{"up_and_down_only", {0, 0.2f, 0}, 100, 0},
                      MoveCase{"climbing_counts_its_horizontal_part", {0, 0.5f, 0.125f}, 36, 4},
                      MoveCase{"placements_are_no_walk", {0, 0, 3}, 20, 0},
                      // Past a stride each frame: one step a frame, never a burst.
                      MoveCase{"sprint_past_a_stride_each_frame", {1.5f, 0, 0}, 10, 10}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Footsteps, PlaysAtTheVolumeSetAndPicksEveryClipOfItsList) {
    FootstepPlayer* feet = Moving({0.25f, 0, 0}, 0.5f);  // a step every other frame
    feet->SetVolume(0.4f);
    // 61 frames cover 15.25 units, or 30.5 strides of 0.5, which keeps the expected 30 off a
    // stride boundary.
    StepFrames(61);
    ASSERT_EQ(feet->StepsPlayed(), 30);
    std::set<std::string> heard;
    for (const SoundEvent& e : Events().Events()) {
        if (e.kind != SoundEventKind::Started) continue;
        heard.insert(e.clip);
        EXPECT_FLOAT_EQ(e.volume, 0.4f);
    }
    EXPECT_EQ(heard, (std::set<std::string>{"step_a", "step_b", "step_c"}));

    feet->SetVolume(1.15f);  // sprinting steps are louder than the source's own volume
    // Two frames cover 0.5 units, one more stride, so the last Started event was made at the new
    // volume.
    StepFrames(2);
    const SoundEvent* last = Events().Last(SoundEventKind::Started);
    ASSERT_NE(last, nullptr);
    EXPECT_FLOAT_EQ(last->volume, 1.15f);
}

TEST_F(Footsteps, SwitchingOffSilencesTheStepAndWalkingWhileOffIsForgotten) {
    FootstepPlayer* feet = Moving({0.125f, 0, 0}, 1);
    StepFrames(8);
    ASSERT_EQ(feet->StepsPlayed(), 1);
    AudioSource* source = feet->audioSource.Get();
    ASSERT_NE(source, nullptr);
    ASSERT_TRUE(source->IsPlaying());

    feet->SetEnabled(false);
    // Checked without stepping a frame: switching off has to stop the sound at once.
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_EQ(Events().Count(SoundEventKind::Stopped), 1);
    // Mover stays on, so the body travels another 6.25 units during these frames.
    StepFrames(50);
    EXPECT_EQ(feet->StepsPlayed(), 1);

    // Back on: what was walked while off does not fire a step at once.
    feet->SetEnabled(true);
    // Seven frames make 0.875 units, just short of a stride, and the eighth completes it. Any
    // distance kept from the time off would bring the step forward.
    StepFrames(7);
    EXPECT_EQ(feet->StepsPlayed(), 1);
    StepFrames(1);
    EXPECT_EQ(feet->StepsPlayed(), 2);
}

TEST_F(Footsteps, UsesTheSourceItIsGivenElseOneOfItsOwn) {
    FootstepPlayer* own = Moving({0.6f, 0, 0}, 1);
    ASSERT_NE(own->audioSource.Get(), nullptr);
    EXPECT_EQ(&own->audioSource->Object(), &own->Object());
    EXPECT_FALSE(own->audioSource->playOnAwake);

    SceneObject* shoes = Make("shoes");
    auto* given = shoes->AddComponent<AudioSource>();
    SceneObject* body = Make("other");
    body->SetActive(false);  // fields are set before the footstep player is created
    body->AddComponent<Mover>()->perFrame = {0.6f, 0, 0};
    FootstepPlayer* feet = Feet(*body, 1);
    // Has to be set before the body becomes active: a player that comes up without a source gives
    // its object one, as the first body shows, and the zero expected below would fail.
    feet->audioSource = given;
    body->SetActive(true);
    StepFrames(3);
    EXPECT_EQ(feet->audioSource.Get(), given);
    EXPECT_EQ(body->GetComponents<AudioSource>().size(), 0u);
    ASSERT_EQ(feet->StepsPlayed(), 1);
    // Each body covers 1.8 units in three frames, one full stride, so each player adds one event.
    EXPECT_EQ(Events().Count(SoundEventKind::Started), 2);
    EXPECT_EQ(Events().Last(SoundEventKind::Started)->source, "shoes");
}

} // namespace
} // namespace locura::test
