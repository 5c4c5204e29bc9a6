/*
 * Draws a frame with OpenGL: the world through a camera, then interface quads on top. The caller
 * runs BeginFrame, DrawScene, DrawOverlay and EndFrame in that order, and ReadFrame works only
 * after EndFrame. DrawScene gathers the view, draws the shadow map, then the objects into an
 * off-screen picture, and sends that through the effects to the screen. Meshes and textures are
 * uploaded on first use, stamped with the frame number and dropped by Sweep when long unused. GL
 * state carries over between steps, so a step has to reset what an earlier one changed.
 */
#include "engine/render/GlRenderer.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/GlShaderSources.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

#include <GLES3/gl3.h>
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <glm/gtc/type_ptr.hpp>

namespace locura {
namespace {

/// GPU copies of meshes and textures unused this many frames are let go.
constexpr long kUnusedFramesBeforeRelease = 600;
// Goes to the scene shader as uShadowBias; it is separate from the polygon offset used while the
// shadow map itself is drawn.
constexpr float kShadowBias = 0.0006f;

// Texture units.
constexpr int kMaterialUnit = 0;
constexpr int kShadowUnit = 1;
constexpr int kNormalMapUnit = 2;
// The effect units reuse numbers 0 and 1 of the scene units, so scene drawing has to bind its
// textures again after an effect has run.
constexpr int kSourceUnit = 0;
constexpr int kEffectTextureUnit = 1;

void SetMat4(GlProgram& p, const char* name, const glm::mat4& m) {
    glUniformMatrix4fv(p.Uniform(name), 1, GL_FALSE, glm::value_ptr(m));
}
void SetMat3(GlProgram& p, const char* name, const glm::mat3& m) {
    glUniformMatrix3fv(p.Uniform(name), 1, GL_FALSE, glm::value_ptr(m));
}
void SetVec2(GlProgram& p, const char* name, const glm::vec2& v) { glUniform2f(p.Uniform(name), v.x, v.y); }
void SetVec3(GlProgram& p, const char* name, const glm::vec3& v) { glUniform3f(p.Uniform(name), v.x, v.y, v.z); }
void SetVec4(GlProgram& p, const char* name, const glm::vec4& v) { glUniform4f(p.Uniform(name), v.x, v.y, v.z, v.w); }
void SetFloat(GlProgram& p, const std::string& name, float v) { glUniform1f(p.Uniform(name), v); }
void SetInt(GlProgram& p, const char* name, int v) { glUniform1i(p.Uniform(name), v); }

// The code travels to the shader in the w of uLightPosition; a value outside the enum counts as a
// point light.
float LightTypeCode(LightType type) {
    switch (type) {
    case LightType::Directional: return 0;
    case LightType::Point: return 1;
    case LightType::Spot: return 2;
    }
    return 1;
}

/// Maps clip space (-1..1) to texture space (0..1) for the shadow lookup.
glm::mat4 ShadowBias() {
    // Scales by a half, then shifts by a half: -1 becomes -0.5 + 0.5 = 0 and 1 becomes 1. Depth is
    // mapped the same way as x and y.
    glm::mat4 m(0.5f);
    m[3] = glm::vec4(0.5f, 0.5f, 0.5f, 1.0f);
    return m;
}

/// The image's rows bottom first, as GL wants them (v = 0 at the image's bottom).
std::vector<uint8_t> BottomRowsFirst(const Bitmap& image) {
    size_t row = static_cast<size_t>(image.width) * 4;
    std::vector<uint8_t> out(image.rgba.size());
    // With three rows, 0, 1 and 2 land at 2, 1 and 0. Flipping twice gives the image back, which
    // is why ReadFrame can use this for the opposite direction.
    for (int y = 0; y < image.height; ++y)
        std::copy_n(&image.rgba[static_cast<size_t>(y) * row], row, &out[static_cast<size_t>(image.height - 1 - y) * row]);
    return out;
}

void BindFrameTexture(unsigned int unit, unsigned int texture) {
    glActiveTexture(GL_TEXTURE0 + unit);
    glBindTexture(GL_TEXTURE_2D, texture);
}

} // namespace

GlRenderer::GlRenderer(bool es) : versionLine(es ? "#version 300 es" : "#version 330 core") {}

// The GL context must still be current here, unless ContextLost has already made the renderer
// forget its names.
GlRenderer::~GlRenderer() { ReleaseAll(true); }

// Can be called again, for instance after ContextLost: it starts from an empty renderer and leaves
// an empty one behind on failure.
bool GlRenderer::Initialize(std::string& error) {
    ReleaseAll(true);
    struct Build {
        GlProgram& program;
        const char* vertex;
        const char* fragment;
        const char* what;
    };
    // What every frame draws with; the 3D programs and the shadow map wait for the first camera
    // (SceneReady), so a start-up screen made of interface alone does not pay for them.
    const Build builds[] = {
        {copyProgram, glsl::kFullScreenVertex, glsl::kCopyFragment, "copy"},
        {overlayProgram, glsl::kOverlayVertex, glsl::kOverlayFragment, "overlay"},
    };
    for (const Build& b : builds) {
        if (!b.program.Build(versionLine, b.vertex, b.fragment, error)) {
            error = std::string(b.what) + " shader: " + error;
            ReleaseAll(true);
            return false;
        }
    }
    // The full-screen passes draw three vertices without any vertex buffer, but a core profile
    // still wants a vertex array bound; this one stays without attributes.
    glGenVertexArrays(1, &emptyVao);
    glGenVertexArrays(1, &overlayVao);
    glGenBuffers(1, &overlayBuffer);
    glBindVertexArray(overlayVao);
    glBindBuffer(GL_ARRAY_BUFFER, overlayBuffer);
    // One overlay vertex is 8 floats, 32 bytes: position at byte 0, texture coordinates at 8,
    // colour at 16. DrawOverlay writes its vertices in this order, so the two must change
    // together.
    const GLsizei stride = 8 * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(2 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(4 * sizeof(float)));
    glBindVertexArray(0);
    initialized = true;
    return true;
}

// Builds the 3D programs the first time a camera needs them. A valid scene program stands for the
// whole set, and a failure is remembered so that later frames neither compile nor log again.
bool GlRenderer::SceneReady() {
    if (sceneProgram.Valid()) return true;
    if (sceneFailed) return false;
    std::string error;
    if (!sceneProgram.Build(versionLine, glsl::kSceneVertex, glsl::kSceneFragment, error) ||
        !depthProgram.Build(versionLine, glsl::kDepthVertex, glsl::kDepthFragment, error)) {
        // The scene program may have built before the depth program failed; left valid, it would
        // make the next call report success.
        sceneProgram.Release(true);
        depthProgram.Release(true);
        sceneFailed = true;
        Log::Error("The 3D shaders do not compile (" + error + "): only the interface is drawn");
        return false;
    }
    MakeShadowMap();
    return true;
}

std::string GlRenderer::Describe() const {
    auto text = [](GLenum what) {
        const GLubyte* s = glGetString(what);
        // glGetString gives null on an error, for example without a current context, and a string
        // cannot be built from that.
        return s ? std::string(reinterpret_cast<const char*>(s)) : std::string("?");
    };
    return text(GL_VERSION) + " (" + text(GL_RENDERER) + ")";
}

// Asks GL whether it still knows the overlay program, which Initialize always builds; a context
// that has lost its objects answers no.
bool GlRenderer::ContextIntact() const { return initialized && glIsProgram(overlayProgram.Name()) == GL_TRUE; }

// The old names mean nothing any more, so they are forgotten without GL calls. Deleting them later
// could hit objects of a new context that happen to have the same numbers.
void GlRenderer::ContextLost() { ReleaseAll(false); }

// Brings the renderer back to its state before Initialize. With a live context the GL objects are
// deleted first; in both cases the names are zeroed, so a second call finds nothing to delete.
void GlRenderer::ReleaseAll(bool alive) {
    for (GlProgram* p : {&sceneProgram, &depthProgram, &copyProgram, &overlayProgram}) p->Release(alive);
    for (auto& [name, p] : effectPrograms) p->Release(alive);
    effectPrograms.clear();
    if (alive) {
        for (auto& [id, m] : meshes) {
            glDeleteVertexArrays(1, &m.vao);
            glDeleteBuffers(1, &m.vertexBuffer);
            glDeleteBuffers(1, &m.indexBuffer);
        }
        for (auto& [id, t] : textures) glDeleteTextures(1, &t.name);
        for (RenderTarget* t : {&scene, &ping, &pong}) {
            if (t->framebuffer) glDeleteFramebuffers(1, &t->framebuffer);
            if (t->color) glDeleteTextures(1, &t->color);
            if (t->depth) glDeleteRenderbuffers(1, &t->depth);
        }
        if (shadowFramebuffer) glDeleteFramebuffers(1, &shadowFramebuffer);
        if (shadowDepth) glDeleteTextures(1, &shadowDepth);
        if (emptyVao) glDeleteVertexArrays(1, &emptyVao);
        if (overlayVao) glDeleteVertexArrays(1, &overlayVao);
        if (overlayBuffer) glDeleteBuffers(1, &overlayBuffer);
    }
    meshes.clear();
    textures.clear();
    scene = ping = pong = RenderTarget{};
    shadowFramebuffer = shadowDepth = emptyVao = overlayVao = overlayBuffer = 0;
    initialized = false;
    // A new context gets a fresh try at the 3D shaders, even if they failed in the old one.
    sceneFailed = false;
    frameFinished = false;
}

// ---------------------------------------------------------------- resources

void GlRenderer::MakeTarget(RenderTarget& target, bool withDepth) {
    // A target is remade only when the frame size changes, so calling this for each pass costs
    // nothing in a steady window.
    if (target.framebuffer && target.width == frameWidth && target.height == frameHeight) return;
    if (target.framebuffer) glDeleteFramebuffers(1, &target.framebuffer);
    if (target.color) glDeleteTextures(1, &target.color);
    if (target.depth) glDeleteRenderbuffers(1, &target.depth);
    target = RenderTarget{};
    target.width = frameWidth;
    target.height = frameHeight;
    glGenTextures(1, &target.color);
    glBindTexture(GL_TEXTURE_2D, target.color);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, frameWidth, frameHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // GL's default minifying filter expects mipmaps; without this setting the single-level texture
    // would count as incomplete and could not be sampled.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glGenFramebuffers(1, &target.framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target.color, 0);
    // Only the scene picture needs depth; the effect targets are drawn with the depth test off.
    if (withDepth) {
        glGenRenderbuffers(1, &target.depth);
        glBindRenderbuffer(GL_RENDERBUFFER, target.depth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, frameWidth, frameHeight);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, target.depth);
    }
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        WarnOnce("target", "The off-screen picture cannot be made; the frame may stay black");
    // Leaves the screen bound, so callers must bind the framebuffer they want after this call, not
    // before it.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void GlRenderer::MakeShadowMap() {
    glGenTextures(1, &shadowDepth);
    glBindTexture(GL_TEXTURE_2D, shadowDepth);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, kShadowMapSize, kShadowMapSize, 0, GL_DEPTH_COMPONENT,
                 GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // A lookup compares instead of returning depth: it passes where the reference is at most the
    // stored value. Linear filtering then blends the results of neighbouring comparisons, and
    // OpenGL ES allows linear filtering on a depth texture only in this mode.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &shadowFramebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowDepth, 0);
    // There is no colour attachment, so drawing and reading colour are both switched off; some
    // desktop contexts would otherwise call the framebuffer incomplete.
    GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        WarnOnce("shadow", "The shadow map cannot be made; the lamp casts no shadows");
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void GlRenderer::EnsureTargets() { MakeTarget(scene, true); }

// The first call for an id inserts an empty record and uploads the mesh; later calls only renew
// its frame stamp. The contents are not compared again, so the upload stands until Sweep or
// ReleaseAll drops it.
const GlRenderer::GpuMesh& GlRenderer::MeshFor(const Mesh& mesh) {
    GpuMesh& gpu = meshes[mesh.Id()];
    gpu.lastUsed = frameNumber;
    if (gpu.vao) return gpu;
    glGenVertexArrays(1, &gpu.vao);
    glGenBuffers(1, &gpu.vertexBuffer);
    glGenBuffers(1, &gpu.indexBuffer);
    // The vertex array must be bound before the buffers: it records the index buffer and the
    // attribute layout, so a draw later needs only this one bind.
    glBindVertexArray(gpu.vao);
    glBindBuffer(GL_ARRAY_BUFFER, gpu.vertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.Vertices().size() * sizeof(Vertex)),
                 mesh.Vertices().data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.indexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.Indices().size() * sizeof(uint32_t)),
                 mesh.Indices().data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, uv)));
    glBindVertexArray(0);
    gpu.indexCount = static_cast<int>(mesh.Indices().size());
    return gpu;
}

