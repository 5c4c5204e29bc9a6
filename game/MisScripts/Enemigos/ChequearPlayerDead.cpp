/*
 * Shuts an enemy down once the player's MovementController reports death. OnStart gathers the
 * references, and OnFrame polls the dead state and switches off movement, behaviour, attack and
 * visible parts. Each reference is tested separately, so an enemy lacking one part still has the
 * others shut down.
 */
#include "game/MisScripts/Enemigos/ChequearPlayerDead.h"

#include "engine/agents/EnemyAI.h"
#include "engine/agents/EnemyAttack.h"
#include "engine/agents/NavMover.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/physics/Rigidbody.h"
#include "game/controller/MovementController.h"

using namespace locura;

void ChequearPlayerDead::OnStart() {
    // The player is searched for only here; if none is found, playerMovement keeps whatever it
    // held before.
    if (SceneObject* player = Object().GetWorld().FindWithTag("Player"))
        playerMovement = player->GetComponent<MovementController>();
    navMover = GetComponent<NavMover>();
    rb = GetComponent<Rigidbody>();
}

void ChequearPlayerDead::OnFrame() {
    const MovementController* movement = playerMovement.Get();
    // Without a movement component nothing is shut down, as death cannot be read.
    if (!movement || !movement->IsDead()) return;
    // These calls repeat each frame while the player is dead, so a part switched on again
    // elsewhere goes off at this component's next update.
    if (NavMover* mover = navMover.Get()) mover->SetEnabled(false);
    if (Rigidbody* body = rb.Get()) body->SetKinematic(true);
    if (SceneObject* aviso = avisoGameObject.Get()) aviso->Deactivate();
    if (EnemyAI* agent = enemyAI.Get()) agent->SetEnabled(false);
    if (EnemyAttack* attack = scriptDeAtaque.Get()) attack->SetEnabled(false);
    if (SceneObject* mesh = elMesh.Get()) mesh->Deactivate();
}

LOCURA_REGISTER(ChequearPlayerDead) {
    c.Field("playerMovement", &ChequearPlayerDead::playerMovement);
    c.Field("enemyAI", &ChequearPlayerDead::enemyAI);
    c.Field("scriptDeAtaque", &ChequearPlayerDead::scriptDeAtaque);
    c.Field("navMover", &ChequearPlayerDead::navMover);
    c.Field("rb", &ChequearPlayerDead::rb);
    c.Field("elMesh", &ChequearPlayerDead::elMesh);
    c.Field("avisoGameObject", &ChequearPlayerDead::avisoGameObject);
}
