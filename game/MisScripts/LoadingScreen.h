// Loads `sceneToLoad` in the background when its scene starts and switches to it when ready.
// Scene data: sceneToLoad.
#pragma once
#include "engine/core/Component.h"

#include <memory>
#include <string>

namespace locura {
class AsyncLoad;
}

class LoadingScreen : public locura::Component {
public:
    void OnStart() override;
    void OnFrame() override;

    std::string sceneToLoad;

    /// The background load while it runs (tests read it).
    const locura::AsyncLoad* PendingLoad() const { return load.get(); }

private:
    std::shared_ptr<locura::AsyncLoad> load;
};