// Gives the GL name of a texture, uploading its pixels when they are new or their version has
// changed. A null texture is replaced by the white one, so callers can pass an optional texture as
// it is.
unsigned int GlRenderer::TextureFor(const TexturePtr& texture, bool mipmaps) {
    const TexturePtr& source = texture ? texture : Texture::White();
    GpuTexture& gpu = textures[source->Id()];
    gpu.lastUsed = frameNumber;
    const bool linear = source->FilterMode() == Texture::Filter::Linear;
    const bool fresh = gpu.name && gpu.version == source->Version();
    // Current pixels are enough unless mipmaps are wanted and absent. A linear texture first used
    // by the overlay has none; when a material then asks for it, the upload is skipped and only
    // the mipmaps are added.
    if (fresh && (gpu.mipmapped || !mipmaps || !linear)) return gpu.name;
    if (!gpu.name) glGenTextures(1, &gpu.name);
    glBindTexture(GL_TEXTURE_2D, gpu.name);
    if (!fresh) {
        gpu.version = source->Version();
        // Smaller levels made from the old pixels no longer fit; they count as absent until they
        // are generated again below.
        gpu.mipmapped = false;
        const Bitmap& pixels = source->Pixels();
        if (pixels.Empty()) {
            // An image without pixels becomes a single white texel, so what is drawn with it shows
            // its plain colour.
            const uint8_t white[4] = {255, 255, 255, 255};
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
        } else {
            std::vector<uint8_t> rows = BottomRowsFirst(pixels);
            glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, pixels.width, pixels.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                         rows.data());
        }
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, linear ? GL_LINEAR : GL_NEAREST);
        GLint wrap = source->WrapMode() == Texture::Wrap::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    }
    if (linear && mipmaps) {
        glGenerateMipmap(GL_TEXTURE_2D);
        gpu.mipmapped = true;
    }
    // The mipmap filter may be chosen only when the levels exist, hence the test of the record and
    // not of the request.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                    !linear ? GL_NEAREST : gpu.mipmapped ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
    return gpu.name;
}

