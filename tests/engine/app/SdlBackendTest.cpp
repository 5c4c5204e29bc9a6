// SDL events as the input layer receives them (a table of synthetic event sequences), and the
// window backend's handling of focus, size, lost GL contexts and frame time.
#include "engine/app/SdlBackend.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/render/GlRenderer.h"
#include "tests/support/ScopedEnv.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace locura::app {
namespace {

using Kind = InputEvent::Kind;

// SDL gives finger positions as fractions of the window, 0 to 1, with y growing downwards. The
// default device is an ordinary one; passing SDL_MOUSE_TOUCHID instead marks a touch that SDL made
// from the mouse.
SDL_Event Finger(uint32_t type, SDL_FingerID id, float x, float y, SDL_TouchID device = 1) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = device;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}
SDL_Event Down(SDL_FingerID id, float x, float y) { return Finger(SDL_FINGERDOWN, id, x, y); }
SDL_Event Move(SDL_FingerID id, float x, float y) { return Finger(SDL_FINGERMOTION, id, x, y); }
SDL_Event Up(SDL_FingerID id, float x, float y) { return Finger(SDL_FINGERUP, id, x, y); }

// Mouse positions are whole window units from the top left, unlike the fractions of a finger.
// `which` names the mouse; SDL_TOUCH_MOUSEID there marks one that SDL made from a touch.
SDL_Event MouseMotion(int x, int y, uint32_t which = 0) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.which = which;
    e.motion.x = x;
    e.motion.y = y;
    return e;
}
SDL_Event MouseButton(bool down, uint8_t button, int x, int y, uint32_t which = 0) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.which = which;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    return e;
}
// A `repeat` other than 0 marks a key-down that comes from holding the key, not from a new press.
SDL_Event Key(bool down, SDL_Scancode code, uint8_t repeat = 0) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.scancode = code;
    e.key.repeat = repeat;
    return e;
}
// Leaves the window id unset. The translator tests do without it; Pump below fills it in before
// the event goes through SDL's queue.
SDL_Event Window(uint8_t what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    return e;
}
// For events whose type says everything, such as SDL_QUIT and the background and foreground
// notices.
SDL_Event Plain(uint32_t type) {
    SDL_Event e{};
    e.type = type;
    return e;
}

// What one input event should look like. The kind decides which members are compared: touches use
// `id` as the finger, mouse events use it as the button, and keys use `key` alone.
struct Expected {
    Kind kind;
    int id = 0;  // finger or mouse button
    std::string key;
    float x = 0;
    float y = 0;
};
// `finger` is the small number handed out by the translator, not SDL's id. Ids 7 and 9 become 0
// and 1; once 7 is lifted, 12 takes the free 0 while 9 stays 1.
Expected Touch(Kind kind, int finger, float x, float y) { return {kind, finger, "", x, y}; }
// y counts up from the bottom row of pixels, so in a window 600 high SDL's y of 100 becomes 600 -
// 1 - 100 = 499, and 599 becomes 0.
Expected Mouse(Kind kind, int button, float x, float y) { return {kind, button, "", x, y}; }
Expected KeyEvent(Kind kind, const std::string& key) { return {kind, 0, key, 0, 0}; }

// One sequence of SDL events with the input and the signals it must lead to. The chained setters
// name only what differs from the defaults, so a plain case also checks that no quit, resize,
// focus change or context check is reported.
struct Case {
    Case(const char* name, std::vector<SDL_Event> events, std::vector<Expected> input)
        : name(name), events(std::move(events)), input(std::move(input)) {}
    // The comma sets the flag and then returns the case itself, which lets the calls be chained
    // inside the table.
    Case& Quits() { return quit = true, *this; }
    Case& Resizes() { return resized = true, *this; }
    Case& EndsFocused(bool value) { return focus = value, *this; }
    Case& ChecksContext() { return checkContext = true, *this; }
    Case& Scale(int value) { return pixelScale = value, *this; }

