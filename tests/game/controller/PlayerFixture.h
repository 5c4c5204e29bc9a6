// A player body for the movement and look tests: a floor whose top is at height 0, a body
// with its feet at the origin (capsule 2 high, radius 0.4, centred 1 up), a main camera child
// 1.7 up with an animator that has the head-bob flags, the movement controller and a joystick
// that W A S D drive. Nothing has started until the first step.
#pragma once
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterCapsule.h"
#include "engine/render/Camera.h"
#include "game/controller/MovementController.h"
#include "tests/game/controller/ControlsFixture.h"

namespace locura::test {

class PlayerRig : public ControlsFixture {
protected:
    SceneObject* body = nullptr;
    SceneObject* cameraObject = nullptr;
    CharacterCapsule* capsule = nullptr;
    MovementController* mover = nullptr;
    Animator* bob = nullptr;
    Joystick* stick = nullptr;

    void SetUp() override {
        ControlsFixture::SetUp();
        Box("Floor", {0, -0.5f, 0}, {60, 1, 60});
        body = Make("Player");
        body->SetTag("Player");
        capsule = body->AddComponent<CharacterCapsule>();
        capsule->SetHeight(2);
        capsule->SetRadius(0.4f);
        capsule->SetCenter({0, 1, 0});
        cameraObject = Make("PlayerCamera");
        cameraObject->SetTag(Camera::kMainCameraTag);
        cameraObject->SetParent(body, false);
        cameraObject->GetTransform().SetLocalPosition({0, 1.7f, 0});
        cameraObject->AddComponent<Camera>();
        bob = cameraObject->AddComponent<Animator>();
        bob->SetController(HeadBobController());
        stick = MakeJoystick(JoystickMode::Fixed).stick;
        mover = body->AddComponent<MovementController>();
        mover->m_Joystick = stick;
        mover->cameraAnimator = bob;
        mover->maxStamina = 10;
        mover->reducedStamina = 2;
        mover->restoringStamina = 1;
    }

    BoxCollider* Box(const std::string& name, glm::vec3 centre, glm::vec3 size) {
        SceneObject* o = Make(name);
        o->GetTransform().SetPosition(centre);
        BoxCollider* box = o->AddComponent<BoxCollider>();
        box->SetSize(size);
        return box;
    }
    glm::vec3 Feet() const { return body->GetTransform().Position(); }
    float ScaleY() const { return body->GetTransform().LocalScale().y; }

    static std::shared_ptr<const AnimatorController> HeadBobController() {
        const Json json = Json::parse(R"({
            "format": "locura-animator/1",
            "parameters": [ { "name": "IsWalking", "type": "bool" }, { "name": "IsRunning", "type": "bool" } ],
            "layers": [ { "name": "Base", "states": [ { "name": "Still" } ], "transitions": [] } ] })");
        std::string err;
        auto controller = AnimatorController::Parse(json, "HeadBob", "", err);
        EXPECT_TRUE(controller) << err;
        return controller;
    }
};

} // namespace locura::test