// Drops GPU copies by age. EndFrame calls this on every 60th frame, so a mesh last used in frame
// 1000 is too old from frame 1601 and goes at 1620. If it is needed again, MeshFor uploads it
// afresh.
void GlRenderer::Sweep() {
    for (auto it = meshes.begin(); it != meshes.end();) {
        if (frameNumber - it->second.lastUsed <= kUnusedFramesBeforeRelease) { ++it; continue; }
        glDeleteVertexArrays(1, &it->second.vao);
        glDeleteBuffers(1, &it->second.vertexBuffer);
        glDeleteBuffers(1, &it->second.indexBuffer);
        it = meshes.erase(it);
    }
    for (auto it = textures.begin(); it != textures.end();) {
        if (frameNumber - it->second.lastUsed <= kUnusedFramesBeforeRelease) { ++it; continue; }
        glDeleteTextures(1, &it->second.name);
        it = textures.erase(it);
    }
}

void GlRenderer::WarnOnce(const std::string& key, const std::string& text) {
    // The insert succeeds only for a new key. Keys name the cause, such as a shader, so a second
    // material with the same unknown shader adds no line to the log.
    if (warned.insert(key).second) Log::Warn(text);
}

// ---------------------------------------------------------------- the frame

void GlRenderer::BeginFrame(int width, int height) {
    // A minimised window can report a size of 0, which would divide by zero in the aspect ratio
    // and ask for empty textures; 1 is the least used.
    frameWidth = std::max(width, 1);
    frameHeight = std::max(height, 1);
    // This count is the clock for the lastUsed stamps that Sweep compares.
    ++frameNumber;
    stats = FrameStats{};
    frameFinished = false;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, frameWidth, frameHeight);
    // glClear obeys the scissor rectangle, so a test left on would clear only part of the screen.
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void GlRenderer::DrawScene(World& world, Camera* camera) {
    if (!initialized || !camera || !SceneReady()) return;  // the screen stays black
    // The lists, lights and shadow data in view are rebuilt here, and all later steps of the scene
    // read them; nothing may use them for this frame before this call.
    view.Build(world, *camera, static_cast<float>(frameWidth) / static_cast<float>(frameHeight));
    stats.lights = static_cast<int>(view.lights.size());
    EnsureTargets();
    // The shadow map comes first because the scene shader samples it. Drawing it changes the
    // framebuffer and the viewport, which is why both are set again below.
    if (view.shadow.enabled && shadowFramebuffer) DrawShadowMap();

    glBindFramebuffer(GL_FRAMEBUFFER, scene.framebuffer);
    glViewport(0, 0, frameWidth, frameHeight);
    glm::vec3 background = view.lighting.fogColor;
    glClearColor(background.r, background.g, background.b, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    DrawOpaqueAndTransparent();
    RunEffects();
}

void GlRenderer::DrawShadowMap() {
    stats.shadowMap = true;
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer);
    glViewport(0, 0, kShadowMapSize, kShadowMapSize);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    glDisable(GL_CULL_FACE);  // one-sided quads and planes cast shadows too
    // Pushes the stored depth a little away from the light, so that a surface does not shadow
    // itself through rounding.
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(2.0f, 4.0f);
    glUseProgram(depthProgram.Name());
    SetMat4(depthProgram, "uLightViewProjection", view.shadow.viewProjection);
    // Depth alone does not care about order or material, so casters sharing a mesh (the
    // level's boxes) go in instanced calls.
    std::vector<const DrawItem*> byMesh;
    // Sorting pointers leaves the view's own list in order and avoids moving whole items; they
    // stay valid because view is not rebuilt during this pass.
    byMesh.reserve(view.shadow.casters.size());
    for (const DrawItem& item : view.shadow.casters) byMesh.push_back(&item);
    std::stable_sort(byMesh.begin(), byMesh.end(),
                     [](const DrawItem* a, const DrawItem* b) { return a->mesh->Id() < b->mesh->Id(); });
    // The location of the first array element; one upload from there fills as many matrices as the
    // batch holds.
    const GLint models = depthProgram.Uniform("uModel[0]");
    std::vector<glm::mat4> batch;
    // Each round takes the longest run of one mesh, up to the batch limit. If that limit were 32,
    // 70 equal boxes would go out as 32, 32 and 6. The first item always matches its own mesh, so
    // a round moves forward by at least one.
    for (size_t start = 0; start < byMesh.size();) {
        const Mesh* mesh = byMesh[start]->mesh;
        batch.clear();
        size_t end = start;
        for (; end < byMesh.size() && byMesh[end]->mesh == mesh && batch.size() < glsl::kShadowBatch; ++end)
            batch.push_back(byMesh[end]->model);
        const GpuMesh& gpu = MeshFor(*mesh);
        const auto count = static_cast<GLsizei>(batch.size());
        glUniformMatrix4fv(models, count, GL_FALSE, glm::value_ptr(batch[0]));
        glBindVertexArray(gpu.vao);
        glDrawElementsInstanced(GL_TRIANGLES, gpu.indexCount, GL_UNSIGNED_INT, nullptr, count);
        ++stats.drawCalls;
        ++stats.shadowDrawCalls;
        start = end;
    }
    // Left on, the offset would shift the depth of the scene's triangles as well.
    glDisable(GL_POLYGON_OFFSET_FILL);
    glBindVertexArray(0);
}

