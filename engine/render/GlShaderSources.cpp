/*
 * Supplies the GLSL text for the lit scene, the shadow depth pass, the full-screen passes and the
 * interface, and a table of named effects. None of the strings carries a #version line, so one
 * ending in a newline must go in front before compiling. Vertex and fragment strings join by name:
 * an `in` that is read needs an `out` of the same name and type. kSceneFragment lights in linear
 * colour and encodes with power 1/2.2, so passes that read its picture work on encoded values.
 * kDepthVertex indexes 32 matrices by gl_InstanceID, which caps one draw at 32 casters.
 */
#include "engine/render/GlShaderSources.h"

namespace locura::glsl {

// ---------------------------------------------------------------- the lit scene

const char* const kSceneVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
uniform mat4 uViewProjection;
uniform mat4 uShadowMatrix;
uniform vec2 uTiling;
uniform vec3 uObjectScale;
out vec3 vWorldPosition;
out vec3 vNormal;
out vec2 vUv;
out vec3 vScaledPosition;
out vec3 vLocalNormal;
out vec4 vShadowPosition;
void main() {
    vec4 world = uModel * vec4(aPosition, 1.0);
    vWorldPosition = world.xyz;
    vNormal = uNormalMatrix * aNormal;
    vUv = aUv * uTiling;
    // The object's own space in metres: what world-sized tiling projects from.
    vScaledPosition = aPosition * uObjectScale;
    vLocalNormal = aNormal / max(uObjectScale, vec3(1e-6));
    vShadowPosition = uShadowMatrix * world;
    gl_Position = uViewProjection * world;
}
)";

// Lighting runs in linear colour; the result is encoded for the 8-bit target at the end, with
// a little dither so dark gradients do not band.
const char* const kSceneFragment = R"(
precision highp float;
precision highp int;
precision highp sampler2DShadow;
in vec3 vWorldPosition;
in vec3 vNormal;
in vec2 vUv;
in vec3 vScaledPosition;
in vec3 vLocalNormal;
in vec4 vShadowPosition;
uniform vec4 uColor;          // linear rgb, alpha
uniform vec3 uEmission;       // linear
uniform sampler2D uTexture;
uniform sampler2D uNormalMap;
uniform int uHasNormalMap;
uniform float uRoughness;
uniform vec2 uTileSize;       // metres per repeat; 0: the mesh's coordinates
uniform mat3 uModelAxes;      // the object's axes in the world, unit length
uniform int uUnlit;
uniform vec3 uCameraPosition;
uniform vec3 uCameraForward;
uniform float uFarClip;
uniform vec3 uAmbient;        // linear
uniform vec3 uFogColor;       // linear
uniform float uFogDensity;
uniform float uVignette;
uniform vec2 uViewport;
uniform int uLightCount;
uniform vec4 uLightPosition[8];   // xyz; w: 0 directional, 1 point, 2 spot
uniform vec4 uLightDirection[8];  // xyz: where the light points; w: range
uniform vec4 uLightColor[8];      // linear colour times intensity
uniform vec4 uLightCone[8];       // x: cos of the outer half angle, y: of the inner, z: shadowed
uniform sampler2DShadow uShadowMap;
uniform int uShadowMode;          // 0 none, 1 hard, 2 soft
uniform vec2 uShadowTexel;
uniform float uShadowBias;
layout(location = 0) out vec4 fragColor;

float Hash(vec2 p) {
    vec3 q = fract(vec3(p.xyx) * 0.1031);
    q += dot(q, q.yzx + 33.33);
    return fract((q.x + q.y) * q.z);
}

float ShadowFactor() {
    if (uShadowMode == 0 || vShadowPosition.w <= 0.0) return 1.0;
    vec3 c = vShadowPosition.xyz / vShadowPosition.w;
    if (c.x <= 0.0 || c.x >= 1.0 || c.y <= 0.0 || c.y >= 1.0 || c.z >= 1.0) return 1.0;
    float reference = c.z - uShadowBias;
    if (uShadowMode == 1) return texture(uShadowMap, vec3(c.xy, reference));
    float sum = 0.0;
    for (int y = -1; y <= 1; ++y)
        for (int x = -1; x <= 1; ++x)
            sum += texture(uShadowMap, vec3(c.xy + vec2(float(x), float(y)) * uShadowTexel, reference));
    return sum / 9.0;
}

