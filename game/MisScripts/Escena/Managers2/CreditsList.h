// Fills the credits text on its first frame: two line breaks, then each name on its own line.
// Scene data: creditsText, artistNames.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <string>
#include <vector>

namespace locura {
class Text;
}

class CreditsList final : public locura::Component {
public:
    locura::Ref<locura::Text> creditsText;
    std::vector<std::string> artistNames;

    void OnStart() override;
};
