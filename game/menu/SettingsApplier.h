// Puts the stored settings into the scene when it starts (and again whenever the settings
// manager changes one): the mixer groups' volumes and mutes, the look's sensitivity (its own
// values times the stored factors) and inversion, the madness and stamina readouts of the
// touch interface, the camera's tape look, the display gamma, and the lamp's shadows; and the
// comfort settings: the head bob's reach, the film noise's strength (the noise effect and the
// tape look's grain), the field-of-view kick, and left-handed controls (every rectangle of
// `mirroredControls` mirrored left to right, the joystick's ring home with them). Each
// reference is optional.
// Scene data: cameraLook, lamp, cameraEffect, hudObjects, headBob, filmNoise, fovKick,
// joystick, mirroredControls.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/Light.h"

#include <glm/glm.hpp>
#include <optional>
#include <vector>

class CameraLook;
class CustomImageEffect;
class FovKick;
class HeadBob;
class Joystick;
namespace locura {
class FilmNoiseEffect;
class RectTransform;
} // namespace locura

class SettingsApplier final : public locura::Component {
public:
    locura::Ref<CameraLook> cameraLook;
    locura::Ref<locura::Light> lamp;
    locura::Ref<CustomImageEffect> cameraEffect;
    std::vector<locura::Ref<locura::SceneObject>> hudObjects;
    locura::Ref<HeadBob> headBob;
    locura::Ref<locura::FilmNoiseEffect> filmNoise;
    locura::Ref<FovKick> fovKick;
    locura::Ref<Joystick> joystick;
    std::vector<locura::Ref<locura::RectTransform>> mirroredControls;

    /// Applies every stored setting now.
    void Apply();
    /// Apply() on every applier of the loaded scenes (a setting just changed).
    static void ApplyEverywhere();

    /// The controls' layout goes in before the joystick's first frame reads it.
    void OnCreate() override;
    void OnStart() override;

private:
    struct Placement {
        glm::vec2 anchorMin, anchorMax, pivot, anchoredPosition;
    };
    void RememberSceneValues();
    void RememberLayout();
    void ApplyComfort();
    void ApplyHandedness();

    bool remembered = false;
    glm::vec2 lookSensitivity{1};
    locura::LightShadows lampShadows = locura::LightShadows::Soft;
    std::optional<float> tapeNoise;  // the tape look's "_Noise" as the scene set it
    bool layoutRemembered = false;
    std::vector<Placement> rightHanded;  // as scene data placed them, one per mirrored control
};
