/*
 * Ticks each object in order; no pointer may be null.
 */
#include "bench/PlainLoop.h"

void TickAll(const std::vector<std::unique_ptr<PlainBase>>& objects) {
    for (const auto& o : objects) o->Tick();
}
