// The television that switches itself on: armed on its first frame (screen dark, glow off,
// silent); activated, the apparition fills the screen with its glow and sound for
// `timerScream` seconds, then it goes dark again. An activation before the first frame is not
// undone by it. Scene data: Display, OffMaterial, RenderMaterial, pointlightSpot, audioScreen,
// timerScream.
#pragma once
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/render/Material.h"
#include "game/MisScripts/Player/Items.h"

namespace locura {
class AudioSource;
class Light;
class MeshRenderer;
}

class PantallaScreamer final : public Items {
public:
    locura::Ref<locura::MeshRenderer> Display;
    locura::MaterialPtr OffMaterial;
    locura::MaterialPtr RenderMaterial;
    locura::Ref<locura::Light> pointlightSpot;
    locura::Ref<locura::AudioSource> audioScreen;
    float timerScream = 0;

    void ActivateObject() override;
    void ScreamerTV();

    void OnStart() override;

private:
    void ShowOff();
    locura::Routine SwitchOffAfterScare();
    bool activated = false;
};