    const char* name;
    std::vector<SDL_Event> events;
    std::vector<Expected> input;
    bool quit = false;
    bool resized = false;
    // Empty means that the sequence must report no focus change at all.
    std::optional<bool> focus;  // the last focus change of the sequence
    bool checkContext = false;
    int pixelScale = 1;  // drawable pixels per window unit
};

// The window is 800 x 600 (times pixelScale in drawable pixels); SDL's y grows downwards.
const std::vector<Case>& Cases() {
    // Expected positions are worked out by hand. A finger at (0.5, 0.25) lands at 0.5 * 800 = 400
    // and (1 - 0.25) * 600 = 450; unlike the mouse it loses no extra pixel, so y 0 gives 600. With
    // scale 2 the mouse at (100, 0) gives 200 and 1200 - 1 = 1199. When focus is lost, the held
    // button is let go at its last position, 40 and 600 - 1 - 60 = 539, and the finger is
    // forgotten, so its later move yields nothing.
    static const std::vector<Case> cases = {
        {"a finger's life, in bottom-left pixels",
         {Down(101, 0.5f, 0.25f), Move(101, 0.75f, 0.5f), Up(101, 0.75f, 0.5f)},
         {Touch(Kind::TouchDown, 0, 400, 450), Touch(Kind::TouchMove, 0, 600, 300), Touch(Kind::TouchUp, 0, 600, 300)}},
        {"fingers get the smallest free number and keep it",
         {Down(7, 0.1f, 0.1f), Down(9, 0.2f, 0.2f), Up(7, 0.1f, 0.1f), Down(12, 0.3f, 0.3f), Move(9, 0.25f, 0.2f)},
         {Touch(Kind::TouchDown, 0, 80, 540), Touch(Kind::TouchDown, 1, 160, 480), Touch(Kind::TouchUp, 0, 80, 540),
          Touch(Kind::TouchDown, 0, 240, 420), Touch(Kind::TouchMove, 1, 200, 480)}},
        {"unknown fingers and a second down are dropped",
         {Move(5, 0.5f, 0.5f), Up(5, 0.5f, 0.5f), Down(6, 0, 0), Down(6, 0.5f, 0.5f)},
         {Touch(Kind::TouchDown, 0, 0, 600)}},
        {"the mouse SDL makes from touches, and touches it makes from the mouse, are dropped",
         {MouseMotion(10, 10, SDL_TOUCH_MOUSEID), MouseButton(true, SDL_BUTTON_LEFT, 10, 10, SDL_TOUCH_MOUSEID),
          Finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f, SDL_MOUSE_TOUCHID)},
         {}},
        {"the mouse as a pointer with three buttons",
         {MouseMotion(10, 0), MouseButton(true, SDL_BUTTON_LEFT, 20, 100), MouseButton(true, SDL_BUTTON_RIGHT, 20, 100),
          MouseButton(true, SDL_BUTTON_MIDDLE, 20, 100), MouseButton(true, SDL_BUTTON_X1, 20, 100),
          MouseButton(false, SDL_BUTTON_LEFT, 30, 599)},
         {Mouse(Kind::MouseMove, 0, 10, 599), Mouse(Kind::MouseDown, 0, 20, 499), Mouse(Kind::MouseDown, 1, 20, 499),
          Mouse(Kind::MouseDown, 2, 20, 499), Mouse(Kind::MouseUp, 0, 30, 0)}},
        {"a button that does not change is not repeated",
         {MouseButton(false, SDL_BUTTON_LEFT, 1, 1), MouseButton(true, SDL_BUTTON_LEFT, 1, 1),
          MouseButton(true, SDL_BUTTON_LEFT, 1, 1)},
         {Mouse(Kind::MouseDown, 0, 1, 598)}},
        Case{"mouse positions scale to drawable pixels",
         {MouseMotion(100, 0)},
         {Mouse(Kind::MouseMove, 0, 200, 1199)}}
            .Scale(2),
        {"keys by name; repeats dropped; Escape and the phone's back button are the game's to handle",
         {Key(true, SDL_SCANCODE_W), Key(true, SDL_SCANCODE_W, 1), Key(false, SDL_SCANCODE_W), Key(true, SDL_SCANCODE_LSHIFT),
          Key(true, SDL_SCANCODE_NONUSBACKSLASH), Key(true, SDL_SCANCODE_ESCAPE), Key(true, SDL_SCANCODE_AC_BACK)},
         {KeyEvent(Kind::KeyDown, "W"), KeyEvent(Kind::KeyUp, "W"), KeyEvent(Kind::KeyDown, "LeftShift"),
          KeyEvent(Kind::KeyDown, "Escape"), KeyEvent(Kind::KeyDown, "Escape")}},
        Case{"losing focus cancels fingers and lets go of buttons; focus comes back",
         {Down(5, 0.5f, 0.5f), MouseButton(true, SDL_BUTTON_RIGHT, 40, 60), Window(SDL_WINDOWEVENT_FOCUS_LOST),
          Move(5, 0.6f, 0.5f), Window(SDL_WINDOWEVENT_FOCUS_GAINED)},
         {Touch(Kind::TouchDown, 0, 400, 300), Mouse(Kind::MouseDown, 1, 40, 539), Touch(Kind::TouchCancel, 0, 0, 0),
          Mouse(Kind::MouseUp, 1, 40, 539)}}
            .EndsFocused(true),
        Case{"to the background and back: focus, and the GL context is checked",
         {Plain(SDL_APP_WILLENTERBACKGROUND), Plain(SDL_APP_DIDENTERFOREGROUND)},
         {}}
            .EndsFocused(true)
            .ChecksContext(),
        Case{"going to the background alone",
         {Down(3, 0, 1), Plain(SDL_APP_WILLENTERBACKGROUND)},
         {Touch(Kind::TouchDown, 0, 0, 0), Touch(Kind::TouchCancel, 0, 0, 0)}}
            .EndsFocused(false),
        Case{"resize", {Window(SDL_WINDOWEVENT_SIZE_CHANGED)}, {}}.Resizes(),
        Case{"closing the window", {Window(SDL_WINDOWEVENT_CLOSE)}, {}}.Quits(),
        Case{"quit", {Plain(SDL_QUIT)}, {}}.Quits(),
    };
    return cases;
}

