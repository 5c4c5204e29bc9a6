// Plays an item's clip through the scene's PlayerAudioInteraction. A scene without one is
// told once per item (`warned` is the item's flag), and the rest of the item's work goes on.
#pragma once
#include "engine/audio/AudioClip.h"

#include <string>

namespace locura {
class Component;
}

enum class ActionSoundKind { Plain, WithVariation };

void PlayActionSound(const locura::AudioClipPtr& clip, const locura::Component& who, bool& warned,
                     ActionSoundKind kind = ActionSoundKind::Plain);
