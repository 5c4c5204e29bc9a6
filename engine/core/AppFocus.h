// Whether the player is looking at the app: a window with focus, a phone app in the
// foreground. The app layer reports each change; components that must react (the pause)
// listen. Game thread only.
#pragma once
#include <functional>

namespace locura {

class AppFocus {
public:
    using ChangedFn = std::function<void(bool focused)>;

    /// `fn` runs on every change, in the order listeners were added; the token removes it.
    static int AddChanged(ChangedFn fn);
    static void RemoveChanged(int token);
    /// The app layer's report; a report that changes nothing calls no one. A listener that
    /// another removes during the calls is not called; one added is called from the next change.
    static void SetFocused(bool focused);
    static bool Focused();
    /// Focused, no listeners (tests).
    static void ResetForTests();
};

} // namespace locura