// glUniform calls act on the program in use, so the scene program must be made current before
// this, as BeginSceneObjects does.
void GlRenderer::SetFrameUniforms() {
    GlProgram& p = sceneProgram;
    SetMat4(p, "uViewProjection", view.viewProjection);
    SetVec3(p, "uCameraPosition", view.cameraPosition);
    SetVec3(p, "uCameraForward", view.cameraForward);
    SetFloat(p, "uFarClip", view.farClip);
    SetVec3(p, "uAmbient", ToLinear(view.lighting.ambientColor));
    SetVec3(p, "uFogColor", ToLinear(view.lighting.fogColor));
    SetFloat(p, "uFogDensity", std::max(view.lighting.fogDensity, 0.0f));
    SetFloat(p, "uVignette", std::clamp(view.lighting.vignette, 0.0f, 1.0f));
    SetVec2(p, "uViewport", glm::vec2(frameWidth, frameHeight));

    glm::vec4 positions[glsl::kMaxLights], directions[glsl::kMaxLights], colors[glsl::kMaxLights],
        cones[glsl::kMaxLights];
    // The shader's arrays have a fixed size; lights beyond it are left out, in the order the view
    // lists them.
    int count = std::min(static_cast<int>(view.lights.size()), glsl::kMaxLights);
    for (int i = 0; i < count; ++i) {
        const LightItem& l = view.lights[static_cast<size_t>(i)];
        // Spare fourth components carry single values: the type code here, the range with the
        // direction. A spot light therefore has 2 in its position's w.
        positions[i] = glm::vec4(l.position, LightTypeCode(l.type));
        directions[i] = glm::vec4(l.direction, l.range);
        colors[i] = glm::vec4(l.radiance, 1);
        cones[i] = glm::vec4(l.cosOuter, l.cosInner, l.castsShadow && view.shadow.enabled ? 1.0f : 0.0f, 0);
    }
    SetInt(p, "uLightCount", count);
    // Without lights the arrays above hold no values, and the count of 0 already tells the shader
    // so.
    if (count > 0) {
        glUniform4fv(p.Uniform("uLightPosition"), count, glm::value_ptr(positions[0]));
        glUniform4fv(p.Uniform("uLightDirection"), count, glm::value_ptr(directions[0]));
        glUniform4fv(p.Uniform("uLightColor"), count, glm::value_ptr(colors[0]));
        glUniform4fv(p.Uniform("uLightCone"), count, glm::value_ptr(cones[0]));
    }
    // 0 is no shadow, 1 hard and 2 soft; an enabled shadow with a mode other than Soft counts as
    // hard.
    int shadowMode = !view.shadow.enabled ? 0 : (view.shadow.mode == LightShadows::Soft ? 2 : 1);
    SetInt(p, "uShadowMode", shadowMode);
    // Read from the right: a world position goes into the light's clip space first, then into the
    // 0..1 range of the shadow texture.
    SetMat4(p, "uShadowMatrix", ShadowBias() * view.shadow.viewProjection);
    SetVec2(p, "uShadowTexel", glm::vec2(1.0f / kShadowMapSize));
    SetFloat(p, "uShadowBias", kShadowBias);
    SetInt(p, "uTexture", kMaterialUnit);
    SetInt(p, "uNormalMap", kNormalMapUnit);
    SetInt(p, "uShadowMap", kShadowUnit);
    // Bound on every call, not once, because an effect between opaque and see-through objects uses
    // the same unit for its own texture.
    BindFrameTexture(kShadowUnit, shadowDepth);
}

