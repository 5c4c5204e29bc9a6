// Colour cross-fades of interface elements: a Graphic's tint moves to a target colour over a
// duration, on real time (it goes on while the game stands still) or on game time. Advanced
// once per frame at the animation step; a fade on a destroyed element is dropped.
#pragma once
#include "engine/core/Ref.h"
#include "engine/core/World.h"

#include <glm/glm.hpp>
#include <vector>

namespace locura {

class Graphic;

class ColorFadeSystem final : public System {
public:
    /// The World's cross-fades, made on first use.
    static ColorFadeSystem& Of(World& world);

    /// Starts moving the tint of `graphic` to `target` over `duration` seconds, replacing any
    /// fade already running on it. Without `useAlpha` the tint keeps its alpha. A duration of 0
    /// or less sets the tint at once.
    void Start(Graphic& graphic, glm::vec4 target, float duration, bool ignoreTimeScale, bool useAlpha);
    int RunningCount() const { return static_cast<int>(fades.size()); }

    void OnAnimate(float dt) override;

private:
    struct Fade {
        Ref<Graphic> graphic;
        glm::vec4 from;
        glm::vec4 to;
        float duration;
        float elapsed;
        bool ignoreTimeScale;
    };
    static void Apply(Fade& fade);
    std::vector<Fade> fades;
};

} // namespace locura
