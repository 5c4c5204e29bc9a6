/*
 * Moves the camera's field of view a fixed amount per physics step between the value found at
 * start and that value plus m_Ammount.
 */
#include "game/controller/FovKick.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "game/controller/MovementController.h"

#include <algorithm>

using namespace locura;

void FovKick::OnStart() {
    m_Camera = Object().GetComponentInChildren<Camera>(true);
    m_Controller = GetComponent<MovementController>();
    if (Camera* camera = m_Camera.Get()) {
        // This reading is the resting value that every kick returns to.
        m_OriginalFov = camera->fieldOfView;
        m_CurrentFov = camera->fieldOfView;
    }
}

void FovKick::OnPhysicsStep() {
    Camera* camera = m_Camera.Get();
    const MovementController* controller = m_Controller.Get();
    if (!camera || !controller) return;
    const float widened = m_OriginalFov + m_Ammount;
    // The defaults give 10 / 1 = 10 degrees per second; without a delay, the whole amount is
    // covered in one step.
    const float rate = m_Delay > 0 ? m_Ammount / m_Delay : m_Ammount / Time::kPhysicsStep;
    if (m_Kick && controller->Input_Sprint && !controller->Input_Crouch) {
        // Exact comparison works because the clamp below lands on the limit itself.
        if (camera->fieldOfView == widened) return;
        m_CurrentFov += rate * Time::kPhysicsStep;
    } else {
        if (camera->fieldOfView == m_OriginalFov) return;
        m_CurrentFov -= rate * Time::kPhysicsStep;
    }
    // Ordering the limits keeps the range valid when m_Ammount is negative and the kick narrows
    // the view.
    m_CurrentFov = std::clamp(m_CurrentFov, std::min(m_OriginalFov, widened), std::max(m_OriginalFov, widened));
    camera->fieldOfView = m_CurrentFov;
}

LOCURA_REGISTER(FovKick) {
    c.Field("m_Ammount", &FovKick::m_Ammount);
    c.Field("m_Delay", &FovKick::m_Delay);
    c.Field("m_Kick", &FovKick::m_Kick);
    c.Field("m_OriginalFov", &FovKick::m_OriginalFov);
    c.Field("m_CurrentFov", &FovKick::m_CurrentFov);
}
