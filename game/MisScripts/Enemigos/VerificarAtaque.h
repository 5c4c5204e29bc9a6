// Shows the enemy's eyes and plays its attack sound while it attacks: the sound starts once
// per attack and stops when the attack ends. A missing attack state counts as not attacking.
// Scene data: scriptDeAtaque, audioSource, audioAtaque, losOjos, detenerAudioEnemigoMismo
// (silence the enemy's own source, e.g. its breath, while attacking). The own AudioSource is
// found on the first frame.
#pragma once
#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace locura {
class AudioSource;
class EnemyAttack;
class SceneObject;
}

class VerificarAtaque final : public locura::Component {
public:
    locura::Ref<locura::EnemyAttack> scriptDeAtaque;
    locura::Ref<locura::AudioSource> audioSource;
    locura::Ref<locura::AudioSource> audioEnemigoMismo;
    locura::AudioClipPtr audioAtaque;
    locura::Ref<locura::SceneObject> losOjos;
    bool detenerAudioEnemigoMismo = false;
    bool sonidoReproducido = false;

    void OnStart() override;
    void OnFrame() override;

private:
    bool Attacking() const;
    void WhileIdle();
    void WhileAttacking();
};
