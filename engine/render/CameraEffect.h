// A full-screen effect drawn over a camera's picture: a component on the camera's object that
// also derives from CameraEffect. While it is active and enabled, the renderer draws the
// frame so far through its material, effects in the order they sit on the object. The
// material's shader names the effect ("NoiseAndScratches", "EdgeDetection", "ScreenOverlay",
// "TapeLook"); its colour, texture and floats are the effect's parameters.
#pragma once

namespace locura {

class Material;

/// When a pass runs: over the whole picture (the default), or after the opaque objects and
/// before the see-through ones, which are then drawn over its result.
enum class EffectStage { AfterEverything, BeforeTransparent };

class CameraEffect {
public:
    virtual ~CameraEffect() = default;
    /// The material of this frame's pass, or nullptr to skip it this frame.
    virtual const Material* EffectMaterial() const = 0;
    virtual EffectStage Stage() const { return EffectStage::AfterEverything; }
};

} // namespace locura
