// Rules over the game's content as a whole, on top of what the loader checks file by file:
// once-only trigger keys distinct across the game, every scene named by a fade, a trigger or a
// button present, language sets that name all four languages with no object in two, and a
// caption table that is whole and covers every sound clip the content plays.
#pragma once
#include <string>
#include <vector>

namespace locura::scenecheck {

/// Faults of the scene files (`files`, paths below `content`), one line each, in file order.
std::vector<std::string> CheckContentRules(const std::string& content, const std::vector<std::string>& files);

} // namespace locura::scenecheck
