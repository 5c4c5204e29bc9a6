// The GLSL of the GL renderer, written once for OpenGL ES 3.0 ("#version 300 es"); the same
// text compiles as desktop GLSL 3.30 when only a core 3.3 context is offered (the renderer
// puts the right version line in front). Full-screen effects are looked up by name.
#pragma once
#include <string_view>
#include <utility>
#include <vector>

namespace locura::glsl {

extern const char* const kSceneVertex;
extern const char* const kSceneFragment;
extern const char* const kDepthVertex;
extern const char* const kDepthFragment;
extern const char* const kFullScreenVertex;
extern const char* const kCopyFragment;
extern const char* const kOverlayVertex;
extern const char* const kOverlayFragment;

/// Most lights one pass of the scene shader takes (the strongest ones for the view are kept).
inline constexpr int kMaxLights = 8;
/// Most shadow casters of one mesh the depth pass draws in one call (its uModel array).
inline constexpr int kShadowBatch = 32;

/// A full-screen effect: its fragment shader and the values of its parameters when a material
/// does not set them. A parameter "_Name" is the uniform "u_Name".
struct Effect {
    const char* name;
    const char* fragment;
    std::vector<std::pair<const char*, float>> defaults;
};

/// "NoiseAndScratches", "EdgeDetection", "ScreenOverlay", "TapeLook"; nullptr for other names.
const Effect* FindEffect(std::string_view name);
const std::vector<Effect>& Effects();

} // namespace locura::glsl
