// Shared by the tests of the interactables and level triggers: a live scene built from scene
// text on a wide floor around a player set up as the game does (tagged capsule, movement, look, madness, a
// camera with the colour overlay), the scene's action-sound player and an interface with a
// joystick area. Sounds come from the built content folder; sound events are recorded.
#pragma once
#include "engine/core/SceneFile.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/input/InputEvent.h"
#include "tests/game/MisScripts/SoundFixture.h"

#include <string>

namespace locura::test {

class PuzzleFixture : public SoundFixture {
protected:
    SceneObject* player = nullptr;

    void SetUp() override {
        SoundFixture::SetUp();
        SceneManager::SetContentDir(LOCURA_CONTENT_DIR);
    }

    /// Builds and commits the scene "Puzzle": the standard set-up first (unless `bare`), then
    /// `objects` (scene-file objects, comma-joined). The first frame has not run yet.
    void Load(const std::string& objects, bool bare = false) {
        std::string all = bare ? objects : StandardObjects() + (objects.empty() ? "" : ", " + objects);
        const std::string text = R"({ "format": "locura-scene/1", "name": "Puzzle", "objects": [ )" + all + " ] }";
        auto staging = world.NewStagingScene("Puzzle");
        std::string error;
        ASSERT_TRUE(SceneFile::BuildFromText(text, "scenes/Puzzle.scene.json", LOCURA_CONTENT_DIR, world, *staging, error))
            << error;
        world.CommitScene(std::move(staging), LoadMode::Single);
        player = world.FindByName("player");
    }

    static std::string StandardObjects() {
        return R"(
        { "id": "floor", "position": [0, -0.5, 0], "scale": [200, 1, 200], "components": [ { "type": "BoxCollider" } ] },
        { "id": "player", "tag": "Player", "position": [0, 0, -20], "components": [
            { "type": "CharacterCapsule", "height": 2, "radius": 0.4, "center": [0, 1, 0] },
            { "type": "MovementController" },
            { "type": "CameraLook", "rightHalfScreenTransform": { "ref": "lookArea", "component": "RectTransform" } },
            { "type": "LocuraSystem", "locuraIncremento": 0 } ] },
        { "id": "camera", "parent": "player", "position": [0, 1.7, 0], "components": [
            { "type": "Camera" }, { "type": "ColorOverlayEffect", "enabled": false, "intensity": 0 } ] },
        { "id": "actions", "components": [ { "type": "AudioSource", "playOnAwake": false }, { "type": "PlayerAudioInteraction" } ] },
        { "id": "ui", "components": [ { "type": "Canvas" } ] },
        { "id": "joystick", "parent": "ui", "components": [
            { "type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0.5, 0.5], "sizeDelta": [0, 0] },
            { "type": "Image", "color": [1, 1, 1, 0.1] } ] },
        { "id": "lookArea", "parent": "ui", "components": [
            { "type": "RectTransform", "anchorMin": [0.5, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0] } ] })";
    }

    /// By scene-file id ("door/hinge"), then by name, as scripts find objects.
    SceneObject* Object(const std::string& idOrName) {
        SceneObject* byId = nullptr;
        world.ForEachObject([&](SceneObject& o) {
            if (!byId && o.FileId() == idOrName) byId = &o;
        });
        return byId ? byId : world.FindByName(idOrName);
    }
    template <class T>
    T* Get(const std::string& idOrName) {
        SceneObject* object = Object(idOrName);
        EXPECT_NE(object, nullptr) << idOrName;
        return object ? object->GetComponent<T>() : nullptr;
    }

    /// Teleports the player; trigger volumes notice it in the next physics step.
    void MovePlayer(const glm::vec3& position) { player->GetTransform().SetPosition(position); }

    static void Queue(InputEvent::Kind kind, float x, float y, int finger = 0) {
        InputEvent e;
        e.kind = kind;
        e.finger = finger;
        e.x = x;
        e.y = y;
        Input::QueueEvent(e);
    }
    /// A finger that touches at (x, y) for one frame, then lifts.
    void Tap(float x, float y) {
        Queue(InputEvent::Kind::TouchDown, x, y);
        StepFrames(1);
        Queue(InputEvent::Kind::TouchUp, x, y);
        StepFrames(1);
    }
    void Click(float x, float y) {
        Queue(InputEvent::Kind::MouseMove, x, y);
        Queue(InputEvent::Kind::MouseDown, x, y);
        StepFrames(1);
        Queue(InputEvent::Kind::MouseUp, x, y);
        StepFrames(1);
    }

    int Started(std::string_view clip) { return Events().Count(SoundEventKind::Started, clip); }
};

} // namespace locura::test
