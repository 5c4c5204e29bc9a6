// What one camera sees this frame, worked out on the CPU with no GL: the view and projection,
// the mesh renderers inside the view (whole objects beyond the far plane or outside the
// frustum are dropped; GL clips the rest), the lights that reach the view (at most
// glsl::kMaxLights, the lamp that casts the shadow first), the one shadow-casting spot
// light with its casters, the camera's full-screen effects and the scene's lighting values.
#pragma once
#include "engine/render/Light.h"
#include "engine/render/RenderSettings.h"

#include <glm/glm.hpp>
#include <vector>

namespace locura {

class Camera;
class Material;
class Mesh;
class MeshRenderer;
class World;

struct DrawItem {
    const Mesh* mesh = nullptr;
    const Material* material = nullptr;
    glm::mat4 model{1};
    /// Distance along the view, for ordering see-through surfaces.
    float viewDepth = 0;
};

struct LightItem {
    LightType type = LightType::Point;
    glm::vec3 position{0};
    /// Where the light points (unit), for spot and directional lights.
    glm::vec3 direction{0, 0, 1};
    /// Linear colour times intensity.
    glm::vec3 radiance{1};
    float range = 10;
    /// Cosines of the outer half angle of the cone and of the inner one where the soft edge starts.
    float cosOuter = -1;
    float cosInner = -1;
    bool castsShadow = false;
};

struct ShadowView {
    bool enabled = false;
    LightShadows mode = LightShadows::None;
    /// World to the light's clip space.
    glm::mat4 viewProjection{1};
    std::vector<DrawItem> casters;
};

struct SceneView {
    glm::mat4 view{1};
    glm::mat4 projection{1};
    glm::mat4 viewProjection{1};
    glm::vec3 cameraPosition{0};
    glm::vec3 cameraForward{0, 0, 1};
    float farClip = 1000;
    std::vector<DrawItem> opaque;
    /// Colour alpha below 1, farthest first.
    std::vector<DrawItem> transparent;
    std::vector<LightItem> lights;
    ShadowView shadow;
    /// Full-screen passes after the opaque objects, before the see-through ones.
    std::vector<const Material*> opaqueEffects;
    /// Full-screen passes over the finished picture.
    std::vector<const Material*> effects;
    LightingValues lighting;
    /// The display gamma of the finished picture (RenderSystem::Gamma).
    float gamma = 1;

    /// Works out what `camera` sees in `world` for a picture of `aspect` (width / height).
    void Build(World& world, const Camera& camera, float aspect);
};

/// A colour as authored (sRGB-like) to the linear values lighting adds up.
glm::vec3 ToLinear(const glm::vec3& color);

/// The six planes of a view-projection's frustum (inward normals in xyz, distance in w).
struct Frustum {
    glm::vec4 planes[6];
    explicit Frustum(const glm::mat4& viewProjection);
    bool IntersectsSphere(const glm::vec3& centre, float radius) const;
};

} // namespace locura