TEST(SdlEventTranslator, TranslatesEventSequences) {
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.name);
        // A new translator for each case, because it remembers held fingers and buttons from one
        // event to the next.
        SdlEventTranslator translator;
        // Window size first, then drawable size; the ratio of the two is what scales mouse
        // positions.
        translator.SetSizes(800, 600, 800 * c.pixelScale, 600 * c.pixelScale);
        std::vector<InputEvent> input;
        bool quit = false, resized = false, checkContext = false;
        std::optional<bool> focus;
        for (const SDL_Event& e : c.events) {
            // One SDL event can give several input events or none. They are joined in order, and
            // the flags are collected over the whole sequence.
            SdlEventResult r = translator.Translate(e);
            input.insert(input.end(), r.input.begin(), r.input.end());
            quit |= r.quit;
            resized |= r.resized;
            checkContext |= r.checkContext;
            // An event without a focus change leaves the earlier value alone, so the last real
            // change is what remains.
            if (r.focus) focus = r.focus;
        }
        // The loop below indexes both lists with one counter, so a different length has to end the
        // test here.
        ASSERT_EQ(input.size(), c.input.size());
        for (size_t i = 0; i < input.size(); ++i) {
            SCOPED_TRACE("event " + std::to_string(i));
            const Expected& want = c.input[i];
            EXPECT_EQ(input[i].kind, want.kind);
            bool touch = want.kind == Kind::TouchDown || want.kind == Kind::TouchMove || want.kind == Kind::TouchUp ||
                         want.kind == Kind::TouchCancel;
            bool key = want.kind == Kind::KeyDown || want.kind == Kind::KeyUp;
            if (touch) {
                EXPECT_EQ(input[i].finger, want.id);
            } else if (key) {
                EXPECT_EQ(input[i].key, want.key);
            } else {
                EXPECT_EQ(input[i].button, want.id);
            }
            // Keys have no position, and that of a cancelled touch is left open: the zeros given
            // for it in the table are not compared.
            if (!key && want.kind != Kind::TouchCancel) {
                EXPECT_FLOAT_EQ(input[i].x, want.x);
                EXPECT_FLOAT_EQ(input[i].y, want.y);
            }
        }
        EXPECT_EQ(quit, c.quit);
        EXPECT_EQ(resized, c.resized);
        EXPECT_EQ(focus, c.focus);
        EXPECT_EQ(checkContext, c.checkContext);
    }
}

