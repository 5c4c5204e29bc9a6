// The crosshair dot follows what the player interaction component holds: bright and larger on
// something usable, faint otherwise, and faint while an opened object keeps interaction off.
#include "game/MisScripts/UI/CrosshairDot.h"

#include "engine/core/Screen.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/MisScripts/Player/IInteractable.h"
#include "game/MisScripts/Player/Items.h"
#include "game/MisScripts/Player/PlayerInteraction.h"
#include "tests/support/TestWorld.h"

#include <functional>
#include <vector>

namespace locura::test {
namespace {

// A component that is both an item and interactable, which is what makes a block count as usable
// here. Its action is empty because the tests look only at the dot.
struct Usable : Items, IInteractable {
    void Interact() override {}
};

class Crosshair : public TestWorld {
protected:
    PlayerInteraction* interaction = nullptr;
    CrosshairDot* crosshair = nullptr;
    Image* dot = nullptr;
    RectTransform* rect = nullptr;

    // The camera sits 1.7 above the player's origin and is not turned, so it looks along the z
    // axis, where `Block` puts its objects at the same height. The reach is set to 3, and the dot
    // starts at 20 by 20, the size that `Faint` expects.
    void SetUp() override {
        Screen::SetSize(Screen::kDefaultWidth, Screen::kDefaultHeight);
        SceneObject* player = Make("Player");
        SceneObject* camera = Make("PlayerCamera");
        camera->SetParent(player, false);
        camera->GetTransform().SetLocalPosition({0, 1.7f, 0});
        camera->AddComponent<Camera>();
        interaction = player->AddComponent<PlayerInteraction>();
        interaction->interactableLayer = kAllLayers;
        interaction->raycastDistance = 3;

        SceneObject* canvas = Make("Canvas");
        canvas->AddComponent<Canvas>();
        SceneObject* d = Make("Mira");
        d->SetParent(canvas, false);
        rect = d->AddComponent<RectTransform>();
        rect->sizeDelta = {20, 20};
        dot = d->AddComponent<Image>();
        crosshair = d->AddComponent<CrosshairDot>();
        crosshair->playerInteraction = interaction;
        crosshair->dot = dot;
    }
    // The box is 1 deep and centred at `distance`, so its near face is half a unit closer: 1.5
    // away for a distance of 2, within the reach of 3, but 4.5 away for a distance of 5.
    SceneObject* Block(float distance, bool usable) {
        SceneObject* o = Make(usable ? "Cajon" : "Pared");
        o->GetTransform().SetPosition({0, 1.7f, distance});
        o->AddComponent<BoxCollider>()->SetSize({1, 1, 1});
        if (usable) o->AddComponent<Usable>();
        return o;
    }
    // The 32 is the starting size of 20 times a `usableScale` of 1.6, so this holds only in a test
    // that sets that scale. Colour and size must both match, so a dot that has changed only one of
    // them is neither bright nor faint.
    bool Bright() const { return dot->color == crosshair->usableColor && rect->sizeDelta == glm::vec2(32, 32); }
    bool Faint() const { return dot->color == crosshair->idleColor && rect->sizeDelta == glm::vec2(20, 20); }
};

TEST_F(Crosshair, BrightensOnlyWhileTheViewRestsOnSomethingUsable) {
    crosshair->usableScale = 1.6f;
    struct Step {
        const char* what;
        std::function<void()> act;
        bool bright;
    };
    SceneObject* drawer = nullptr;
    SceneObject* wall = nullptr;
    // Each step starts from the scene that the one before left behind. The wall stands where the
    // drawer stood, so only the missing usable component can make the difference; the last block
    // is usable but too far away.
    const std::vector<Step> steps = {
        {"nothing ahead", [] {}, false},
        {"a usable drawer ahead", [&] { drawer = Block(2, true); }, true},
        {"an opened object keeps interaction off", [&] { interaction->SetInteractableOpen(true); }, false},
        {"closed again", [&] { interaction->SetInteractableOpen(false); }, true},
        {"the drawer is gone", [&] { world.Destroy(drawer); }, false},
        {"a plain wall ahead", [&] { wall = Block(2, false); }, false},
        {"a usable thing beyond reach", [&] { world.Destroy(wall); Block(5, true); }, false},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.act();
        // The wait gives the interaction component time to look again, and the dot time to follow
        // it, before the checks.
        StepSeconds(0.25);
        EXPECT_EQ(crosshair->ShowsUsable(), s.bright);
        EXPECT_TRUE(s.bright ? Bright() : Faint());
    }
}

TEST_F(Crosshair, WithoutAnInteractionComponentStaysFaint) {
    // A usable block within reach, so the dot would brighten if the reference were still set.
    Block(2, true);
    crosshair->playerInteraction.Reset();
    StepSeconds(0.25);
    EXPECT_TRUE(Faint());
    crosshair->dot.Reset();
    crosshair->playerInteraction = interaction;
    StepSeconds(0.25);  // no image to show it on: nothing to do, nothing breaks
    // The state is still worked out without an image, so the answer does not depend on there being
    // something to draw.
    EXPECT_TRUE(crosshair->ShowsUsable());
}

} // namespace
} // namespace locura::test