// Falls to exactly zero at the range, steeply enough that a lamp leaves pools of light.
float RangeFalloff(float distance, float range) {
    float r = distance / max(range, 0.0001);
    float window = clamp(1.0 - r * r * r * r, 0.0, 1.0);
    return window * window / (1.0 + 25.0 * r * r);
}

// Texture coordinates and the surface directions they grow along (tangent, bitangent).
struct Surface {
    vec2 uv;
    vec3 tangent;
    vec3 bitangent;
};

// World-sized tiling: each face takes the two object axes across it, so a box scaled to a wall
// keeps its planks 15 cm wide.
Surface BoxMapped(vec3 n) {
    vec3 a = abs(vLocalNormal);
    vec3 side = sign(vLocalNormal + vec3(1e-6));
    vec3 p = vScaledPosition;
    Surface s;
    if (a.x >= a.y && a.x >= a.z) {
        s.uv = vec2(-p.z * side.x, p.y);
        s.tangent = uModelAxes * vec3(0.0, 0.0, -side.x);
        s.bitangent = uModelAxes[1];
    } else if (a.y >= a.z) {
        s.uv = vec2(p.x, -p.z * side.y);
        s.tangent = uModelAxes[0];
        s.bitangent = uModelAxes * vec3(0.0, 0.0, -side.y);
    } else {
        s.uv = vec2(p.x * side.z, p.y);
        s.tangent = uModelAxes * vec3(side.z, 0.0, 0.0);
        s.bitangent = uModelAxes[1];
    }
    s.uv /= uTileSize;
    return s;
}

// The mesh's own coordinates: directions from how they change across the pixel.
Surface MeshMapped(vec3 n) {
    Surface s;
    s.uv = vUv;
    vec3 dp1 = dFdx(vWorldPosition);
    vec3 dp2 = dFdy(vWorldPosition);
    vec2 duv1 = dFdx(vUv);
    vec2 duv2 = dFdy(vUv);
    vec3 dp2perp = cross(dp2, n);
    vec3 dp1perp = cross(n, dp1);
    s.tangent = dp2perp * duv1.x + dp1perp * duv2.x;
    s.bitangent = dp2perp * duv1.y + dp1perp * duv2.y;
    return s;
}

vec3 MappedNormal(Surface s, vec3 n) {
    if (uHasNormalMap == 0) return n;
    vec3 t = s.tangent - n * dot(n, s.tangent);
    vec3 b = s.bitangent - n * dot(n, s.bitangent);
    float lt = length(t), lb = length(b);
    if (lt < 1e-8 || lb < 1e-8) return n;
    vec3 m = texture(uNormalMap, s.uv).xyz * 2.0 - 1.0;
    return normalize(m.x * t / lt + m.y * b / lb + m.z * n);
}

vec3 Lighting(vec3 albedo, vec3 n, vec3 toEye) {
    vec3 diffuse = uAmbient;
    vec3 specular = vec3(0.0);
    float smoothness = 1.0 - clamp(uRoughness, 0.0, 1.0);
    float shininess = 4.0 + 60.0 * smoothness * smoothness;
    float gloss = 0.5 * smoothness * smoothness;
    for (int i = 0; i < 8; ++i) {
        if (i >= uLightCount) break;
        vec4 position = uLightPosition[i];
        vec4 direction = uLightDirection[i];
        vec3 toLight;
        float attenuation = 1.0;
        if (position.w < 0.5) {
            toLight = -direction.xyz;
        } else {
            vec3 offset = position.xyz - vWorldPosition;
            float distance = length(offset);
            toLight = offset / max(distance, 0.0001);
            attenuation = RangeFalloff(distance, direction.w);
            if (position.w > 1.5) {
                float cosAngle = dot(-toLight, direction.xyz);
                vec4 cone = uLightCone[i];
                float edge = smoothstep(cone.x, cone.y, cosAngle);
                // A torch is hottest in the middle of its beam.
                float core = smoothstep(cone.x, 1.0, cosAngle);
                attenuation *= edge * (0.55 + 0.45 * core);
            }
        }
        // The shadow map is read only where the lamp reaches: most of a dark frame is not lit.
        if (uLightCone[i].z > 0.5 && attenuation > 0.0) attenuation *= ShadowFactor();
        float nDotL = max(dot(n, toLight), 0.0);
        vec3 radiance = uLightColor[i].rgb * attenuation;
        diffuse += radiance * nDotL;
        vec3 halfway = normalize(toLight + toEye);
        specular += radiance * nDotL * pow(max(dot(n, halfway), 0.0), shininess) * gloss;
    }
    return albedo * diffuse + specular;
}

