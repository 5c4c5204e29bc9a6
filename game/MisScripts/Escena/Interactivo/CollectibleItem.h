// A piece to collect: using it logs it, plays its named sound, shows its picture, hides the
// piece and counts it at the scene's collectible manager. Without a manager in the scene the
// piece cannot be collected. Scene data: itemName, soundOnCollect, collectibleImage.
#pragma once
#include "engine/core/Ref.h"
#include "game/MisScripts/Player/IInteractable.h"
#include "game/MisScripts/Player/Items.h"

#include <string>

namespace locura {
class Image;
}

class CollectibleItem final : public Items, public IInteractable {
public:
    std::string itemName;
    std::string soundOnCollect;
    locura::Ref<locura::Image> collectibleImage;

    void Interact() override;
    void Collect();
};
