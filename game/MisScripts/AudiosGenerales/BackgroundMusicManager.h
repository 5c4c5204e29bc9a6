// The start-up music: the AudioSource on this object plays it (scene data). The first manager
// survives scene loads through "Idioma", "Brillo" and "Advertencia" and is destroyed, music and all, by
// the first load of any other scene; a manager made while one lives removes its own object.
// Its scene-load hook goes with its object. List it before the AudioSource, so a newcomer
// removes itself before its music starts. Scene data: none.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <string>

class BackgroundMusicManager final : public locura::Component {
public:
    /// The live manager, or nullptr.
    static BackgroundMusicManager* Instance() { return instance.Get(); }

    void OnCreate() override;
    void OnStart() override;
    void OnDestroy() override;

private:
    void OnSceneLoaded(const std::string& sceneName);

    static inline locura::Ref<BackgroundMusicManager> instance;
    int loadHook = 0;
    bool listening = false;
};
