#include "engine/app/HeadlessBackend.h"

#include <thread>

namespace locura::app {

HeadlessBackend::HeadlessBackend(float frameSeconds, bool paced)
    : frameSeconds(frameSeconds), paced(paced), start(std::chrono::steady_clock::now()) {}

void HeadlessBackend::EndFrame() {
    ++framesDone;
    if (!paced) return;
    // Aim at the frame's place on the wall clock, so a slow frame is caught up by the next ones.
    auto due = start + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                           std::chrono::duration<double>(static_cast<double>(framesDone) * frameSeconds));
    std::this_thread::sleep_until(due);
}

} // namespace locura::app
