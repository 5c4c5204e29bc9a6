/*
 * Builds the sound list by handing one catalogue to each family's Add function in turn, so these
 * calls fix the order of the families.
 */
#include "tools/assetgen/Catalogue.h"

#include "tools/assetgen/music/Music.h"

namespace locura::assetgen {

Catalogue AllSounds() {
    Catalogue sounds;
    AddPlayerSounds(sounds);
    AddMadnessSounds(sounds);
    AddFootstepSounds(sounds);
    AddObjectSounds(sounds);
    AddAmbienceSounds(sounds);
    AddInterfaceSounds(sounds);
    AddMenuSounds(sounds);
    AddEnemySounds(sounds);
    AddMusic(sounds);
    AddScareSounds(sounds);
    return sounds;
}

}  // namespace locura::assetgen