// A key without a name gives an empty string, and the translator then sends no event for it, as
// the sequence with SDL_SCANCODE_NONUSBACKSLASH shows.
TEST(SdlEventTranslator, NamesTheKeysTheGameUses) {
    // Both ends of the runs of digits and function keys are listed. SDL places 0 after 9, so a
    // name computed from the distance to 1 would get 0 wrong. Escape and the back button share one
    // name.
    const std::vector<std::pair<SDL_Scancode, std::string>> table = {
        {SDL_SCANCODE_W, "W"},         {SDL_SCANCODE_A, "A"},
        {SDL_SCANCODE_S, "S"},         {SDL_SCANCODE_D, "D"},
        {SDL_SCANCODE_C, "C"},         {SDL_SCANCODE_E, "E"},
        {SDL_SCANCODE_Z, "Z"},         {SDL_SCANCODE_UP, "Up"},
        {SDL_SCANCODE_DOWN, "Down"},   {SDL_SCANCODE_LEFT, "Left"},
        {SDL_SCANCODE_RIGHT, "Right"}, {SDL_SCANCODE_LSHIFT, "LeftShift"},
        {SDL_SCANCODE_RSHIFT, "RightShift"}, {SDL_SCANCODE_SPACE, "Space"},
        {SDL_SCANCODE_ESCAPE, "Escape"}, {SDL_SCANCODE_AC_BACK, "Escape"},
        {SDL_SCANCODE_RETURN, "Return"}, {SDL_SCANCODE_1, "1"},
        {SDL_SCANCODE_9, "9"},         {SDL_SCANCODE_0, "0"},
        {SDL_SCANCODE_F1, "F1"},       {SDL_SCANCODE_F12, "F12"},
        {SDL_SCANCODE_NONUSBACKSLASH, ""},
    };
    for (const auto& [code, name] : table) EXPECT_EQ(SdlEventTranslator::KeyName(code), name) << "scancode " << code;
}

// The window opens at the size asked whenever the display holds it (a script's pixels then
// mean the same as headless); only a size the display cannot hold shrinks, keeping its shape.
TEST(SdlWindowSize, OpensTheSizeAskedUnlessTheDisplayCannotHoldIt) {
    struct Case {
        int width, height, usableWidth, usableHeight, expectedWidth, expectedHeight;
    };
    // Where the size is too big, the tighter side sets the factor for both. 1920 x 1080 in 1280 x
    // 1024 shrinks by 1280 / 1920 to 1280 x 720, although 1024 rows are free; 800 x 1600 in 1280 x
    // 800 is halved to 400 x 800.
    const std::vector<Case> table = {
        {1280, 720, 1280, 720, 1280, 720},    // exactly the display
        {640, 360, 1280, 720, 640, 360},      // smaller
        {1920, 1080, 1280, 720, 1280, 720},   // too big: same shape
        {1920, 1080, 1280, 1024, 1280, 720},  // too wide only
        {800, 1600, 1280, 800, 400, 800},     // too high only
        {1280, 720, 0, 0, 1280, 720},         // no display size known
    };
    for (const Case& c : table) {
        // FitInside changes its first two arguments in place, so it works on copies and the
        // messages can still show the size asked for.
        int width = c.width, height = c.height;
        SdlBackend::FitInside(width, height, c.usableWidth, c.usableHeight);
        EXPECT_EQ(width, c.expectedWidth) << c.width << "x" << c.height << " in " << c.usableWidth << "x" << c.usableHeight;
        EXPECT_EQ(height, c.expectedHeight) << c.width << "x" << c.height << " in " << c.usableWidth << "x" << c.usableHeight;
    }
}

} // namespace
} // namespace locura::app

