// The list of every sound the game ships: name, where the game uses it, whether it loops,
// its peak level and the recipe that renders it. The sounds/ files fill it by family.
#pragma once
#include "tools/assetgen/Dsp.h"

#include <functional>
#include <string>
#include <vector>

namespace locura::assetgen {

struct SoundDef {
    std::string name;  // file stem: audio/<name>.wav
    std::string use;   // for scene authors: which field or situation the sound is made for
    bool loop = false; // the render is one seamless loop period
    double peakDb = -1.0;
    std::function<Buffer(Rng&)> render;
};

using Catalogue = std::vector<SoundDef>;

/// Every sound, in a fixed order (the manifest keeps it).
Catalogue AllSounds();

void AddPlayerSounds(Catalogue& sounds);    // breath, heartbeat, hits, pills, scream, laugh
void AddMadnessSounds(Catalogue& sounds);   // whispers, madness drones, cold wind
void AddFootstepSounds(Catalogue& sounds);  // steps on several floors
void AddObjectSounds(Catalogue& sounds);    // doors, locks, keys, drawers, notes, pick-ups
void AddAmbienceSounds(Catalogue& sounds);  // rain, distant noises, radio, phone, scare props
void AddInterfaceSounds(Catalogue& sounds); // clicks, keypad beeps and buzzers
void AddMenuSounds(Catalogue& sounds);      // the main menu's touch, slider and swoosh
void AddEnemySounds(Catalogue& sounds);     // enemy breath, steps, warning, attack, death; gnome, plush toy
void AddScareSounds(Catalogue& sounds);     // the jump scares' stingers: slam, ghost shriek, television, spider

}  // namespace locura::assetgen
