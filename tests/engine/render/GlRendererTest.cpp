// Drawing checks on real frames: a window with a GL context (Xvfb, or SDL's off-screen driver
// where there is no display), small scenes, screenshots read back. Skipped when no GL context
// can be had.
#include "engine/app/SdlBackend.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraEffect.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/ImageFile.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"
#include "tests/engine/render/GlWindowFixture.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <random>

namespace locura {
namespace {

constexpr int kWidth = test::kGlWidth;
constexpr int kHeight = test::kGlHeight;

// A screen effect whose material the tests edit directly between frames. The returned pointer
// refers to the member, so it is valid only as long as the component lives.
class PassEffect final : public Component, public CameraEffect {
public:
    Material material;
    const Material* EffectMaterial() const override { return &material; }
};

// Hands the renderer a fixed list of rectangles, appended so that what is already in the list
// stays. It lives on the test's stack, so the tests that register one also remove it themselves.
class QuadsOverlay final : public OverlaySource {
public:
    std::vector<OverlayQuad> quads;
    void CollectOverlay(std::vector<OverlayQuad>& out) override { out.insert(out.end(), quads.begin(), quads.end()); }
};

// Builds a texture from a function of the texel position, where y = 0 is the top row of the image.
// Nearest filtering keeps the texels' colours unmixed, so tests can compare them exactly.
TexturePtr MakeTexture(int width, int height, std::function<glm::u8vec4(int x, int y)> pixel) {
    Bitmap image;
    image.width = width;
    image.height = height;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            glm::u8vec4 p = pixel(x, y);
            image.rgba.insert(image.rgba.end(), {p.r, p.g, p.b, p.a});
        }
    return std::make_shared<Texture>("test", std::move(image), Texture::Wrap::Clamp, Texture::Filter::Nearest);
}

// Gives the tests a main camera in an otherwise empty scene, and helpers to place shapes and
// lamps, draw a frame and measure it. The camera stays unrotated at the origin, so objects at
// positive z are in front of it and x = y = 0 falls on the middle of the picture.
class GlRendererTest : public test::GlWindowTest {
protected:
    Camera* camera = nullptr;

    void SetUp() override {
        GlWindowTest::SetUp();
        // A skip in the base SetUp only returns from that function, so without this check the
        // scene would be built although the test is skipped.
        if (IsSkipped()) return;
        SceneObject* eye = Make("eye");
        eye->SetTag(Camera::kMainCameraTag);
        camera = eye->AddComponent<Camera>();
        camera->farClipPlane = 50;
    }

    // Without a material the shape gets a new standard one of its own. A material passed in is
    // shared, so the test can keep its pointer and change the look between frames.
    MeshRenderer* Shape(const std::string& mesh, glm::vec3 position, glm::vec3 scale, MaterialPtr material = nullptr) {
        SceneObject* object = Make(mesh);
        object->GetTransform().SetPosition(position);
        object->GetTransform().SetLocalScale(scale);
        auto* renderer = object->AddComponent<MeshRenderer>();
        renderer->SetMesh(Mesh::BuiltIn(mesh));
        if (!material) material = std::make_shared<Material>();
        renderer->SetSharedMaterial(material);
        return renderer;
    }
    // A slab larger than the view. Its centre is at z and it is 0.2 thick, so the visible face is
    // at z - 0.1.
    MeshRenderer* Wall(float z = 6) { return Shape("box", {0, 0, z}, {40, 40, 0.2f}); }
    // Without a parent the position is in world space. With the camera as parent, position zero
    // puts the lamp at the eye, shining where the camera looks.
    Light* Lamp(SceneObject* parent, glm::vec3 position, float spotAngle) {
        SceneObject* object = Make("lamp");
        if (parent) object->SetParent(parent, false);
        object->GetTransform().SetLocalPosition(position);
        auto* light = object->AddComponent<Light>();
        light->type = LightType::Spot;
        light->spotAngle = spotAngle;
        light->range = 25;
        light->intensity = 2;
        return light;
    }
    static MaterialPtr Colored(glm::vec4 color, const std::string& shader = Material::kStandardShader) {
        auto m = std::make_shared<Material>(shader);
        m->color = color;
        return m;
    }

