// Shared by the enemy script tests: a player the way the game sets it up for enemies
// (movement, madness with the five killer figures, a camera with film noise, edge effect and
// a lamp), trigger volumes, and an animator from controller text.
#pragma once
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterCapsule.h"
#include "engine/render/Camera.h"
#include "engine/render/EdgeDetectionEffect.h"
#include "engine/render/FilmNoiseEffect.h"
#include "engine/render/Light.h"
#include "game/MisScripts/Player/Salud/LocuraSystem.h"
#include "game/controller/MovementController.h"
#include "tests/game/MisScripts/SoundFixture.h"

#include <array>

namespace locura::test {

// The pointers are null until MakePlayer runs. They refer to objects owned by the world, so they
// go stale when a test destroys its root objects, and MakePlayer must then be called again.
class EnemyRig : public SoundFixture {
protected:
    // The order gives the index into `figures` and must match the prefab assignments in
    // MakePlayer, because tests refer to killers by these numbers.
    static constexpr const char* kFigures[] = {"Sombra", "Cerdo", "Gnomo", "Palo", "Pin"};

    SceneObject* player = nullptr;
    CharacterCapsule* capsule = nullptr;
    MovementController* movement = nullptr;
    LocuraSystem* locura = nullptr;
    Camera* camera = nullptr;
    FilmNoiseEffect* noise = nullptr;
    EdgeDetectionEffect* edges = nullptr;
    Light* lamp = nullptr;
    AudioSource* playerVoice = nullptr;
    std::array<SceneObject*, 5> figures{};

    /// The player with its feet at `feet`, live at once.
    void MakePlayer(const glm::vec3& feet = {0, 0, 0}) {
        Make("floor")->AddComponent<BoxCollider>()->SetSize({40, 0.1f, 40});
        // A slab 0.1 thick centred at -0.05 has its top at height 0, so a player with feet at 0
        // stands right on it.
        world.FindByName("floor")->GetTransform().SetPosition({0, -0.05f, 0});
        for (size_t i = 0; i < figures.size(); ++i) figures[i] = Make(std::string("figure ") + kFigures[i]);
        player = Make("Player");
        // Scripts look the player up by this tag, so it is set before any enemy is made.
        player->SetTag("Player");
        player->GetTransform().SetPosition(feet);
        playerVoice = player->AddComponent<AudioSource>();
        capsule = player->AddComponent<CharacterCapsule>();
        // Lifts the capsule by one unit, which puts the object's own position at the feet.
        capsule->SetCenter({0, 1, 0});
        movement = player->AddComponent<MovementController>();
        locura = player->AddComponent<LocuraSystem>();
        // The links are set by hand in place of the prefab's, before the first frame runs.
        locura->movementController = movement;
        locura->sombraPrefab = figures[0];
        locura->cerdoPrefab = figures[1];
        locura->gnomoPrefab = figures[2];
        locura->paloPrefab = figures[3];
        locura->pinPrefab = figures[4];
        SceneObject* view = Make("Camera");
        view->SetParent(player, false);
        view->GetTransform().SetLocalPosition({0, 1.7f, 0});
        camera = view->AddComponent<Camera>();
        noise = view->AddComponent<FilmNoiseEffect>();
        // Both effects start off, so a test that finds one enabled knows that a script did it.
        noise->SetEnabled(false);
        edges = view->AddComponent<EdgeDetectionEffect>();
        edges->SetEnabled(false);
        SceneObject* lampObject = Make("Lamp");
        // The lamp hangs below the camera, so it moves and turns with the view.
        lampObject->SetParent(view, false);
        lamp = lampObject->AddComponent<Light>();
    }
    /// A trigger box; its components come after.
    SceneObject* Volume(const std::string& name, const glm::vec3& at, const glm::vec3& size = {2, 2, 2}) {
        SceneObject* o = Make(name);
        o->GetTransform().SetPosition(at);
        auto* box = o->AddComponent<BoxCollider>();
        box->SetSize(size);
        // A trigger reports contacts without pushing. The default size of 2 at height 1 covers
        // heights 0 to 2, the space of a player standing on the floor.
        box->SetTrigger(true);
        return o;
    }
    // Each frame is one physics step of 0.02 s, so 50 calls for one second.
    void PhysicsSteps(int n) { StepFrames(n, Time::kPhysicsStep); }
    static Animator& AnimatorFrom(SceneObject& object, const std::string& text) {
        std::string err;
        auto controller = AnimatorController::Parse(Json::parse(text), "test", "", err);
        // A failed parse is recorded but does not stop the function: it has to return a reference,
        // and the ASSERT macros work only in functions returning void.
        EXPECT_TRUE(controller) << err;
        Animator* a = object.AddComponent<Animator>();
        a->SetController(controller);
        return *a;
    }
};

} // namespace locura::test
