/*
 * Checks what a button runs when clicked, in which order, and when it must stay silent. Each test
 * starts with one button whose onClick list, read from JSON, calls Hit on a registered target
 * component; run-time listeners are added on top. Both kinds write to the fixture's calls vector,
 * the target through the file-wide journal pointer, so a single comparison shows the whole order.
 * Clicks come either from a simulated tap at (100, 50), the middle of the button, or from a direct
 * call to Click.
 */
#include "engine/ui/Button.h"

#include "engine/core/TypeRegistry.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "tests/engine/ui/UiFixture.h"

#include <string>
#include <vector>

namespace locura::test {
namespace {

// ClickTarget is created by the component system and cannot be handed the fixture's vector, so it
// reaches it through this pointer. It is null outside a running test, and Hit then does nothing.
std::vector<std::string>* journal = nullptr;

struct ClickTarget : Component {
    void Hit(const std::string& what) {
        if (journal) journal->push_back(what);
    }
};

} // namespace
} // namespace locura::test

// Stands at global scope, which is why the namespaces are closed and reopened around it. The name
// must match the "component" entry in the JSON below.
LOCURA_REGISTER_NAMED(locura::test::ClickTarget, "ButtonTestClickTarget") { c.Op("Hit", &locura::test::ClickTarget::Hit); }

namespace locura::test {
namespace {

class ButtonClicks : public UiFixture {
protected:
    std::vector<std::string> calls;
    Button* button = nullptr;
    Image* image = nullptr;

    void SetUp() override {
        UiFixture::SetUp();
        journal = &calls;
        image = MakeImage("button", {0, 0}, {200, 100});
        button = image->Object().AddComponent<Button>();
        SceneObject* target = Make("target");
        target->AddComponent<ClickTarget>();
        // The scene-data list, read the way a scene file gives it.
        const Json onClick = Json::parse(R"([{ "target": { "ref": "target", "component": "ButtonTestClickTarget" },
                                              "call": "Hit", "arg": "scene" }])");
        ReadContext ctx;
        // Turns the "ref" id into an object, so it has to be in place before SetField reads the
        // list.
        ctx.resolveObject = [target](std::string_view id) { return id == "target" ? target : nullptr; };
        std::string err;
        EXPECT_TRUE(TypeRegistry::SetField(button, *TypeRegistry::Of<Button>(), "onClick", onClick, ctx, err)) << err;
    }
    void TearDown() override {
        // The vector dies with the fixture, so the pointer must not outlive this test.
        journal = nullptr;
        UiFixture::TearDown();
    }
    void Listen(const std::string& name) {
        // The name is captured by value because the listener runs long after Listen has returned.
        button->AddListener([this, name] { calls.push_back(name); });
    }
};

TEST_F(ButtonClicks, SceneListFiresFirstThenListenersInOrder) {
    Listen("first");
    Listen("second");
    Tap(0, {100, 50});
    EXPECT_EQ(calls, (std::vector<std::string>{"scene", "first", "second"}));
}

// The owner's own handling runs before the scene-data list that builds on it.
TEST_F(ButtonClicks, ListenersBeforeTheSceneListRunFirstAndGoWithTheOthers) {
    Listen("after");
    const Button::ListenerToken early = button->AddListenerBeforeScene([this] { calls.push_back("before"); });
    Tap(0, {100, 50});
    EXPECT_EQ(calls, (std::vector<std::string>{"before", "scene", "after"}));
    // Counts both kinds of run-time listener, "after" and "before", but not the scene entry.
    EXPECT_EQ(button->ListenerCount(), 2);
    EXPECT_TRUE(button->RemoveListener(early));
    calls.clear();
    button->Click();
    EXPECT_EQ(calls, (std::vector<std::string>{"scene", "after"}));
    // Destroys the button in the middle of its own click, so Click has to notice this before it
    // goes on to "scene" and "after". From here on the button pointer dangles and must not be
    // used.
    button->AddListenerBeforeScene([this] { button->Object().GetWorld().DestroyNow(&button->Object()); });
    calls.clear();
    button->Click();
    EXPECT_TRUE(calls.empty()) << "a button destroyed by its first listener fires nothing more";
}