    /// Draws one frame and reads it back through a screenshot file.
    Bitmap Frame() {
        // The step draws the frame that the screenshot then reads, so changes made to the scene
        // before this call are in the picture.
        StepFrames(1);
        std::random_device rd;
        // The random number keeps test processes that run at the same time from overwriting each
        // other's file.
        auto path = std::filesystem::temp_directory_path() / ("locura-frame-" + std::to_string(rd()) + ".png");
        std::string error;
        Bitmap image;
        // EXPECT and not ASSERT, because ASSERT can only be used in functions that return void.
        EXPECT_TRUE(gl->Screenshot(path.string(), error)) << error;
        EXPECT_TRUE(ImageFile::Read(path.string(), image, error)) << error;
        std::filesystem::remove(path);
        return image;
    }
    /// Mean brightness (0..255) of the 5 x 5 pixels around (x, y), y from the bottom.
    static float Brightness(const Bitmap& image, int x, int y) {
        float sum = 0;
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx) {
                // Bitmap rows start at the top, so y is flipped: in an image 100 high, y = 0 is
                // row 99. The point must be at least 2 pixels from each border, or the block
                // reaches outside the image.
                const uint8_t* p = image.At(x + dx, image.height - 1 - (y + dy));
                // The weights add up to 1, so full white gives 255 and the thresholds in the tests
                // are on the scale of a colour byte.
                sum += 0.299f * p[0] + 0.587f * p[1] + 0.114f * p[2];
            }
        return sum / 25;
    }
    // A single pixel without averaging, for exact comparisons and for checks of one channel. As in
    // Brightness, y counts from the bottom.
    static glm::vec3 Color(const Bitmap& image, int x, int y) {
        const uint8_t* p = image.At(x, image.height - 1 - y);
        return {p[0], p[1], p[2]};
    }
    // Cuts the position down to whole pixels and drops the depth, so the point must be in front of
    // the camera and in view.
    glm::ivec2 OnScreen(const glm::vec3& world) const {
        glm::vec3 p = camera->WorldToScreenPoint(world);
        return {static_cast<int>(p.x), static_cast<int>(p.y)};
    }
};

TEST_F(GlRendererTest, ScreenshotIsThePictureAtTheWindowSize) {
    Bitmap image = Frame();
    EXPECT_EQ(image.width, kWidth);
    EXPECT_EQ(image.height, kHeight);
    EXPECT_LT(Brightness(image, kWidth / 2, kHeight / 2), 3) << "an empty scene is black";
}

TEST_F(GlRendererTest, LampLightsTheWallBrighterInsideItsCone) {
    Wall();
    // The lamp sits at the eye, so its cone is centred on the picture and column 10, near the left
    // border, falls outside it.
    Lamp(&camera->Object(), {0, 0, 0}, 30);
    Bitmap image = Frame();
    float inside = Brightness(image, kWidth / 2, kHeight / 2);
    float edgeOfView = Brightness(image, 10, kHeight / 2);
    EXPECT_GT(inside, 60);
    EXPECT_LT(edgeOfView, 15);
    // The ratio is checked besides the two limits, so that a generally brighter picture cannot
    // pass as a cone.
    EXPECT_GT(inside, 4 * edgeOfView);
}

TEST_F(GlRendererTest, SurfacesShowTheirMaterial) {
    struct Case {
        const char* what;
        std::function<MaterialPtr()> material;
        // Inclusive limits per channel on the 0..255 scale, wide enough to leave room for shading
        // and picture effects.
        glm::vec3 low, high;  // bounds of the centre pixel's colour
    };
    const std::vector<Case> cases = {
        {"lit by nothing, a white box is dark", [] { return Colored(glm::vec4(1)); }, {0, 0, 0}, {20, 20, 20}},
        {"emission with its keyword glows",
         [] {
             auto m = Colored(glm::vec4(1));
             m->emissionColor = {1, 0.2f, 0.2f};
             m->EnableKeyword(Material::kEmissionKeyword);
             return m;
         },
         {180, 0, 0}, {255, 140, 140}},
        {"emission without its keyword stays dark",
         [] {
             auto m = Colored(glm::vec4(1));
             m->emissionColor = {1, 0.2f, 0.2f};
             return m;
         },
         {0, 0, 0}, {20, 20, 20}},
        {"unlit shows its colour", [] { return Colored({0, 0.8f, 0, 1}, "Unlit"); }, {0, 150, 0}, {30, 255, 30}},
        {"unlit with a texture shows the texture",
         [] {
             auto m = Colored(glm::vec4(1), "Unlit");
             m->texture = MakeTexture(2, 2, [](int, int) { return glm::u8vec4(0, 0, 255, 255); });
             return m;
         },
         {0, 0, 150}, {30, 30, 255}},
    };
    // One box serves all the cases and only its material is exchanged, so the differences in
    // colour come from the material.
    MeshRenderer* box = Shape("box", {0, 0, 3}, {1, 1, 1});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        box->SetSharedMaterial(c.material());
        glm::vec3 centre = Color(Frame(), kWidth / 2, kHeight / 2);
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(centre[i], c.low[i]) << "channel " << i;
            EXPECT_LE(centre[i], c.high[i]) << "channel " << i;
        }
    }
}

