// The scene's key inventory: every key pass picked up in this scene, in pick-up order,
// duplicates included. The first live inventory registers on creation; a newcomer stays inert.
// Not saved: each scene starts empty. Scene data: none.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"

#include <optional>
#include <string>
#include <vector>

class LlaveInventario final : public locura::Component {
public:
    /// The registered inventory of the current scene, or nullptr.
    static LlaveInventario* Instance() { return instance.Get(); }

    std::vector<std::string> allKeyPass;

    void AddKey(std::string newKeyPass) { allKeyPass.push_back(std::move(newKeyPass)); }
    /// The first stored pass equal to `keyPass` (exact, case-sensitive), or nothing.
    std::optional<std::string> GetKeyWithPath(const std::string& keyPass) const;
    bool HasKey(const std::string& keyPass) const { return GetKeyWithPath(keyPass).has_value(); }
    const std::vector<std::string>& AllKeyPass() const { return allKeyPass; }

    void OnCreate() override;

private:
    static inline locura::Ref<LlaveInventario> instance;
};
