// A camera: the view from its object along the object's +Z, with +X to the right and +Y up on
// the screen. Projects between the world and the screen (pixels, origin at the bottom left,
// the whole screen) and builds rays through screen points. The main camera is the first
// active, enabled camera on an object tagged "MainCamera".
// Scene data: fieldOfView (vertical, degrees), nearClipPlane, farClipPlane.
#pragma once
#include "engine/core/Component.h"

#include <glm/glm.hpp>

namespace locura {

struct Ray {
    glm::vec3 origin{0};
    /// Unit length.
    glm::vec3 direction{0, 0, 1};

    glm::vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

class Camera final : public Component {
public:
    static constexpr const char* kMainCameraTag = "MainCamera";

    float fieldOfView = 60;
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;

    /// The main camera of the current World, or nullptr.
    static Camera* Main();

    /// Screen width over height.
    float Aspect() const;
    /// World to camera space (camera space: +X right, +Y up, +Z forward).
    glm::mat4 WorldToCameraMatrix() const;
    /// Camera space to clip space; depth maps the near plane to -1 and the far plane to 1.
    glm::mat4 ProjectionMatrix() const;

    /// The ray from the near plane through a screen point (pixels; z is ignored).
    Ray ScreenPointToRay(glm::vec2 screenPoint) const;
    /// The ray through a viewport point (0..1 across the screen, origin at the bottom left).
    Ray ViewportPointToRay(glm::vec2 viewportPoint) const;

    /// A world point on the screen: x, y in pixels, z its depth in world units along the view
    /// (negative behind the camera).
    glm::vec3 WorldToScreenPoint(const glm::vec3& world) const;
    /// Like WorldToScreenPoint with x, y as fractions of the screen.
    glm::vec3 WorldToViewportPoint(const glm::vec3& world) const;
    /// The world point at a screen point (pixels) and a depth (world units along the view).
    glm::vec3 ScreenToWorldPoint(const glm::vec3& screenPoint) const;
    /// The world point at a viewport point and a depth.
    glm::vec3 ViewportToWorldPoint(const glm::vec3& viewportPoint) const;

private:
    glm::vec2 ScreenSize() const;
    /// The camera-space direction through a viewport point, scaled so its z is 1.
    glm::vec3 ViewDirection(glm::vec2 viewportPoint) const;
};

} // namespace locura
