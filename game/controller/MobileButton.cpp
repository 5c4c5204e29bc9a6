/*
 * Runs the press and release actions chosen by the button's mode, and fades its image alongside
 * them. OnChangeSettings stores the actions as callables, so it must run again after m_ButtonMode
 * changes. A press or release runs its action first and then starts a colour change, with at most
 * one such routine tracked in colourRoutine.
 */
#include "game/controller/MobileButton.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Image.h"

#include <algorithm>

using namespace locura;

void MobileButton::OnStart() { OnChangeSettings(); }

void MobileButton::OnChangeSettings() {
    // Both are cleared first because the tap and toggle modes set no release action, and one left
    // from PressAndRelease would still fire.
    pointerDownAction = nullptr;
    pointerUpAction = nullptr;
    switch (m_ButtonMode) {
    case ButtonMode::SingleTap: pointerDownAction = [this] { StartRoutine(Tap()); }; break;
    case ButtonMode::Toggle: pointerDownAction = [this] { Toggle(); }; break;
    case ButtonMode::PressAndRelease:
        pointerDownAction = [this] { m_OnButtonPressed.Invoke(); };
        pointerUpAction = [this] { m_OnButtonReleased.Invoke(); };
        break;
    }
}

void MobileButton::GetImage() { m_Image = Object().GetComponent<Image>(); }

void MobileButton::OnPointerDown(const PointerEventData&) {
    if (pointerDownAction) pointerDownAction();
    StartColourChange(m_OnPressedTransition);
}

void MobileButton::OnPointerUp(const PointerEventData&) {
    if (pointerUpAction) pointerUpAction();
    // A toggle that is on keeps its pressed colour, so the player sees it is on (crouching).
    const bool staysOn = m_ButtonMode == ButtonMode::Toggle && m_isTogglePressed;
    StartColourChange(staysOn ? m_OnPressedTransition : m_OnReleasedTransition);
}

void MobileButton::Toggle() {
    // The events run before the flag flips, so a listener reading m_isTogglePressed still sees the
    // old state.
    if (!m_isTogglePressed) m_OnToggleOn.Invoke();
    else m_OnToggleOff.Invoke();
    m_isTogglePressed = !m_isTogglePressed;
}

Routine MobileButton::Tap() {
    m_OnClicked.Invoke();
    // Puts about one frame's time between the two events.
    co_await Wait{Time::DeltaTime()};
    m_OnAfterClicked.Invoke();
}

// A release during the press's colour change replaces it (two changes would fight over the
// colour), and answers it with the time it had already run.
void MobileButton::StartColourChange(glm::vec4 target) {
    if (colourRoutine) StopRoutine(colourRoutine);
    colourRoutine = 0;
    if (!m_Image) return;
    colourRoutine = StartRoutine(ChangeColour(target));
}

Routine MobileButton::ChangeColour(glm::vec4 target) {
    // With a duration of 0.1, a release 0.03 into the press finds 0.07 left and so runs for 0.03.
    // After a finished change the stored value is 0, which gives the full 0.1.
    m_TransitionTimeElapse = m_TransitionDuration - m_TransitionTimeElapse;
    while (m_TransitionTimeElapse > 0) {
        const float dt = Time::DeltaTime();
        // Taking dt over the time left gives an even fade: at 0.1 left and dt 0.025 the shares are
        // 1/4, 1/3, 1/2 and 1. The clamp stops a long frame from overshooting.
        if (Image* image = m_Image.Get()) image->color += (target - image->color) * std::clamp(dt / m_TransitionTimeElapse, 0.0f, 1.0f);
        m_TransitionTimeElapse -= dt;
        co_await Wait{dt};
    }
    if (Image* image = m_Image.Get()) image->color = target;
    m_TransitionTimeElapse = 0;
    colourRoutine = 0;
}

LOCURA_REGISTER(MobileButton) {
    c.Field("m_Image", &MobileButton::m_Image);
    c.Field("m_OnPressedTransition", &MobileButton::m_OnPressedTransition);
    c.Field("m_OnReleasedTransition", &MobileButton::m_OnReleasedTransition);
    c.Field("m_TransitionDuration", &MobileButton::m_TransitionDuration);
    c.Field("m_ButtonMode", &MobileButton::m_ButtonMode);
    c.Field("m_OnButtonPressed", &MobileButton::m_OnButtonPressed);
    c.Field("m_OnButtonReleased", &MobileButton::m_OnButtonReleased);
    c.Field("m_OnToggleOn", &MobileButton::m_OnToggleOn);
    c.Field("m_OnToggleOff", &MobileButton::m_OnToggleOff);
    c.Field("m_OnClicked", &MobileButton::m_OnClicked);
    c.Field("m_OnAfterClicked", &MobileButton::m_OnAfterClicked);
    c.Field("m_TransitionTimeElapse", &MobileButton::m_TransitionTimeElapse);
    c.Field("m_isTogglePressed", &MobileButton::m_isTogglePressed);
    c.Op("OnChangeSettings", &MobileButton::OnChangeSettings);
    c.Op("GetImage", &MobileButton::GetImage);
}