void main() {
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    // WebGL refuses ?: between structures.
    Surface surface;
    if (uTileSize.x > 0.0) surface = BoxMapped(n);
    else surface = MeshMapped(n);
    vec4 texel = texture(uTexture, surface.uv);
    vec3 albedo = uColor.rgb * pow(texel.rgb, vec3(2.2));
    float alpha = uColor.a * texel.a;
    vec3 toEyeVector = uCameraPosition - vWorldPosition;
    float eyeDistance = length(toEyeVector);
    n = MappedNormal(surface, n);
    vec3 color = uUnlit == 1 ? albedo : Lighting(albedo, n, toEyeVector / max(eyeDistance, 0.0001));
    color += uEmission;
    float fog = exp(-(uFogDensity * eyeDistance) * (uFogDensity * eyeDistance));
    // The last fifth before the far plane sinks into the fog, so the cut is a horizon of darkness.
    float depth = dot(vWorldPosition - uCameraPosition, uCameraForward);
    fog *= 1.0 - smoothstep(uFarClip * 0.8, uFarClip, depth);
    color = mix(uFogColor, color, fog);
    vec2 centred = gl_FragCoord.xy / uViewport - 0.5;
    color *= mix(1.0, smoothstep(0.85, 0.15, length(centred)), uVignette);
    vec3 encoded = pow(max(color, vec3(0.0)), vec3(1.0 / 2.2));
    encoded += (Hash(gl_FragCoord.xy) - 0.5) / 255.0;
    fragColor = vec4(encoded, alpha);
}
)";

// ---------------------------------------------------------------- shadow depth

const char* const kDepthVertex = R"(
layout(location = 0) in vec3 aPosition;
uniform mat4 uModel[32];  // one per instance: the casters that share this mesh
uniform mat4 uLightViewProjection;
void main() {
    gl_Position = uLightViewProjection * (uModel[gl_InstanceID] * vec4(aPosition, 1.0));
}
)";

// The body is empty because depth needs no shader output: the rasteriser takes it from the
// gl_Position that kDepthVertex computed and writes it to the depth attachment. ShadowFactor() in
// kSceneFragment later compares against those depths. No texture is sampled and nothing is
// discarded, so a caster blocks light with its whole triangles, even where its texture is
// see-through. Cut-out shadows would need texture coordinates passed on from kDepthVertex, which
// has no outputs now; reading an `in` here without a matching `out` there fails at link time.
const char* const kDepthFragment = R"(
precision mediump float;
void main() {}
)";

// ---------------------------------------------------------------- full-screen passes