// Draws one object with the scene program. The state and frame uniforms must already be set by
// BeginSceneObjects; what differs between objects is set here each time, since uniforms keep the
// last object's values.
void GlRenderer::DrawItemWith(const DrawItem& item) {
    const Material& m = *item.material;
    GlProgram& p = sceneProgram;
    bool unlit = m.shader == "Unlit";
    if (!unlit && m.shader != Material::kStandardShader)
        WarnOnce("shader:" + m.shader, "Material \"" + m.name + "\": unknown shader \"" + m.shader + "\", drawn as Standard");
    SetMat4(p, "uModel", item.model);
    // Keeps normals at right angles to their surface under uneven scale: with a scale of (2, 1, 1)
    // a normal's x is halved, not doubled.
    SetMat3(p, "uNormalMatrix", glm::transpose(glm::inverse(glm::mat3(item.model))));
    SetVec2(p, "uTiling", m.tiling);
    // The length of each matrix column is the scale along that axis. Lengths are positive, so a
    // mirrored scale of -2 also reads as 2.
    const glm::vec3 scale(glm::length(glm::vec3(item.model[0])), glm::length(glm::vec3(item.model[1])),
                          glm::length(glm::vec3(item.model[2])));
    SetVec3(p, "uObjectScale", scale);
    // Dividing the columns by their lengths leaves the directions alone: a column (0, 0, 2)
    // becomes (0, 0, 1). The small lower limit avoids a division by zero for an object flattened
    // to nothing along an axis.
    SetMat3(p, "uModelAxes", glm::mat3(glm::vec3(item.model[0]) / std::max(scale.x, 1e-6f),
                                       glm::vec3(item.model[1]) / std::max(scale.y, 1e-6f),
                                       glm::vec3(item.model[2]) / std::max(scale.z, 1e-6f)));
    SetVec2(p, "uTileSize", m.tileSize);
    SetFloat(p, "uRoughness", m.roughness);
    SetInt(p, "uHasNormalMap", m.normalMap ? 1 : 0);
    if (m.normalMap) BindFrameTexture(kNormalMapUnit, TextureFor(m.normalMap));
    // Only the colour is converted to linear; alpha is a blend weight and goes through unchanged.
    SetVec4(p, "uColor", glm::vec4(ToLinear(glm::vec3(m.color)), m.color.a));
    SetVec3(p, "uEmission", ToLinear(m.Emission()));
    SetInt(p, "uUnlit", unlit ? 1 : 0);
    BindFrameTexture(kMaterialUnit, TextureFor(m.texture));
    const GpuMesh& gpu = MeshFor(*item.mesh);
    glBindVertexArray(gpu.vao);
    glDrawElements(GL_TRIANGLES, gpu.indexCount, GL_UNSIGNED_INT, nullptr);
    ++stats.drawCalls;
    stats.triangles += gpu.indexCount / 3;
}

