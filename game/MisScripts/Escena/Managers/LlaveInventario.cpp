/*
 * Stores key passes and finds them by a linear search, with a static reference giving the scene's
 * inventory.
 */
#include "game/MisScripts/Escena/Managers/LlaveInventario.h"

#include <algorithm>

void LlaveInventario::OnCreate() {
    // Only another live inventory blocks the registration; an empty reference is taken over by
    // this object.
    if (instance && instance.Get() != this) return;
    instance = this;
}

std::optional<std::string> LlaveInventario::GetKeyWithPath(const std::string& keyPass) const {
    const auto it = std::find(allKeyPass.begin(), allKeyPass.end(), keyPass);
    if (it == allKeyPass.end()) return std::nullopt;
    return *it;
}

LOCURA_REGISTER(LlaveInventario) {
    c.Property("allKeyPass", &LlaveInventario::AllKeyPass, nullptr);
    c.Op("AddKey", &LlaveInventario::AddKey);
    c.Op("HasKey", &LlaveInventario::HasKey);
}
