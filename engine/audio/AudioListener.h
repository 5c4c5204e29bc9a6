// The ears of the scene, normally on the camera: positional sources are heard from its
// position with its right-hand side as the right channel. One should be active at a time;
// with more, the first one activated hears. No scene-data fields.
#pragma once
#include "engine/core/Component.h"

namespace locura {

class AudioListener final : public Component {
public:
    void OnActivated() override;
    void OnDeactivated() override;
};

} // namespace locura
