/*
 * Advances the real clock by the time passed and the game clock by its scaled, capped share.
 */
#include "engine/core/Time.h"

#include <algorithm>

namespace locura {

void Time::BeginFrame(float realSeconds) {
    realSeconds = std::max(realSeconds, 0.0f);
    ++frame;
    realDeltaTime = realSeconds;
    realTime += realSeconds;
    // At scale 1, 0.5 s gives 0.1; at scale 2, 0.03 s gives 0.06.
    deltaTime = std::min(realSeconds * timeScale, kMaxFrameTime);
    clock += deltaTime;
}

void Time::Reset() {
    deltaTime = 0;
    realDeltaTime = 0;
    clock = 0;
    realTime = 0;
    timeScale = 1;
    frame = 0;
}

} // namespace locura