void GlRenderer::DrawOpaqueAndTransparent() {
    BeginSceneObjects();
    for (const DrawItem& item : view.opaque) DrawItemWith(item);
    // Effects between the two groups switch the program, the framebuffer and the depth test, so
    // the scene state is set up again, but only if a pass was drawn.
    if (RunOpaqueEffects()) BeginSceneObjects();
    if (!view.transparent.empty()) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        // See-through objects are still hidden by the opaque ones, but write no depth, so one of
        // them cannot cut out another drawn after it.
        glDepthMask(GL_FALSE);
        for (const DrawItem& item : view.transparent) DrawItemWith(item);
        // Clearing depth obeys this mask too; left off, the next frame would keep this frame's
        // depth.
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    }
    glBindVertexArray(0);
}

// Sets the whole state for scene drawing, whatever ran before: the shadow pass turns culling off,
// and effects turn off the depth test as well.
void GlRenderer::BeginSceneObjects() {
    glBindFramebuffer(GL_FRAMEBUFFER, scene.framebuffer);
    glViewport(0, 0, frameWidth, frameHeight);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);  // see Mesh.h: corners run clockwise seen from the front
    glDisable(GL_BLEND);
    glUseProgram(sceneProgram.Name());
    SetFrameUniforms();
}

// Keeps the materials whose effect shader exists and compiles, in their order. An effect seen for
// the first time is built here, so its first frame pays for the compile.
std::vector<const Material*> GlRenderer::DrawablePasses(const std::vector<const Material*>& materials) {
    std::vector<const Material*> passes;
    for (const Material* m : materials)
        if (EffectProgram(m->shader)) passes.push_back(m);
    return passes;
}