// One triangle that covers the screen, made from the vertex number alone.
const char* const kFullScreenVertex = R"(
out vec2 vUv;
void main() {
    vec2 corner = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    vUv = corner;
    gl_Position = vec4(corner * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char* const kCopyFragment = R"(
precision highp float;
in vec2 vUv;
uniform sampler2D uSource;
uniform float uGamma;
layout(location = 0) out vec4 fragColor;
void main() {
    vec3 c = max(texture(uSource, vUv).rgb, vec3(0.0));
    fragColor = vec4(pow(c, vec3(1.0 / uGamma)), 1.0);
}
)";

// Every effect reads the frame so far as uSource; uResolution is its size in pixels, uTime
// real seconds, uColor and uTexture the material's colour and texture.
#define LOCURA_EFFECT_HEADER                                                                   \
    "precision highp float;\n"                                                                 \
    "in vec2 vUv;\n"                                                                           \
    "uniform sampler2D uSource;\n"                                                             \
    "uniform sampler2D uTexture;\n"                                                            \
    "uniform int uHasTexture;\n"                                                               \
    "uniform vec2 uResolution;\n"                                                              \
    "uniform float uTime;\n"                                                                   \
    "uniform vec4 uColor;\n"                                                                   \
    "layout(location = 0) out vec4 fragColor;\n"                                               \
    "float Hash(vec2 p) {\n"                                                                   \
    "    vec3 q = fract(vec3(p.xyx) * 0.1031);\n"                                              \
    "    q += dot(q, q.yzx + 33.33);\n"                                                        \
    "    return fract((q.x + q.y) * q.z);\n"                                                   \
    "}\n"                                                                                      \
    "float Luma(vec3 c) { return dot(c, vec3(0.299, 0.587, 0.114)); }\n"

// Film grain over the whole picture (finer or coarser by _GrainSize, in pixels) and a few
// vertical scratches that jump to new places _ScratchFps times a second.
const char* const kNoiseAndScratches = LOCURA_EFFECT_HEADER R"(
uniform float u_GrainIntensity;
uniform float u_GrainSize;
uniform float u_ScratchIntensity;
uniform float u_ScratchFps;
uniform float u_Monochrome;
void main() {
    vec3 c = texture(uSource, vUv).rgb;
    vec2 cell = floor(gl_FragCoord.xy / max(u_GrainSize, 0.5));
    float grainFrame = floor(uTime * 24.0);
    float g = Hash(cell + grainFrame * 17.13) - 0.5;
    vec3 grain = vec3(g);
    if (u_Monochrome < 0.5)
        grain = vec3(g, Hash(cell + grainFrame * 3.1 + 1.7) - 0.5, Hash(cell + grainFrame * 5.7 + 2.9) - 0.5);
    c += grain * u_GrainIntensity * (0.6 - 0.4 * Luma(c));

    float frame = floor(uTime * max(u_ScratchFps, 0.0));
    float scratch = 0.0;
    for (int i = 0; i < 5; ++i) {
        float fi = float(i);
        float present = step(0.5, Hash(vec2(frame, fi * 7.1 + 0.3)));
        float x = Hash(vec2(frame * 1.37, fi + 0.5));
        float bend = 0.004 * sin(vUv.y * 9.0 + frame + fi);
        float halfWidth = (0.5 + 1.5 * Hash(vec2(fi, frame + 0.7))) / uResolution.x;
        float line = present * (1.0 - smoothstep(0.0, halfWidth, abs(vUv.x - x - bend)));
        float broken = step(0.35, Hash(vec2(floor(vUv.y * 6.0 + fi * 3.0), frame + fi)));
        scratch = max(scratch, line * broken);
    }
    c = mix(c, vec3(0.85, 0.82, 0.75), clamp(scratch * u_ScratchIntensity, 0.0, 1.0));
    fragColor = vec4(c, 1.0);
}
)";

// Sobel on brightness: dark outlines where the picture changes, over the picture or, with
// _EdgesOnly at 1, over the material's colour alone.
const char* const kEdgeDetection = LOCURA_EFFECT_HEADER R"(
uniform float u_SampleDistance;
uniform float u_Sensitivity;
uniform float u_EdgeExponent;
uniform float u_EdgesOnly;
float At(float x, float y) {
    vec2 offset = vec2(x, y) * max(u_SampleDistance, 0.0) / uResolution;
    return Luma(texture(uSource, vUv + offset).rgb);
}
void main() {
    float gx = -At(-1.0, -1.0) - 2.0 * At(-1.0, 0.0) - At(-1.0, 1.0) + At(1.0, -1.0) + 2.0 * At(1.0, 0.0) + At(1.0, 1.0);
    float gy = -At(-1.0, -1.0) - 2.0 * At(0.0, -1.0) - At(1.0, -1.0) + At(-1.0, 1.0) + 2.0 * At(0.0, 1.0) + At(1.0, 1.0);
    float edge = clamp(pow(clamp(sqrt(gx * gx + gy * gy) * u_Sensitivity, 0.0, 1.0), max(u_EdgeExponent, 0.01)), 0.0, 1.0);
    vec3 base = mix(texture(uSource, vUv).rgb, uColor.rgb, clamp(u_EdgesOnly, 0.0, 1.0));
    fragColor = vec4(base * (1.0 - edge), 1.0);
}
)";

