// On its first frame compares this build's version with the one stored at the last start
// ("PreviousVersion" in the preferences store); on a change it wipes the whole store, stores
// the new version and flushes the store at once, so the wipe happens exactly once per update
// even when the app is killed instead of closed. Scene data: currentVersion.
#pragma once
#include "engine/core/Component.h"

#include <string>

class VersionChecker final : public locura::Component {
public:
    static constexpr const char* kClave = "PreviousVersion";

    std::string currentVersion = "1.0";
    std::string previousVersion;

    void DeletePreviousGameData();

    void OnStart() override;
};
