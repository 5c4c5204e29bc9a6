/*
 * Opens an SDL window with a GL context and renderer, then serves the app frame by frame.
 * PumpEvents passes each SDL event through the translator, and Handle gives the resulting input to
 * the sink before it acts on size, context, focus and quit. ReadSizes feeds the same sizes to the
 * translator and to Screen, so pointer positions and drawing share one pixel space. lastFrame
 * links the timing: NextFrameSeconds sets it, EndFrame's pacing measures from it, and 0 means
 * there is no earlier frame to measure from. NextFrameSeconds therefore has to run at the start of
 * each frame for the pacing to hold.
 */
#include "engine/app/SdlBackend.h"

#include "engine/app/StartupTimes.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/render/GlRenderer.h"

#include <algorithm>
#include <cstdlib>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace locura::app {
namespace {

constexpr float kFirstFrameSeconds = 1.0f / 60.0f;
constexpr double kPacedFrameSeconds = 1.0 / 60.0;

/// SDL's mouse buttons as the input layer numbers them (0 left, 1 right, 2 middle); -1 others.
int ButtonNumber(uint8_t sdlButton) {
    switch (sdlButton) {
    case SDL_BUTTON_LEFT: return 0;
    case SDL_BUTTON_RIGHT: return 1;
    case SDL_BUTTON_MIDDLE: return 2;
    default: return -1;
    }
}

InputEvent MakeEvent(InputEvent::Kind kind, float x, float y) {
    InputEvent e;
    e.kind = kind;
    e.x = x;
    e.y = y;
    return e;
}

std::string SdlError(const std::string& what) { return what + ": " + SDL_GetError(); }

#ifdef __EMSCRIPTEN__
// The page's size in CSS pixels: the canvas fills the page, turned with the phone.
EM_JS(int, PageWidth, (), { return Math.max(1, Math.floor(window.innerWidth)); });
// A page collapsed to nothing still gives 1, so the canvas is not asked for an empty size.
EM_JS(int, PageHeight, (), { return Math.max(1, Math.floor(window.innerHeight)); });
#endif

// Measures the first display only. If SDL cannot tell its bounds, the size stays as asked.
void FitToDisplay(int& width, int& height) {
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return;
    SdlBackend::FitInside(width, height, usable.w, usable.h);
}

// SDL keeps these attributes globally and reads them when a window and its context are made, so
// this has to run before either. The reset keeps values from an earlier try out of the next one.
void RequestContext(bool es) {
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, es ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, es ? 0 : 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
}

} // namespace

// ---------------------------------------------------------------- event translation

void SdlEventTranslator::SetSizes(int windowW, int windowH, int pixelW, int pixelH) {
    // At least 1 each, since the window sizes are divisors when mouse positions are scaled.
    windowWidth = std::max(windowW, 1);
    windowHeight = std::max(windowH, 1);
    pixelWidth = std::max(pixelW, 1);
    pixelHeight = std::max(pixelH, 1);
}

SdlEventResult SdlEventTranslator::Translate(const SDL_Event& event) {
    SdlEventResult out;
    switch (event.type) {
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: TranslateFinger(event.tfinger, event.type, out); break;
    case SDL_MOUSEMOTION:
        if (event.motion.which == SDL_TOUCH_MOUSEID) break;  // a finger, already seen as a touch
        // Window coordinates become drawable pixels and y is flipped. With a 1280x720 window on a
        // 2560x1440 drawable, (100, 10) gives x = 200 and y = 1439 - 20 = 1419. The result is kept
        // because LetGoOfEverything releases buttons at the last known place.
        mouseX = static_cast<float>(event.motion.x) * static_cast<float>(pixelWidth) / static_cast<float>(windowWidth);
        mouseY = static_cast<float>(pixelHeight - 1) -
                 static_cast<float>(event.motion.y) * static_cast<float>(pixelHeight) / static_cast<float>(windowHeight);
        out.input.push_back(MakeEvent(InputEvent::Kind::MouseMove, mouseX, mouseY));
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        TranslateMouseButton(event.button, event.type == SDL_MOUSEBUTTONDOWN, out);
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: TranslateKey(event.key, event.type == SDL_KEYDOWN, out); break;
    case SDL_WINDOWEVENT: TranslateWindow(event.window, out); break;
    case SDL_APP_WILLENTERBACKGROUND:
        // The releases travel in the same result as the focus change, and Handle delivers input
        // first, so the sink has them before the focus hook runs.
        LetGoOfEverything(out);
        out.focus = false;
        break;
    case SDL_APP_DIDENTERFOREGROUND:
        out.focus = true;
        out.checkContext = true;
        break;
    case SDL_QUIT:
    case SDL_APP_TERMINATING: out.quit = true; break;
    default: break;
    }
    return out;
}