// The material's texture (or its colour alone) over the picture by _Intensity, blended by
// _BlendMode: 0 additive, 1 screen, 2 multiply, 3 overlay, 4 alpha blend.
const char* const kScreenOverlay = LOCURA_EFFECT_HEADER R"(
uniform float u_Intensity;
uniform float u_BlendMode;
void main() {
    vec3 src = texture(uSource, vUv).rgb;
    vec4 over = uColor;
    if (uHasTexture == 1) over *= texture(uTexture, vUv);
    float k = max(u_Intensity, 0.0);
    float amount = clamp(k, 0.0, 1.0);
    int mode = int(u_BlendMode + 0.5);
    vec3 result;
    if (mode == 0) {
        result = src + over.rgb * k;
    } else if (mode == 1) {
        result = 1.0 - (1.0 - src) * (1.0 - clamp(over.rgb * k, 0.0, 1.0));
    } else if (mode == 2) {
        result = mix(src, src * over.rgb, amount);
    } else if (mode == 3) {
        vec3 low = 2.0 * src * over.rgb;
        vec3 high = 1.0 - 2.0 * (1.0 - src) * (1.0 - over.rgb);
        result = mix(src, mix(low, high, step(0.5, src)), amount);
    } else {
        result = mix(src, over.rgb, clamp(over.a * k, 0.0, 1.0));
    }
    fragColor = vec4(result, 1.0);
}
)";

// An old video tape: lines that wobble sideways, a faint tracking wobble rolling down, colour
// that bleeds to the sides, washed-out tint, scan lines and snow. The snow is even over the
// picture: concentrated in the rolling band it read as a stripe of grain across every level.
const char* const kTapeLook = LOCURA_EFFECT_HEADER R"(
uniform float u_ScanLines;
uniform float u_Bleed;
uniform float u_Noise;
uniform float u_Jitter;
uniform float u_Desaturate;
void main() {
    vec2 uv = vUv;
    float row = floor(uv.y * uResolution.y / 2.0);
    float frame = floor(uTime * 30.0);
    float band = 1.0 - smoothstep(0.0, 0.02, abs(fract(uv.y - uTime * 0.06) - 0.5));
    uv.x += (Hash(vec2(row, frame)) - 0.5) * u_Jitter / uResolution.x;
    uv.x += band * 0.0015 * u_Jitter * (Hash(vec2(row, frame + 9.0)) - 0.5);
    float bleed = u_Bleed / uResolution.x;
    vec3 c;
    c.r = texture(uSource, uv + vec2(bleed, 0.0)).r;
    c.g = texture(uSource, uv).g;
    c.b = texture(uSource, uv - vec2(bleed, 0.0)).b;
    // Tape keeps little colour detail: blur the colour, not the brightness.
    vec3 wide = (texture(uSource, uv + vec2(3.0 * bleed, 0.0)).rgb + texture(uSource, uv - vec2(3.0 * bleed, 0.0)).rgb) * 0.5;
    c = Luma(c) + (mix(c, wide, 0.5) - Luma(mix(c, wide, 0.5)));
    c = mix(c, vec3(Luma(c)), clamp(u_Desaturate, 0.0, 1.0)) * uColor.rgb;
    c *= 1.0 - clamp(u_ScanLines, 0.0, 1.0) * (0.5 + 0.5 * cos(gl_FragCoord.y * 3.14159265));
    float snow = Hash(gl_FragCoord.xy + vec2(frame * 7.0, frame * 3.0)) - 0.5;
    c += snow * u_Noise * (0.6 - 0.4 * Luma(c));
    fragColor = vec4(c, 1.0);
}
)";

#undef LOCURA_EFFECT_HEADER

// ---------------------------------------------------------------- interface overlay

