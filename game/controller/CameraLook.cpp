/*
 * Gathers finger movement during the frame step and applies it to the body and camera in the
 * after-frame step. Track keeps the ids of fingers that began on the look area, and a predicate
 * chosen by the detection mode decides which of them add to delta. OnAfterFrame turns delta into
 * angles and clears it. OnChangeSettings must run before any finger can drive the view, since it
 * builds the predicate.
 */
#include "game/controller/CameraLook.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <optional>

using namespace locura;

namespace {

bool HasEnded(const Touch& touch) { return touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Cancelled; }

/// The left mouse button as a finger, while it is down or in the frame it lets go.
std::optional<Touch> MouseAsTouch() {
    constexpr int kLeft = 0;
    const bool down = Input::GetMouseButtonDown(kLeft), up = Input::GetMouseButtonUp(kLeft);
    // The release frame still yields a touch, so Track sees the Ended phase and can drop the id.
    if (!down && !up && !Input::GetMouseButton(kLeft)) return std::nullopt;
    Touch touch;
    touch.fingerId = EventSystem::kMousePointerId;
    touch.position = Input::MousePosition();
    // On the press frame the movement that brought the pointer there is left out, so a click does
    // not jerk the view.
    touch.deltaPosition = down ? glm::vec2(0) : Input::MouseDelta();
    if (down) touch.phase = TouchPhase::Began;
    else if (up) touch.phase = TouchPhase::Ended;
    else touch.phase = touch.deltaPosition == glm::vec2(0) ? TouchPhase::Stationary : TouchPhase::Moved;
    return touch;
}

} // namespace

void CameraLook::SetMode(int value) {
    if (value < 0 || value > 2) return;
    // The enum runs the opposite way to the setting: 0 gives 2 (All), 1 gives 1 (LastTouch) and 2
    // gives 0 (FirstTouch).
    m_TouchDetectMode = static_cast<TouchDetectMode>(2 - value);
}

void CameraLook::OnChangeSettings() {
    invertX = m_InvertX ? -1.0f : 1.0f;
    invertY = m_InvertY ? -1.0f : 1.0f;
    switch (m_TouchDetectMode) {
    case TouchDetectMode::FirstTouch:
        // front() here and back() below need a non-empty list, so Track tests for that before it
        // calls the predicate.
        m_IsTouchAvailable = [this](const Touch& t) { return std::to_string(t.fingerId) == m_AvailableTouchesId.front(); };
        break;
    case TouchDetectMode::LastTouch:
        m_IsTouchAvailable = [this](const Touch& t) { return std::to_string(t.fingerId) == m_AvailableTouchesId.back(); };
        break;
    case TouchDetectMode::All:
        m_IsTouchAvailable = [this](const Touch& t) { return IsTracked(t.fingerId); };
        break;
    }
}

void CameraLook::OnStart() {
    if (Camera* main = Camera::Main()) m_CameraTransform = &main->GetTransform();
    else Log::Error("CameraLook: no main camera found. The player camera must carry the \"MainCamera\" tag.");
    OnChangeSettings();
}

void CameraLook::OnFrame() {
    // This stops only the gathering of input; OnAfterFrame keeps running and applies a zero delta.
    if (!m_CanLook) return;
    const int count = Input::TouchCount();
    for (int i = 0; i < count; ++i) Track(Input::GetTouch(i));
    if (std::optional<Touch> mouse = MouseAsTouch()) Track(*mouse);
}

EventSystem* CameraLook::Events() {
    EventSystem* events = EventSystem::Current();
    if (!events && !m_ReportedNoEventSystem) {
        m_ReportedNoEventSystem = true;
        Log::Error("CameraLook: the scene has no EventSystem; looking around is off.");
    }
    return events;
}

