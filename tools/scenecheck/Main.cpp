// locura-scenecheck [--content DIR] [--generated DIR]: reads every scene and prefab file under
// the content folder through the game's own loader (every engine and game type registered) and
// prints each fault on its own line, then the faults of the rules over the content as a whole
// (ContentRules.h). Sounds and pictures are generated at build time into the built content
// folder (the default --generated), so the source tree's content/ checks clean too: an asset
// missing under --content is looked up there. Exit status: 0 no faults, 1 faults, 2 bad arguments.
#include "engine/core/Codec.h"
#include "engine/core/Log.h"
#include "engine/core/SceneFile.h"
#include "engine/core/World.h"
#include "tools/scenecheck/ContentRules.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace {
namespace fs = std::filesystem;

constexpr const char* kUsage = "usage: locura-scenecheck [--content DIR] [--generated DIR]";

bool IsContentFile(const fs::path& path) {
    std::string name = path.filename().string();
    return name.ends_with(".scene.json") || name.ends_with(".prefab.json");
}

/// Scene and prefab files anywhere below `dir`, sorted so the report reads the same every run.
std::vector<std::string> ContentFiles(const fs::path& dir) {
    std::vector<std::string> files;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec))
        if (it->is_regular_file(ec) && IsContentFile(it->path())) files.push_back(it->path().string());
    std::sort(files.begin(), files.end());
    return files;
}

int Fail(const std::string& why) {
    std::fprintf(stderr, "locura-scenecheck: %s\n%s\n", why.c_str(), kUsage);
    return 2;
}
} // namespace

int main(int argc, char** argv) {
    std::string content = LOCURA_DEFAULT_CONTENT;
    std::string generated = LOCURA_DEFAULT_CONTENT;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::printf("%s\n", kUsage);
            return 0;
        }
        if (arg != "--content" && arg != "--generated") return Fail("unknown argument \"" + std::string(arg) + "\"");
        if (i + 1 >= argc) return Fail(std::string(arg) + " needs a folder");
        (arg == "--content" ? content : generated) = argv[++i];
    }
    std::error_code ec;
    if (!fs::is_directory(content, ec)) return Fail("--content: no such folder \"" + content + "\"");
    if (!fs::is_directory(generated, ec))
        return Fail("--generated: no such folder \"" + generated + "\" (build first: the sounds and pictures are made there)");
    locura::SetGeneratedAssetFolder(generated);

    // Components may log while their fields are set; the report is the faults alone.
    locura::Log::SetPrintToStdout(false);
    locura::World world;
    std::vector<std::string> files = ContentFiles(content);
    size_t faults = 0;
    for (const std::string& file : files) {
        for (const std::string& fault : locura::SceneFile::Check(file, content)) {
            std::printf("%s\n", fault.c_str());
            ++faults;
        }
    }
    for (const std::string& fault : locura::scenecheck::CheckContentRules(content, files)) {
        std::printf("%s\n", fault.c_str());
        ++faults;
    }
    std::fprintf(stderr, "locura-scenecheck: %zu files, %zu faults\n", files.size(), faults);
    return faults ? 1 : 0;
}
