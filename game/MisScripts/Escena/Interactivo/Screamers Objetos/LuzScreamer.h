// The lamp that bursts: armed on its first frame (light on, sparks hidden, its own material
// glowing, its sound silent); activated, the light dies, the sparks fly, the burst sounds and
// the glow goes out, for good. An activation before the first frame is not undone by it.
// Scene data: pointlightSpot, electricalVFX, audioLamp.
#pragma once
#include "engine/core/Ref.h"
#include "game/MisScripts/Player/Items.h"

namespace locura {
class AudioSource;
class Light;
class Material;
class SceneObject;
}

class LuzScreamer final : public Items {
public:
    locura::Ref<locura::Light> pointlightSpot;
    locura::Ref<locura::SceneObject> electricalVFX;
    /// The lamp renderer's own copy of its material, taken on the first frame.
    locura::Material* mat = nullptr;
    locura::Ref<locura::AudioSource> audioLamp;

    void ActivateObject() override;
    void ScreamerLamp();

    void OnStart() override;

private:
    locura::Material* LampMaterial();
    bool burst = false;
};
