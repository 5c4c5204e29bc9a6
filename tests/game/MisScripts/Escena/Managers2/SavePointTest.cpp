/*
 * Drives the save point, the placement of the player after a continue, the one-time trigger and
 * the per-scene camera settings, and checks each by what it leaves behind: save file text, stored
 * preferences, log lines and component state. The usual path is to load a scene, make objects in
 * it, set their fields, step one frame so they start, then send entries by hand. The save data and
 * the preference store are separate, and both outlive a scene load, which several tests rely on.
 */
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "game/MisScripts/Escena/Managers2/ObjetoSaveTrigger.h"
#include "game/MisScripts/Escena/Managers2/PosicionPlayer.h"
#include "game/MisScripts/Escena/Managers2/SceneController.h"
#include "game/MisScripts/Escena/Managers2/TriggerGuardar.h"
#include "tests/game/MisScripts/FlowFixture.h"

namespace locura::test {
namespace {

using SavePoint = FlowFixture;

// The language is set before any save, so the file already exists with a zero position and no
// scene name, and the stranger's entry must leave it so. Later saves have to carry the language
// along: Ruso is written as 2 before and after the three entries.
TEST_F(SavePoint, EveryPlayerEntryWritesTheSceneAndThePositionKeepingTheLanguage) {
    Load("Quelva");
    MiGameManager::CambiarIdioma(MiGameManager::Idioma::Ruso);
    auto* point = Make("PuntoDeGuardado")->AddComponent<TriggerGuardar>();
    log.Clear();
    Enter(*point, *Stranger());
    EXPECT_EQ(log.Count(" Los datos han sido guardados"), 0) << "only the player saves";
    EXPECT_EQ(SaveBytes(), R"({"posX":0,"posY":0,"posZ":0,"nombreEscena":"","idioma":2})");

    // These coordinates are exact in binary, so the saved text can be compared literally. Each
    // save replaces the one before, so three log lines go with one stored position.
    const glm::vec3 entries[] = {{1, 0, 2}, {3.5f, 0.25f, -1}, {-7, 1, 4.75f}};
    for (glm::vec3 at : entries) {
        Player()->GetTransform().SetPosition(at);
        Enter(*point, *Player());
    }
    EXPECT_EQ(log.Count(LogLevel::Info, " Los datos han sido guardados"), 3) << log.Dump();
    EXPECT_EQ(SaveBytes(), R"({"posX":-7,"posY":1,"posZ":4.75,"nombreEscena":"Quelva","idioma":2})")
        << "the last entry's position";
}

// What PosicionPlayer does when "Quelva" starts, by what the file says and what continue read.
struct PlacementCase {
    const char* file;      // nullptr: no save file
    glm::vec3 continued;   // posicionGuardada as the continue path left it
    glm::vec3 expected;
    const char* why;
};

class Placement : public SavePoint, public ::testing::WithParamInterface<PlacementCase> {};

// The file and the position in memory are set up separately so that they can disagree. The
// continue step comes first because it writes a save file of its own, which the row's version then
// replaces before the scene starts.
TEST_P(Placement, OnlyAfterContinueOnlyInTheSavedSceneNeverAtTheOrigin) {
    const PlacementCase& c = GetParam();
    // Ending at (5, 0, 5) shows that PosicionPlayer left the scene's own position alone.
    AddFlowScene("Placed", [](World& w, Scene& s) {
        SceneObject* player = w.CreateStagedObject(s, "Player2");
        player->GetTransform().SetPosition({5, 0, 5});
        player->AddComponent<PosicionPlayer>();
    });
    // The comparison is exact, so the 9e-6 row still goes through the continue path and the
    // tolerance is left to PosicionPlayer.
    if (c.continued != glm::vec3(0)) {
        // The continue path is the only writer of the saved position.
        Load("Menu");
        MiGameManager::GuardarDatos({c.continued.x, c.continued.y, c.continued.z, "Placed", MiGameManager::Idioma::Ingles});
        MiGameManager::CargarEscenaGuardada();
    }
    // Without this the row that has no file would still find the save naming "Placed" from the
    // continue step.
    std::filesystem::remove(SaveFile());
    if (c.file) WriteText(SaveFile(), c.file);
    ASSERT_EQ(MiGameManager::ObtenerPosicionGuardada(), c.continued);
    ASSERT_TRUE(SceneManager::LoadSceneNow("Placed"));
    EXPECT_EQ(world.FindByName("Player2")->GetTransform().Position(), c.expected) << c.why;
}

// The first four rows keep the scene's position and the last two take the continued one. The
// tolerance is pinned from both sides: y = 9e-6 counts as the origin, y = 1.1e-5 is applied.
INSTANTIATE_TEST_SUITE_P(
    Table, Placement,
    ::testing::Values(
        PlacementCase{nullptr, {1, 2, 3}, {5, 0, 5}, "no save file"},
        PlacementCase{R"({"nombreEscena":"Quelva"})", {1, 2, 3}, {5, 0, 5}, "the file names another scene"},
        PlacementCase{R"({"nombreEscena":"Placed"})", {0, 0, 0}, {5, 0, 5}, "no continue in this run"},
        PlacementCase{R"({"nombreEscena":"Placed"})", {0, 9e-6f, 0}, {5, 0, 5}, "within 1e-5 of the origin"},
        PlacementCase{R"({"nombreEscena":"Placed"})", {0, 1.1e-5f, 0}, {0, 1.1e-5f, 0}, "just outside 1e-5"},
        PlacementCase{R"({"nombreEscena":"Placed","posX":8})", {1, 2, 3}, {1, 2, 3},
                      "the position continue read, not a newer one in the file"}));

class OnceOnly : public SavePoint {
protected:
    // saveKey is overwritten only by a non-empty key; otherwise the component's default stays,
    // which the tests below find stored as "SaveTriggerActivated".
    ObjetoSaveTrigger* MakeTrigger(const std::string& key = "") {
        SceneObject* o = Make("UnaVez");
        o->GetTransform().SetPosition({50, 0, 0});  // away from the player: entries come from the test
        o->AddComponent<BoxCollider>()->SetTrigger(true);
        auto* t = o->AddComponent<ObjetoSaveTrigger>();
        if (!key.empty()) t->saveKey = key;
        return t;
    }
    /// The next start of the game: the store is read again from storage.
    void Restart() {
        // Forgets the values held in memory, so the next read finds only what reached storage. The
        // load then replaces the scene, so triggers must be made again and older pointers left
        // unused.
        Prefs::ResetForTests();
        Load("Quelva");
    }
};

TEST_F(OnceOnly, ACrossingIsStoredAtOnceAndSwitchesTheVolumeOffOnLaterVisits) {
    Load("Quelva");
    ObjetoSaveTrigger* trigger = MakeTrigger();
    StepFrames(1);
    EXPECT_FALSE(log.Contains("Trigger state loaded")) << "no key: starts uncrossed, silently";
    Enter(*trigger, *Stranger());
    EXPECT_FALSE(trigger->hasBeenTriggered);
    Enter(*trigger, *Player());
    // Ignored because hasBeenTriggered is already set, so the count below stays at 1.
    Enter(*trigger, *Player());
    EXPECT_EQ(log.Count(LogLevel::Info, "Trigger activated!"), 1);
    EXPECT_NE(PrefsBytes().find(R"("SaveTriggerActivated":1)"), std::string::npos)
        << "flushed to storage without waiting for an exit: " << PrefsBytes();
    EXPECT_TRUE(trigger->GetComponent<Collider>()->Enabled()) << "stays on for the rest of this visit";

    Restart();
    ObjetoSaveTrigger* again = MakeTrigger();
    ObjetoSaveTrigger* other = MakeTrigger("OtraClave");
    // The stored state is applied in this first frame; until then both volumes are still on.
    StepFrames(1);
    EXPECT_EQ(log.Count(LogLevel::Info, "Trigger state loaded: True"), 1);
    EXPECT_TRUE(again->hasBeenTriggered);
    EXPECT_FALSE(again->GetComponent<Collider>()->Enabled());
    EXPECT_TRUE(other->GetComponent<Collider>()->Enabled()) << "a distinct key keeps its own state";

    // The crossing lives in the preference store, not in the save data deleted here, so it is
    // found again after the restart.
    MiGameManager::BorrarDatos();
    Restart();
    ObjetoSaveTrigger* afterNewGame = MakeTrigger();
    StepFrames(1);
    EXPECT_FALSE(afterNewGame->GetComponent<Collider>()->Enabled())
        << "a new game does not clear it";
}

// A stored 2 is present, so a state is logged, but it does not count as crossed. The player's
// entry then works as a first crossing and replaces the 2 with 1.
TEST_F(OnceOnly, AStoredValueOtherThanOneLeavesTheVolumeOn) {
    Prefs::SetInt("SaveTriggerActivated", 2);
    Load("Quelva");
    ObjetoSaveTrigger* trigger = MakeTrigger();
    StepFrames(1);
    EXPECT_EQ(log.Count(LogLevel::Info, "Trigger state loaded: False"), 1);
    EXPECT_FALSE(trigger->hasBeenTriggered);
    EXPECT_TRUE(trigger->GetComponent<Collider>()->Enabled());
    Enter(*trigger, *Player());
    EXPECT_EQ(Prefs::GetInt("SaveTriggerActivated"), 1);
}

class CameraSettings : public SavePoint {
protected:
    Camera* camera = nullptr;
    Light* lamp = nullptr;
    SceneController* controller = nullptr;
    // Sets only the pointers for the parts it creates: a rig without a lamp leaves lamp pointing
    // at the earlier rig's. Callers fill sceneSettings before stepping the first frame.
    void MakeRig(bool withCamera, bool withLamp) {
        SceneObject* cam = Make("PlayerCamera");
        if (withCamera) camera = cam->AddComponent<Camera>();
        if (withLamp) {
            SceneObject* lampObject = Make("Linterna");
            lampObject->SetParent(cam);
            lamp = lampObject->AddComponent<Light>();
        }
        controller = cam->AddComponent<SceneController>();
    }
};

// Names match exactly and the first match wins: in the second case 35 and off beat the later 80
// and on, while "quelva" in the third matches nothing and gives 100 and off.
TEST_F(CameraSettings, TheFirstEntryForTheSceneSetsDistanceAndLampElseHundredAndOff) {
    struct Case {
        std::vector<SceneSettings> settings;
        float distance;
        bool lit;
    };
    const Case cases[] = {
        {{{"Menu", 20, false}, {"Quelva", 35, true}}, 35, true},
        {{{"Quelva", 35, false}, {"Quelva", 80, true}}, 35, false},
        {{{"quelva", 35, true}}, 100, false},
        {{}, 100, false},
    };
    Load("Quelva");
    // The scene is loaded once and each pass makes another rig with the same object names, so the
    // last two checks show that a controller picks its own camera and lamp.
    for (const Case& c : cases) {
        MakeRig(true, true);
        controller->sceneSettings = c.settings;
        StepFrames(1);
        EXPECT_EQ(camera->farClipPlane, c.distance);
        EXPECT_EQ(lamp->Enabled(), c.lit);
        EXPECT_EQ(controller->mainCamera.Get(), camera);
        EXPECT_EQ(controller->flashlight.Get(), lamp);
    }
}

TEST_F(CameraSettings, AMissingCameraOrLampIsReportedNotDereferenced) {
    Load("Quelva");
    MakeRig(false, true);
    controller->sceneSettings = {{"Quelva", 35, true}};
    StepFrames(1);
    EXPECT_TRUE(lamp->Enabled());
    EXPECT_EQ(log.Count(LogLevel::Warn, "no hay cámara"), 1) << log.Dump();
    // The first rig lacks the camera and the second the lamp; in both, the part that exists still
    // gets its setting.
    MakeRig(true, false);
    controller->sceneSettings = {{"Quelva", 35, true}};
    StepFrames(1);
    EXPECT_EQ(camera->farClipPlane, 35);
    EXPECT_EQ(log.Count(LogLevel::Warn, "no hay luz"), 1) << log.Dump();
}

TEST_F(CameraSettings, SettingsComeFromSceneData) {
    Load("Quelva");
    MakeRig(true, true);
    ReadContext ctx;
    std::string err;
    const TypeInfo& type = *controller->Type();
    ASSERT_TRUE(TypeRegistry::SetField(controller, type, "sceneSettings",
                                       Json::parse(R"([{"sceneName":"Quelva","cameraDistance":12.5,"enableLight":true}])"),
                                       ctx, err))
        << err;
    EXPECT_FALSE(TypeRegistry::SetField(controller, type, "sceneSettings", Json::parse(R"([{"scene":"Quelva"}])"), ctx, err));
    EXPECT_NE(err.find("unknown key \"scene\""), std::string::npos) << err;
    EXPECT_FALSE(TypeRegistry::SetField(controller, type, "sceneSettings",
                                        Json::parse(R"([{"cameraDistance":"far"}])"), ctx, err));
    EXPECT_NE(err.find("cameraDistance"), std::string::npos) << err;
    // Reading 12.5 also shows that the two rejected values left the accepted list in place, since
    // an empty list would give 100.
    StepFrames(1);
    EXPECT_EQ(camera->farClipPlane, 12.5f);
}

} // namespace
} // namespace locura::test
