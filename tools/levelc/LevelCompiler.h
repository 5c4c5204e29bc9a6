// The level compiler: turns a hand-written level source (format in tools/levelc/README.md) into
// a "locura-scene/1" scene document. Rooms become floor, ceiling and wall boxes with openings cut
// for doors; prefabs are placed and wired through component fields.
#pragma once
#include <nlohmann/json.hpp>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace locura::levelc {

struct CompileResult {
    nlohmann::json scene;              // empty when there are errors
    std::vector<std::string> errors;   // "<file>:<line>: <why>"
    bool Ok() const { return errors.empty(); }
};

/// A prefab's document by its path in a level ("prefabs/Puerta"), or nothing when it cannot be
/// read: the compiler looks into door prefabs for the frame it fits to the wall.
using PrefabReader = std::function<std::optional<nlohmann::json>(const std::string& prefab)>;

/// Compiles the text of one level source; `file` names it in the errors. Without `prefabs` a
/// door in a single wall keeps its prefab's frame as it is.
CompileResult Compile(const std::string& text, const std::string& file, const PrefabReader& prefabs = {});

} // namespace locura::levelc
