// locura-levelc OUT_DIR SOURCE...: compiles each level source into OUT_DIR/<level>.scene.json.
// Every error is printed as "<file>:<line>: <why>"; exit status 1 when any source has one (and
// nothing is written for it), 2 for bad arguments.
#include "tools/levelc/LevelCompiler.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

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
        const locura::levelc::CompileResult result = locura::levelc::Compile(text.str(), source.filename().string());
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
