// The camera's full-screen material pass: the picture drawn so far goes through `_material`
// (the game's video-tape look: a material whose shader is "TapeLook", with its parameters as
// the material's floats). Without a material the camera shows its picture unchanged. It runs
// after the opaque objects and before the see-through ones.
// Scene data: _material.
#pragma once
#include "engine/core/Component.h"
#include "engine/render/CameraEffect.h"
#include "engine/render/Material.h"

class CustomImageEffect final : public locura::Component, public locura::CameraEffect {
public:
    static constexpr const char* kTapeLookShader = "TapeLook";

    locura::MaterialPtr _material;

    const locura::Material* EffectMaterial() const override { return _material.get(); }
    locura::EffectStage Stage() const override { return locura::EffectStage::BeforeTransparent; }
};
