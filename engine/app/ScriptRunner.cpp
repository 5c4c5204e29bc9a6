/*
 * Plays a parsed script against the running game. RunDue takes the current real time and passes
 * each due command to Execute, which acts on the World and the type registry or leaves the line
 * alone. A command that waits for a scene holds back the ones after it until SceneLoads has logged
 * a matching load, and times then count from that load. next, timeBase, loadsPassed and quit carry
 * the position from one call to the next.
 */
#include "engine/app/ScriptRunner.h"

#include "engine/app/App.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/render/RenderSystem.h"

namespace locura::app {
namespace {
// Real time is a sum of float frame times: a line due at 0.3 s must not slip a frame because
// ten frames of 0.03 s add up to 0.2999999933.
constexpr double kDueTolerance = 1e-6;

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }
} // namespace

ScriptRunner::ScriptRunner(Script script, InputSink sink) : script(std::move(script)), sink(std::move(sink)) {}

// The callback captures this, so the object must stay at one address while subscribed; the
// destructor takes the callback out by its token. The stored time is that of the load itself, for
// PassWait.
ScriptRunner::SceneLoads::SceneLoads() {
    token = SceneManager::AddSceneLoaded([this](Scene& scene, LoadMode) {
        loads.push_back({scene.Name(), Time::RealTime()});
    });
}

ScriptRunner::SceneLoads::~SceneLoads() { SceneManager::RemoveSceneLoaded(token); }

void ScriptRunner::RunDue(double realTime) {
    // Command times count from timeBase: with timeBase 2.5, a line at 1.0 is due once real time
    // reaches 3.5. Several due lines can run in one call.
    while (!quit && next < script.commands.size() && script.commands[next].time <= realTime - timeBase + kDueTolerance) {
        const ScriptCommand& command = script.commands[next];
        if (command.verb == ScriptCommand::Verb::WaitScene) {
            // next stays put, so the wait is tried again on the next call, and overdue lines
            // behind it keep waiting.
            if (!PassWait(command)) return;
            ++next;
            continue;
        }
        Execute(script.commands[next++]);
    }
}

// Looks only at loads no earlier wait has used up. With loads A, B, A, a wait for B sets
// loadsPassed to 2, so a following wait for A takes the third load, not the first. A load that
// came before the wait was reached counts too, and timeBase becomes that load's time, not the
// moment the wait was noticed.
bool ScriptRunner::PassWait(const ScriptCommand& command) {
    const std::vector<SceneLoads::Load>& loads = sceneLoads->loads;
    for (size_t i = loadsPassed; i < loads.size(); ++i) {
        if (loads[i].scene != command.scene) continue;
        loadsPassed = i + 1;
        timeBase = loads[i].realTime;
        return true;
    }
    return false;
}

const ScriptCommand* ScriptRunner::WaitingForScene() const {
    if (quit || next >= script.commands.size()) return nullptr;
    const ScriptCommand& command = script.commands[next];
    return command.verb == ScriptCommand::Verb::WaitScene ? &command : nullptr;
}

void ScriptRunner::Execute(const ScriptCommand& command) {
    using Verb = ScriptCommand::Verb;
    // break leads to the observer, return passes it by. A call or print that failed still reaches
    // the observer, because those methods return nothing.
    switch (command.verb) {
    case Verb::Input: Input(command); return;
    case Verb::Call: Call(command); break;
    case Verb::CallClass: CallClass(command); break;
    case Verb::Print: Print(command); break;
    case Verb::Screenshot: Screenshot(command); break;
    case Verb::Focus: Focus(command); break;
    case Verb::WaitScene: return;  // only RunDue can wait: it owns the clock
    case Verb::Quit: quit = true; break;
    case Verb::Recording:
    case Verb::Data:
    case Verb::Frame:
    case Verb::Window:
    case Verb::End: return;  // the replay's backend plays these
    }
    if (observer) observer(command);
}

InputEvent ScriptRunner::MapToScreen(InputEvent event, int askedWidth, int askedHeight, int width, int height) {
    // A size of 0 or less leaves the event unchanged and avoids a division by zero. From 1280x720
    // to 1920x1080, (640, 360) becomes (960, 540).
    if (askedWidth <= 0 || askedHeight <= 0 || (askedWidth == width && askedHeight == height)) return event;
    event.x = event.x * static_cast<float>(width) / static_cast<float>(askedWidth);
    event.y = event.y * static_cast<float>(height) / static_cast<float>(askedHeight);
    return event;
}

