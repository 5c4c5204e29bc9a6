// The plush toy that counts before it hunts: whenever it is enabled its agent sleeps, its
// material glows and, after `retrasoInicial` seconds, it plays the clips of `sonidosConteo`
// one by one, `tiempoDePausa` apart; when the count is done the agent wakes. Disabled, the
// agent sleeps and the glow goes out. The agent is woken once per enable and never for a
// dead player, so the enemy that ChequearPlayerDead switched off stays off.
// Scene data: pelucheMaterial, audioSource, sonidosConteo, tiempoDePausa, retrasoInicial,
// conteoTerminado. The EnemyAI of its object is taken whenever it is enabled.
#pragma once
#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/render/Material.h"

#include <vector>

namespace locura {
class AudioSource;
class EnemyAI;
}
class MovementController;

class ActivandoPeluche final : public locura::Component {
public:
    locura::MaterialPtr pelucheMaterial;
    locura::Ref<locura::AudioSource> audioSource;
    std::vector<locura::AudioClipPtr> sonidosConteo;
    float tiempoDePausa = 1;
    float retrasoInicial = 2;
    locura::Ref<locura::EnemyAI> agent;
    bool conteoTerminado = false;

    void OnActivated() override;
    void OnDeactivated() override;
    void OnFrame() override;

private:
    locura::Routine Count();
    bool PlayerIsDead();

    bool agentWoken = false;
    locura::Ref<MovementController> playerMovement;
};
