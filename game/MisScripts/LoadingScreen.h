// Loads `sceneToLoad` in the background when its scene starts and switches to it when ready.
// The loading scene carries its own picture; `loadingBar` (optional) shows the load's progress
// on the menu loader's scale, and `minimumSeconds` (real time, 0 by default) keeps the picture up
// that long so a quick load does not flash it. A load that fails says so and goes to "Menu"
// rather than leave the player on the picture.
// Scene data: sceneToLoad, loadingBar, minimumSeconds.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <memory>
#include <string>

namespace locura {
class AsyncLoad;
class Slider;
}

class LoadingScreen : public locura::Component {
public:
    void OnStart() override;
    void OnFrame() override;

    std::string sceneToLoad;
    locura::Ref<locura::Slider> loadingBar;
    float minimumSeconds = 0;

    /// The background load while it runs (tests read it).
    const locura::AsyncLoad* PendingLoad() const { return load.get(); }

private:
    void ShowProgress();
    void GiveUp();

    std::shared_ptr<locura::AsyncLoad> load;
    float shownSeconds = 0;
    bool saidReady = false;
};
