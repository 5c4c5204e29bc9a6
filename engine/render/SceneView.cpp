/*
 * Turns a world and a camera into what a renderer draws from: matrices, ranked lights, one spot
 * shadow with its casters, sorted draw items and camera effects. Build starts by emptying its
 * lists, so one object can serve frame after frame. It picks the shadow light before ranking
 * lights and collecting meshes, because both steps depend on that choice. Draw items borrow raw
 * mesh and material pointers, so they hold only while those objects stay alive.
 */
#include "engine/render/SceneView.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraEffect.h"
#include "engine/render/GlShaderSources.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <optional>

namespace locura {
namespace {

constexpr float kShadowNear = 0.05f;
/// Where the soft edge of a spot cone starts, as a fraction of its half angle.
constexpr float kSpotInnerFraction = 0.6f;

// Static, so the pointers to it that draw items keep stay valid after Build returns.
const Material& FallbackMaterial() {
    static const Material grey = [] {
        Material m;
        m.name = "Default";
        m.color = glm::vec4(0.6f, 0.6f, 0.6f, 1);
        return m;
    }();
    return grey;
}

struct Sphere {
    glm::vec3 centre;
    float radius;
};

// Half the box diagonal times the longest model axis, so the sphere covers the box under rotation
// and uneven scale: a 2 x 2 x 2 box scaled by (1, 3, 1) gets 1.73 x 3, about 5.2.
Sphere WorldBounds(const Mesh& mesh, const glm::mat4& model) {
    glm::vec3 localCentre = (mesh.BoundsMin() + mesh.BoundsMax()) * 0.5f;
    float localRadius = glm::length(mesh.BoundsMax() - mesh.BoundsMin()) * 0.5f;
    float scale = std::max({glm::length(glm::vec3(model[0])), glm::length(glm::vec3(model[1])),
                            glm::length(glm::vec3(model[2]))});
    return {glm::vec3(model * glm::vec4(localCentre, 1)), localRadius * scale};
}

float Luminance(const glm::vec3& c) { return 0.299f * c.r + 0.587f * c.g + 0.114f * c.b; }

LightItem DescribeLight(const Light& light) {
    const Transform& t = light.GetTransform();
    LightItem item;
    item.type = light.type;
    item.position = t.Position();
    item.direction = glm::normalize(t.Forward());
    item.radiance = ToLinear(glm::vec3(light.color)) * std::max(light.intensity, 0.0f);
    item.range = std::max(light.range, 0.0f);
    if (light.type == LightType::Spot) {
        float half = glm::radians(std::clamp(light.spotAngle, 1.0f, 179.0f) * 0.5f);
        // Cosines fall as angles grow, so cosInner is the larger: a 60 degree cone has half angles
        // of 30 outer and 18 inner, giving about 0.866 and 0.951.
        item.cosOuter = std::cos(half);
        item.cosInner = std::cos(half * kSpotInnerFraction);
    }
    return item;
}

glm::mat4 SpotViewProjection(const Light& light) {
    const Transform& t = light.GetTransform();
    glm::vec3 forward = glm::normalize(t.Forward());
    // The up vector must not be parallel to the view direction, so a lamp pointing almost straight
    // up or down uses Z instead.
    glm::vec3 up = std::abs(forward.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
    glm::mat4 view = glm::lookAtLH(t.Position(), t.Position() + forward, up);
    // Capped lower than in DescribeLight because the projection divides by the tangent of the half
    // angle, which is about 11 at 170 degrees but 115 at 179.
    float angle = glm::radians(std::clamp(light.spotAngle, 1.0f, 170.0f));
    // The far plane is at least twice the near one, so a range of zero cannot collapse the depth
    // range.
    return glm::perspectiveLH_NO(angle, 1.0f, kShadowNear, std::max(light.range, kShadowNear * 2)) * view;
}

/// The spot light whose shadow is drawn: the first shadowed one on the camera or below it
/// (the player's lamp), else the first shadowed one anywhere.
const Light* ShadowLight(const std::vector<Light*>& lights, const Camera& camera) {
    const Light* anywhere = nullptr;
    for (const Light* light : lights) {
        if (light->type != LightType::Spot || light->shadows == LightShadows::None) continue;
        // A lamp on or below the camera wins at once, even if one elsewhere came earlier in the
        // list; that one is only remembered.
        if (light->GetTransform().IsChildOf(&camera.GetTransform()) || &light->Object() == &camera.Object()) return light;
        if (!anywhere) anywhere = light;
    }
    return anywhere;
}

} // namespace

glm::vec3 ToLinear(const glm::vec3& color) {
    // Negative channels are cut to 0 first, since a negative base has no real fractional power;
    // 0.5 becomes about 0.218.
    return glm::pow(glm::max(color, glm::vec3(0)), glm::vec3(2.2f));
}

// A point is inside when x, y and z in clip space lie between -w and w, so row 3 plus or minus
// another row gives a plane that is not negative inside. glm indexes columns first, hence
// m[column][i]. The depth planes assume the -1 to 1 range of the _NO projections.
Frustum::Frustum(const glm::mat4& m) {
    auto row = [&](int i) { return glm::vec4(m[0][i], m[1][i], m[2][i], m[3][i]); };
    planes[0] = row(3) + row(0);
    planes[1] = row(3) - row(0);
    planes[2] = row(3) + row(1);
    planes[3] = row(3) - row(1);
    planes[4] = row(3) + row(2);
    planes[5] = row(3) - row(2);
    // Unit normals make the plane value a true distance, which IntersectsSphere compares with a
    // radius.
    for (glm::vec4& p : planes) p /= glm::length(glm::vec3(p));
}

bool Frustum::IntersectsSphere(const glm::vec3& centre, float radius) const {
    // Errs on the side of drawing: a sphere just outside a corner may pass, but one that reaches
    // into the view is not rejected.
    for (const glm::vec4& p : planes)
        if (glm::dot(glm::vec3(p), centre) + p.w < -radius) return false;
    return true;
}

void SceneView::Build(World& world, const Camera& camera, float aspect) {
    opaque.clear();
    transparent.clear();
    lights.clear();
    shadow.enabled = false;
    shadow.casters.clear();
    effects.clear();
    opaqueEffects.clear();

    view = camera.WorldToCameraMatrix();
    float nearClip = std::max(camera.nearClipPlane, 0.001f);
    // Keeps far beyond near, as equal planes would divide by zero: near 0.3 with far 0.1 gives
    // 0.303.
    float farPlane = std::max(camera.farClipPlane, nearClip * 1.01f);
    projection = glm::perspectiveLH_NO(glm::radians(std::clamp(camera.fieldOfView, 1.0f, 179.0f)),
                                       std::max(aspect, 0.01f), nearClip, farPlane);
    viewProjection = projection * view;
    cameraPosition = camera.GetTransform().Position();
    cameraForward = glm::normalize(camera.GetTransform().Forward());
    farClip = farPlane;
    const RenderSystem* system = world.FindSystem<RenderSystem>();
    lighting = system ? system->Lighting() : LightingValues{};
    gamma = system ? system->Gamma() : 1.0f;
    Frustum frustum(viewProjection);

    std::vector<Light*> lit;
    for (Light* light : world.FindComponents<Light>())
        if (light->IsLit() && light->intensity > 0) lit.push_back(light);
    const Light* shadowLight = ShadowLight(lit, camera);
    std::optional<Frustum> shadowFrustum;
    if (shadowLight) {
        shadow.enabled = true;
        shadow.mode = shadowLight->shadows;
        shadow.viewProjection = SpotViewProjection(*shadowLight);
        shadowFrustum.emplace(shadow.viewProjection);
    }

    // The lights that reach the view, strongest for the camera first; the shadowed lamp always.
    std::vector<std::pair<float, LightItem>> ranked;
    for (const Light* light : lit) {
        LightItem item = DescribeLight(*light);
        item.castsShadow = light == shadowLight;
        float score = Luminance(item.radiance);
        if (item.type != LightType::Directional) {
            if (!frustum.IntersectsSphere(item.position, item.range)) continue;
            float gap = std::max(0.0f, glm::length(item.position - cameraPosition) - item.range);
            // Fades with the square of the distance to the edge of the light's range: 10 away with
            // range 6 leaves a gap of 4 and divides by 17, while a camera within range loses
            // nothing.
            score /= 1 + gap * gap;
        } else {
            // The offset lifts directional lights above local ones of ordinary brightness, so they
            // survive the cut to kMaxLights.
            score += 1000;
        }
        if (item.castsShadow) score += 1e6f;
        ranked.emplace_back(score, item);
    }
    // Stable, so lights with equal scores keep their found order and do not trade places at the
    // cut.
    std::stable_sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    for (size_t i = 0; i < ranked.size() && i < static_cast<size_t>(glsl::kMaxLights); ++i)
        lights.push_back(ranked[i].second);

    if (system) {
        for (const MeshRenderer* renderer : system->MeshRenderers()) {
            const MeshPtr& mesh = renderer->GetMesh();
            if (!mesh || mesh->Indices().empty()) continue;
            const Material* material = renderer->GetSharedMaterial() ? renderer->GetSharedMaterial().get() : &FallbackMaterial();
            DrawItem item;
            item.mesh = mesh.get();
            item.material = material;
            item.model = renderer->GetTransform().LocalToWorld();
            Sphere bounds = WorldBounds(*mesh, item.model);
            // Tested before the camera cull, since an object out of view can still throw its
            // shadow into it. The copy stored here has no viewDepth yet.
            if (shadowFrustum && renderer->castShadows && shadowFrustum->IntersectsSphere(bounds.centre, bounds.radius))
                shadow.casters.push_back(item);
            if (!frustum.IntersectsSphere(bounds.centre, bounds.radius)) continue;
            // The left-handed projection looks along +z, so a greater depth is farther away; both
            // sorts below rely on that.
            item.viewDepth = glm::vec3(view * glm::vec4(bounds.centre, 1)).z;
            (material->color.a < 0.999f ? transparent : opaque).push_back(item);
        }
    }
    // Nearest first, so the depth test spares the pixels behind them from lighting (a room's
    // furniture stands in front of its walls); see-through surfaces farthest first.
    std::stable_sort(opaque.begin(), opaque.end(),
                     [](const DrawItem& a, const DrawItem& b) { return a.viewDepth < b.viewDepth; });
    std::sort(transparent.begin(), transparent.end(),
              [](const DrawItem& a, const DrawItem& b) { return a.viewDepth > b.viewDepth; });

    // Both effect lists keep the order of the camera's components, and an effect without a
    // material is left out.
    for (const auto& component : camera.Object().Components()) {
        if (!component->IsActiveAndEnabled()) continue;
        const auto* effect = dynamic_cast<const CameraEffect*>(component.get());
        if (!effect) continue;
        const Material* material = effect->EffectMaterial();
        if (!material) continue;
        (effect->Stage() == EffectStage::BeforeTransparent ? opaqueEffects : effects).push_back(material);
    }
}

} // namespace locura
