// The phone: ringing from scene data; the first use plays its call (a timeline) and mutes
// the ringing; when the call stops the screen fades into `sceneName`. Later uses only keep
// the ringing muted. Scene data: cinematica, sceneName.
#pragma once
#include "engine/core/Ref.h"
#include "game/MisScripts/Player/IInteractable.h"
#include "game/MisScripts/Player/Items.h"

#include <string>

namespace locura {
class AudioSource;
class TimelinePlayer;
}

class Telefono final : public Items, public IInteractable {
public:
    locura::Ref<locura::AudioSource> audio;
    locura::Ref<locura::TimelinePlayer> cinematica;
    std::string sceneName;
    bool hasStartedCinematic = false;

    void Interact() override;
    void OnCinematicaFinished(locura::TimelinePlayer& pd);

    void OnStart() override;
};
