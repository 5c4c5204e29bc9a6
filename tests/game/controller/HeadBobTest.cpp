// The head bob's strength scales the camera animator's walk sway about the camera's rest place:
// half at 50 %, none at 0 %, whole at 100 %; a dead player's camera is left to the death's moves.
#include "game/controller/HeadBob.h"

#include "tests/game/controller/PlayerFixture.h"

#include <algorithm>

namespace locura::test {
namespace {

class Bob : public PlayerRig {
protected:
    HeadBob* headBob = nullptr;

    void SetUp() override {
        PlayerRig::SetUp();
        const Json json = Json::parse(R"({
            "format": "locura-animator/1",
            "parameters": [ { "name": "IsWalking", "type": "bool" }, { "name": "IsRunning", "type": "bool" } ],
            "clips": { "Still": { "length": 1, "loop": true, "curves": [
                { "component": "Transform", "field": "localPosition.y", "keys": [[0, 1.7]] } ] },
                "Walk": { "length": 0.4, "loop": true, "curves": [
                { "component": "Transform", "field": "localPosition.y", "keys": [[0, 1.7], [0.2, 1.6], [0.4, 1.7]] },
                { "component": "Transform", "field": "localPosition.x", "keys": [[0, 0], [0.2, 0.04], [0.4, 0]] } ] } },
            "layers": [ { "name": "Base", "defaultState": "Still",
                "states": [ { "name": "Still", "clip": "Still" }, { "name": "Walk", "clip": "Walk" } ],
                "transitions": [
                    { "from": "*", "to": "Walk", "conditions": [ { "param": "IsWalking", "is": true } ] },
                    { "from": "*", "to": "Still", "conditions": [ { "param": "IsWalking", "is": false } ] } ] } ] })");
        std::string err;
        auto controller = AnimatorController::Parse(json, "Walk", "", err);
        ASSERT_TRUE(controller) << err;
        bob->SetController(controller);
        headBob = cameraObject->AddComponent<HeadBob>();
        mover->maxStamina = 100;
        mover->m_Acceleration = 100;
    }

    /// The camera's lowest height and largest sideways step over a second of walking.
    glm::vec2 SwayWhileWalking() {
        Press("W");
        StepFrames(10);
        glm::vec2 sway(0);
        for (int i = 0; i < 60; ++i) {
            StepFrames(1);
            const glm::vec3 p = cameraObject->GetTransform().LocalPosition();
            sway = glm::max(sway, glm::vec2(1.7f - p.y, std::abs(p.x)));
        }
        Release("W");
        return sway;
    }
};

TEST_F(Bob, StrengthScalesTheSwayAboutTheRestPlace) {
    const glm::vec2 whole = SwayWhileWalking();
    ASSERT_GT(whole.x, 0.08f) << "the clip's 0.1 dip";
    ASSERT_GT(whole.y, 0.03f);
    for (float strength : {0.5f, 0.0f}) {
        headBob->strength = strength;
        const glm::vec2 sway = SwayWhileWalking();
        EXPECT_NEAR(sway.x, whole.x * strength, 0.003f) << strength;
        EXPECT_NEAR(sway.y, whole.y * strength, 0.002f) << strength;
    }
    StepFrames(30);
    EXPECT_EQ(cameraObject->GetTransform().LocalPosition().y, 1.7f) << "standing, at rest";
}

// Once dead the controller freezes with its walk flag on and the camera is the death's: the
// sway it still plays is not scaled (nor is a death move scaled towards the rest place).
TEST_F(Bob, ADeadPlayersCameraIsLeftAlone) {
    headBob->strength = 0;
    Press("W");
    StepFrames(20);
    mover->SetDeadState(true);
    float lowest = 1.7f;
    for (int i = 0; i < 30; ++i) {
        StepFrames(1);
        lowest = std::min(lowest, cameraObject->GetTransform().LocalPosition().y);
    }
    EXPECT_LT(lowest, 1.65f);
}

} // namespace
} // namespace locura::test
