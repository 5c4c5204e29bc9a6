// The dot in the middle of the view: faint while nothing ahead can be used, bright and larger
// while the player interaction component holds something usable, so the player knows the use
// button (or E) will act. Scene data: playerInteraction, dot (the Image drawn), idleColor,
// usableColor, usableScale.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"

#include <glm/glm.hpp>

namespace locura {
class Image;
}
class PlayerInteraction;

class CrosshairDot final : public locura::Component {
public:
    locura::Ref<PlayerInteraction> playerInteraction;
    locura::Ref<locura::Image> dot;
    glm::vec4 idleColor{1, 1, 1, 0.3f};
    glm::vec4 usableColor{1, 0.96f, 0.85f, 1};
    float usableScale = 1.6f;

    /// Whether the dot shows "usable" now.
    bool ShowsUsable() const { return usable; }

    void OnStart() override;
    void OnFrame() override;

private:
    void Show(bool canUse);
    bool usable = false;
    glm::vec2 baseSize{0};
};
