/*
 * Checks how a camera converts between screen, viewport and world positions, which camera counts
 * as the main one, and how a light's fields are set and read by name. The camera tests share a
 * fixture with one tagged camera and a known screen size, and compare its rays, points and
 * matrices with values worked out by hand or from its transform. The screen size is global state
 * that the conversions depend on, so the fixture sets it first and puts the default back
 * afterwards. The light test needs only a plain world and goes through the type registry with JSON
 * values.
 */
#include "engine/render/Camera.h"

#include "engine/core/Screen.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/Light.h"
#include "tests/support/TestWorld.h"

#include <cmath>
#include <string>
#include <vector>

namespace locura::test {
namespace {

::testing::AssertionResult Near(const glm::vec3& actual, const glm::vec3& expected, float tolerance = 1e-4f) {
    // The tolerance applies to each component, not to the distance. A NaN fails too, since its
    // comparison is false.
    if (glm::all(glm::lessThanEqual(glm::abs(actual - expected), glm::vec3(tolerance)))) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got (" << actual.x << ", " << actual.y << ", " << actual.z << "), expected ("
                                         << expected.x << ", " << expected.y << ", " << expected.z << ")";
}

class CameraView : public TestWorld {
protected:
    Camera* camera = nullptr;
    void SetUp() override {
        Screen::SetSize(1920, 1080);
        SceneObject* o = Make("cam");
        o->SetTag(Camera::kMainCameraTag);
        o->GetTransform().SetPosition({1, 2, 3});
        camera = o->AddComponent<Camera>();
        camera->fieldOfView = 90;  // tan(45) = 1 keeps the corner directions simple
    }
    // The size outlives the test's world, so later tests would otherwise inherit 1920 x 1080.
    void TearDown() override { Screen::SetSize(Screen::kDefaultWidth, Screen::kDefaultHeight); }
};

TEST_F(CameraView, RayThroughTheCentreLooksAlongForward) {
    struct Case {
        glm::vec3 euler;
        glm::vec3 forward;
    };
    const std::vector<Case> cases = {
        {{0, 0, 0}, {0, 0, 1}},
        {{0, 90, 0}, {1, 0, 0}},
        {{0, -90, 0}, {-1, 0, 0}},
        {{-90, 0, 0}, {0, 1, 0}},  // pitched up
        {{30, 45, 10}, {}},
    };
    for (const Case& c : cases) {
        camera->GetTransform().SetEulerAngles(c.euler);
        // A zero vector in the table means that no forward was written out, as for the mixed
        // rotation; the transform's own forward is used instead.
        const glm::vec3 forward = c.forward == glm::vec3(0) ? camera->GetTransform().Forward() : c.forward;
        // Half of 1920 x 1080, the same point as (0.5, 0.5) in the viewport.
        const Ray ray = camera->ScreenPointToRay({960, 540});
        EXPECT_TRUE(Near(ray.direction, forward)) << c.euler.x << " " << c.euler.y << " " << c.euler.z;
        EXPECT_TRUE(Near(ray.origin, glm::vec3(1, 2, 3) + forward * camera->nearClipPlane)) << "starts on the near plane";
        EXPECT_TRUE(Near(camera->ViewportPointToRay({0.5f, 0.5f}).direction, forward));
    }
}

TEST_F(CameraView, RaysThroughTheCornersSpanTheFieldOfViewAtAnyScreenSize) {
    struct Case {
        int width, height;
        glm::vec2 point;
        glm::vec3 direction;  // before normalizing: (x tan(fov/2) aspect, y tan(fov/2), 1)
    };
    // The field of view is vertical: the top edge is at y = 1 for any screen shape, while the side
    // edge is at the aspect ratio, here about 1.78.
    const float wide = 1920.0f / 1080.0f;
    const std::vector<Case> cases = {
        {1920, 1080, {1920, 1080}, {wide, 1, 1}},
        {1920, 1080, {0, 0}, {-wide, -1, 1}},
        {1920, 1080, {0, 1080}, {-wide, 1, 1}},
        {1920, 1080, {1440, 540}, {wide / 2, 0, 1}},
        {1080, 1080, {1080, 0}, {1, -1, 1}},  // square screen
        {720, 1280, {720, 1280}, {720.0f / 1280.0f, 1, 1}},  // portrait
    };
    for (const Case& c : cases) {
        Screen::SetSize(c.width, c.height);
        // For the point (1440, 540), x is 0.75 of the width, or 0.5 on a scale from -1 to 1, which
        // gives the direction (wide / 2, 0, 1). The camera is not rotated, so these are world axes
        // as well.
        const Ray ray = camera->ScreenPointToRay(c.point);
        EXPECT_TRUE(Near(ray.direction, glm::normalize(c.direction))) << c.width << "x" << c.height;
        EXPECT_NEAR(glm::length(ray.direction), 1, 1e-5f);
    }
}

TEST_F(CameraView, WorldAndScreenPointsRoundTrip) {
    camera->GetTransform().SetEulerAngles({10, 120, 0});
    const Transform& t = camera->GetTransform();
    const glm::vec3 ahead = t.Position() + t.Forward() * 5.0f;
    // The z of a screen point is its depth in world units along the view direction.
    EXPECT_TRUE(Near(camera->WorldToScreenPoint(ahead), {960, 540, 5}));

    // With tan(fov/2) = 1 this lands at x = 960 + 960 * (2/8) / 1.78 = 1095 and y = 540 - 540 *
    // (1/8) = 472.5, as y grows upwards.
    const glm::vec3 offAxis = t.Position() + t.Forward() * 8.0f + t.Right() * 2.0f - t.Up() * 1.0f;
    const glm::vec3 screen = camera->WorldToScreenPoint(offAxis);
    EXPECT_GT(screen.x, 960);
    EXPECT_LT(screen.y, 540);
    // Depth is measured along forward, so it is 8 and not the straight distance of about 8.3.
    EXPECT_NEAR(screen.z, 8, 1e-4f);
    EXPECT_TRUE(Near(camera->ScreenToWorldPoint(screen), offAxis, 1e-3f));

    // The ray through the projected point passes through the point.
    const Ray ray = camera->ScreenPointToRay(glm::vec2(screen));
    // Measured from the ray's origin, which lies on the near plane and not at the camera's
    // position.
    const glm::vec3 toPoint = glm::normalize(offAxis - ray.origin);
    EXPECT_TRUE(Near(ray.direction, toPoint, 1e-4f));

    EXPECT_LT(camera->WorldToScreenPoint(t.Position() - t.Forward()).z, 0) << "behind the camera";
}

TEST_F(CameraView, ProjectionMatrixAgreesWithTheViewport) {
    camera->GetTransform().SetEulerAngles({0, 30, 0});
    // Viewport 0..1 maps to -1..1, so (0.8, 0.3) must come back from the matrices as (0.6, -0.4).
    const glm::vec3 world = camera->ViewportToWorldPoint({0.8f, 0.3f, 20});
    const glm::vec4 clip = camera->ProjectionMatrix() * camera->WorldToCameraMatrix() * glm::vec4(world, 1);
    const glm::vec3 ndc = glm::vec3(clip) / clip.w;
    EXPECT_NEAR(ndc.x, 0.8f * 2 - 1, 1e-4f);
    EXPECT_NEAR(ndc.y, 0.3f * 2 - 1, 1e-4f);
    EXPECT_GT(ndc.z, -1);
    EXPECT_LT(ndc.z, 1);
    // Camera space looks along +z, and depth runs from -1 at the near plane to 1 at the far plane,
    // as OpenGL expects.
    const glm::vec4 nearClip = camera->ProjectionMatrix() * glm::vec4(0, 0, camera->nearClipPlane, 1);
    const glm::vec4 farClip = camera->ProjectionMatrix() * glm::vec4(0, 0, camera->farClipPlane, 1);
    EXPECT_NEAR(nearClip.z / nearClip.w, -1, 1e-4f);
    EXPECT_NEAR(farClip.z / farClip.w, 1, 1e-4f);
}

TEST_F(CameraView, MainIsTheFirstLiveCameraTaggedMainCamera) {
    EXPECT_EQ(Camera::Main(), camera);
    Make("untagged")->AddComponent<Camera>();
    SceneObject* second = Make("second");
    second->SetTag(Camera::kMainCameraTag);
    Camera* other = second->AddComponent<Camera>();
    EXPECT_EQ(Camera::Main(), camera);
    camera->SetEnabled(false);
    EXPECT_EQ(Camera::Main(), other);
    // Enabled again, so that the next check depends on the inactive object alone.
    camera->SetEnabled(true);
    camera->Object().SetActive(false);
    EXPECT_EQ(Camera::Main(), other);
    second->SetActive(false);
    EXPECT_EQ(Camera::Main(), nullptr);
}

using LightState = TestWorld;

TEST_F(LightState, FieldsReadByNameAsSceneDataGivesThem) {
    Light* lamp = Make("lamp")->AddComponent<Light>();
    const TypeInfo& type = *TypeRegistry::Of<Light>();
    ReadContext ctx;
    std::string err;
    const Json fields = Json::parse(R"({ "type": "Spot", "shadows": "Soft", "intensity": 2.5, "range": 12,
                                         "spotAngle": 45, "color": [1, 0.5, 0.25, 1], "enabled": false })");
    // The component's "enabled" goes through the same call as the light's own fields, and enums
    // are given by name.
    for (const auto& [name, value] : fields.items())
        ASSERT_TRUE(TypeRegistry::SetField(lamp, type, name, value, ctx, err)) << name << ": " << err;
    EXPECT_EQ(lamp->type, LightType::Spot);
    EXPECT_EQ(lamp->shadows, LightShadows::Soft);
    EXPECT_FLOAT_EQ(lamp->intensity, 2.5f);
    EXPECT_FLOAT_EQ(lamp->range, 12);
    EXPECT_FLOAT_EQ(lamp->spotAngle, 45);
    EXPECT_EQ(lamp->color, glm::vec4(1, 0.5f, 0.25f, 1));
    EXPECT_FALSE(lamp->Enabled());
    EXPECT_FALSE(lamp->IsLit());

    Json shadows;
    ASSERT_TRUE(TypeRegistry::GetField(lamp, type, "shadows", shadows, err));
    // An enum is also read back as its name, not as a number.
    EXPECT_EQ(shadows, Json("Soft"));
    // An unknown enum name is refused, and the error quotes it so that bad scene data can be
    // found.
    EXPECT_FALSE(TypeRegistry::SetField(lamp, type, "type", Json("Area"), ctx, err));
    EXPECT_NE(err.find("Area"), std::string::npos) << err;
}

} // namespace
} // namespace locura::test