SceneObject* ScriptRunner::FindObject(const World& world, std::string_view idOrName) {
    // The first match of each kind is kept in one pass. The id is preferred at the end, so an
    // object whose name equals another's id cannot hide it, whatever the visiting order.
    SceneObject* byId = nullptr;
    SceneObject* byName = nullptr;
    world.ForEachObject([&](SceneObject& object) {
        if (!byId && object.FileId() == idOrName) byId = &object;
        if (!byName && object.Name() == idOrName) byName = &object;
    });
    return byId ? byId : byName;
}

void ScriptRunner::Input(const ScriptCommand& command) {
    if (sink) {
        sink(command.input);
        return;
    }
    if (warnedNoSink) return;
    warnedNoSink = true;
    Log::Warn(Where(command) + ": no input layer receives script input; input lines are dropped");
}

void ScriptRunner::Call(const ScriptCommand& command) {
    void* target = nullptr;
    const TypeInfo* type = nullptr;
    std::string error;
    if (!ResolveTarget(command, target, type, error)) return Report(command, error);
    ReadContext context = Context();
    const Json* arg = command.arg ? &*command.arg : nullptr;
    if (!TypeRegistry::Call(target, *type, command.member, arg, context, error)) Report(command, error);
}

void ScriptRunner::CallClass(const ScriptCommand& command) {
    // The type itself is the target, so unlike Call this looks up no object first.
    const TypeInfo* type = TypeRegistry::Find(command.type);
    if (!type) return Report(command, "unknown class " + Quoted(command.type));
    ReadContext context = Context();
    std::string error;
    const Json* arg = command.arg ? &*command.arg : nullptr;
    if (!TypeRegistry::CallClass(*type, command.member, arg, context, error)) Report(command, error);
}

void ScriptRunner::Print(const ScriptCommand& command) {
    void* target = nullptr;
    const TypeInfo* type = nullptr;
    std::string error;
    if (!ResolveTarget(command, target, type, error)) return Report(command, error);
    Json value;
    if (!TypeRegistry::GetField(target, *type, command.member, value, error)) return Report(command, error);
    Log::Info("print " + command.object + " " + command.type + "." + command.member + " = " + JsonText(value));
}

void ScriptRunner::Screenshot(const ScriptCommand& command) {
    World* world = World::CurrentOrNull();
    if (!world) return Report(command, "no running World to draw");
    RenderSystem::Of(*world).RequestScreenshot(command.file);
}

void ScriptRunner::Focus(const ScriptCommand& command) {
    World* world = World::CurrentOrNull();
    if (!world) return Report(command, "no running World");
    FocusChanged(*world, command.focused);
}

// Callers may use target and type only after true: type can already be set when the component is
// missing. Without a World the error is the same as for an unknown object.
bool ScriptRunner::ResolveTarget(const ScriptCommand& command, void*& target, const TypeInfo*& type,
                                 std::string& error) const {
    World* world = World::CurrentOrNull();
    SceneObject* object = world ? FindObject(*world, command.object) : nullptr;
    if (!object) return error = "no object with id or name " + Quoted(command.object), false;
    type = TypeRegistry::Find(command.type);
    if (!type) return error = "unknown component " + Quoted(command.type), false;
    if (type->isObjectType) {
        target = object;
        return true;
    }
    Component* component = FindComponentByTypeName(*object, command.type);
    if (!component) return error = "object " + Quoted(object->Name()) + " has no " + command.type, false;
    target = component;
    return true;
}

ReadContext ScriptRunner::Context() const {
    ReadContext context;
    context.contentDir = SceneManager::ContentDir();
    // Asks for the World at each call and captures nothing, so the context does not hold on to one
    // World.
    context.resolveObject = [](std::string_view id) -> SceneObject* {
        World* world = World::CurrentOrNull();
        return world ? FindObject(*world, id) : nullptr;
    };
    return context;
}

std::string ScriptRunner::Where(const ScriptCommand& command) const {
    return (command.source.empty() ? script.file : command.source) + ":" + std::to_string(command.line);
}

void ScriptRunner::Report(const ScriptCommand& command, const std::string& error) const {
    Log::Error(Where(command) + ": " + command.text + ": " + error);
}

} // namespace locura::app
