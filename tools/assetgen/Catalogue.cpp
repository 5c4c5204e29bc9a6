#include "tools/assetgen/Catalogue.h"

namespace locura::assetgen {

Catalogue AllSounds() {
    Catalogue sounds;
    AddPlayerSounds(sounds);
    AddMadnessSounds(sounds);
    AddFootstepSounds(sounds);
    AddObjectSounds(sounds);
    AddAmbienceSounds(sounds);
    AddInterfaceSounds(sounds);
    AddEnemySounds(sounds);
    AddScareSounds(sounds);
    return sounds;
}

}  // namespace locura::assetgen