void SdlEventTranslator::TranslateFinger(const SDL_TouchFingerEvent& finger, uint32_t type, SdlEventResult& out) {
    if (finger.touchId == SDL_MOUSE_TOUCHID) return;  // the mouse, already seen as the mouse
    // SDL gives finger positions as fractions of the window from the top left, so the window size
    // is not needed: (0.25, 0.25) on 1000x800 pixels gives (250, 600).
    float x = finger.x * static_cast<float>(pixelWidth);
    float y = (1.0f - finger.y) * static_cast<float>(pixelHeight);
    if (type == SDL_FINGERDOWN) {
        if (NumberOf(finger.fingerId)) return;  // a second "down" for a finger already down
        InputEvent e = MakeEvent(InputEvent::Kind::TouchDown, x, y);
        // This also records the finger, so it may run only once per touch; the check above sees to
        // that.
        e.finger = NumberFor(finger.fingerId);
        out.input.push_back(e);
        return;
    }
    std::optional<int> number = NumberOf(finger.fingerId);
    if (!number) return;  // went down before the window could see it
    InputEvent e = MakeEvent(type == SDL_FINGERUP ? InputEvent::Kind::TouchUp : InputEvent::Kind::TouchMove, x, y);
    e.finger = *number;
    out.input.push_back(e);
    // Released after the event has taken its number, which is then free for the next finger.
    if (type == SDL_FINGERUP) Release(finger.fingerId);
}

void SdlEventTranslator::TranslateMouseButton(const SDL_MouseButtonEvent& button, bool down, SdlEventResult& out) {
    if (button.which == SDL_TOUCH_MOUSEID) return;
    int number = ButtonNumber(button.button);
    if (number < 0) return;
    uint8_t bit = static_cast<uint8_t>(1u << number);
    // This also drops the real release of a button that LetGoOfEverything has already let go, so
    // the sink gets one MouseUp and not two.
    if (down == ((mouseHeld & bit) != 0)) return;  // no change the input layer would see
    mouseHeld = down ? static_cast<uint8_t>(mouseHeld | bit) : static_cast<uint8_t>(mouseHeld & ~bit);
    mouseX = static_cast<float>(button.x) * static_cast<float>(pixelWidth) / static_cast<float>(windowWidth);
    mouseY = static_cast<float>(pixelHeight - 1) -
             static_cast<float>(button.y) * static_cast<float>(pixelHeight) / static_cast<float>(windowHeight);
    InputEvent e = MakeEvent(down ? InputEvent::Kind::MouseDown : InputEvent::Kind::MouseUp, mouseX, mouseY);
    e.button = number;
    out.input.push_back(e);
}

void SdlEventTranslator::TranslateKey(const SDL_KeyboardEvent& key, bool down, SdlEventResult& out) {
    if (key.repeat) return;  // held keys stay held; the input layer needs no repeats
    // A scancode stands for the key's place on the keyboard, not the letter printed on it, so "W"
    // is the same physical key in every layout.
    std::string name = KeyName(key.keysym.scancode);
    if (name.empty()) return;
    InputEvent e;
    e.kind = down ? InputEvent::Kind::KeyDown : InputEvent::Kind::KeyUp;
    e.key = name;
    out.input.push_back(e);
}

