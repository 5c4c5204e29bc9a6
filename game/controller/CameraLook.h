// The touch look: finger drags that start on the look area (and not on an interface element)
// turn the player body about the world's up axis and tilt the main camera, positive tilt
// looking above the horizon. The detection mode picks which tracked finger drives the view.
// On a desktop the left mouse button is one more finger (id -1, the event system's mouse
// pointer): a drag that starts on the look area turns the view exactly as a finger does.
// Turning runs in OnAfterFrame, after every other per-frame step.
// Scene data: m_BottomClamp, m_TopClamp, m_InvertX, m_InvertY, m_TouchLimit, m_Sensitivity,
// m_TouchDetectMode, m_CanLook, rightHalfScreenTransform (a rectangle without a raycast-target
// graphic, or every finger on it counts as over an element).
#pragma once
#include "engine/core/Codec.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"

#include <functional>
#include <glm/glm.hpp>
#include <string>
#include <vector>

namespace locura {
class EventSystem;
class RectTransform;
class Transform;
struct Touch;
}

enum class TouchDetectMode { FirstTouch, LastTouch, All };

class CameraLook final : public locura::Component {
public:
    float m_BottomClamp = 90;
    float m_TopClamp = 90;
    bool m_InvertX = false;
    bool m_InvertY = false;
    int m_TouchLimit = 10;
    glm::vec2 m_Sensitivity{1, 1};
    TouchDetectMode m_TouchDetectMode = TouchDetectMode::FirstTouch;
    bool m_CanLook = true;
    locura::Ref<locura::RectTransform> rightHalfScreenTransform;
    float invertX = 1;
    float invertY = 1;
    float m_VerticalRot = 0;
    float m_HorizontalRot = 0;
    /// Finger ids being tracked, as decimal text, oldest first.
    std::vector<std::string> m_AvailableTouchesId;
    glm::vec2 delta{0};

    void SetCanLook(bool canLook) { m_CanLook = canLook; }
    /// 0, 1, 2 select All, LastTouch, FirstTouch; applied by the next OnChangeSettings().
    void SetMode(int value);
    /// Recomputes the invert factors and the finger predicate.
    void OnChangeSettings();

    float Sensitivity_X() const { return m_Sensitivity.x; }
    void SetSensitivity_X(float value) { m_Sensitivity.x = value; }
    float Sensitivity_Y() const { return m_Sensitivity.y; }
    void SetSensitivity_Y(float value) { m_Sensitivity.y = value; }

    void OnStart() override;
    void OnFrame() override;
    void OnAfterFrame() override;

private:
    void Track(const locura::Touch& touch);
    /// The interface's event system, looked up when needed: a canvas that starts inactive
    /// creates it later. Reports its absence once.
    locura::EventSystem* Events();
    bool IsTracked(int fingerId) const;
    void Untrack(int fingerId);

    locura::Ref<locura::Transform> m_CameraTransform;
    bool m_ReportedNoEventSystem = false;
    std::function<bool(const locura::Touch&)> m_IsTouchAvailable;
};

LOCURA_ENUM(TouchDetectMode, {{"FirstTouch", 0}, {"LastTouch", 1}, {"All", 2}});