TEST_F(GlRendererTest, NormalMapCatchesTheLamp) {
    // Stripes of normals facing out and leaning far over, 8 texels each: under the lamp a flat
    // white wall turns into bands of light and shade; without the map it stays smooth.
    Bitmap normals;
    normals.width = normals.height = 16;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            // A byte v stands for v / 255 * 2 - 1: 128 is about 0 and 255 is 1, so the first half
            // points straight out. The other half has x = 0.8 and z = 0.25, leaning far towards x.
            const bool leaning = x >= 8;
            normals.rgba.insert(normals.rgba.end(), {static_cast<uint8_t>(leaning ? 230 : 128), 128,
                                                     static_cast<uint8_t>(leaning ? 160 : 255), 255});
        }
    auto material = Colored(glm::vec4(1));
    // One repeat per half metre, so a band of 8 texels is a quarter of a metre wide and several
    // bands cross the measured row.
    material->tileSize = glm::vec2(0.5f);
    MeshRenderer* wall = Wall(4);
    wall->SetSharedMaterial(material);
    Lamp(&camera->Object(), {0, 0, 0}, 40);
    // Difference between the brightest and the darkest spot on 61 columns around the centre. The
    // limits start swapped, at 255 and 0, so that the first value replaces both.
    auto rowSpread = [&](const Bitmap& image) {
        float low = 255, high = 0;
        for (int x = kWidth / 2 - 30; x <= kWidth / 2 + 30; ++x) {
            const float b = Brightness(image, x, kHeight / 2);
            low = std::min(low, b);
            high = std::max(high, b);
        }
        return high - low;
    };
    const float flat = rowSpread(Frame());
    // The wall shares this material, so adding the map here changes the next frame and nothing
    // else. Repeat wrapping is needed because the tiling runs past one copy of the image.
    material->normalMap = std::make_shared<Texture>("bands", normals, Texture::Wrap::Repeat, Texture::Filter::Nearest);
    const float bumpy = rowSpread(Frame());
    EXPECT_LT(flat, 12);
    EXPECT_GT(bumpy, 30);
    // The first two limits are absolute; this one ties the bands to the map even if the smooth
    // wall has a gradient of its own.
    EXPECT_GT(bumpy, 3 * flat);
}