void SdlEventTranslator::TranslateWindow(const SDL_WindowEvent& window, SdlEventResult& out) {
    switch (window.event) {
    // SDL sends this one for changes made by the program as well as by the user, unlike
    // SDL_WINDOWEVENT_RESIZED.
    case SDL_WINDOWEVENT_SIZE_CHANGED: out.resized = true; break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        LetGoOfEverything(out);
        out.focus = false;
        break;
    case SDL_WINDOWEVENT_FOCUS_GAINED: out.focus = true; break;
    case SDL_WINDOWEVENT_CLOSE: out.quit = true; break;
    default: break;
    }
}

// Running this twice in a row is harmless: the first call empties the finger table and the button
// bits, so a focus loss followed by going to the background cancels each touch once.
void SdlEventTranslator::LetGoOfEverything(SdlEventResult& out) {
    for (const auto& [id, number] : fingers) {
        // The finger table keeps numbers but no positions, so a cancel carries (0, 0) and its
        // place means nothing.
        InputEvent e = MakeEvent(InputEvent::Kind::TouchCancel, 0, 0);
        e.finger = number;
        out.input.push_back(e);
    }
    // A finger still on the glass is now unknown: its later moves and its lift are dropped until
    // it goes down anew.
    fingers.clear();
    for (int button = 0; button < 3; ++button) {
        if (!(mouseHeld & (1u << button))) continue;
        InputEvent e = MakeEvent(InputEvent::Kind::MouseUp, mouseX, mouseY);
        e.button = button;
        out.input.push_back(e);
    }
    mouseHeld = 0;
}

int SdlEventTranslator::NumberFor(SDL_FingerID id) {
    // Counts up from 0 past the numbers in use. With 0, 1 and 2 down, lifting 1 makes the next
    // finger 1 again, while 0 and 2 keep theirs.
    int number = 0;
    while (std::any_of(fingers.begin(), fingers.end(), [&](const auto& f) { return f.second == number; })) ++number;
    fingers.emplace_back(id, number);
    return number;
}

std::optional<int> SdlEventTranslator::NumberOf(SDL_FingerID id) const {
    for (const auto& [known, number] : fingers)
        if (known == id) return number;
    return std::nullopt;
}

void SdlEventTranslator::Release(SDL_FingerID id) {
    fingers.erase(std::remove_if(fingers.begin(), fingers.end(), [&](const auto& f) { return f.first == id; }),
                  fingers.end());
}

std::string SdlEventTranslator::KeyName(SDL_Scancode scancode) {
    // The range checks rely on SDL numbering these keys in unbroken runs. The digit 0 comes after
    // 9 there, so it has its own case below; counting on from '1' would give ':'.
    if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z)
        return std::string(1, static_cast<char>('A' + (scancode - SDL_SCANCODE_A)));
    if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9)
        return std::string(1, static_cast<char>('1' + (scancode - SDL_SCANCODE_1)));
    if (scancode >= SDL_SCANCODE_F1 && scancode <= SDL_SCANCODE_F12)
        return "F" + std::to_string(1 + (scancode - SDL_SCANCODE_F1));
    switch (scancode) {
    case SDL_SCANCODE_0: return "0";
    case SDL_SCANCODE_SPACE: return "Space";
    case SDL_SCANCODE_ESCAPE:
    case SDL_SCANCODE_AC_BACK: return "Escape";
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER: return "Return";
    case SDL_SCANCODE_TAB: return "Tab";
    case SDL_SCANCODE_BACKSPACE: return "Backspace";
    case SDL_SCANCODE_UP: return "Up";
    case SDL_SCANCODE_DOWN: return "Down";
    case SDL_SCANCODE_LEFT: return "Left";
    case SDL_SCANCODE_RIGHT: return "Right";
    case SDL_SCANCODE_LSHIFT: return "LeftShift";
    case SDL_SCANCODE_RSHIFT: return "RightShift";
    case SDL_SCANCODE_LCTRL: return "LeftControl";
    case SDL_SCANCODE_RCTRL: return "RightControl";
    case SDL_SCANCODE_LALT: return "LeftAlt";
    case SDL_SCANCODE_RALT: return "RightAlt";
    // The empty name makes TranslateKey drop the event.
    default: return "";
    }
}