namespace locura::app {
namespace {

/// The backend itself, on a real window (SDL's off-screen driver where there is no display).
class SdlBackendWindow : public ::testing::Test {
protected:
    LogCapture log;
    std::unique_ptr<SdlBackend> backend;
    std::vector<bool> focusChanges;
    // Grows over all Pump calls of a test; nothing empties it in between.
    std::vector<InputEvent> delivered;

    // Opens a small window without vsync, so frames do not wait for a display. Where no GL context
    // can be had, the test is skipped; GoogleTest still calls TearDown then, with `backend` null.
    void SetUp() override {
        SdlWindowOptions options;
        options.width = 200;
        options.height = 150;
        options.vsync = false;
        options.allowOffscreen = true;
        std::string error;
        backend = SdlBackend::Open(options, error);
        if (!backend) GTEST_SKIP() << "no GL context (" << error << ")";
        backend->SetFocusHook([this](bool focused) { focusChanges.push_back(focused); });
    }
    void TearDown() override {
        // Closes the backend while the fixture is whole: its focus hook writes to `focusChanges`,
        // which is declared later and would be destroyed before `backend`.
        backend.reset();
        // The screen size is static and was changed by the window, so later tests get the default
        // back.
        Screen::SetSize(Screen::kDefaultWidth, Screen::kDefaultHeight);
    }
    // Puts the events into SDL's real queue and lets the backend drain it once. The result is
    // false when the program should end. Other events that SDL has queued meanwhile are delivered
    // along with them.
    bool Pump(std::vector<SDL_Event> events) {
        for (SDL_Event& e : events) {
            // Window events have to carry the id of the backend's own window, which the Window
            // helper does not set.
            if (e.type == SDL_WINDOWEVENT) e.window.windowID = SDL_GetWindowID(backend->Window());
            SDL_PushEvent(&e);
        }
        return backend->PumpEvents([this](const InputEvent& e) { delivered.push_back(e); });
    }
};

// Four events but two changes. The window starts out as focused, so the first event reports false;
// going to the background while unfocused adds nothing, and of the two gains only the first
// reports true.
TEST_F(SdlBackendWindow, TellsTheFocusHookOncePerChange) {
    EXPECT_TRUE(Pump({Window(SDL_WINDOWEVENT_FOCUS_LOST), Plain(SDL_APP_WILLENTERBACKGROUND),
                      Window(SDL_WINDOWEVENT_FOCUS_GAINED), Window(SDL_WINDOWEVENT_FOCUS_GAINED)}));
    EXPECT_EQ(focusChanges, (std::vector<bool>{false, true}));
}

TEST_F(SdlBackendWindow, DeliversInputAndEndsOnQuit) {
    EXPECT_TRUE(Pump({Key(true, SDL_SCANCODE_E)}));
    std::vector<std::string> keys;  // a real display may add pointer events of its own
    for (const InputEvent& e : delivered)
        if (e.kind == Kind::KeyDown) keys.push_back(e.key);
    EXPECT_EQ(keys, (std::vector<std::string>{"E"}));
    EXPECT_FALSE(Pump({Plain(SDL_QUIT)}));
}

TEST_F(SdlBackendWindow, WindowSizeIsTheScreenSize) {
    EXPECT_EQ(Screen::Width(), 200);
    EXPECT_EQ(Screen::Height(), 150);
    SDL_SetWindowSize(backend->Window(), 240, 180);
    // Pushed by hand so that the test does not depend on the video driver announcing the new size.
    // This event holds no size itself.
    Pump({Window(SDL_WINDOWEVENT_SIZE_CHANGED)});
    EXPECT_EQ(Screen::Width(), 240);
    EXPECT_EQ(Screen::Height(), 180);
}

TEST_F(SdlBackendWindow, RebuildsTheRendererWhenTheContextWasLostInTheBackground) {
    // The cast is unchecked and relies on the backend having made a GlRenderer.
    auto* renderer = static_cast<GlRenderer*>(backend->GetRenderer());
    Pump({Plain(SDL_APP_DIDENTERFOREGROUND)});
    EXPECT_EQ(log.Count("GL context was lost"), 0) << "an intact context is kept";

    // Takes the place of a real loss, which a test cannot easily bring about. The next return to
    // the foreground makes the backend check the context and build the resources again.
    renderer->ContextLost();
    Pump({Plain(SDL_APP_DIDENTERFOREGROUND)});
    EXPECT_EQ(log.Count(LogLevel::Info, "The GL context was lost in the background: its resources were made again"), 1)
        << log.Dump();
    EXPECT_TRUE(renderer->HasContext());
    EXPECT_TRUE(renderer->ContextIntact());
}

TEST_F(SdlBackendWindow, FrameTimeIsRealTime) {
    // The first call has no earlier frame to measure from and answers with one sixtieth of a
    // second.
    EXPECT_FLOAT_EQ(backend->NextFrameSeconds(), 1.0f / 60.0f);
    SDL_Delay(20);
    float seconds = backend->NextFrameSeconds();
    // SDL_Delay waits at least the 20 ms asked for; the bound leaves 1 ms for rounding of the
    // clocks.
    EXPECT_GE(seconds, 0.019f);
    EXPECT_LT(seconds, 30.0f) << "a real duration, not a clock reading; generous for a loaded machine";
}

// SDL's X11 start parses no compose table unless the player named one, and the stand-in never
// outlives the start (a browser opened for a link would inherit it).
TEST(SdlComposeTable, AnEmptyOneStandsInWhileSdlStartsAndAPlayersOwnIsKept) {
    struct Case {
        const char* own;           // XCOMPOSEFILE before
        const char* whileAlive;    // during the start
    };
    for (const Case& c : {Case{nullptr, "/dev/null"}, Case{"", "/dev/null"}, Case{"/home/p/.XCompose", "/home/p/.XCompose"}}) {
        SCOPED_TRACE(c.own ? c.own : "(unset)");
        test::ScopedEnv own("XCOMPOSEFILE", c.own);
        {
            SdlBackend::EmptyComposeTable table;
            // Compared before Restore, because changing the environment may invalidate the pointer
            // that getenv returned; the value is then asked for anew.
            const char* now = std::getenv("XCOMPOSEFILE");
            ASSERT_NE(now, nullptr);
            EXPECT_STREQ(now, c.whileAlive);
            table.Restore();
            const char* after = std::getenv("XCOMPOSEFILE");
            // For an empty value, too, the variable ends up unset: it is not put back as an empty
            // string.
            if (c.own && *c.own) {
                EXPECT_STREQ(after, c.own);
            } else {
                EXPECT_EQ(after, nullptr) << "the stand-in is gone once restored";
            }
        }
        // The table's destructor has run by now, after an explicit Restore; this second ending
        // must leave the player's path alone too.
        if (c.own && *c.own) {
            EXPECT_STREQ(std::getenv("XCOMPOSEFILE"), c.own);
        }
    }
    {
        test::ScopedEnv unset("XCOMPOSEFILE", nullptr);
        { SdlBackend::EmptyComposeTable table; }
        EXPECT_EQ(std::getenv("XCOMPOSEFILE"), nullptr) << "gone with the object too";
    }
}

} // namespace
} // namespace locura::app
