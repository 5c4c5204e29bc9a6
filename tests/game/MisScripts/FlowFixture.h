// Shared set-up for the game-flow tests: a fresh data folder and preferences store, the
// class-wide save state back at its start, and built-in scenes that each carry a fade overlay
// and a player (tagged "Player", with a box collider) like every scene the game changes to.
#pragma once
#include "engine/core/Prefs.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "game/MisScripts/Escena/Managers2/MiGameManager.h"
#include "game/MisScripts/UI/ScreenFade.h"
#include "tests/support/GameFixture.h"

#include <functional>
#include <string>

namespace locura::test {

class FlowFixture : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        Prefs::ResetForTests();
        MiGameManager::ResetClassState();
        for (const char* name : {"Menu", "Quelva", "GameOver", "TestRoom"}) AddFlowScene(name);
    }
    void TearDown() override {
        MiGameManager::ResetClassState();
        Prefs::ResetForTests();
        GameFixture::TearDown();
    }

    /// A scene with a fade overlay and a player at `start`; `fill` adds the objects under test.
    void AddFlowScene(const std::string& name, std::function<void(World&, Scene&)> fill = nullptr,
                      glm::vec3 start = {0, 0, 0}) {
        AddScene(name, [fill, start](World& w, Scene& s) {
            w.CreateStagedObject(s, "Fade")->AddComponent<ScreenFade>();
            SceneObject* player = w.CreateStagedObject(s, "Player");
            player->SetTag("Player");
            player->GetTransform().SetPosition(start);
            player->AddComponent<BoxCollider>();
            if (fill) fill(w, s);
        });
    }
    void Load(const std::string& name) {
        ASSERT_TRUE(SceneManager::LoadSceneNow(name));
        StepFrames(1);
    }

    SceneObject* Player() const { return world.FindWithTag("Player"); }
    /// An object that is not the player, with a collider, to walk into volumes.
    SceneObject* Stranger() {
        SceneObject* o = Make("Caja");
        o->AddComponent<BoxCollider>();
        return o;
    }
    /// What the physics step sends when `who` walks into the volume of `volume`.
    static void Enter(Component& volume, SceneObject& who) { volume.OnVolumeEnter(*who.GetComponent<Collider>()); }

    std::filesystem::path SaveFile() const { return dataDir / "saveData.json"; }
    std::string SaveBytes() const { return ReadText(SaveFile()); }
    std::string PrefsBytes() const { return ReadText(dataDir / "prefs.json"); }
    /// Steps until the active scene is `name` (at most 20 s); returns the game clock then.
    double StepUntilScene(const std::string& name) {
        StepUntil([&] { return SceneManager::ActiveSceneName() == name; }, 1200);
        return SceneManager::ActiveSceneName() == name ? Time::Clock() : -1;
    }
};

} // namespace locura::test