// ---------------------------------------------------------------- the window

void SdlBackend::FitInside(int& width, int& height, int usableWidth, int usableHeight) {
    if (usableWidth <= 0 || usableHeight <= 0 || (width <= usableWidth && height <= usableHeight)) return;
    // The smaller ratio makes both sides fit, and it is below 1 because at least one side is too
    // large. 1280x720 in 1024x768 has ratios 0.8 and 1.07, so it becomes 1024x576. Open passes
    // sides of at least 1, which keeps the divisions valid.
    float scale = std::min(static_cast<float>(usableWidth) / static_cast<float>(width),
                           static_cast<float>(usableHeight) / static_cast<float>(height));
    // A very flat shape could truncate to 0, hence the lower bound: 5000x1 in a width of 1000
    // scales its height to 0.2.
    width = std::max(1, static_cast<int>(static_cast<float>(width) * scale));
    height = std::max(1, static_cast<int>(static_cast<float>(height) * scale));
}

/// A desktop without a display server: SDL would probe the drivers anyway and the Wayland one
/// complains on standard error. A phone always has its screen, a page its canvas.
static bool NoDisplayServer() {
#if defined(__ANDROID__) || defined(__EMSCRIPTEN__)
    return false;
#else
    const auto set = [](const char* name) {
        const char* value = std::getenv(name);
        // A variable that is set but empty counts as not set.
        return value && *value;
    };
    return !set("DISPLAY") && !set("WAYLAND_DISPLAY");
#endif
}

SdlBackend::EmptyComposeTable::EmptyComposeTable() {
#if !defined(__ANDROID__) && !defined(__EMSCRIPTEN__)
    const char* own = std::getenv(kVariable);
    // `set` stays false here, so Restore leaves the player's own value alone.
    if (own && *own) return;
    set = setenv(kVariable, "/dev/null", 1) == 0;
#endif
}

void SdlBackend::EmptyComposeTable::Restore() {
    // Clearing the flag lets the destructor follow an explicit Restore without touching the
    // environment again.
    if (set) unsetenv(kVariable);
    set = false;
}

