// The window backend: an SDL2 window with an OpenGL ES 3.0 context (a desktop GL 3.3 core
// context only when ES is not offered), vsync, the real frame time, and SDL's events turned
// into the input layer's events. Window size changes update Screen; losing focus or going to
// the background calls the focus hook (the app pauses sound there); a GL context lost while
// in the background is noticed on return and the renderer rebuilds its resources.
#pragma once
#include "engine/app/AppBackend.h"
#include "engine/input/InputEvent.h"

#include <SDL.h>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace locura {
class GlRenderer;
}

namespace locura::app {

/// What one SDL event means to the app.
struct SdlEventResult {
    std::vector<InputEvent> input;
    bool quit = false;
    /// The window changed size: the backend re-reads its sizes.
    bool resized = false;
    /// false: focus lost or gone to the background; true: back.
    std::optional<bool> focus;
    /// Back from the background, where a phone may have taken the GL context away.
    bool checkContext = false;
};

/// Turns SDL events into input events. Pure apart from its own small state (which finger has
/// which number, which mouse buttons are held, the sizes), so tests can feed it a table.
/// Positions come out in drawable pixels with the origin at the bottom left.
class SdlEventTranslator {
public:
    /// The window's size in SDL's coordinates (mouse events) and the drawable's in pixels.
    void SetSizes(int windowWidth, int windowHeight, int pixelWidth, int pixelHeight);
    SdlEventResult Translate(const SDL_Event& event);

    /// The name the input layer knows a key by ("W", "LeftShift", "Space", "Up"); "" for keys
    /// the game has no name for. The Android back button is "Escape".
    static std::string KeyName(SDL_Scancode scancode);
    /// Fingers down now.
    int FingersDown() const { return static_cast<int>(fingers.size()); }

private:
    void TranslateFinger(const SDL_TouchFingerEvent& finger, uint32_t type, SdlEventResult& out);
    void TranslateMouseButton(const SDL_MouseButtonEvent& button, bool down, SdlEventResult& out);
    void TranslateKey(const SDL_KeyboardEvent& key, bool down, SdlEventResult& out);
    void TranslateWindow(const SDL_WindowEvent& window, SdlEventResult& out);
    /// Every finger is cancelled and every mouse button let go: the player is elsewhere.
    void LetGoOfEverything(SdlEventResult& out);
    /// The smallest number no finger down has (stable while the finger stays down).
    int NumberFor(SDL_FingerID id);
    std::optional<int> NumberOf(SDL_FingerID id) const;
    void Release(SDL_FingerID id);

    std::vector<std::pair<SDL_FingerID, int>> fingers;
    uint8_t mouseHeld = 0;  // bit per input-layer button
    float mouseX = 0;
    float mouseY = 0;
    int windowWidth = 1;
    int windowHeight = 1;
    int pixelWidth = 1;
    int pixelHeight = 1;
};

struct SdlWindowOptions {
    std::string title = "Locura";
    /// Wished size in pixels: opened as asked when the display's usable area holds it, else
    /// shrunk to fit with its shape (unless fitToDisplay is off).
    int width = 1280;
    int height = 720;
    bool fitToDisplay = true;
    bool vsync = true;
    /// Draw with no display at all, on SDL's off-screen driver (tests); a player needs a display.
    bool allowOffscreen = false;
};

class SdlBackend final : public AppBackend {
public:
    /// Opens the window and its GL context and makes the renderer. nullptr with a one-line
    /// reason when there is no display or no usable GL context.
    static std::unique_ptr<SdlBackend> Open(const SdlWindowOptions& options, std::string& error);
    /// Shrinks a wished size, keeping its shape, only when it does not fit the usable area
    /// (an area of 0 or less: no display size known, nothing changes).
    static void FitInside(int& width, int& height, int usableWidth, int usableHeight);

    /// The game reads no typed text, yet SDL's X11 video start opens the X input method, which
    /// parses the locale's whole compose table (thousands of key sequences, two thirds of SDL's
    /// own start). While one of these lives, unless the player named a compose file, an empty
    /// one stands in. Made before any other thread starts (the environment is not safe to change
    /// beside readers) and restored once they are done, before a browser opened for a link
    /// could inherit it. Nothing changes on a phone or a page.
    class EmptyComposeTable {
    public:
        EmptyComposeTable();
        ~EmptyComposeTable() { Restore(); }
        EmptyComposeTable(const EmptyComposeTable&) = delete;
        EmptyComposeTable& operator=(const EmptyComposeTable&) = delete;
        void Restore();

    private:
        static constexpr const char* kVariable = "XCOMPOSEFILE";
        bool set = false;
    };
    /// Opens a web address in the system browser (the app's URL opener while a window is open).
    static bool OpenUrlInBrowser(const std::string& url);
    UrlOpener GetUrlOpener() override { return &SdlBackend::OpenUrlInBrowser; }
    ~SdlBackend() override;

    /// Real seconds since the previous frame began (1/60 for the first).
    float NextFrameSeconds() override;
    bool PumpEvents(const InputSink& sink) override;
    /// Shows the frame; without vsync it sleeps so frames keep to 60 a second.
    void EndFrame() override;
    Renderer* GetRenderer() override;

    void SetFocusHook(std::function<void(bool focused)> hook) override { focusHook = std::move(hook); }
    /// "OpenGL ES 3.2 Mesa 22.3.6 (llvmpipe ...)" and the like.
    const std::string& ContextDescription() const { return description; }
    bool IsGlEs() const { return es; }
    SDL_Window* Window() const { return window; }

private:
    SdlBackend() = default;
    bool StartRenderer(std::string& error);
    void ReadSizes();
    /// In a browser: the canvas follows the page's size and orientation. Elsewhere nothing.
    void FollowPageSize();
    void Handle(const SdlEventResult& result, const InputSink& sink, bool& open);
    void SetFocused(bool focused);
    void PaceWithoutVsync();

    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    std::unique_ptr<GlRenderer> renderer;
    SdlEventTranslator translator;
    std::function<void(bool)> focusHook;
    std::string description;
    bool es = true;
    bool vsync = false;
    bool focused = true;
    uint64_t lastFrame = 0;
};

} // namespace locura::app
