/*
 * Routes an item's clip to the shared player audio, plain or with variation. Problems end in a
 * quiet return, so callers need no check of their own.
 */
#include "game/MisScripts/Escena/Interactivo/ActionSound.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "game/MisScripts/Player/PlayerAudioInteraction.h"

using namespace locura;

void PlayActionSound(const AudioClipPtr& clip, const Component& who, bool& warned, ActionSoundKind kind) {
    // Comes first, so an item without a clip neither plays nor uses up its warning.
    if (!clip) return;
    PlayerAudioInteraction* player = PlayerAudioInteraction::Instance();
    if (!player) {
        if (!warned)
            Log::Warn(who.TypeName() + " en \"" + who.Object().Name() +
                      "\": no hay PlayerAudioInteraction en la escena; no suena");
        // The flag is the caller's, passed by reference, so it lasts between calls.
        warned = true;
        return;
    }
    if (kind == ActionSoundKind::WithVariation) player->PlaySoundWithVariation(clip);
    else player->PlaySound(clip);
}
