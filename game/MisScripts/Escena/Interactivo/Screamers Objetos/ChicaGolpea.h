// The girl's sounds, called by her animation at its key moments: the blow against the wall
// and the fall. Scene data: audioGolpePared, audioCae.
#pragma once
#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace locura {
class AudioSource;
}

class ChicaGolpea final : public locura::Component {
public:
    locura::Ref<locura::AudioSource> audio;
    locura::AudioClipPtr audioGolpePared;
    locura::AudioClipPtr audioCae;

    void PlayAudioGolpe();
    void PlayAudioCae();

    void OnStart() override;

private:
    void PlayOnce(const locura::AudioClipPtr& clip);
};
