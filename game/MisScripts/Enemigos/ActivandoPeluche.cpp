/*
 * Holds an enemy's agent asleep while a routine plays a timed series of sounds, then wakes it from
 * the frame update. The routine and OnFrame meet only through conteoTerminado: Count sets it,
 * OnFrame polls it and also checks that the player lives. Activation and deactivation both put the
 * agent to sleep and switch the material's glow.
 */
#include "game/MisScripts/Enemigos/ActivandoPeluche.h"

#include "engine/agents/EnemyAI.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "game/controller/MovementController.h"

using namespace locura;

void ActivandoPeluche::OnActivated() {
    agent = GetComponent<EnemyAI>();
    if (EnemyAI* a = agent.Get()) a->SetEnabled(false);
    if (pelucheMaterial) pelucheMaterial->EnableKeyword(Material::kEmissionKeyword);
    agentWoken = false;
    StartRoutine(Count());
}

void ActivandoPeluche::OnDeactivated() {
    if (EnemyAI* a = agent.Get()) a->SetEnabled(false);
    if (pelucheMaterial) pelucheMaterial->DisableKeyword(Material::kEmissionKeyword);
}

Routine ActivandoPeluche::Count() {
    co_await Wait{retrasoInicial};
    for (const AudioClipPtr& clip : sonidosConteo) {
        // A missing source or empty clip only skips the sound; the pause below still runs, so the
        // length depends on the number of entries. With the defaults, three clips take 2 + 3 x 1 =
        // 5 seconds, the pause after the last one included.
        if (AudioSource* source = audioSource.Get(); source && clip) source->PlayOneShot(clip);
        co_await Wait{tiempoDePausa};
    }
    conteoTerminado = true;
}

void ActivandoPeluche::OnFrame() {
    if (!conteoTerminado || agentWoken || PlayerIsDead()) return;
    EnemyAI* a = agent.Get();
    if (!a) return;
    a->SetEnabled(true);
    // Set only after a real wake-up, so a missing agent is tried again next frame.
    agentWoken = true;
}

bool ActivandoPeluche::PlayerIsDead() {
    // Looked up on demand and kept; while the reference is empty the search repeats at each call.
    // With no player or no MovementController the answer is false, so the agent may wake.
    if (!playerMovement)
        if (SceneObject* player = Object().GetWorld().FindWithTag("Player"))
            playerMovement = player->GetComponent<MovementController>();
    const MovementController* movement = playerMovement.Get();
    return movement && movement->IsDead();
}

LOCURA_REGISTER(ActivandoPeluche) {
    c.Field("pelucheMaterial", &ActivandoPeluche::pelucheMaterial);
    c.Field("audioSource", &ActivandoPeluche::audioSource);
    c.Field("sonidosConteo", &ActivandoPeluche::sonidosConteo);
    c.Field("tiempoDePausa", &ActivandoPeluche::tiempoDePausa);
    c.Field("retrasoInicial", &ActivandoPeluche::retrasoInicial);
    c.Field("agent", &ActivandoPeluche::agent);
    c.Field("conteoTerminado", &ActivandoPeluche::conteoTerminado);
}