bool GlRenderer::RunOpaqueEffects() {
    std::vector<const Material*> passes = DrawablePasses(view.opaqueEffects);
    if (passes.empty()) return false;
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glBindVertexArray(emptyVao);
    unsigned int source = scene.color;
    // A picture cannot be read while it is drawn into, so two targets take turns: scene to ping,
    // ping to pong, pong to ping. Each pass reads what the one before it wrote.
    for (size_t i = 0; i < passes.size(); ++i) {
        RenderTarget& next = (i % 2 == 0) ? ping : pong;
        MakeTarget(next, false);
        DrawEffect(*passes[i], source, next.framebuffer);
        source = next.color;
    }
    // The result goes back into the scene picture because the depth of the opaque objects is
    // attached there. With the depth test off the copy leaves that depth alone, and see-through
    // objects can still be tested against it.
    glBindFramebuffer(GL_FRAMEBUFFER, scene.framebuffer);
    // Gamma 1 here, because RunEffects applies the display gamma at the end and it must not be
    // applied twice.
    UseCopyProgram(1.0f);
    BindFrameTexture(kSourceUnit, source);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++stats.fullScreenPasses;
    glBindVertexArray(0);
    return true;
}

GlProgram* GlRenderer::EffectProgram(const std::string& name) {
    auto it = effectPrograms.find(name);
    // Programs that failed are kept as well, as invalid ones, so an unknown or broken effect is
    // not tried again in each frame.
    if (it != effectPrograms.end()) return it->second->Valid() ? it->second.get() : nullptr;
    auto program = std::make_unique<GlProgram>();
    const glsl::Effect* effect = glsl::FindEffect(name);
    std::string error;
    if (!effect) WarnOnce("effect:" + name, "Screen effect \"" + name + "\" is unknown: skipped");
    else if (!program->Build(versionLine, glsl::kFullScreenVertex, effect->fragment, error))
        WarnOnce("effect:" + name, "Screen effect \"" + name + "\" does not compile (" + error + "): skipped");
    // Taken before the pointer is moved into the table; the program itself stays at the same
    // address there.
    GlProgram* raw = program->Valid() ? program.get() : nullptr;
    effectPrograms.emplace(name, std::move(program));
    return raw;
}

bool GlRenderer::DrawEffect(const Material& material, unsigned int source, unsigned int targetFramebuffer) {
    GlProgram* p = EffectProgram(material.shader);
    if (!p) return false;
    glBindFramebuffer(GL_FRAMEBUFFER, targetFramebuffer);
    glUseProgram(p->Name());
    // Uniforms keep their values between draws, so the defaults go in first and the material's
    // floats over them. Without this a parameter left out by one material would keep another's
    // value. A float named "_Intensity" sets the uniform "u_Intensity".
    if (const glsl::Effect* effect = glsl::FindEffect(material.shader))
        for (const auto& [name, value] : effect->defaults) SetFloat(*p, std::string("u") + name, value);
    for (const auto& [name, value] : material.floats) SetFloat(*p, "u" + name, value);
    SetInt(*p, "uSource", kSourceUnit);
    SetInt(*p, "uTexture", kEffectTextureUnit);
    SetInt(*p, "uHasTexture", material.texture ? 1 : 0);
    SetVec2(*p, "uResolution", glm::vec2(frameWidth, frameHeight));
    SetFloat(*p, "uTime", static_cast<float>(Time::RealTime()));
    SetVec4(*p, "uColor", material.color);
    BindFrameTexture(kEffectTextureUnit, TextureFor(material.texture));
    // The source is bound last: TextureFor may have to upload, and then it binds its texture to
    // whichever unit is active, which could be this one.
    BindFrameTexture(kSourceUnit, source);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++stats.fullScreenPasses;
    return true;
}

// Only selects the program and its settings; the caller binds the target and the source picture
// and then draws.
void GlRenderer::UseCopyProgram(float gamma) {
    glUseProgram(copyProgram.Name());
    SetInt(copyProgram, "uSource", kSourceUnit);
    SetFloat(copyProgram, "uGamma", gamma);
}

void GlRenderer::RunEffects() {
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glViewport(0, 0, frameWidth, frameHeight);
    glBindVertexArray(emptyVao);
    // Only effects that can draw take part, so the last one that does lands on the screen,
    // unless the display gamma needs a copy of its own after them.
    std::vector<const Material*> passes = DrawablePasses(view.effects);
    // A gamma within 0.001 of 1 counts as 1, which saves a pass.
    const bool gammaPass = std::abs(view.gamma - 1.0f) > 1e-3f;
    unsigned int source = scene.color;
    for (size_t i = 0; i < passes.size(); ++i) {
        // Two effects without gamma go scene to ping, ping to screen. With gamma they go scene to
        // ping, ping to pong, and the copy below takes pong to the screen.
        bool last = i + 1 == passes.size() && !gammaPass;
        RenderTarget& next = (i % 2 == 0) ? ping : pong;
        if (!last) MakeTarget(next, false);
        DrawEffect(*passes[i], source, last ? 0 : next.framebuffer);
        // After a pass to the screen this may name a target that was never made, but then the copy
        // below does not run and nothing reads it.
        source = next.color;
    }
    // Without any effect the scene is still only in its off-screen picture, so a plain copy has to
    // bring it to the screen.
    if (passes.empty() || gammaPass) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        UseCopyProgram(view.gamma);
        BindFrameTexture(kSourceUnit, source);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        ++stats.fullScreenPasses;
    }
    glBindVertexArray(0);
}

