// A flickering or pulsing light. Regular: the intensity glides between minIntensity and
// maxIntensity. Irregular: the same glide, but a coin flip every t seconds (t drawn once per
// start, 0.1..1 s) may send it back. Follows the light's enabled flag: switched off it stops at
// minIntensity, switched on it starts again. An optional emissive material glows while the
// light shines. Scene data: pointLight, minIntensity, maxIntensity, blinkSpeed,
// emissiveMaterial, startBlinkingOnAwake, irregularBlinking.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/render/Material.h"

namespace locura {
class Light;
}

class LightBlink final : public locura::Component {
public:
    static constexpr float kFlipDistance = 0.01f;
    static constexpr float kMinInterval = 0.1f, kMaxInterval = 1.0f;

    locura::Ref<locura::Light> pointLight;
    float minIntensity = 0.1f;
    float maxIntensity = 1;
    float blinkSpeed = 5;
    locura::MaterialPtr emissiveMaterial;
    bool startBlinkingOnAwake = true;
    bool irregularBlinking = false;
    float targetIntensity = 0;
    float currentIntensity = 0;
    bool isBlinking = false;
    bool previousLightState = false;

    void StartRegularBlinking();
    /// Adds a schedule of ChangeIntensityRandomly; earlier schedules keep running.
    void StartIrregularBlinking();
    /// Does not cancel the irregular schedules.
    void StopBlinking();
    void ChangeIntensityRandomly();

    void OnStart() override;
    void OnFrame() override;

private:
    void StartAsConfigured();
    void FollowLightSwitch(bool enabled);
    void Glide(locura::Light& light);
    void SetEmission(bool on);
    locura::Routine ChangeEvery(float seconds);
};
