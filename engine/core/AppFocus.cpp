/*
 * Holds one focus flag for the whole program and an ordered list of listeners, and calls them in
 * turn when a report flips the flag.
 */
#include "engine/core/AppFocus.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace locura {
namespace {

struct Listener {
    int token;
    AppFocus::ChangedFn fn;
};

bool focused = true;
int nextToken = 1;
std::vector<Listener>& Listeners() {
    static std::vector<Listener> listeners;
    return listeners;
}

} // namespace

int AppFocus::AddChanged(ChangedFn fn) {
    Listeners().push_back({nextToken, std::move(fn)});
    return nextToken++;
}

void AppFocus::RemoveChanged(int token) {
    std::erase_if(Listeners(), [token](const Listener& l) { return l.token == token; });
}

void AppFocus::SetFocused(bool now) {
    if (now == focused) return;
    // Stored before the calls, so a listener that asks Focused() already gets the new state.
    focused = now;
    // Listeners may add or remove entries while running, which could invalidate iterators into the
    // live list, so the loop walks a copy.
    const std::vector<Listener> calling = Listeners();
    for (const Listener& l : calling) {
        const bool stillListening =
            std::any_of(Listeners().begin(), Listeners().end(), [&](const Listener& o) { return o.token == l.token; });
        if (stillListening) l.fn(now);
    }
}

bool AppFocus::Focused() { return focused; }

void AppFocus::ResetForTests() {
    focused = true;
    Listeners().clear();
}

} // namespace locura
