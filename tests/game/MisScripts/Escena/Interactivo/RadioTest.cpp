// The radio: switching it off silences the broadcast, still lets its click be heard, pauses
// the music and swaps the small enemy for the big one; on again undoes it, the music going on
// where it stopped. Its volume only tracks the player.
#include "engine/audio/AudioSource.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/BoxCollider.h"
#include "game/MisScripts/Escena/Interactivo/RadioInteractable.h"
#include "tests/game/MisScripts/SoundFixture.h"

namespace locura::test {
namespace {

// Holds a fully wired radio with a looping 30 s broadcast, 60 s of music and both enemies. One
// frame has already run when a test starts, so the radio is on.
class Radio : public SoundFixture {
protected:
    RadioInteractable* radio = nullptr;
    AudioSource* broadcast = nullptr;
    AudioSource* music = nullptr;
    SceneObject* small = nullptr;
    SceneObject* big = nullptr;

    void SetUp() override {
        SoundFixture::SetUp();
        // Made inactive so that every clip and reference is in place before Activate lets the
        // components start. The same goes for the music object.
        SceneObject* o = MakeInactive("Radio");
        // The click test compares the one-shot sound's place with this position.
        o->GetTransform().SetPosition({3, 1, 0});
        broadcast = o->AddComponent<AudioSource>();
        broadcast->clip = SineClip("emision", 30);
        broadcast->loop = true;
        SceneObject* musicObject = MakeInactive("Musica");
        music = musicObject->AddComponent<AudioSource>();
        music->clip = SineClip("musica", 60);
        small = Make("EnemigoChico");
        big = Make("EnemigoGrande");
        radio = o->AddComponent<RadioInteractable>();
        radio->enemyChico = small;
        radio->enemyGrande = big;
        radio->radioAudioSource = broadcast;
        radio->backgroundMusic = music;
        radio->turnOffSound = SineClip("apagado", 0.4);
        o->Activate();
        musicObject->Activate();
        StepFrames(1);
    }
};

TEST_F(Radio, OnFromTheFirstFrameWithTheSmallEnemyOut) {
    EXPECT_TRUE(radio->isRadioOn);
    EXPECT_TRUE(broadcast->IsPlaying());
    EXPECT_TRUE(small->ActiveSelf());
    // SetUp creates both enemies active, so it is the radio's start that hides the big one.
    EXPECT_FALSE(big->ActiveSelf());
    EXPECT_EQ(log.Count(LogLevel::Warn, ""), 0);
}

TEST_F(Radio, OffSilencesItButItsClickIsHeardToTheEndAtTheRadio) {
    StepSeconds(1);
    radio->Interact();
    EXPECT_FALSE(radio->isRadioOn);
    EXPECT_FALSE(broadcast->IsPlaying());
    EXPECT_FALSE(music->IsPlaying());
    EXPECT_FALSE(small->ActiveSelf());
    EXPECT_TRUE(big->ActiveSelf());
    // The click plays on an object of its own, which is why stopping the broadcast source does not
    // cut it.
    SceneObject* click = world.FindByName("One shot audio");
    ASSERT_NE(click, nullptr);
    EXPECT_EQ(click->GetTransform().Position(), glm::vec3(3, 1, 0)) << "at the radio";
    // The click lasts 0.4 s, so half a second takes it past its end. The two extra frames further
    // down leave time for its object to be removed.
    StepSeconds(0.5);
    EXPECT_EQ(Events().Count(SoundEventKind::Ended, "apagado"), 1) << "played out, not cut by the switch-off";
    EXPECT_EQ(Events().Count(SoundEventKind::Stopped, "apagado"), 0);
    StepFrames(2);
    EXPECT_EQ(world.FindByName("One shot audio"), nullptr) << "its source went with its clip";
}

TEST_F(Radio, OnAgainBringsTheSmallEnemyBackAndTheMusicGoesOnWhereItStopped) {
    StepSeconds(2);
    radio->Interact();
    // Taken while paused, at about 2 s. After 3 s of silence the music must resume there, not at 5
    // s as if it had run on, and not at 0.
    const float pausedAt = music->PlaybackTime();
    StepSeconds(3);
    radio->Interact();
    EXPECT_TRUE(broadcast->IsPlaying());
    EXPECT_TRUE(music->IsPlaying());
    EXPECT_NEAR(music->PlaybackTime(), pausedAt, 0.02);
    EXPECT_TRUE(small->ActiveSelf());
    EXPECT_FALSE(big->ActiveSelf());
}

TEST_F(Radio, ThePlayerNearbyIsTrackedButUseDoesNotNeedIt) {
    SceneObject* player = Make("Player");
    player->SetTag("Player");
    Collider* body = player->AddComponent<BoxCollider>();
    // The volume handlers are called directly, so the player's position plays no part.
    radio->OnVolumeEnter(*body);
    EXPECT_TRUE(radio->isPlayerNearby);
    radio->OnVolumeLeave(*body);
    EXPECT_FALSE(radio->isPlayerNearby);
    radio->Interact();
    EXPECT_FALSE(radio->isRadioOn);
}

TEST_F(Radio, MissingPartsAreNamedOnceAndTheRestStillWorks) {
    SceneObject* o = Make("RadioVieja");
    auto* bare = o->AddComponent<RadioInteractable>();
    // Set after the component is added but before the first frame, which is when missing
    // references are looked for. That is why enemyGrande is not in the warning.
    bare->enemyGrande = big;
    StepFrames(1);
    EXPECT_EQ(log.Count("RadioInteractable en RadioVieja: faltan referencias: enemyChico, radioAudioSource, "
                        "backgroundMusic, turnOffSound"),
              1);
    // The first use switches off and brings out the big enemy, and the second switches on and
    // hides it. Neither may add a warning.
    bare->Interact();
    bare->Interact();
    EXPECT_FALSE(big->ActiveSelf());
    EXPECT_EQ(log.Count(LogLevel::Warn, ""), 1);
}

} // namespace
} // namespace locura::test
