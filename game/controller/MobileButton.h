// A generic on-screen button: pointer presses fire event lists wired in scene data, by mode
// (a single tap, a toggle, or press and release), and fade the button's image between a
// pressed and a released colour. A toggle that is on keeps the pressed colour after the finger
// lifts, and goes back to the released one when a second press turns it off.
// Scene data: m_Image, m_OnPressedTransition, m_OnReleasedTransition, m_TransitionDuration,
// m_ButtonMode, m_OnButtonPressed, m_OnButtonReleased, m_OnToggleOn, m_OnToggleOff,
// m_OnClicked, m_OnAfterClicked.
#pragma once
#include "engine/core/Codec.h"
#include "engine/core/Component.h"
#include "engine/core/EventList.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/PointerEvents.h"

#include <cstdint>
#include <functional>
#include <glm/glm.hpp>

namespace locura {
class Image;
}

enum class ButtonMode { SingleTap, Toggle, PressAndRelease };

class MobileButton final : public locura::Component,
                           public locura::IPointerDownHandler,
                           public locura::IPointerUpHandler {
public:
    locura::Ref<locura::Image> m_Image;
    glm::vec4 m_OnPressedTransition{1, 1, 1, 1};
    glm::vec4 m_OnReleasedTransition{1, 1, 1, 1};
    float m_TransitionDuration = 0.1f;
    ButtonMode m_ButtonMode = ButtonMode::SingleTap;
    locura::EventList m_OnButtonPressed;
    locura::EventList m_OnButtonReleased;
    locura::EventList m_OnToggleOn;
    locura::EventList m_OnToggleOff;
    locura::EventList m_OnClicked;
    locura::EventList m_OnAfterClicked;
    float m_TransitionTimeElapse = 0;
    bool m_isTogglePressed = false;

    /// Chooses the pointer-down and pointer-up actions for m_ButtonMode (also run on the first frame).
    void OnChangeSettings();
    /// Takes the image on the button's own object as m_Image.
    void GetImage();

    void OnStart() override;
    void OnPointerDown(const locura::PointerEventData& data) override;
    void OnPointerUp(const locura::PointerEventData& data) override;

private:
    void Toggle();
    locura::Routine Tap();
    locura::Routine ChangeColour(glm::vec4 target);
    void StartColourChange(glm::vec4 target);

    std::function<void()> pointerDownAction;
    std::function<void()> pointerUpAction;
    uint64_t colourRoutine = 0;
};

LOCURA_ENUM(ButtonMode, {{"SingleTap", 0}, {"Toggle", 1}, {"PressAndRelease", 2}});
