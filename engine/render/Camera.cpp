/*
 * Converts points and rays between world, viewport and screen, and finds the main camera. Viewport
 * coordinates are the common middle step: the screen versions just scale by the screen size and
 * hand over to them. Both directions use the same half-height and aspect, so they must change
 * together to remain inverses. Nothing is cached, so each call follows the current fields,
 * Transform and screen size.
 */
#include "engine/render/Camera.h"

#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

namespace locura {

Camera* Camera::Main() {
    World* world = World::CurrentOrNull();
    if (!world) return nullptr;
    for (SceneObject* object : world->FindAllWithTag(kMainCameraTag)) {
        if (!object->ActiveInHierarchy()) continue;
        for (Camera* camera : object->GetComponents<Camera>())
            if (camera->IsActiveAndEnabled()) return camera;
    }
    return nullptr;
}

glm::vec2 Camera::ScreenSize() const {
    return glm::vec2(static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height()));
}

float Camera::Aspect() const {
    const glm::vec2 size = ScreenSize();
    return size.x / size.y;
}

glm::mat4 Camera::WorldToCameraMatrix() const {
    const Transform& t = GetTransform();
    // Built from position and rotation alone; the object's scale is left out so camera-space depth
    // stays in world units.
    const glm::mat4 cameraToWorld = glm::translate(glm::mat4(1), t.Position()) * glm::mat4_cast(t.Rotation());
    return glm::inverse(cameraToWorld);
}

glm::mat4 Camera::ProjectionMatrix() const {
    return glm::perspectiveLH_NO(glm::radians(fieldOfView), Aspect(), nearClipPlane, farClipPlane);
}

glm::vec3 Camera::ViewDirection(glm::vec2 viewportPoint) const {
    // Half the view's height at depth 1. At 60 degrees it is about 0.577, so with a 16:9 screen
    // the right edge lies at x = 1.026.
    const float halfHeight = std::tan(glm::radians(fieldOfView) * 0.5f);
    const glm::vec2 ndc = viewportPoint * 2.0f - 1.0f;
    return glm::vec3(ndc.x * halfHeight * Aspect(), ndc.y * halfHeight, 1.0f);
}

Ray Camera::ViewportPointToRay(glm::vec2 viewportPoint) const {
    const Transform& t = GetTransform();
    const glm::vec3 local = ViewDirection(viewportPoint);
    const glm::vec3 direction = glm::normalize(t.Rotation() * local);
    // The origin uses the unnormalized direction: its z is 1, so multiplying by nearClipPlane
    // lands exactly on the near plane, even at the screen's corners.
    return Ray{t.Position() + t.Rotation() * (local * nearClipPlane), direction};
}

Ray Camera::ScreenPointToRay(glm::vec2 screenPoint) const { return ViewportPointToRay(screenPoint / ScreenSize()); }

glm::vec3 Camera::WorldToViewportPoint(const glm::vec3& world) const {
    const glm::vec3 local = glm::vec3(WorldToCameraMatrix() * glm::vec4(world, 1));
    const float halfHeight = std::tan(glm::radians(fieldOfView) * 0.5f);
    // A point in the camera's own plane has no projection and would divide by zero, so it gets the
    // screen's centre with depth 0.
    if (local.z == 0) return glm::vec3(0.5f, 0.5f, 0);
    // Behind the camera z is negative, which mirrors x and y; callers should check the sign of the
    // returned depth before using them.
    const glm::vec2 ndc(local.x / (local.z * halfHeight * Aspect()), local.y / (local.z * halfHeight));
    return glm::vec3((ndc + 1.0f) * 0.5f, local.z);
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& world) const {
    const glm::vec3 v = WorldToViewportPoint(world);
    return glm::vec3(glm::vec2(v) * ScreenSize(), v.z);
}

glm::vec3 Camera::ViewportToWorldPoint(const glm::vec3& viewportPoint) const {
    const Transform& t = GetTransform();
    // The depth is measured along the view axis, not along the slanted ray, which is why the
    // direction is not normalized.
    return t.Position() + t.Rotation() * (ViewDirection(glm::vec2(viewportPoint)) * viewportPoint.z);
}

glm::vec3 Camera::ScreenToWorldPoint(const glm::vec3& screenPoint) const {
    return ViewportToWorldPoint(glm::vec3(glm::vec2(screenPoint) / ScreenSize(), screenPoint.z));
}

} // namespace locura

LOCURA_REGISTER_NAMED(locura::Camera, "Camera") {
    using locura::Camera;
    // Plain fields suffice because no derived state needs refreshing when they change.
    c.Field("fieldOfView", &Camera::fieldOfView);
    c.Field("nearClipPlane", &Camera::nearClipPlane);
    c.Field("farClipPlane", &Camera::farClipPlane);
}