TEST_F(ButtonClicks, RemovingRunTimeListenersKeepsTheSceneList) {
    Listen("runtime");
    const Button::ListenerToken token = button->AddListener([this] { calls.push_back("removed"); });
    EXPECT_TRUE(button->RemoveListener(token));
    // A token works once; a second removal finds nothing and reports false.
    EXPECT_FALSE(button->RemoveListener(token));
    button->Click();
    EXPECT_EQ(calls, (std::vector<std::string>{"scene", "runtime"}));

    calls.clear();
    button->RemoveAllListeners();
    // The count is 0 while the scene entry still fires, since the two are kept apart.
    EXPECT_EQ(button->ListenerCount(), 0);
    button->Click();
    EXPECT_EQ(calls, (std::vector<std::string>{"scene"}));
}

TEST_F(ButtonClicks, ListenerThatClearsTheListenersLetsThisClickFinish) {
    // The interaction button rebinds itself from inside its own click.
    button->AddListener([this] {
        calls.push_back("clear");
        button->RemoveAllListeners();
        Listen("added during the click");
    });
    Listen("after");
    button->Click();
    // The click works through the listeners it had when it began: "after" still runs although it
    // was just removed, and the one added meanwhile waits for the next click.
    EXPECT_EQ(calls, (std::vector<std::string>{"scene", "clear", "after"}));
    calls.clear();
    button->Click();
    EXPECT_EQ(calls, (std::vector<std::string>{"scene", "added during the click"}));
}

TEST_F(ButtonClicks, NoClickWhenNotInteractableOrInactive) {
    Listen("runtime");
    button->SetInteractable(false);
    Tap(0, {100, 50});
    button->Click();
    EXPECT_TRUE(calls.empty());

    // Each block first restores what the previous one switched off, so only one cause is tested at
    // a time.
    button->SetInteractable(true);
    button->Object().SetActive(false);
    Tap(0, {100, 50});
    button->Click();
    EXPECT_TRUE(calls.empty());

    button->Object().SetActive(true);
    button->SetEnabled(false);
    Tap(0, {100, 50});
    EXPECT_TRUE(calls.empty()) << "a disabled button's graphic is still hit, but the button does not click";
}

TEST_F(ButtonClicks, ClickOnTheLabelReachesTheButton) {
    // Anchors from 0 to 1 with no extra size make the label cover its parent completely.
    RectSpec stretched{glm::vec2(0), glm::vec2(1), glm::vec2(0.5f), glm::vec2(0), glm::vec2(0)};
    Text* label = MakeRect("label", stretched, &button->Object())->Object().AddComponent<Text>();
    // Proves that the label is what gets hit; otherwise the tap could land on the button directly
    // and show nothing about passing clicks up.
    ASSERT_EQ(EventSystem::Current()->Raycast({100, 50}), label);
    Tap(0, {100, 50});
    EXPECT_EQ(calls, (std::vector<std::string>{"scene"}));
}

TEST_F(ButtonClicks, TintShowsPressedAndDisabledStates) {
    // Nothing here sets targetGraphic; the button took the image on its own object.
    EXPECT_EQ(button->targetGraphic.Get(), image);
    EXPECT_EQ(image->tint, button->normalColor);
    Down(0, {100, 50});
    EXPECT_TRUE(button->IsPressed());
    EXPECT_EQ(image->tint, button->pressedColor);
    EXPECT_EQ(image->DrawColor(), image->color * button->pressedColor);
    // Lifted far outside the button, which must still end the pressed look.
    Up(0, {900, 900});
    EXPECT_EQ(image->tint, button->normalColor);
    button->SetInteractable(false);
    EXPECT_EQ(image->tint, button->disabledColor);
    EXPECT_EQ(image->color, glm::vec4(1)) << "the tint never overwrites the graphic's own colour";
}

} // namespace
} // namespace locura::test