TEST_F(GlRendererTest, WorldSizedTilingKeepsItsSizeOnAStretchedBox) {
    // A texture of one black and one white column, 1 m a repeat: across the same stretch of
    // wall the count of changes stays the same whether the box is 12 or 24 m wide; with the
    // mesh's own coordinates the wider box stretches it to half as many.
    Bitmap columns;
    columns.width = 2;
    columns.height = 1;
    columns.rgba = {0, 0, 0, 255, 255, 255, 255, 255};
    auto texture = std::make_shared<Texture>("columns", columns, Texture::Wrap::Repeat, Texture::Filter::Nearest);
    // Draws a wall of the given width and counts the changes between black and white along the
    // middle row, leaving out 20 pixels at either side.
    auto changesAcross = [&](float width, glm::vec2 tileSize, glm::vec2 tiling) {
        auto material = Colored(glm::vec4(1), "Unlit");
        material->texture = texture;
        material->tileSize = tileSize;
        material->tiling = tiling;
        MeshRenderer* wall = Shape("box", {0, 0, 4}, {width, 10, 0.2f}, material);
        const Bitmap image = Frame();
        // The image has been read by now. Left active, this wall would stand in the same place as
        // the one of the next call.
        wall->Object().SetActive(false);
        int changes = 0;
        bool last = Brightness(image, 20, kHeight / 2) > 128;
        for (int x = 21; x < kWidth - 20; ++x) {
            const bool light = Color(image, x, kHeight / 2).r > 128;
            if (light != last) ++changes;
            last = light;
        }
        return changes;
    };
    // A tile size of 1 sets the repeat in world units, so the width of the box does not matter.
    const int narrow = changesAcross(12, glm::vec2(1), glm::vec2(1));
    const int wide = changesAcross(24, glm::vec2(1), glm::vec2(1));
    // Guards the comparison below, which two walls without any stripes would pass as well.
    EXPECT_GE(narrow, 6);
    EXPECT_NEAR(wide, narrow, 1);
    // A tile size of 0 falls back to the mesh's coordinates: 12 repeats over 12 m are 1 m each,
    // the same as above, but over 24 m they are 2 m each.
    const int meshNarrow = changesAcross(12, glm::vec2(0), glm::vec2(12, 1));
    const int meshWide = changesAcross(24, glm::vec2(0), glm::vec2(12, 1));
    EXPECT_NEAR(meshNarrow, narrow, 1);
    // The extra 1 allows for a stripe that begins or ends at the border of the measured stretch:
    // 12 changes on the narrow wall allow up to 7 on the wide one.
    EXPECT_LE(meshWide, meshNarrow / 2 + 1);
}

TEST_F(GlRendererTest, FarPlaneCutsAnObjectBeyondIt) {
    Shape("box", {0, 0, 8}, {2, 2, 2}, Colored({1, 1, 1, 1}, "Unlit"));
    RenderSettings* settings = Make("settings")->AddComponent<RenderSettings>();
    // Fog and vignette would darken the box as well; without them the brightness depends on the
    // far plane alone.
    settings->fogDensity = 0;
    settings->vignette = 0;
    camera->farClipPlane = 20;
    EXPECT_GT(Brightness(Frame(), kWidth / 2, kHeight / 2), 200);
    // The box is 2 deep around z = 8, so its front face at z = 7 is already past the plane and
    // nothing of it is left.
    camera->farClipPlane = 6;
    EXPECT_LT(Brightness(Frame(), kWidth / 2, kHeight / 2), 3);
}

TEST_F(GlRendererTest, LampCastsHardShadowsWhenItsShadowsSaySo) {
    // The lamp stands to the right and shines left across the wall; a box halfway blocks the
    // way to one spot of the wall that the camera sees.
    Wall();
    glm::vec3 lampAt(3, 0, 0), spot(-1, 0, 6);
    Light* lamp = Lamp(nullptr, lampAt, 60);
    // The left-handed version is needed because forward is +z here; the right-handed one would
    // turn the lamp away from the wall.
    lamp->GetTransform().SetRotation(glm::quatLookAtLH(glm::normalize(spot - lampAt), glm::vec3(0, 1, 0)));
    // The midpoint is (1, 0, 3): on the lamp's line to the spot, but right of the camera's line,
    // which runs to the left. The box shades the spot without hiding it.
    Shape("box", (lampAt + spot) * 0.5f, {0.8f, 0.8f, 0.8f});
    glm::ivec2 pixel = OnScreen(spot);

    // Both frames show the same scene with the box in place, so the shadow setting is the only
    // cause of the difference.
    lamp->shadows = LightShadows::None;
    float lit = Brightness(Frame(), pixel.x, pixel.y);
    lamp->shadows = LightShadows::Hard;
    float shadowed = Brightness(Frame(), pixel.x, pixel.y);
    // The statistics are those of the frame drawn last, here the one with hard shadows.
    EXPECT_TRUE(gl->Stats().shadowMap);
    EXPECT_GT(lit, 40);
    EXPECT_LT(shadowed, lit / 4);
}

