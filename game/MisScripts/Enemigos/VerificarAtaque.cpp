/*
 * Checks the attack state every frame and runs either the attacking or the idle step.
 * sonidoReproducido carries over between frames and turns that steady state into one start and one
 * stop of the sound, while the eyes are simply set again each frame.
 */
#include "game/MisScripts/Enemigos/VerificarAtaque.h"

#include "engine/agents/EnemyAttack.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"

using namespace locura;

void VerificarAtaque::OnStart() {
    if (SceneObject* eyes = losOjos.Get()) eyes->Deactivate();
    audioEnemigoMismo = GetComponent<AudioSource>();
}

void VerificarAtaque::OnFrame() {
    if (Attacking()) WhileAttacking();
    else WhileIdle();
}

// The enemy counts as attacking while its attack component is active and enabled.
bool VerificarAtaque::Attacking() const {
    const EnemyAttack* attack = scriptDeAtaque.Get();
    return attack && attack->IsActiveAndEnabled();
}

void VerificarAtaque::WhileIdle() {
    // Stops the source only if an attack was marked here, so idle frames leave it alone.
    if (sonidoReproducido) {
        if (AudioSource* source = audioSource.Get()) source->Stop();
        sonidoReproducido = false;
    }
    if (SceneObject* eyes = losOjos.Get()) eyes->Deactivate();
}

void VerificarAtaque::WhileAttacking() {
    if (!sonidoReproducido) {
        if (AudioSource* source = audioSource.Get()) {
            // The clip goes in before Play so that the source starts with the attack sound.
            source->clip = audioAtaque;
            source->Play();
        }
        // Set even when there is no source, so the start is tried once per attack.
        sonidoReproducido = true;
    }
    if (SceneObject* eyes = losOjos.Get()) eyes->Activate();
    if (!detenerAudioEnemigoMismo) return;
    // Repeated on every attacking frame, so the enemy's own source is silenced again if something
    // restarts it meanwhile.
    if (AudioSource* own = audioEnemigoMismo.Get()) own->Stop();
}

LOCURA_REGISTER(VerificarAtaque) {
    c.Field("scriptDeAtaque", &VerificarAtaque::scriptDeAtaque);
    c.Field("audioSource", &VerificarAtaque::audioSource);
    c.Field("audioEnemigoMismo", &VerificarAtaque::audioEnemigoMismo);
    c.Field("audioAtaque", &VerificarAtaque::audioAtaque);
    c.Field("losOjos", &VerificarAtaque::losOjos);
    c.Field("detenerAudioEnemigoMismo", &VerificarAtaque::detenerAudioEnemigoMismo);
    c.Field("sonidoReproducido", &VerificarAtaque::sonidoReproducido);
}
