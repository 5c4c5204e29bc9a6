// The OpenGL ES 3.0 renderer (a desktop GL 3.3 core context runs the same calls). A frame: the
// lamp's shadow map, the lit scene into an off-screen picture, the camera's effects one after
// another (the last, or a plain copy, lands on the screen), then the interface overlay. GL
// objects are made from CPU-side descriptions, so a lost context is rebuilt with
// ContextLost() then Initialize(). Its GL context must be current for every call.
#pragma once
#include "engine/render/GlProgram.h"
#include "engine/render/Renderer.h"
#include "engine/render/SceneView.h"

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>

namespace locura {

class GlRenderer final : public Renderer {
public:
    static constexpr int kShadowMapSize = 1024;

    struct FrameStats {
        /// All draw calls of the frame; the shadow pass's and the interface's are also counted apart.
        int drawCalls = 0;
        int shadowDrawCalls = 0;
        int overlayDrawCalls = 0;
        int triangles = 0;
        int fullScreenPasses = 0;
        int lights = 0;
        bool shadowMap = false;
    };

    /// `es`: the context is OpenGL ES (else desktop GL 3.3 core); picks the shaders' version line.
    explicit GlRenderer(bool es);
    ~GlRenderer() override;

    /// Compiles the shaders and makes the fixed GL objects. False with the reason.
    bool Initialize(std::string& error);
    /// "OpenGL ES 3.2 Mesa ... (llvmpipe ...)".
    std::string Describe() const;
    /// The GL objects made here still exist (false after the context was lost or replaced).
    bool ContextIntact() const;
    /// The context went away with every GL object: forget them without deleting. Initialize()
    /// in the new context makes them again; meshes and textures follow on first use.
    void ContextLost();

    bool HasContext() const override { return initialized; }
    void BeginFrame(int width, int height) override;
    void DrawScene(World& world, Camera* camera) override;
    void DrawOverlay(const std::vector<OverlayQuad>& quads) override;
    void EndFrame() override;
    bool Screenshot(const std::string& path, std::string& error) override;

    /// The finished frame's pixels (top row first).
    bool ReadFrame(Bitmap& out) const;
    const FrameStats& Stats() const { return stats; }
    const SceneView& LastView() const { return view; }

private:
    struct GpuMesh {
        unsigned int vao = 0, vertexBuffer = 0, indexBuffer = 0;
        int indexCount = 0;
        long lastUsed = 0;
    };
    struct GpuTexture {
        unsigned int name = 0;
        uint64_t version = 0;
        long lastUsed = 0;
        bool mipmapped = false;
    };
    struct RenderTarget {
        unsigned int framebuffer = 0, color = 0, depth = 0;
        int width = 0, height = 0;
    };

    void ReleaseAll(bool contextAlive);
    void EnsureTargets();
    void MakeTarget(RenderTarget& target, bool withDepth);
    /// The 3D programs and the shadow map, made on the first frame with a camera. False (one
    /// ERROR) when they do not compile: the interface is still drawn.
    bool SceneReady();
    void MakeShadowMap();
    const GpuMesh& MeshFor(const Mesh& mesh);
    /// The texture's GPU copy, uploaded when its pixels changed. Interface drawing passes
    /// `mipmaps` false: it draws at about one texel a pixel, and building the levels of a font
    /// atlas each time glyphs are added costs more than the frame (90 ms on software GL).
    unsigned int TextureFor(const TexturePtr& texture, bool mipmaps = true);
    void Sweep();

    void DrawShadowMap();
    void DrawOpaqueAndTransparent();
    void BeginSceneObjects();
    /// The passes that run between opaque and see-through objects, back into the scene target
    /// (whose depth the see-through objects still test against). False when none drew.
    bool RunOpaqueEffects();
    std::vector<const Material*> DrawablePasses(const std::vector<const Material*>& materials);
    void SetFrameUniforms();
    void DrawItemWith(const DrawItem& item);
    void RunEffects();
    /// The plain copy to the bound target, through `gamma` (1: unchanged).
    void UseCopyProgram(float gamma);
    bool DrawEffect(const Material& material, unsigned int source, unsigned int targetFramebuffer);
    GlProgram* EffectProgram(const std::string& name);
    void WarnOnce(const std::string& key, const std::string& text);

    bool initialized = false;
    bool sceneFailed = false;
    std::string versionLine;
    GlProgram sceneProgram, depthProgram, copyProgram, overlayProgram;
    std::map<std::string, std::unique_ptr<GlProgram>> effectPrograms;
    std::unordered_map<uint64_t, GpuMesh> meshes;
    std::unordered_map<uint64_t, GpuTexture> textures;
    RenderTarget scene, ping, pong;
    unsigned int shadowFramebuffer = 0, shadowDepth = 0;
    unsigned int emptyVao = 0, overlayVao = 0, overlayBuffer = 0;
    std::set<std::string> warned;

    SceneView view;
    FrameStats stats;
    int frameWidth = 1, frameHeight = 1;
    long frameNumber = 0;
    bool frameFinished = false;
};

} // namespace locura