TEST_F(GlRendererTest, CastersSharingAMeshShadowInBatchesAndNoneIsLost) {
    // More boxes than one instanced shadow call takes, with the one that shades the watched
    // spot made last, so it falls in the second batch; a sphere goes in a call of its own.
    Wall();
    glm::vec3 lampAt(3, 0, 0), spot(-1, 0, 6);
    Light* lamp = Lamp(nullptr, lampAt, 60);
    lamp->GetTransform().SetRotation(glm::quatLookAtLH(glm::normalize(spot - lampAt), glm::vec3(0, 1, 0)));
    lamp->shadows = LightShadows::Hard;
    // Tiny boxes in a row from x = -1 to 0.95, just in front of the wall and 1.5 above the watched
    // spot, so they add casters without shading it.
    for (int i = 0; i < 40; ++i) Shape("box", {-1.0f + 0.05f * static_cast<float>(i), 1.5f, 5.7f}, glm::vec3(0.03f));
    Shape("sphere", {-1, -1.5f, 5.7f}, glm::vec3(0.1f));
    glm::ivec2 pixel = OnScreen(spot);
    // Shadows are already on for this frame, so it also shows that the small casters leave the
    // spot lit.
    float lit = Brightness(Frame(), pixel.x, pixel.y);
    Shape("box", (lampAt + spot) * 0.5f, {0.8f, 0.8f, 0.8f});
    float shadowed = Brightness(Frame(), pixel.x, pixel.y);
    // The 42 boxes are the wall, the 40 small ones and the blocker. Two calls mean that one call
    // takes at least 21 and fewer than 42; if a call ever takes more, this test needs more boxes
    // to reach a second batch.
    EXPECT_EQ(gl->Stats().shadowDrawCalls, 3) << "42 boxes in two calls, the sphere in one";
    EXPECT_GT(lit, 40);
    EXPECT_LT(shadowed, lit / 4);
}

TEST_F(GlRendererTest, NoiseEffectChangesThePicture) {
    Wall();
    Lamp(&camera->Object(), {0, 0, 0}, 40);
    Bitmap plain = Frame();
    auto* noise = camera->Object().AddComponent<PassEffect>();
    noise->material.shader = "NoiseAndScratches";
    Bitmap noisy = Frame();
    EXPECT_EQ(gl->Stats().fullScreenPasses, 1);
    int changed = 0;
    // Steps over 4 bytes a pixel and compares red only. Differences of up to 2 levels do not count
    // as a change.
    for (size_t i = 0; i < plain.rgba.size(); i += 4)
        if (std::abs(static_cast<int>(plain.rgba[i]) - static_cast<int>(noisy.rgba[i])) > 2) ++changed;
    EXPECT_GT(changed, kWidth * kHeight / 3);

    noise->SetEnabled(false);
    Bitmap off = Frame();
    // Compared byte by byte, which works because the same scene draws the same picture twice.
    EXPECT_EQ(off.rgba, plain.rgba) << "switched off, the effect leaves no trace";
}

TEST_F(GlRendererTest, TapeSnowIsEvenOverThePictureNotABand) {
    // The tracking wobble once carried four times the snow: a stripe of grain across every level.
    Shape("box", {0, 0, 6}, {40, 40, 0.2f}, Colored({0.3f, 0.3f, 0.3f, 1}, "Unlit"));
    Bitmap plain = Frame();
    auto* tape = camera->Object().AddComponent<PassEffect>();
    tape->material.shader = "TapeLook";
    // Scan lines would change the picture in a pattern of their own, so they are turned off and
    // the snow is what is left to measure.
    tape->material.SetFloat("_ScanLines", 0);
    tape->material.SetFloat("_Noise", 0.06f);
    for (int frame = 0; frame < 3; ++frame) {
        Bitmap taped = Frame();
        // The picture is cut into strips of a twentieth of its height. Rows at the end that do not
        // fill a whole strip are not measured.
        constexpr int kStrip = kHeight / 20;
        std::vector<float> grain;
        for (int top = 0; top + kStrip <= kHeight; top += kStrip) {
            float sum = 0;
            for (int y = top; y < top + kStrip; ++y)
                for (int x = 0; x < kWidth; ++x) {
                    // Offset of the pixel's first byte; the + 1 below picks green. Both images
                    // have the same size, so one index serves for both.
                    const size_t i = 4 * (static_cast<size_t>(y) * kWidth + x);
                    sum += std::abs(static_cast<float>(taped.rgba[i + 1]) - static_cast<float>(plain.rgba[i + 1]));
                }
            grain.push_back(sum / (kStrip * kWidth));
        }
        // Mean change per pixel in the calmest and the busiest strip. With 1.0 in the calmest, the
        // busiest may have just under 1.6.
        const auto [least, most] = std::minmax_element(grain.begin(), grain.end());
        EXPECT_GT(*least, 0.5f) << "the snow shows everywhere";
        EXPECT_LT(*most, 1.6f * *least) << "no strip of the picture carries much more snow than another";
        // Together with the step inside Frame, this puts the three samples 8 frames apart, so the
        // effect is looked at in different moments of its movement.
        StepFrames(7);
    }
}

