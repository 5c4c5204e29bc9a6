/*
 * Feeds a recorded run to the frame loop in place of live input, on top of a second backend.
 * PumpEvents applies the events of frame `next`, and NextFrameSeconds then returns its length and
 * moves on, so the two must be called in that order, once each per frame. Once the frames are used
 * up, the closing events are applied and the run ends.
 */
#include "engine/app/ReplayBackend.h"

#include "engine/app/ScriptRunner.h"
#include "engine/core/Screen.h"

namespace locura::app {

ReplayBackend::ReplayBackend(std::vector<RecordedFrame> frames, std::vector<ScriptCommand> closing, int width, int height,
                             std::unique_ptr<AppBackend> drawing)
    : frames(std::move(frames)), closing(std::move(closing)), width(width), height(height), drawing(std::move(drawing)) {
    // `this->` matters: the parameter of the same name has been moved from and is null.
    if (!this->drawing->GetRenderer()) Screen::SetSize(width, height);
}

float ReplayBackend::NextFrameSeconds() {
    if (next >= frames.size()) return 0;
    return frames[next++].seconds;
}

bool ReplayBackend::PumpEvents(const InputSink& sink) {
    // The empty sink keeps live input out of the replay, while a false answer still ends it.
    if (!drawing->PumpEvents(nullptr)) return false;
    if (next >= frames.size()) {
        for (const ScriptCommand& event : closing) Apply(event, sink);
        closing.clear();
        return false;
    }
    for (const ScriptCommand& event : frames[next].events) Apply(event, sink);
    return true;
}

void ReplayBackend::Apply(const ScriptCommand& event, const InputSink& sink) {
    if (event.verb == ScriptCommand::Verb::Input) {
        if (sink) sink(ScriptRunner::MapToScreen(event.input, width, height, Screen::Width(), Screen::Height()));
        return;
    }
    if (event.recorded.focused) {
        if (focusHook) focusHook(*event.recorded.focused);
        return;
    }
    width = event.recorded.width;
    height = event.recorded.height;
    // A real window keeps its own size; headless, the screen is what the recorded one became.
    if (!drawing->GetRenderer()) Screen::SetSize(width, height);
}

} // namespace locura::app