std::unique_ptr<SdlBackend> SdlBackend::Open(const SdlWindowOptions& options, std::string& error) {
    if (!options.allowOffscreen && NoDisplayServer()) {
        error = "no display: neither DISPLAY nor WAYLAND_DISPLAY is set";
        return nullptr;
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = SdlError("no display");
        return nullptr;
    }
    StartupTimes::Mark("video");
    // Made only once video has started, because the destructor shuts the video subsystem down.
    // From here on, each early return undoes what was opened so far.
    std::unique_ptr<SdlBackend> backend(new SdlBackend());
    std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    // SDL can settle on one of these drivers by itself and report success, though nobody would see
    // the window.
    if (!options.allowOffscreen && (driver == "offscreen" || driver == "dummy")) {
        error = "SDL found no display, only its " + driver + " video driver";
        return nullptr;
    }
    int width = std::max(options.width, 1);
    int height = std::max(options.height, 1);
    if (options.fitToDisplay) FitToDisplay(width, height);
#ifdef __EMSCRIPTEN__
    // A page has no display to fit: the canvas is the page, whatever size was asked.
    width = PageWidth();
    height = PageHeight();
#endif
    // Tries ES first, then desktop GL. The window is made anew for each try because its pixel
    // format follows the attributes in force when it is created.
    for (bool es : {true, false}) {
        RequestContext(es);
        backend->window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                                           height, SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
        if (!backend->window) {
            error = SdlError("no window");
            return nullptr;
        }
        backend->context = SDL_GL_CreateContext(backend->window);
        if (backend->context) {
            backend->es = es;
            break;
        }
        // Read before the window is destroyed, as that could change SDL's last error. The text can
        // remain after the second try succeeds, so callers go by the returned pointer.
        error = SdlError("no OpenGL ES 3.0 or OpenGL 3.3 context");
        SDL_DestroyWindow(backend->window);
        // Cleared so that the destructor does not destroy it a second time.
        backend->window = nullptr;
    }
    if (!backend->context) return nullptr;
    StartupTimes::Mark("context");
    if (!backend->StartRenderer(error)) return nullptr;
    StartupTimes::Mark("renderer");
#ifdef __EMSCRIPTEN__
    // The browser's animation frame paces every frame; a page must never wait in a loop.
    backend->vsync = true;
#else
    // True only if the driver accepted the interval; otherwise EndFrame sleeps instead. The call
    // needs a current context, which StartRenderer has seen to.
    backend->vsync = options.vsync && SDL_GL_SetSwapInterval(1) == 0;
    if (!options.vsync) SDL_GL_SetSwapInterval(0);
#endif
    backend->ReadSizes();
    std::string size = std::to_string(Screen::Width()) + "x" + std::to_string(Screen::Height());
    if (Screen::Width() != options.width || Screen::Height() != options.height)
        size += " (asked " + std::to_string(options.width) + "x" + std::to_string(options.height) +
                ", which the display does not fit: script positions are scaled to the window)";
    Log::Info("Window " + size + ": " + backend->description +
              (backend->vsync ? ", vsync" : ", no vsync: paced to 60 frames a second"));
    return backend;
}

bool SdlBackend::StartRenderer(std::string& error) {
    // GL calls go to whichever context is current, so this comes before the renderer initializes.
    SDL_GL_MakeCurrent(window, context);
    renderer = std::make_unique<GlRenderer>(es);
    if (!renderer->Initialize(error)) {
        error = "the GL renderer does not start: " + error;
        return false;
    }
    description = renderer->Describe();
    return true;
}

