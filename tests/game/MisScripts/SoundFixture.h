// Shared by the tests of the game's sound and madness components: a game fixture with the
// class-wide sound state reset around each test, a fixed random seed, test tones as clips,
// and readers over the recorded sound events (which clip started, when, how loud).
#pragma once
#include "engine/audio/Audio.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixerGroup.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "tests/engine/audio/AudioFixture.h"
#include "tests/support/GameFixture.h"

#include <string>
#include <vector>

namespace locura::test {

class SoundFixture : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        ResetSound();
        Random::Seed(1);
    }
    void TearDown() override {
        ResetSound();
        Time::SetTimeScale(1);
        GameFixture::TearDown();
    }
    static void ResetSound() {
        Audio::ResetSettings();
        AudioMixerGroup::ResetAll();
        AudioClip::ClearCache();
    }

    SoundEventRecorder& Events() { return AudioSystem::Of(world).Events(); }
    /// Clips started, in order; only those whose name starts with `prefix` when given.
    std::vector<std::string> StartedClips(std::string_view prefix = {}) {
        std::vector<std::string> out;
        for (const SoundEvent& e : Events().Events())
            if (e.kind == SoundEventKind::Started && e.clip.starts_with(prefix)) out.push_back(e.clip);
        return out;
    }
    /// Real times of those starts (the game clock too while the time scale is 1).
    std::vector<double> StartTimes(std::string_view prefix = {}) {
        std::vector<double> out;
        for (const SoundEvent& e : Events().Events())
            if (e.kind == SoundEventKind::Started && e.clip.starts_with(prefix)) out.push_back(e.realTime);
        return out;
    }
    static std::vector<AudioClipPtr> Clips(const std::string& prefix, int count, double seconds) {
        std::vector<AudioClipPtr> out;
        for (int i = 0; i < count; ++i) out.push_back(SineClip(prefix + std::to_string(i), seconds));
        return out;
    }
    /// An object that is not live yet, so fields can be set before its components' OnCreate.
    SceneObject* MakeInactive(const std::string& name) {
        SceneObject* o = Make(name);
        o->SetActive(false);
        return o;
    }
};

} // namespace locura::test