const char* const kOverlayVertex = R"(
layout(location = 0) in vec2 aPosition;   // pixels, origin at the bottom left
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uViewport;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = vec4(aPosition / uViewport * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Multiplies all four channels, so a white opaque texel gives the plain vertex colour, and a texel
// alpha of 0.5 under a vertex alpha of 0.5 gives 0.25. The shader does not read the picture below,
// so that alpha shows only through the GL blend state, and rgb is not multiplied by alpha here,
// which the blend factors have to allow for. Colours are used as stored, with no 2.2 decoding or
// encoding as in the scene shader. kOverlayVertex places the quads from pixels: in an 800 by 600
// viewport, (400, 300) becomes clip position (0, 0), and a zero uViewport would divide by zero.
const char* const kOverlayFragment = R"(
precision mediump float;
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
layout(location = 0) out vec4 fragColor;
void main() {
    fragColor = texture(uTexture, vUv) * vColor;
}
)";

// The table is a local static, built once on the first call and shared by every later one; the
// language makes that first call safe to race from several threads. Being built on demand, it can
// also be asked for while another file's globals are still being set up, which a namespace-level
// vector could not promise. The sources it points to are string literals, so they exist for the
// whole run and need no freeing. A new effect needs its source above and a row here, or
// FindEffect() will not know it.
const std::vector<Effect>& Effects() {
    // Each row holds a name, a fragment source and the parameters with their defaults. A
    // parameter's key is its uniform's name without the leading u: "_GrainSize" belongs to
    // u_GrainSize, so rename both together, because a uniform that is never set reads 0. Switches
    // and modes are floats too: _Monochrome is compared with 0.5, and _BlendMode 3 becomes int(3.0
    // + 0.5) = 3, the overlay branch, where a 0.5 grey layer leaves the picture unchanged. With
    // _Sensitivity 3 and _EdgeExponent 1, a brightness step of 0.05 across a straight vertical
    // edge gives gx = 4 * 0.05 = 0.2, edge 0.6, and 40% of the colour remains.
    static const std::vector<Effect> effects = {
        {"NoiseAndScratches",
         kNoiseAndScratches,
         {{"_GrainIntensity", 0.35f}, {"_GrainSize", 1.5f}, {"_ScratchIntensity", 0.6f}, {"_ScratchFps", 10.0f},
          {"_Monochrome", 1.0f}}},
        {"EdgeDetection",
         kEdgeDetection,
         {{"_SampleDistance", 1.0f}, {"_Sensitivity", 3.0f}, {"_EdgeExponent", 1.0f}, {"_EdgesOnly", 0.0f}}},
        {"ScreenOverlay", kScreenOverlay, {{"_Intensity", 1.0f}, {"_BlendMode", 3.0f}}},
        {"TapeLook",
         kTapeLook,
         {{"_ScanLines", 0.25f}, {"_Bleed", 1.5f}, {"_Noise", 0.08f}, {"_Jitter", 1.0f}, {"_Desaturate", 0.35f}}},
    };
    // Hands out the static table itself, not a copy. FindEffect() depends on this: it returns the
    // address of a row, which would dangle if this function returned the vector by value. The
    // vector is const and never grows after it is built, so rows do not move and such addresses
    // hold until static objects are destroyed at exit. Defaults cannot be changed through it
    // either; a material's own values have to be kept elsewhere.
    return effects;
}

// Looks an effect up by its exact name: "TapeLook" is found, while "tapelook" or "_TapeLook" is
// not, as case and every character count. The view is only read during the call, so the caller's
// string may go away afterwards. The result points into the table of Effects(), so the caller must
// not delete it, and may keep it for as long as that table lives. Nothing is compiled here; a
// match yields only the source text and the parameter defaults.
const Effect* FindEffect(std::string_view name) {
    // The loop variable has to stay a reference: with a copy, the address returned below would be
    // that of a local that ends with the iteration. The scan runs in table order and stops at the
    // first match, so if two rows ever had the same name, the later one could not be reached. A
    // plain walk over four short names needs no index, and the first lookup of the run also builds
    // the table.
    for (const Effect& effect : Effects())
        if (name == effect.name) return &effect;
    return nullptr;
}

} // namespace locura::glsl
