// The game's fixed facts that the engine's app needs: its name, version and start-up scene.
#pragma once

namespace game {
inline constexpr const char* kGameName = "Locura";
inline constexpr const char* kVersion = "0.1.0";
inline constexpr const char* kStartScene = "Inicio";
} // namespace game
