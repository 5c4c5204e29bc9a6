// Widens the player camera's field of view while the sprint input is held (and crouch is
// not), and narrows it back otherwise, at m_Ammount / m_Delay degrees per second of physics
// steps. Reads the input flags only, not stamina. With `m_Kick` off (a comfort setting) the view
// never widens: a kick under way narrows back at the same rate.
// Scene data: m_Ammount, m_Delay, m_Kick.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"

namespace locura {
class Camera;
}
class MovementController;

class FovKick final : public locura::Component {
public:
    float m_Ammount = 10;
    float m_Delay = 1;
    bool m_Kick = true;
    float m_OriginalFov = 0;
    float m_CurrentFov = 0;

    void OnStart() override;
    void OnPhysicsStep() override;

private:
    locura::Ref<locura::Camera> m_Camera;
    locura::Ref<MovementController> m_Controller;
};
