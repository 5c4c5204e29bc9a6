// The on-screen joystick: pointer drags on the ring (or, in the floating modes, anywhere in the
// touch area) become the Horizontal / Vertical axes, -1..1 in steps of 0.001. W A S D and the
// arrow keys drive the same axes while no finger does, for desktop play.
// Scene data: m_JoystickMode, m_HandleRectTransform (knob), m_HandleBaseRectTransform (ring),
// m_JoystickTouchArea. The ring's anchored position is read as a screen position in interface
// units (anchor it at the bottom-left corner); the touch-area test flips pointer y against the
// screen height, so a touch area anchored at the bottom-left with its pivot at its top-left
// corner and anchoredPosition.y equal to its height covers exactly the rectangle it draws.
#pragma once
#include "engine/core/Codec.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/PointerEvents.h"

#include <glm/glm.hpp>

namespace locura {
class Canvas;
class Image;
class RectTransform;
}

enum class JoystickMode { Fixed, FixedFloating, Float, Dynamic };

class Joystick final : public locura::Component,
                       public locura::IPointerDownHandler,
                       public locura::IPointerUpHandler,
                       public locura::IDragHandler {
public:
    JoystickMode m_JoystickMode = JoystickMode::Fixed;
    locura::Ref<locura::RectTransform> m_HandleRectTransform;
    locura::Ref<locura::RectTransform> m_HandleBaseRectTransform;
    locura::Ref<locura::RectTransform> m_JoystickTouchArea;
    locura::Ref<locura::Image> m_JoystickTouchAreaImage;
    glm::vec2 m_JoystickTouchAreaMinPosition{0};
    glm::vec2 m_JoystickTouchAreaMaxPosition{0};
    glm::vec2 m_OriginalPosition{0};
    glm::vec2 m_FixedFloatPivot{0};
    float m_ScreenHeight = 0;
    bool m_PointerIsInJoystickArea = false;
    locura::Ref<locura::Canvas> m_Canvas;
    glm::vec2 InputLocalPosition{0};

    float Horizontal() const { return horizontal; }
    float Vertical() const { return vertical; }

    /// Stores 0..3 as the mode (others are ignored); applied by the next OnChangeSettings().
    void SetMode(int value);
    void OnChangeSettings();

    void OnCreate() override;
    void OnStart() override;
    void OnFrame() override;
    void OnPointerDown(const locura::PointerEventData& data) override;
    void OnPointerUp(const locura::PointerEventData& data) override;
    void OnDrag(const locura::PointerEventData& data) override;

private:
    enum class InputRule { RelativeToRing, RelativeToPivot, RingDraggedAlong };

    void PointerUp();
    void Drag(glm::vec2 screenPoint);
    bool InsideTouchArea(glm::vec2 screenPoint) const;
    glm::vec2 Offset(glm::vec2 screenPoint) const;
    glm::vec2 ClampToRing(glm::vec2 offset);
    void SetAxes(glm::vec2 localPosition);
    void Centre();
    void ReturnRingHome();
    void ShowRing(bool shown);
    void ShowTouchAreaImage(bool shown);
    void ShowKnob();
    glm::vec2 HalfRingSize() const;
    float Scale() const;
    bool FloatsRing() const { return m_JoystickMode == JoystickMode::Float || m_JoystickMode == JoystickMode::Dynamic; }
    void ReadKeyboard();

    float horizontal = 0;
    float vertical = 0;
    InputRule inputRule = InputRule::RelativeToRing;
    bool keyboardDriving = false;
    bool fingerDown = false;
};

LOCURA_ENUM(JoystickMode, {{"Fixed", 0}, {"FixedFloating", 1}, {"Float", 2}, {"Dynamic", 3}});
