// Runs a script's commands as their times come due. Input lines go to an input sink; call,
// call-class and print go through the type registry against the current World; screenshot
// asks the World's render system for the frame about to be drawn; focus reports the window's
// focus as the window would (FocusChanged); quit ends the run. A command that names an unknown object, component, field or operation, or whose
// argument does not convert, writes one ERROR line and the run goes on.
#pragma once
#include "engine/app/Script.h"
#include "engine/input/InputSink.h"

#include <functional>
#include <string_view>

namespace locura {
class SceneObject;
class World;
struct ReadContext;
struct TypeInfo;
} // namespace locura

namespace locura::app {

class ScriptRunner {
public:
    /// `sink` receives the script's input events; may be empty (they are then dropped).
    ScriptRunner(Script script, InputSink sink);

    /// Runs, in file order, every command not yet run whose time is at or before `realTime`
    /// (real seconds since start). Nothing more runs after a quit.
    void RunDue(double realTime);
    bool QuitRequested() const { return quit; }
    /// Every command has run (or a quit ended the script).
    bool Finished() const { return quit || next >= script.commands.size(); }

    /// A script position (pixels of the screen size the run asked for) in a screen of another
    /// size: both axes scale, so a press lands on the same interface element.
    static InputEvent MapToScreen(InputEvent event, int askedWidth, int askedHeight, int width, int height);

    /// Told of every command other than input once it has run (a recording keeps them).
    void SetObserver(std::function<void(const ScriptCommand&)> observe) { observer = std::move(observe); }

    /// Runs one command now, whatever its time.
    void Execute(const ScriptCommand& command);

    /// An object of a loaded scene by scene-file id, else by name; inactive objects count,
    /// destroyed ones do not. nullptr when none.
    static SceneObject* FindObject(const World& world, std::string_view idOrName);

private:
    void Input(const ScriptCommand& command);
    void Call(const ScriptCommand& command);
    void CallClass(const ScriptCommand& command);
    void Print(const ScriptCommand& command);
    void Screenshot(const ScriptCommand& command);
    void Focus(const ScriptCommand& command);
    /// The object's component (or the object itself for "SceneObject") named by the command.
    bool ResolveTarget(const ScriptCommand& command, void*& target, const TypeInfo*& type, std::string& error) const;
    ReadContext Context() const;
    void Report(const ScriptCommand& command, const std::string& error) const;
    /// "<file>:<line>" of a command, for messages.
    std::string Where(const ScriptCommand& command) const;

    Script script;
    InputSink sink;
    size_t next = 0;
    bool quit = false;
    bool warnedNoSink = false;
    std::function<void(const ScriptCommand&)> observer;
};

} // namespace locura::app
