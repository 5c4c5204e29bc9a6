// What a camera sees, worked out without GL: culling by the frustum and the far plane, the
// lights kept for the view, the shadowed lamp, see-through ordering, effects and settings.
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraEffect.h"
#include "engine/render/GlShaderSources.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SceneView.h"
#include "tests/support/TestWorld.h"

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

namespace locura {
namespace {

// A minimal effect whose answer the test controls: with skip set it returns a null material, which
// the view must treat as nothing to draw even though the component is enabled.
class TestEffect final : public Component, public CameraEffect {
public:
    // EffectMaterial hands out the address of this member, so the pointer is good only while the
    // component lives.
    Material material{"TapeLook"};
    bool skip = false;
    const Material* EffectMaterial() const override { return skip ? nullptr : &material; }
};

class SceneViewTest : public test::TestWorld {
protected:
    Camera* camera = nullptr;

    void SetUp() override {
        SceneObject* object = Make("camera");
        object->SetTag(Camera::kMainCameraTag);
        camera = object->AddComponent<Camera>();
        // The depths used by the culling test, such as 10.3 and 12, are chosen around this far
        // plane.
        camera->farClipPlane = 10;
    }
    // Gives each box a material of its own, named after the box, because Names can tell draw items
    // apart only by their material. The alpha of the colour picks the list: 0.5 lands in
    // transparent, the default of 1 in opaque.
    MeshRenderer* Box(const std::string& name, glm::vec3 position, glm::vec4 color = glm::vec4(1)) {
        SceneObject* object = Make(name);
        object->GetTransform().SetPosition(position);
        auto* renderer = object->AddComponent<MeshRenderer>();
        renderer->SetMesh(Mesh::BuiltIn("box"));
        auto material = std::make_shared<Material>();
        material->name = name;
        material->color = color;
        renderer->SetSharedMaterial(material);
        return renderer;
    }
    Light* AddLight(SceneObject* object, LightType type, float range = 10) {
        auto* light = object->AddComponent<Light>();
        light->type = type;
        light->range = range;
        return light;
    }
    SceneView See() {
        SceneView view;
        view.Build(world, *camera, 16.0f / 9.0f);
        return view;
    }
    static std::vector<std::string> Names(const std::vector<DrawItem>& items) {
        std::vector<std::string> names;
        for (const DrawItem& item : items) names.push_back(item.material->name);
        return names;
    }
};

TEST_F(SceneViewTest, DrawsWhatIsInsideTheViewAndBeforeTheFarPlane) {
    Box("ahead", {0, 0, 5});
    Box("acrossFarPlane", {0, 0, 10.3f});  // its corners reach back inside
    Box("beyondFarPlane", {0, 0, 12});
    Box("behind", {0, 0, -3});
    Box("aside", {40, 0, 5});
    Box("inactive", {0, 1, 5})->Object().Deactivate();
    Box("disabled", {0, -1, 5})->SetEnabled(false);
    Box("noMesh", {1, 0, 5})->SetMesh(nullptr);

    // The comparison covers order as well as content. Here the order of creation and the order
    // from near to far are the same.
    EXPECT_EQ(Names(See().opaque), (std::vector<std::string>{"ahead", "acrossFarPlane"}));
    // Moving the far plane to 20 brings back only the box at depth 12, so the others are rejected
    // for reasons that have nothing to do with distance.
    camera->farClipPlane = 20;
    EXPECT_EQ(Names(See().opaque), (std::vector<std::string>{"ahead", "acrossFarPlane", "beyondFarPlane"}));
}

TEST_F(SceneViewTest, SeeThroughSurfacesDrawFarthestFirst) {
    // The near box is made first, so a list left in creation order would fail the check below.
    Box("near", {0, 0, 2}, {1, 1, 1, 0.5f});
    Box("far", {0, 0, 6}, {1, 1, 1, 0.5f});
    Box("solid", {0, 0, 4});
    SceneView view = See();
    EXPECT_EQ(Names(view.opaque), (std::vector<std::string>{"solid"}));
    EXPECT_EQ(Names(view.transparent), (std::vector<std::string>{"far", "near"}));
}

TEST_F(SceneViewTest, KeepsTheLightsThatReachTheViewWithTheLampFirst) {
    // Ten bulbs with intensities from 0.5 to 1.4, plus the camera's lamp, give 11 lights that may
    // be kept. If glsl::kMaxLights rises above 11, the size check below needs more bulbs.
    for (int i = 0; i < 10; ++i) {
        SceneObject* bulb = Make("bulb" + std::to_string(i));
        bulb->GetTransform().SetPosition({static_cast<float>(i) - 5, 1, 4});
        AddLight(bulb, LightType::Point, 3)->intensity = 0.5f + 0.1f * static_cast<float>(i);
    }
    SceneObject* off = Make("off");
    off->GetTransform().SetPosition({0, 0, 3});
    AddLight(off, LightType::Point)->SetEnabled(false);
    SceneObject* far = Make("farAway");
    far->GetTransform().SetPosition({0, 0, -50});
    // At z = -50 with a range of 5 its light ends at z = -45, far behind the camera. It is
    // stronger than any bulb, so strength alone must not earn it a place.
    AddLight(far, LightType::Point, 5)->intensity = 8;
    SceneObject* elsewhere = Make("otherLamp");
    elsewhere->GetTransform().SetPosition({0, 0, -40});  // out of the view, yet it may cast the shadow
    AddLight(elsewhere, LightType::Spot)->shadows = LightShadows::Soft;
    SceneObject* lampObject = Make("lamp");
    // Being a child of the camera's object is what makes this the camera's own lamp, which goes
    // first and is preferred as the shadow caster.
    lampObject->SetParent(&camera->Object(), false);
    Light* lamp = AddLight(lampObject, LightType::Spot, 15);
    lamp->spotAngle = 60;
    lamp->color = {1, 0.5f, 0, 1};
    lamp->intensity = 2;
    lamp->shadows = LightShadows::Hard;
    Box("lit", {0, 0, 5});

    SceneView view = See();
    ASSERT_EQ(view.lights.size(), static_cast<size_t>(glsl::kMaxLights));
    const LightItem& first = view.lights.front();
    EXPECT_TRUE(first.castsShadow) << "the camera's own lamp casts the one shadow";
    EXPECT_EQ(first.type, LightType::Spot);
    // spotAngle is the full width of the cone, so 60 degrees gives an outer half angle of 30 and a
    // cosine of about 0.866. The inner cone is narrower, hence its larger cosine.
    EXPECT_NEAR(first.cosOuter, std::cos(glm::radians(30.0f)), 1e-5f);
    EXPECT_GT(first.cosInner, first.cosOuter);
    EXPECT_NEAR(first.radiance.r, 2, 1e-5f);
    // The colour is raised to 2.2 before the intensity multiplies it: 0.5 becomes about 0.218, and
    // twice that is about 0.435. The intensity itself is not raised, which is why red stays at
    // exactly 2.
    EXPECT_NEAR(first.radiance.g, 2 * std::pow(0.5f, 2.2f), 1e-4f);
    EXPECT_NEAR(first.radiance.b, 0, 1e-5f);
    EXPECT_TRUE(view.shadow.enabled);
    EXPECT_EQ(view.shadow.mode, LightShadows::Hard);
    // The box "lit" is the only mesh in the world, so it is the only caster.
    EXPECT_EQ(view.shadow.casters.size(), 1u);
    for (size_t i = 1; i < view.lights.size(); ++i) {
        EXPECT_FALSE(view.lights[i].castsShadow);
        EXPECT_EQ(view.lights[i].type, LightType::Point) << "lights out of the view or switched off are left out";
    }

    lamp->shadows = LightShadows::None;
    // The view is a snapshot; a changed light shows only after another Build.
    view = See();
    EXPECT_TRUE(view.shadow.enabled) << "without the camera's lamp another shadowed spot light casts";
    EXPECT_EQ(view.shadow.mode, LightShadows::Soft);
    elsewhere->Deactivate();
    EXPECT_FALSE(See().shadow.enabled);
}

TEST_F(SceneViewTest, CollectsTheCameraEffectsInOrder) {
    auto* first = camera->Object().AddComponent<TestEffect>();
    first->material.name = "first";
    auto* off = camera->Object().AddComponent<TestEffect>();
    off->SetEnabled(false);
    auto* skipping = camera->Object().AddComponent<TestEffect>();
    skipping->skip = true;
    auto* second = camera->Object().AddComponent<TestEffect>();
    second->material.name = "second";
    // Sits on another object, so it must not count. Of the five effects in this test only "first"
    // and "second" qualify.
    Make("elsewhere")->AddComponent<TestEffect>();

    SceneView view = See();
    ASSERT_EQ(view.effects.size(), 2u);
    EXPECT_EQ(view.effects[0]->name, "first");
    EXPECT_EQ(view.effects[1]->name, "second");
}

TEST_F(SceneViewTest, TheFirstActiveRenderSettingsWin) {
    // With no RenderSettings in the world the view falls back to the defaults of LightingValues.
    EXPECT_FLOAT_EQ(See().lighting.fogDensity, LightingValues{}.fogDensity);
    auto* dim = Make("dim")->AddComponent<RenderSettings>();
    dim->fogDensity = 0.2f;
    auto* clear = Make("clear")->AddComponent<RenderSettings>();
    // Zero fog is a real setting, not a missing one: once "dim" is inactive the view must report 0
    // and not the default.
    clear->fogDensity = 0;
    EXPECT_FLOAT_EQ(See().lighting.fogDensity, 0.2f);
    dim->Object().Deactivate();
    EXPECT_FLOAT_EQ(See().lighting.fogDensity, 0.0f);
}

TEST(Frustum, SpheresOnEitherSideOfEachPlane) {
    // A 90 degree view with aspect 1 puts the side planes at |x| = z and |y| = z, with +z pointing
    // ahead. No view matrix is multiplied in, so the centres below are in camera space.
    glm::mat4 projection = glm::perspectiveLH_NO(glm::radians(90.0f), 1.0f, 1.0f, 10.0f);
    Frustum frustum(projection);
    struct Case {
        glm::vec3 centre;
        float radius;
        bool inside;
    };
    // At depth 5 a centre 6 units to the side lies (6 - 5) / sqrt(2), about 0.71, beyond the
    // plane: radius 0.5 misses and radius 1 touches. Depths 0.5 and 10.5 are both half a unit
    // outside the near and far planes, so 0.1 misses while 0.6 and 1 reach in.
    const Case cases[] = {
        {{0, 0, 5}, 0.1f, true},   {{0, 0, 0.5f}, 0.1f, false}, {{0, 0, 0.5f}, 0.6f, true},
        {{0, 0, 10.5f}, 0.1f, false}, {{0, 0, 10.5f}, 1, true}, {{-6, 0, 5}, 0.5f, false},
        {{6, 0, 5}, 0.5f, false},  {{0, 6, 5}, 0.5f, false},   {{0, -6, 5}, 1.0f, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(frustum.IntersectsSphere(c.centre, c.radius), c.inside)
            << c.centre.x << ", " << c.centre.y << ", " << c.centre.z << " r " << c.radius;
}

} // namespace
} // namespace locura
