/*
 * Moves a light's intensity towards a target a little each frame and swaps the target once it is
 * nearly reached, which makes the pulse. OnFrame drives it: it compares the light's enabled flag
 * with the last one seen, starts or stops on a change, and glides while lit and blinking. In
 * irregular mode a routine writes the same targetIntensity between frames.
 */
#include "game/MisScripts/Escena/LightBlink.h"

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/Light.h"

#include <algorithm>
#include <cmath>

using namespace locura;

void LightBlink::OnStart() {
    // Irregular mode sets no target of its own at the start: the first Glide finds a distance of 0
    // and flips the target to maxIntensity.
    targetIntensity = currentIntensity = minIntensity;
    // Remembered so that the first OnFrame does not take a light already on for one just switched
    // on, and start it twice.
    previousLightState = pointLight && pointLight->Enabled();
    if (startBlinkingOnAwake) StartAsConfigured();
}

void LightBlink::StartAsConfigured() {
    if (irregularBlinking) StartIrregularBlinking();
    else StartRegularBlinking();
}

void LightBlink::StartRegularBlinking() {
    isBlinking = true;
    targetIntensity = maxIntensity;
}

void LightBlink::StartIrregularBlinking() {
    isBlinking = true;
    // Drawn once and passed on, so the beat is steady: 0.4 gives a coin flip about every 0.4 s.
    StartRoutine(ChangeEvery(Random::Range(kMinInterval, kMaxInterval)));
}

Routine LightBlink::ChangeEvery(float seconds) {
    for (;;) {
        co_await Wait{seconds};
        ChangeIntensityRandomly();
    }
}

void LightBlink::ChangeIntensityRandomly() { targetIntensity = Random::Value() > 0.5f ? maxIntensity : minIntensity; }

void LightBlink::StopBlinking() {
    isBlinking = false;
    // currentIntensity is left alone, so a restart glides on from where the last one stopped.
    if (Light* light = pointLight.Get()) light->intensity = minIntensity;
    SetEmission(false);
}

void LightBlink::OnFrame() {
    Light* light = pointLight.Get();
    if (!light) return;
    const bool enabled = light->Enabled();
    if (enabled != previousLightState) FollowLightSwitch(enabled);
    previousLightState = enabled;
    if (enabled && isBlinking) Glide(*light);
}

void LightBlink::FollowLightSwitch(bool enabled) {
    if (enabled) StartAsConfigured();
    else StopBlinking();
}

void LightBlink::Glide(Light& light) {
    // At blinkSpeed 5 a 0.02 s frame covers 0.1 of the remaining distance: from 0.1 towards 1
    // gives 0.19. A 0.5 s frame would give 2.5 and overshoot; the clamp makes it land on the
    // target.
    const float step = std::clamp(blinkSpeed * Time::DeltaTime(), 0.0f, 1.0f);
    currentIntensity += (targetIntensity - currentIntensity) * step;
    light.intensity = currentIntensity;
    // Covering a fraction of the distance only creeps closer, so near enough counts as arrived:
    // with a maximum of 1, the turn comes above 0.99.
    if (std::fabs(currentIntensity - targetIntensity) < kFlipDistance)
        targetIntensity = targetIntensity == minIntensity ? maxIntensity : minIntensity;
    SetEmission(light.intensity > 0);
}

void LightBlink::SetEmission(bool on) {
    Material* material = emissiveMaterial.get();
    if (!material) return;
    if (on) material->EnableKeyword(Material::kEmissionKeyword);
    else material->DisableKeyword(Material::kEmissionKeyword);
}

LOCURA_REGISTER(LightBlink) {
    c.Field("pointLight", &LightBlink::pointLight);
    c.Field("minIntensity", &LightBlink::minIntensity);
    c.Field("maxIntensity", &LightBlink::maxIntensity);
    c.Field("blinkSpeed", &LightBlink::blinkSpeed);
    c.Field("emissiveMaterial", &LightBlink::emissiveMaterial);
    c.Field("startBlinkingOnAwake", &LightBlink::startBlinkingOnAwake);
    c.Field("irregularBlinking", &LightBlink::irregularBlinking);
    c.Field("targetIntensity", &LightBlink::targetIntensity);
    c.Field("currentIntensity", &LightBlink::currentIntensity);
    c.Field("isBlinking", &LightBlink::isBlinking);
    c.Field("previousLightState", &LightBlink::previousLightState);
    c.Op("StartRegularBlinking", &LightBlink::StartRegularBlinking);
    c.Op("StartIrregularBlinking", &LightBlink::StartIrregularBlinking);
    c.Op("StopBlinking", &LightBlink::StopBlinking);
    c.Op("ChangeIntensityRandomly", &LightBlink::ChangeIntensityRandomly);
}
