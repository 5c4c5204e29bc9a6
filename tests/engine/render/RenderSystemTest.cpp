// The render step of the frame: what the renderer is handed and in which order, the list of
// mesh renderers it draws from, and screenshots with and without a GL context.
#include "engine/core/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"
#include "tests/support/TestWorld.h"

#include <cmath>
#include <filesystem>

namespace locura {
namespace {

/// Writes down every call, as "Begin 640x480", "Scene camera", "Overlay 2", "End", "Shot x.png".
class RecordingRenderer final : public Renderer {
public:
    // Tests compare the whole list, so an extra, missing or misplaced call fails.
    std::vector<std::string> calls;
    bool HasContext() const override { return true; }
    void BeginFrame(int w, int h) override { calls.push_back("Begin " + std::to_string(w) + "x" + std::to_string(h)); }
    // The camera may be null when no usable one exists; that is recorded as "none".
    void DrawScene(World&, Camera* camera) override {
        calls.push_back(std::string("Scene ") + (camera ? camera->Object().Name() : "none"));
    }
    void DrawOverlay(const std::vector<OverlayQuad>& quads) override {
        calls.push_back("Overlay " + std::to_string(quads.size()));
    }
    void EndFrame() override { calls.push_back("End"); }
    // Writes no file; returning true is what lets the system log the screenshot as written.
    bool Screenshot(const std::string& path, std::string&) override {
        calls.push_back("Shot " + path);
        return true;
    }
};

// Adds to the end of the list it is given, since an overlay source must not drop quads already
// collected.
class TwoQuads final : public OverlaySource {
public:
    void CollectOverlay(std::vector<OverlayQuad>& quads) override { quads.resize(quads.size() + 2); }
};

class RenderSystemTest : public test::TestWorld {
protected:
    // The screen size is static and outlives the test's world, so a changed size would leak into
    // later tests.
    void TearDown() override { Screen::SetSize(Screen::kDefaultWidth, Screen::kDefaultHeight); }
};

TEST_F(RenderSystemTest, HandsTheFrameToTheRendererInOrder) {
    RecordingRenderer renderer;
    TwoQuads overlay;
    RenderSystem& system = RenderSystem::Of(world);
    system.SetRenderer(&renderer);
    system.AddOverlaySource(overlay);
    Screen::SetSize(640, 480);
    SceneObject* eye = Make("eye");
    eye->SetTag(Camera::kMainCameraTag);
    eye->AddComponent<Camera>();

    // Only stores the request. The picture is taken in the next frame, after EndFrame, as the last
    // entry expected below shows.
    system.RequestScreenshot("shot.png");
    StepFrames(1);
    EXPECT_EQ(renderer.calls,
              (std::vector<std::string>{"Begin 640x480", "Scene eye", "Overlay 2", "End", "Shot shot.png"}));
    EXPECT_TRUE(log.Contains("Screenshot written: shot.png"));

    renderer.calls.clear();
    system.RemoveOverlaySource(overlay);
    // Without an active camera the scene call still comes, with a null camera. The missing "Shot"
    // entry shows that a request is served once.
    eye->Deactivate();
    StepFrames(1);
    EXPECT_EQ(renderer.calls, (std::vector<std::string>{"Begin 640x480", "Scene none", "Overlay 0", "End"}));
    EXPECT_EQ(system.FramesDrawn(), 2);
}

TEST_F(RenderSystemTest, KeepsTheMeshRenderersThatAreActiveAndEnabled) {
    SceneObject* a = Make("a");
    auto* ra = a->AddComponent<MeshRenderer>();
    auto* rb = Make("b")->AddComponent<MeshRenderer>();
    RenderSystem& system = RenderSystem::Of(world);
    EXPECT_EQ(system.MeshRenderers(), (std::vector<MeshRenderer*>{ra, rb}));
    a->Deactivate();
    EXPECT_EQ(system.MeshRenderers(), (std::vector<MeshRenderer*>{rb}));
    rb->SetEnabled(false);
    EXPECT_TRUE(system.MeshRenderers().empty());
    // `a` returns before `rb`, so the expected order is the same whether the list follows creation
    // or reactivation.
    a->Activate();
    rb->SetEnabled(true);
    EXPECT_EQ(system.MeshRenderers(), (std::vector<MeshRenderer*>{ra, rb}));
    // After this `ra` points to a destroyed component, so the list must have dropped it at once.
    world.DestroyNow(a);
    EXPECT_EQ(system.MeshRenderers(), (std::vector<MeshRenderer*>{rb}));
}

TEST_F(RenderSystemTest, HeadlessScreenshotSaysThereIsNoGlContext) {
    auto path = std::filesystem::temp_directory_path() / "locura-headless-shot.png";
    // The file name is fixed, so a picture left by an earlier run would make the exists check
    // fail.
    std::filesystem::remove(path);
    RenderSystem& system = RenderSystem::Of(world);
    system.RequestScreenshot(path.string());
    // Two frames, yet one message: the request is used up even when it can't be met.
    StepFrames(2);
    EXPECT_EQ(log.Count("Screenshot"), 1) << log.Dump();
    EXPECT_EQ(log.Count(LogLevel::Warn, "Screenshot not written: no GL context"), 1) << log.Dump();
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_EQ(system.FramesDrawn(), 0);
}

TEST(RenderGamma, TheRendererHoldsItsGammaToTheRangeAndReadsNonsenseAsNone) {
    World world;
    RenderSystem& render = RenderSystem::Of(world);
    EXPECT_EQ(render.Gamma(), 1);
    // Finite values are held between 0.5 and 2.5, so 0 becomes 0.5 and 40 becomes 2.5. Infinity is
    // not cut to 2.5 but reads as 1, like NaN, and NaN does not keep the 2.5 set just before it.
    for (auto [given, held] : {std::pair{1.8f, 1.8f}, {0.0f, 0.5f}, {40.0f, 2.5f}, {NAN, 1.0f}, {INFINITY, 1.0f}}) {
        render.SetGamma(given);
        EXPECT_FLOAT_EQ(render.Gamma(), held) << given;
    }
}

} // namespace
} // namespace locura
