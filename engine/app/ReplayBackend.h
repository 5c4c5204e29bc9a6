// --replay: plays a recording's frames through the frame loop as the platform gave them, each
// frame with its recorded real time, input and window changes, in front of the backend that
// draws (headless or a window). The real window's own input is dropped; closing it still
// ends the replay. Headless, the screen is the recorded one; a window of another size gets
// the positions scaled, as a script's are.
#pragma once
#include "engine/app/AppBackend.h"
#include "engine/app/Recording.h"

#include <memory>

namespace locura::app {

class ReplayBackend final : public AppBackend {
public:
    /// `closing`: the events of the look at the window that ended the recorded run, delivered
    /// once every frame has been played.
    ReplayBackend(std::vector<RecordedFrame> frames, std::vector<ScriptCommand> closing, int width, int height,
                  std::unique_ptr<AppBackend> drawing);

    float NextFrameSeconds() override;
    /// Delivers the coming frame's recorded events; false once every frame has been played.
    bool PumpEvents(const InputSink& sink) override;
    void EndFrame() override { drawing->EndFrame(); }
    Renderer* GetRenderer() override { return drawing->GetRenderer(); }
    void SetFocusHook(std::function<void(bool focused)> hook) override { focusHook = std::move(hook); }
    UrlOpener GetUrlOpener() override { return drawing->GetUrlOpener(); }

private:
    void Apply(const ScriptCommand& event, const InputSink& sink);

    std::vector<RecordedFrame> frames;
    std::vector<ScriptCommand> closing;
    size_t next = 0;
    int width;   // the recorded screen, as it was at this frame
    int height;
    std::unique_ptr<AppBackend> drawing;
    std::function<void(bool)> focusHook;
};

} // namespace locura::app
