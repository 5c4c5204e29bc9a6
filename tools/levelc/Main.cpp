// locura-levelc OUT_DIR SOURCE...: compiles each level source into OUT_DIR/<level>.scene.json.
// The prefabs a level places are read from the content folder it sits in (levels/../prefabs/).
// Every error is printed as "<file>:<line>: <why>"; exit status 1 when any source has one (and
// nothing is written for it), 2 for bad arguments.
#include "tools/levelc/LevelCompiler.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

/// Reads "prefabs/Name" below `content`; nothing for a path that leaves it or a file that does
/// not parse.
locura::levelc::PrefabReader PrefabsIn(const std::filesystem::path& content) {
    return [content](const std::string& prefab) -> std::optional<nlohmann::json> {
        if (prefab.find("..") != std::string::npos || prefab.empty() || prefab.front() == '/') return std::nullopt;
        std::ifstream in(content / (prefab + ".prefab.json"), std::ios::binary);
        if (!in) return std::nullopt;
        nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
        if (doc.is_discarded()) return std::nullopt;
        return doc;
    };
}

}  // namespace

int main(int argc, char** argv) {
    namespace fs = std::filesystem;
    if (argc < 3) {
        std::fprintf(stderr, "usage: locura-levelc OUT_DIR SOURCE...\n");
        return 2;
    }
    const fs::path out = argv[1];
    std::error_code ec;
    fs::create_directories(out, ec);
    int status = 0;
    for (int i = 2; i < argc; ++i) {
        const fs::path source = argv[i];
        std::ifstream in(source, std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "%s: cannot be read\n", source.string().c_str());
            status = 1;
            continue;
        }
        std::stringstream text;
        text << in.rdbuf();
        const locura::levelc::CompileResult result = locura::levelc::Compile(text.str(), source.filename().string(),
                                                                                PrefabsIn(fs::absolute(source).parent_path().parent_path()));
        for (const std::string& error : result.errors) std::fprintf(stderr, "%s\n", error.c_str());
        if (!result.Ok()) {
            status = 1;
            continue;
        }
        const fs::path file = out / (result.scene["name"].get<std::string>() + ".scene.json");
        std::ofstream(file, std::ios::binary) << result.scene.dump(1) << "\n";
    }
    return status;
}
