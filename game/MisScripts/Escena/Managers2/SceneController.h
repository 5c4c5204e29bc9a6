// Sits on the player's camera: on the first frame it applies this scene's entry of
// `sceneSettings` (the first whose name matches exactly): the camera's far clipping distance
// and whether the flashlight (the first light on this object or below) is on. A scene without
// an entry gets a distance of 100 and the flashlight off.
// Scene data: sceneSettings.
#pragma once
#include "engine/core/Codec.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <string>
#include <vector>

namespace locura {
class Camera;
class Light;
}

struct SceneSettings {
    std::string sceneName;
    float cameraDistance = 100;
    bool enableLight = false;
};

template <>
struct locura::Codec<SceneSettings> {
    static bool Read(const Json& j, SceneSettings& v, ReadContext& ctx, std::string& err);
    static Json Write(const SceneSettings& v);
};

class SceneController final : public locura::Component {
public:
    static constexpr float kDistanciaSinAjuste = 100;

    std::vector<SceneSettings> sceneSettings;
    locura::Ref<locura::Camera> mainCamera;
    locura::Ref<locura::Light> flashlight;

    void OnStart() override;

private:
    void Aplicar(float cameraDistance, bool enableLight);
};