SdlBackend::~SdlBackend() {
    renderer.reset();  // its GL objects go while the context is still current
    // Either handle is null when Open gave up part-way. The context goes before the window it was
    // made for.
    if (context) SDL_GL_DeleteContext(context);
    if (window) SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

float SdlBackend::NextFrameSeconds() {
    uint64_t now = SDL_GetPerformanceCounter();
    // The counters are subtracted as integers before the conversion, which keeps the full
    // precision of a large count. The result has no upper limit, so a stall comes out as one long
    // frame.
    float seconds = lastFrame == 0 ? kFirstFrameSeconds
                                   : static_cast<float>(static_cast<double>(now - lastFrame) /
                                                        static_cast<double>(SDL_GetPerformanceFrequency()));
    lastFrame = now;
    return seconds;
}

bool SdlBackend::PumpEvents(const InputSink& sink) {
    // Comes first so that this round's events are translated with the new size.
    FollowPageSize();
    bool open = true;
    SDL_Event event;
    while (SDL_PollEvent(&event)) Handle(translator.Translate(event), sink, open);
    // Each event is handled before the next is polled, so a resize already counts for the
    // positions after it. A quit does not stop the loop: the queue is still emptied.
    return open;
}

void SdlBackend::Handle(const SdlEventResult& result, const InputSink& sink, bool& open) {
    // Calling an empty std::function throws. Without a sink the input is dropped, but the rest of
    // the result still applies.
    if (sink)
        for (const InputEvent& e : result.input) sink(e);
    if (result.resized) ReadSizes();
    if (result.checkContext && renderer && !renderer->ContextIntact()) {
        // The old context is gone: a fresh one, and every GPU resource made again from its CPU description.
        renderer->ContextLost();
        SDL_GL_DeleteContext(context);
        // Asks for the same kind of context as at opening, since the window is kept and `es` was
        // settled with it.
        RequestContext(es);
        context = SDL_GL_CreateContext(window);
        std::string error;
        // Each step runs only if the one before it worked. `error` is filled by Initialize alone,
        // so an empty one is taken to mean that SDL failed, and SDL's own text is logged.
        if (!context || SDL_GL_MakeCurrent(window, context) != 0 || !renderer->Initialize(error))
            Log::Error("The GL context was lost and could not be made again: " + (error.empty() ? SDL_GetError() : error));
        else
            Log::Info("The GL context was lost in the background: its resources were made again");
    }
    if (result.checkContext) lastFrame = 0;  // the time away is not one long frame
    // Tests whether the event said anything about focus, not whether focus was gained.
    if (result.focus) SetFocused(*result.focus);
    if (result.quit) open = false;
}

bool SdlBackend::OpenUrlInBrowser(const std::string& url) { return SDL_OpenURL(url.c_str()) == 0; }

void SdlBackend::SetFocused(bool now) {
    // The hook hears changes only: a focus loss and a move to the background in a row call it
    // once. As `focused` starts true, a focus gain right after opening calls nothing.
    if (now == focused) return;
    focused = now;
    if (focusHook) focusHook(now);
}

void SdlBackend::EndFrame() {
    SDL_GL_SwapWindow(window);
    if (!vsync) PaceWithoutVsync();
}

void SdlBackend::PaceWithoutVsync() {
    // Handle may have reset the clock since the frame began; with no start to measure from, this
    // frame is not paced.
    if (lastFrame == 0) return;
    double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    double elapsed = static_cast<double>(SDL_GetPerformanceCounter() - lastFrame) / frequency;
    // The elapsed time includes the swap. After 10 ms, 6.67 ms remain and the cast makes that a 6
    // ms sleep. The test keeps the value positive for the unsigned cast, and a late frame is not
    // made up for later.
    if (elapsed < kPacedFrameSeconds) SDL_Delay(static_cast<uint32_t>((kPacedFrameSeconds - elapsed) * 1000.0));
}

// The backend keeps ownership. The pointer stays the same through a lost context, because Handle
// initializes the same object again.
Renderer* SdlBackend::GetRenderer() { return renderer.get(); }

void SdlBackend::FollowPageSize() {
#ifdef __EMSCRIPTEN__
    // The browser tells resizes and turns only through the page's size; SDL sizes the canvas's
    // pixels by the device's pixel ratio.
    int width = 0, height = 0;
    SDL_GetWindowSize(window, &width, &height);
    // Runs on each pump, so the canvas is touched only when the page has really changed.
    if (width == PageWidth() && height == PageHeight()) return;
    SDL_SetWindowSize(window, PageWidth(), PageHeight());
    ReadSizes();
    Log::Info("Canvas " + std::to_string(Screen::Width()) + "x" + std::to_string(Screen::Height()) + " (page " +
              std::to_string(PageWidth()) + "x" + std::to_string(PageHeight()) + ")");
#endif
}

void SdlBackend::ReadSizes() {
    int windowW = 1, windowH = 1, pixelW = 1, pixelH = 1;
    SDL_GetWindowSize(window, &windowW, &windowH);
    SDL_GL_GetDrawableSize(window, &pixelW, &pixelH);
    // Both receivers are updated together; if one lagged, clicks would land beside what is drawn.
    translator.SetSizes(windowW, windowH, pixelW, pixelH);
    Screen::SetSize(pixelW, pixelH);
}

} // namespace locura::app