TEST_F(GlRendererTest, EffectsChainInOrderAndUnknownOnesAreSkipped) {
    Shape("box", {0, 0, 3}, {1, 1, 1}, Colored({1, 1, 1, 1}, "Unlit"));
    auto* first = camera->Object().AddComponent<PassEffect>();
    first->material.shader = "ScreenOverlay";
    first->material.color = {1, 0, 0, 1};
    first->material.SetFloat("_BlendMode", 2);  // multiply: only red survives
    // Placed between two known effects, so the result also shows that the chain goes on after a
    // skipped one.
    auto* unknown = camera->Object().AddComponent<PassEffect>();
    unknown->material.shader = "NoSuchEffect";
    auto* second = camera->Object().AddComponent<PassEffect>();
    second->material.shader = "ScreenOverlay";
    second->material.color = {0, 0, 1, 1};
    second->material.SetFloat("_BlendMode", 0);  // add blue
    second->material.SetFloat("_Intensity", 1);

    // White times red leaves (255, 0, 0), and adding blue gives (255, 0, 255). The other way
    // round, the blue would be lost in the multiplication, so a high blue value proves the order.
    glm::vec3 centre = Color(Frame(), kWidth / 2, kHeight / 2);
    EXPECT_GT(centre.r, 240);
    EXPECT_LT(centre.g, 10);
    EXPECT_GT(centre.b, 240);
    // The skipped effect costs no pass.
    EXPECT_EQ(gl->Stats().fullScreenPasses, 2);
    EXPECT_EQ(log.Count(LogLevel::Warn, "Screen effect \"NoSuchEffect\" is unknown: skipped"), 1);
}

TEST_F(GlRendererTest, TheDisplayGammaGoesOnTheFinishedPictureAfterItsEffectsNotOnTheInterface) {
    Shape("box", {0, 0, 3}, {1, 1, 1}, Colored({0.3f, 0.3f, 0.3f, 1}, "Unlit"));
    auto* dim = camera->Object().AddComponent<PassEffect>();
    dim->material.shader = "ScreenOverlay";
    dim->material.color = {0.5f, 0.5f, 0.5f, 1};
    dim->material.SetFloat("_BlendMode", 2);  // multiply: half as bright
    dim->material.SetFloat("_Intensity", 1);
    QuadsOverlay overlay;
    overlay.quads.push_back({{10, 10, 30, 30}, {0, 0, 1, 1}, {0.2f, 0.2f, 0.2f, 1}, nullptr});
    RenderSystem::Of(world).AddOverlaySource(overlay);
    const Bitmap plain = Frame();
    const float dark = Brightness(plain, kWidth / 2, kHeight / 2);
    // The grey must be neither black nor bright, or the gamma would make too little difference to
    // measure. About 0.3 * 0.5 * 255 = 38 is expected.
    ASSERT_GT(dark, 10);
    ASSERT_LT(dark, 80);

    // From 38 the gamma of 2 should lead to 255 * sqrt(0.15), about 99. Applied before the effect
    // it would give only 0.5 * sqrt(0.3) * 255, about 70, well outside the tolerance of 3.
    RenderSystem::Of(world).SetGamma(2);
    const Bitmap lifted = Frame();
    // After the effect: sqrt(0.5 x base). Before it would be 0.5 x sqrt(base), far darker.
    EXPECT_NEAR(Brightness(lifted, kWidth / 2, kHeight / 2), 255 * std::sqrt(dark / 255), 3);
    EXPECT_EQ(gl->Stats().fullScreenPasses, 2) << "the effect, then the gamma copy";
    // Pixel (25, 25) lies inside the overlay's rectangle, which covers 10 to 40 both ways.
    EXPECT_EQ(Color(lifted, 25, 25), Color(plain, 25, 25)) << "the interface keeps its own colours";
    // The top left corner, where nothing is drawn. A distance of 2 from both borders is the
    // closest that the 5 x 5 block allows.
    EXPECT_LT(Brightness(lifted, 2, kHeight - 3), 3) << "black stays black";

    RenderSystem::Of(world).SetGamma(1);
    // The bytes match exactly, so a gamma of 1 adds not even a rounding error.
    EXPECT_EQ(Frame().rgba, plain.rgba) << "back at 1 the picture is as drawn";
    RenderSystem::Of(world).RemoveOverlaySource(overlay);
}