void GlRenderer::DrawOverlay(const std::vector<OverlayQuad>& quads) {
    if (!initialized || quads.empty()) return;
    // Quads go straight to the screen, after the effects and the gamma, which therefore do not
    // change them; they are drawn even when there was no camera.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, frameWidth, frameHeight);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Alpha has its own factors so that an opaque screen stays opaque: a quad at 0.5 gives 0.5 + 1
    // * 0.5 = 1, where the colour factors would give 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(overlayProgram.Name());
    SetVec2(overlayProgram, "uViewport", glm::vec2(frameWidth, frameHeight));
    SetInt(overlayProgram, "uTexture", 0);
    glBindVertexArray(overlayVao);
    // The vertex array does not remember this binding, and glBufferData below writes to whichever
    // buffer is bound here.
    glBindBuffer(GL_ARRAY_BUFFER, overlayBuffer);

    std::vector<float> vertices;
    size_t start = 0;
    // Runs of quads with the same texture go in one draw, in order.
    while (start < quads.size()) {
        // Textures A, A, B, A make three draws. The last A is not joined to the first two, because
        // quads may overlap and later ones must land on top.
        const Texture* texture = quads[start].texture.get();
        size_t end = start;
        vertices.clear();
        for (; end < quads.size() && quads[end].texture.get() == texture; ++end) {
            const OverlayQuad& q = quads[end];
            // rect is a corner and a size, while uv is two opposite corners: a rect of (10, 20,
            // 100, 50) spans x 10 to 110 and y 20 to 70.
            float x0 = q.rect.x, y0 = q.rect.y, x1 = q.rect.x + q.rect.z, y1 = q.rect.y + q.rect.w;
            const float corners[6][4] = {{x0, y0, q.uv.x, q.uv.y}, {x1, y0, q.uv.z, q.uv.y}, {x1, y1, q.uv.z, q.uv.w},
                                         {x0, y0, q.uv.x, q.uv.y}, {x1, y1, q.uv.z, q.uv.w}, {x0, y1, q.uv.x, q.uv.w}};
            for (const auto& c : corners)
                vertices.insert(vertices.end(), {c[0], c[1], c[2], c[3], q.color.r, q.color.g, q.color.b, q.color.a});
        }
        // No mipmaps are asked for here. A quad without a texture gets the white one and so shows
        // its plain colour.
        BindFrameTexture(0, TextureFor(quads[start].texture, false));
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(float)), vertices.data(),
                     GL_STREAM_DRAW);
        // Eight floats make a vertex: two quads give 96 floats, so 12 vertices and four triangles.
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices.size() / 8));
        ++stats.drawCalls;
        ++stats.overlayDrawCalls;
        start = end;
    }
    glBindVertexArray(0);
    glDisable(GL_BLEND);
}

void GlRenderer::EndFrame() {
    if (!initialized) return;
    if (frameNumber % 60 == 0) Sweep();
    // From here until the next BeginFrame, ReadFrame may read the screen.
    frameFinished = true;
}

// ---------------------------------------------------------------- reading the frame

bool GlRenderer::ReadFrame(Bitmap& out) const {
    // Reads the window's back buffer, so it has to run before the buffers are swapped; after that
    // the contents are undefined.
    if (!initialized || !frameFinished) return false;
    std::vector<uint8_t> rows(static_cast<size_t>(frameWidth) * static_cast<size_t>(frameHeight) * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, frameWidth, frameHeight, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    out.width = frameWidth;
    out.height = frameHeight;
    // The size and the pixels must be in place first, since the flip below works out the row
    // length from them.
    out.rgba = std::move(rows);
    // GL's rows are bottom first; images are top first.
    out.rgba = BottomRowsFirst(out);
    // The window's alpha is not part of the picture; a stray value below 255 would make the saved
    // image see-through.
    for (size_t i = 3; i < out.rgba.size(); i += 4) out.rgba[i] = 255;
    return true;
}

bool GlRenderer::Screenshot(const std::string& path, std::string& error) {
    Bitmap frame;
    if (!ReadFrame(frame)) {
        // Both refusals of ReadFrame return false, so the renderer's own flag tells which of the
        // two it was.
        error = initialized ? "no finished frame yet, \"" + path + "\" not written"
                            : "no GL context, \"" + path + "\" not written";
        return false;
    }
    return ImageFile::WritePng(path, frame, error);
}

} // namespace locura
