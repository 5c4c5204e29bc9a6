// The back button taps the innermost screen's own button: the first listed one a finger could
// tap now; a hidden, switched-off or non-interactable one is passed over; with none showing,
// back does nothing. Only the frame the key goes down counts.
#include "game/MisScripts/UI/BotonAtras.h"

#include "engine/core/SceneObject.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "tests/support/InputEvents.h"
#include "tests/support/TestWorld.h"

#include <functional>
#include <string>
#include <vector>

namespace locura::test {
namespace {

// Buttons record their names in `taps` when tapped, so a test can see which one the back key
// reached and how often.
class Back : public TestWorld {
protected:
    std::vector<std::string> taps;
    BotonAtras* atras = nullptr;

    Button* MakeButton(const std::string& name, SceneObject* screen) {
        SceneObject* object = Make(name);
        object->SetParent(screen, false);
        Button* button = object->AddComponent<Button>();
        // The name is captured by value, because the listener runs long after this call has
        // returned.
        button->AddListener([this, name] { taps.push_back(name); });
        return button;
    }
    // The key stays down for three frames before it is released. A component that answered to a
    // held key would tap more than once and fail the exact comparison of `taps`.
    void PressBack() {
        Input::QueueEvent(KeyEvent(InputEvent::Kind::KeyDown, "Escape"));
        StepFrames(3);
        Input::QueueEvent(KeyEvent(InputEvent::Kind::KeyUp, "Escape"));
        StepFrames(1);
    }
};

TEST_F(Back, TapsTheFirstButtonAFingerCouldTapNow) {
    SceneObject* confirm = Make("Confirmacion");
    SceneObject* settings = Make("Ajustes");
    SceneObject* top = Make("Principal");
    Button* no = MakeButton("No", confirm);
    Button* settingsBack = MakeButton("AjustesAtras", settings);
    Button* exit = MakeButton("Salir", top);
    atras = Make("Atras")->AddComponent<BotonAtras>();
    // The order of this list decides which button wins: the innermost screen comes first and the
    // main one last.
    atras->botones = {no, settingsBack, exit};
    StepFrames(1);

    // The cases build on each other, since nothing is restored between them. The confirmation
    // hidden in the second case stays hidden, which is why the last one only has to hide the two
    // remaining screens.
    const struct {
        const char* situation;
        std::function<void()> set;
        const char* tapped;  // nullptr: nothing
    } cases[] = {
        {"every screen shown: the innermost", [] {}, "No"},
        {"confirmation hidden", [&] { confirm->SetActive(false); }, "AjustesAtras"},
        {"a button switched off", [&] { settingsBack->SetEnabled(false); }, "Salir"},
        {"a button that cannot be tapped", [&] {
             // Switched on again first, so that being non-interactable is the only reason for
             // passing this button over.
             settingsBack->SetEnabled(true);
             settingsBack->SetInteractable(false);
         }, "Salir"},
        {"nothing shown (a load under way)", [&] {
             settings->SetActive(false);
             top->SetActive(false);
         }, nullptr},
    };
    for (const auto& c : cases) {
        c.set();
        taps.clear();
        PressBack();
        // Comparing the whole list also catches a second tap, on the same button or on one further
        // down.
        if (c.tapped) EXPECT_EQ(taps, std::vector<std::string>{c.tapped}) << c.situation;
        else EXPECT_TRUE(taps.empty()) << c.situation;
    }
}

TEST_F(Back, AMissingButtonIsPassedOver) {
    SceneObject* screen = Make("Pantalla");
    Button* gone = MakeButton("Ida", screen);
    Button* stays = MakeButton("Queda", screen);
    atras = Make("Atras")->AddComponent<BotonAtras>();
    atras->botones = {gone, stays};
    // Destroyed after it was listed, so the list still has an entry for a button that no longer
    // exists. The press must skip that entry and go on to the next one.
    world.DestroyNow(&gone->Object());
    StepFrames(1);
    PressBack();
    EXPECT_EQ(taps, std::vector<std::string>{"Queda"});
}

} // namespace
} // namespace locura::test
