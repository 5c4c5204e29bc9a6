/*
 * Checks walking and running sounds against the state of a real movement controller. A pusher
 * moves the capsule, the controller reads walking from that motion, and the sound component
 * follows both states as frames run, starting and stopping clips on one AudioSource. Since walking
 * and running share that source, a stop for one also silences the other, while each keeps its own
 * playing flag.
 */
#include "game/MisScripts/Player/PlayerSoundCorre.h"

#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterCapsule.h"
#include "engine/render/Camera.h"
#include "game/controller/MovementController.h"
#include "tests/game/MisScripts/SoundFixture.h"

namespace locura::test {
namespace {

/// Moves the capsule each frame by a horizontal speed, pressed onto the floor.
struct Pusher : Component {
    float speed = 0;
    void OnFrame() override {
        // The vector is a velocity, so a speed of 1.5 moves the capsule 1.5 units along x in a
        // second, whatever the frame time.
        GetComponent<CharacterCapsule>()->Move(glm::vec3(speed, -1, 0) * Time::DeltaTime());
    }
};

/// A real movement controller whose walking comes from the capsule's motion (set by a pusher)
/// and whose running flag the test sets, as the sprint input would.
class RunSounds : public SoundFixture {
protected:
    MovementController* mover = nullptr;
    Pusher* pusher = nullptr;
    AudioSource* source = nullptr;
    PlayerSoundCorre* corre = nullptr;

    void SetUp() override {
        SoundFixture::SetUp();
        SceneObject* floor = Make("Floor");
        // A box one unit high centred at -0.5 has its top at 0, and the body starts just above it.
        floor->GetTransform().SetPosition({0, -0.5f, 0});
        floor->AddComponent<BoxCollider>()->SetSize({100, 1, 100});
        SceneObject* body = Make("Player");
        body->GetTransform().SetPosition({0, 0.1f, 0});
        body->AddComponent<CharacterCapsule>()->SetCenter({0, 1, 0});
        SceneObject* camera = Make("Camera");
        camera->SetParent(body, false);
        camera->AddComponent<Camera>();
        mover = body->AddComponent<MovementController>();
        pusher = body->AddComponent<Pusher>();
        SceneObject* feet = Make("Pasos");
        source = feet->AddComponent<AudioSource>();
        corre = feet->AddComponent<PlayerSoundCorre>();
        corre->audioSource = source;
        corre->movementController = mover;
        // Walking and running clips last longer than the tests step, so a silent source has been
        // stopped and has not simply run out.
        corre->sonidosWalking = Clips("walk", 2, 5.0);
        corre->sonidosRunning = Clips("run", 2, 5.0);
        corre->sonidosStartRun = Clips("start", 2, 1.0);
        StepFrames(10);  // the controller finds its capsule, then only the pusher moves the body
        // IsWalking() still answers while the controller is disabled, because it follows the
        // capsule's motion.
        mover->SetEnabled(false);
    }
    void Walk(bool walking) {
        pusher->speed = walking ? 1.5f : 0;
        // Two frames leave room for the capsule to move in one and for the change to be heard in
        // the next, whichever component runs first.
        StepFrames(2);
    }
    void Run(bool running) {
        mover->isRunning = running;
        StepFrames(1);
    }
};

TEST_F(RunSounds, OneClipWhenWalkingStartsCutWhenItEnds) {
    Walk(true);
    EXPECT_TRUE(mover->IsWalking());
    StepFrames(60);
    // Either of the two walking clips may be chosen, so the expected name is read back from the
    // events. Comparing the whole list shows that nothing else started.
    EXPECT_EQ(StartedClips(), std::vector<std::string>{StartedClips("walk").at(0)}) << "not repeated while walking";
    EXPECT_FLOAT_EQ(source->volume, 0.5f);
    EXPECT_TRUE(corre->isPlayingWalkingSound);
    Walk(false);
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_FALSE(corre->isPlayingWalkingSound);
    Walk(true);
    EXPECT_EQ(StartedClips("walk").size(), 2u);
}

TEST_F(RunSounds, ARunnerWalksTooSoBothPlayAndStoppingTheRunSilencesTheWalk) {
    Walk(true);
    // Running does not replace walking: the walking clip keeps sounding and a running clip joins
    // it on the same source.
    Run(true);
    EXPECT_EQ(StartedClips("walk").size(), 1u);
    EXPECT_EQ(StartedClips("run").size(), 1u);
    EXPECT_FLOAT_EQ(Events().Last(SoundEventKind::Started)->volume, 1) << "running plays at runningVolume";

    Run(false);
    EXPECT_FALSE(source->IsPlaying()) << "the stop cuts everything on the source";
    EXPECT_TRUE(corre->isPlayingWalkingSound) << "the walking flag stays set";
    // The walking flag is still set, so the component takes the walk as already sounding and
    // starts no clip. Only an end of walking clears the flag.
    StepFrames(30);
    EXPECT_EQ(StartedClips("walk").size(), 1u) << "silent until walking stops and starts again";
    Walk(false);
    Walk(true);
    EXPECT_EQ(StartedClips("walk").size(), 2u);
}

TEST_F(RunSounds, TheDirectOperationsFollowTheControllersState) {
    // Running sound while not running: it stops the source instead.
    Walk(true);
    ASSERT_TRUE(source->IsPlaying());
    // The call asks the controller first; as it is not running, the branch that stops the source
    // is taken.
    corre->PlaySonidoRunning();
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_TRUE(StartedClips("run").empty());

    // Walking sound while standing: only the running volume is set.
    Walk(false);
    // This value differs from both the walking volume of 0.5 and the running volume of 1, so a
    // reading of 1 shows that the call set it.
    source->volume = 0.2f;
    corre->PlaySonidoWalking();
    EXPECT_FLOAT_EQ(source->volume, 1);
    EXPECT_EQ(StartedClips("walk").size(), 1u);

    // The start-of-run sound needs no state.
    corre->runningVolume = 0.8f;
    corre->PlaySonidoStartRun();
    StepFrames(1);
    EXPECT_EQ(StartedClips("start").size(), 1u);
    EXPECT_FLOAT_EQ(source->volume, 0.8f);
}

TEST_F(RunSounds, EmptyListsAndAMissingControllerPlayNothing) {
    corre->sonidosWalking.clear();
    corre->sonidosRunning.clear();
    corre->sonidosStartRun.clear();
    Walk(true);
    Run(true);
    corre->PlaySonidoStartRun();
    EXPECT_TRUE(StartedClips().empty());
    EXPECT_TRUE(corre->isPlayingRunningSound) << "the state is still followed";

    corre->movementController = nullptr;
    corre->sonidosWalking = Clips("walk", 1, 1.0);
    // With the new clips, a cleared flag and the pusher still moving, a walking clip would start
    // on the next frame. The missing controller alone keeps it silent.
    corre->isPlayingWalkingSound = false;
    StepFrames(5);
    EXPECT_TRUE(StartedClips().empty());
}

} // namespace
} // namespace locura::test
