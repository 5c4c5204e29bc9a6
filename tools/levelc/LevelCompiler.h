// The level compiler: turns a hand-written level source (format in tools/levelc/README.md) into
// a "locura-scene/1" scene document. Rooms become floor, ceiling and wall boxes with openings cut
// for doors; prefabs are placed and wired through component fields.
#pragma once
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace locura::levelc {

struct CompileResult {
    nlohmann::json scene;              // empty when there are errors
    std::vector<std::string> errors;   // "<file>:<line>: <why>"
    bool Ok() const { return errors.empty(); }
};

/// Compiles the text of one level source; `file` names it in the errors.
CompileResult Compile(const std::string& text, const std::string& file);

} // namespace locura::levelc
