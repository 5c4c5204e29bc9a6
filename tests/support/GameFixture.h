// Fixture for game tests: a fresh World, a temporary data directory, built-in scenes made in
// code, and helpers to find when a log line first appeared.
#pragma once
#include "engine/core/AppFocus.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Storage.h"
#include "tests/support/TestWorld.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <string>

namespace locura::test {

class GameFixture : public TestWorld {
protected:
    std::filesystem::path dataDir;

    void SetUp() override {
        std::random_device rd;
        dataDir = std::filesystem::temp_directory_path() / ("locura-test-" + std::to_string(rd()) + std::to_string(rd()));
        std::filesystem::create_directories(dataDir);
        Storage::SetPersistentDataPath(dataDir.string());
        SceneManager::SetContentDir("");
        SceneManager::ClearBuiltinScenes();
        AppFocus::ResetForTests();
    }

    void TearDown() override {
        SceneManager::ClearBuiltinScenes();
        std::error_code ec;
        std::filesystem::remove_all(dataDir, ec);
    }

    /// A built-in scene whose objects `fill` creates in the staging scene.
    void AddScene(const std::string& name, std::function<void(World&, Scene&)> fill = nullptr) {
        SceneManager::RegisterBuiltinScene(name, [fill](World& w, Scene& s, std::string&) {
            if (fill) fill(w, s);
            return true;
        });
    }

    std::string ReadText(const std::filesystem::path& path) const {
        std::ifstream in(path, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    void WriteText(const std::filesystem::path& path, const std::string& text) const {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << text;
    }

    /// Game clock of the first log line containing `needle`, or -1.
    double ClockOf(std::string_view needle) const {
        const LogLine* line = log.First(needle);
        return line ? line->clock : -1;
    }
    long FrameOf(std::string_view needle) const {
        const LogLine* line = log.First(needle);
        return line ? line->frame : -1;
    }
};

} // namespace locura::test
