// The gnome's warning: the first time the player enters its volume it plays two warning
// sounds drawn at random from `sonidosAviso`, `tiempoIntermedio` apart, and shows
// `objetoParaActivar` `tiempoParaActivar` seconds after the entry. An empty sound list plays
// nothing (there is nothing to draw from) but still shows the gnome.
// Scene data: objetoParaActivar, sonidosAviso, tiempoIntermedio, tiempoParaActivar. The own
// AudioSource is taken on the first frame.
#pragma once
#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

#include <vector>

namespace locura {
class AudioSource;
class SceneObject;
}

class DuendeAviso final : public locura::Component {
public:
    locura::Ref<locura::SceneObject> objetoParaActivar;
    std::vector<locura::AudioClipPtr> sonidosAviso;
    float tiempoIntermedio = 1;
    float tiempoParaActivar = 3;
    locura::Ref<locura::AudioSource> audioSource;
    bool sonidosReproducidos = false;

    void OnStart() override;
    void OnVolumeEnter(locura::Collider& other) override;

private:
    locura::Routine PlaySounds();
    locura::Routine ShowLater();
    void PlayOnce(size_t index);
};