TEST_F(GlRendererTest, OverlayDrawsRectanglesAtTheirPixelsWithTheirTexture) {
    // Left column red, right column blue; top row of the image brighter than the bottom one.
    TexturePtr texture = MakeTexture(2, 2, [](int x, int y) {
        uint8_t level = y == 0 ? 255 : 100;
        return x == 0 ? glm::u8vec4(level, 0, 0, 255) : glm::u8vec4(0, 0, level, 255);
    });
    QuadsOverlay overlay;
    // The rectangle is x, y, width, height in pixels, so it covers x 10 to 50 and y 20 to 50. The
    // checks at y = 35, 55 and 15 are inside, above and below it.
    overlay.quads.push_back({{10, 20, 40, 30}, {0, 0, 1, 1}, {0, 1, 0, 1}, nullptr});
    // Two texels over 40 pixels make 20 pixels each, so 110 and 130 are the middles of the halves
    // in both directions.
    overlay.quads.push_back({{100, 100, 40, 40}, {0, 0, 1, 1}, {1, 1, 1, 1}, texture});
    overlay.quads.push_back({{200, 100, 40, 40}, {0, 0, 1, 1}, {1, 1, 1, 0.5f}, nullptr});
    RenderSystem::Of(world).AddOverlaySource(overlay);
    Bitmap image = Frame();
    // The frame has been read back, so the source can go before the checks.
    RenderSystem::Of(world).RemoveOverlaySource(overlay);

    EXPECT_EQ(Color(image, 30, 35), glm::vec3(0, 255, 0));
    EXPECT_EQ(Color(image, 30, 55), glm::vec3(0, 0, 0)) << "above the rectangle (origin at the bottom left)";
    EXPECT_EQ(Color(image, 30, 15), glm::vec3(0, 0, 0));
    EXPECT_EQ(Color(image, 110, 130), glm::vec3(255, 0, 0)) << "top left of the image";
    EXPECT_EQ(Color(image, 130, 130), glm::vec3(0, 0, 255)) << "top right";
    EXPECT_EQ(Color(image, 110, 110), glm::vec3(100, 0, 0)) << "bottom left";
    glm::vec3 half = Color(image, 220, 120);
    // Half of 255 is 127.5; the tolerance covers rounding and blending.
    EXPECT_NEAR(half.r, 128, 3) << "half see-through white over black";
}

TEST_F(GlRendererTest, RebuildsEverythingAfterALostContext) {
    Wall();
    Lamp(&camera->Object(), {0, 0, 0}, 30);
    auto* box = Shape("box", {0.5f, 0, 3}, {1, 1, 1}, Colored({0.8f, 0.6f, 0.4f, 1}));
    // The box gets a checkerboard, so that the comparison covers a texture as well as meshes,
    // materials and a lamp.
    box->GetMaterialInstance()->texture = MakeTexture(4, 4, [](int x, int y) {
        return (x + y) % 2 ? glm::u8vec4(255) : glm::u8vec4(60, 60, 60, 255);
    });
    Bitmap before = Frame();
    EXPECT_TRUE(gl->ContextIntact());

    // The scene itself is not touched. Only the renderer loses what it had on the GL side, and it
    // has to build that again from the scene's own data after Initialize.
    gl->ContextLost();
    EXPECT_FALSE(gl->HasContext());
    std::string error;
    ASSERT_TRUE(gl->Initialize(error)) << error;
    Bitmap after = Frame();
    // Equal to the last byte: a texture, mesh or shader that was not restored would show as a
    // difference.
    EXPECT_EQ(after.rgba, before.rgba);
}

} // namespace
} // namespace locura
