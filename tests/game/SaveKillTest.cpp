// A game killed in the middle of saving, hundreds of times: after every kill the save file,
// the previous save kept beside it and the preferences are each whole, the content of one save or the next, and the next start
// removes the temporary files the cut saves left.
#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "engine/core/Storage.h"
#include "game/MisScripts/Escena/Managers2/MiGameManager.h"

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <random>
#include <set>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace locura::test {
namespace {
namespace fs = std::filesystem;
using Idioma = MiGameManager::Idioma;

std::string Slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

/// The child: saves both files over and over until it is killed. Each preferences file holds
/// a count and a text whose length follows from it, so a mix of two saves shows.
[[noreturn]] void SaveForever(const std::string& dir) {
    Log::SetPrintToStdout(false);
    Storage::SetPersistentDataPath(dir);
    Prefs::ResetForTests();
    for (int i = 0;; ++i) {
        MiGameManager::GuardarIdioma(i % 2 ? Idioma::Ruso : Idioma::Espanol);
        Prefs::SetInt("partidas", i);
        Prefs::SetString("nota", std::string(static_cast<size_t>(i % 97), 'x'));
        Prefs::Save();
    }
}

void ExpectWholeSave(const fs::path& file) {
    if (!fs::exists(file)) return;  // killed before the first save
    const std::string text = Slurp(file);
    auto data = MiGameManager::Deserializar(text);
    ASSERT_TRUE(data) << text;
    EXPECT_EQ(MiGameManager::Serializar(*data), text) << "exactly what one save wrote";
    EXPECT_TRUE(data->idioma == Idioma::Ruso || data->idioma == Idioma::Espanol) << text;
}

void ExpectWholePrefs(const fs::path& file) {
    if (!fs::exists(file)) return;
    const std::string text = Slurp(file);
    nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    ASSERT_TRUE(j.is_object()) << text;
    EXPECT_EQ(j["format"], "locura-prefs/1") << text;
    ASSERT_TRUE(j["int"]["partidas"].is_number_integer()) << text;
    const int count = j["int"]["partidas"].get<int>();
    EXPECT_EQ(j["string"]["nota"], std::string(static_cast<size_t>(count % 97), 'x')) << text;
}

TEST(SaveUnderKills, FilesAreAlwaysOneWholeSave) {
    const char* asked = std::getenv("LOCURA_KILLS");
    const int kills = asked ? std::atoi(asked) : 300;
    std::random_device rd;
    const fs::path dir = fs::temp_directory_path() / ("locura-kills-" + std::to_string(rd()) + std::to_string(rd()));
    fs::create_directories(dir);
    std::mt19937 rng(15);  // where in the save loop each kill lands varies; every outcome must hold
    int cutSaves = 0;
    for (int k = 0; k < kills && !HasFailure(); ++k) {
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) SaveForever(dir.string());
        ::usleep(200 + rng() % 4000);
        ::kill(child, SIGKILL);
        ASSERT_EQ(::waitpid(child, nullptr, 0), child);

        ExpectWholeSave(dir / "saveData.json");
        ExpectWholeSave(dir / "saveData.previous.json");
        ExpectWholePrefs(dir / "prefs.json");
        LogCapture quiet;
        cutSaves += Storage::RemoveStaleTemporaries(dir.string());
        for (const auto& entry : fs::directory_iterator(dir)) {
            const std::string name = entry.path().filename().string();
            EXPECT_TRUE(name == "saveData.json" || name == "saveData.previous.json" || name == "prefs.json") << name << " left after kill " << k;
        }
    }
    RecordProperty("kills", kills);
    RecordProperty("cut_saves", cutSaves);
    std::error_code ec;
    fs::remove_all(dir, ec);
}

} // namespace
} // namespace locura::test
