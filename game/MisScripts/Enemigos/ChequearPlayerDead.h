// Once the player is dead the enemy stops and vanishes: every frame of the player's dead
// state it switches off its mover, agent and attack state, turns its body kinematic and hides
// its warning object and its body.
// Scene data: enemyAI, scriptDeAtaque, elMesh, avisoGameObject. The player's
// MovementController, the own NavMover and Rigidbody (both optional) are found on the first frame.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace locura {
class EnemyAI;
class EnemyAttack;
class NavMover;
class Rigidbody;
class SceneObject;
}
class MovementController;

class ChequearPlayerDead final : public locura::Component {
public:
    locura::Ref<MovementController> playerMovement;
    locura::Ref<locura::EnemyAI> enemyAI;
    locura::Ref<locura::EnemyAttack> scriptDeAtaque;
    locura::Ref<locura::NavMover> navMover;
    locura::Ref<locura::Rigidbody> rb;
    locura::Ref<locura::SceneObject> elMesh;
    locura::Ref<locura::SceneObject> avisoGameObject;

    void OnStart() override;
    void OnFrame() override;
};
