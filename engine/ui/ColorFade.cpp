/*
 * Keeps a list of running fades, at most one per graphic, and writes each one's blended colour
 * into the graphic's tint every animation step.
 */
#include "engine/ui/ColorFade.h"

#include "engine/core/Time.h"
#include "engine/ui/Graphic.h"

#include <algorithm>

namespace locura {

ColorFadeSystem& ColorFadeSystem::Of(World& world) { return world.GetOrAddSystem<ColorFadeSystem>(); }

void ColorFadeSystem::Start(Graphic& graphic, glm::vec4 target, float duration, bool ignoreTimeScale, bool useAlpha) {
    if (!useAlpha) target.a = graphic.tint.a;
    // Comes before the duration test, or an older fade would overwrite a tint set at once.
    std::erase_if(fades, [&](const Fade& f) { return f.graphic.Get() == &graphic; });
    if (duration <= 0) {
        graphic.tint = target;
        return;
    }
    // Starts from the present tint, so replacing a fade midway causes no jump.
    fades.push_back({Ref<Graphic>(&graphic), graphic.tint, target, duration, 0, ignoreTimeScale});
}

void ColorFadeSystem::Apply(Fade& fade) {
    // Start admits only positive durations. The cap makes an overshooting step, 0.6 of 0.5
    // seconds, land exactly on the target.
    float t = std::min(fade.elapsed / fade.duration, 1.0f);
    fade.graphic->tint = fade.from + (fade.to - fade.from) * t;
}

void ColorFadeSystem::OnAnimate(float dt) {
    for (Fade& fade : fades) {
        if (!fade.graphic) continue;
        fade.elapsed += fade.ignoreTimeScale ? Time::RealDeltaTime() : dt;
        Apply(fade);
    }
    std::erase_if(fades, [](const Fade& f) { return !f.graphic || f.elapsed >= f.duration; });
}

} // namespace locura