void CameraLook::Track(const Touch& touch) {
    const RectTransform* area = rightHalfScreenTransform.Get();
    if (!area || !area->Contains(touch.position)) return;
    if (touch.phase == TouchPhase::Began) {
        EventSystem* events = Events();
        // The interface is tested only as the finger lands, so a drag that later passes over a
        // button keeps turning the view.
        if (events && !events->IsPointerOverElement(touch.fingerId) &&
            static_cast<int>(m_AvailableTouchesId.size()) <= m_TouchLimit)
            m_AvailableTouchesId.push_back(std::to_string(touch.fingerId));
    }
    // Calling an empty std::function throws, so the predicate is tested too: it is unset until
    // OnChangeSettings has run.
    if (m_AvailableTouchesId.empty() || !m_IsTouchAvailable) return;
    if (m_IsTouchAvailable(touch)) {
        // Movements add up within a frame: in All mode, two tracked fingers moving 3 and 4 to the
        // right turn the view by 7.
        delta += touch.deltaPosition;
        // The oldest id goes, whichever finger lifted: with LastTouch the newest finger's lift
        // drops the first finger from the list.
        if (HasEnded(touch)) m_AvailableTouchesId.erase(m_AvailableTouchesId.begin());
        return;
    }
    // A tracked finger that is not driving the view removes its own id, so it cannot be picked as
    // the oldest or newest later.
    if (HasEnded(touch)) Untrack(touch.fingerId);
}

bool CameraLook::IsTracked(int fingerId) const {
    const std::string id = std::to_string(fingerId);
    return std::find(m_AvailableTouchesId.begin(), m_AvailableTouchesId.end(), id) != m_AvailableTouchesId.end();
}

void CameraLook::Untrack(int fingerId) {
    const std::string id = std::to_string(fingerId);
    auto at = std::find(m_AvailableTouchesId.begin(), m_AvailableTouchesId.end(), id);
    if (at != m_AvailableTouchesId.end()) m_AvailableTouchesId.erase(at);
}

void CameraLook::OnAfterFrame() {
    const float dt = Time::DeltaTime();
    // The horizontal value is this frame's turn alone, while the vertical one accumulates. A delta
    // of 20 at sensitivity 5 and a 0.02 s frame gives 2 degrees.
    m_HorizontalRot = delta.x * Sensitivity_X() * dt * invertX;
    m_VerticalRot += delta.y * Sensitivity_Y() * dt * invertY;
    // Both clamps are magnitudes, so the defaults allow -90 to 90. Clamping the stored angle means
    // a drag past the limit leaves nothing to undo when it reverses.
    m_VerticalRot = std::clamp(m_VerticalRot, -m_BottomClamp, m_TopClamp);
    // Positive Euler x pitches the view down, so the tilt above the horizon goes in negated.
    if (Transform* camera = m_CameraTransform.Get()) camera->SetLocalEulerAngles(glm::vec3(-m_VerticalRot, 0, 0));
    Transform& body = GetTransform();
    // Multiplying on the left turns about the world's vertical axis even if the body is tilted.
    body.SetRotation(glm::angleAxis(glm::radians(m_HorizontalRot), glm::vec3(0, 1, 0)) * body.Rotation());
    // Without this reset the view would go on turning after the finger stops.
    delta = glm::vec2(0);
}

LOCURA_REGISTER(CameraLook) {
    c.Field("m_BottomClamp", &CameraLook::m_BottomClamp);
    c.Field("m_TopClamp", &CameraLook::m_TopClamp);
    c.Field("m_InvertX", &CameraLook::m_InvertX);
    c.Field("m_InvertY", &CameraLook::m_InvertY);
    c.Field("m_TouchLimit", &CameraLook::m_TouchLimit);
    c.Field("m_Sensitivity", &CameraLook::m_Sensitivity);
    c.Field("m_TouchDetectMode", &CameraLook::m_TouchDetectMode);
    c.Field("m_CanLook", &CameraLook::m_CanLook);
    c.Field("rightHalfScreenTransform", &CameraLook::rightHalfScreenTransform);
    c.Field("invertX", &CameraLook::invertX);
    c.Field("invertY", &CameraLook::invertY);
    c.Field("m_VerticalRot", &CameraLook::m_VerticalRot);
    c.Field("m_HorizontalRot", &CameraLook::m_HorizontalRot);
    c.Field("m_AvailableTouchesId", &CameraLook::m_AvailableTouchesId);
    c.Field("delta", &CameraLook::delta);
    c.Property("Sensitivity_X", &CameraLook::Sensitivity_X, &CameraLook::SetSensitivity_X);
    c.Property("Sensitivity_Y", &CameraLook::Sensitivity_Y, &CameraLook::SetSensitivity_Y);
    c.Op("SetCanLook", &CameraLook::SetCanLook);
    c.Op("SetMode", &CameraLook::SetMode);
    c.Op("OnChangeSettings", &CameraLook::OnChangeSettings);
}
