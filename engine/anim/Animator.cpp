/*
 * Plays an AnimatorController on a scene object. AnimationSystem calls Advance, which takes the
 * layers in order: each one enters or plays its state (curves, then clip events, then hooks) and
 * looks for a transition last, so a parameter set by an event or hook counts in the same update.
 * Events and hooks may swap the controller or switch the Animator off; GoOn is checked after them
 * and the update unwinds when it fails. `values` and `layers` run parallel to the controller's
 * parameters and layers and share their indices.
 */
#include "engine/anim/Animator.h"

#include "engine/anim/AnimationSystem.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

#include <algorithm>
#include <cmath>

namespace locura {
namespace {
// Exit times are compared with a little slack so that a sum of frame times that should land
// exactly on the exit time does not wait an extra frame for rounding.
constexpr double kExitTimeSlack = 1e-6;

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }
} // namespace

// ---------------------------------------------------------------- controller

void Animator::SetControllerAsset(const AssetRef& asset) {
    // SetController clears `controllerAsset`, so the asset can be stored only after this call.
    SetController(asset.Empty() ? nullptr : AnimatorController::Load(asset.path));
    controllerAsset = asset;
}

void Animator::SetController(std::shared_ptr<const AnimatorController> value) {
    controllerAsset = AssetRef{};
    controller = std::move(value);
    // Makes GoOn fail for an update that is running now, so that its loops stop before they use
    // the lists cleared below.
    ++generation;
    values.clear();
    layers.clear();
    if (controller) {
        for (const AnimatorParameter& p : controller->parameters)
            values.push_back(ParameterValue{p.defaultBool, p.defaultFloat, p.defaultInt});
        // Each layer starts in its default state but not yet entered; the next Advance enters it,
        // with its events and hooks.
        for (const AnimatorLayer& layer : controller->layers) layers.push_back(LayerPlay{layer.defaultState, 0, false, {}});
    }
    // Hooks outlive a change of controller. Their state indices belong to the old one and must be
    // looked up again.
    ResolveHooks();
}

// ---------------------------------------------------------------- parameters

const Animator::ParameterValue* Animator::Parameter(const std::string& name, ParameterType type) const {
    if (!controller) {
        WarnOnce("param:" + name, Who() + ": no parameter " + Quoted(name) + " (no controller)");
        return nullptr;
    }
    int index = controller->FindParameter(name);
    if (index < 0) {
        WarnOnce("param:" + name, Who() + ": no parameter " + Quoted(name));
        return nullptr;
    }
    // The type must match exactly. SetBool on a trigger warns and changes nothing, although both
    // kinds are kept in `flag`.
    ParameterType actual = controller->parameters[static_cast<size_t>(index)].type;
    if (actual != type) {
        WarnOnce("param:" + name, Who() + ": parameter " + Quoted(name) + " is a " + ParameterTypeName(actual) +
                                      ", not a " + ParameterTypeName(type));
        return nullptr;
    }
    // The pointer leads into `values` and is good only until the next SetController.
    return &values[static_cast<size_t>(index)];
}

Animator::ParameterValue* Animator::Parameter(const std::string& name, ParameterType type) {
    // Casting const away is sound here because this overload runs on a non-const Animator, whose
    // `values` may be written.
    return const_cast<ParameterValue*>(std::as_const(*this).Parameter(name, type));
}

void Animator::SetBool(const std::string& name, bool value) {
    if (ParameterValue* p = Parameter(name, ParameterType::Bool)) p->flag = value;
}

// A parameter that is missing or of another type reads as false after a warning; GetFloat and
// GetInteger give 0 in the same way.
bool Animator::GetBool(const std::string& name) const {
    const ParameterValue* p = Parameter(name, ParameterType::Bool);
    return p && p->flag;
}

void Animator::SetFloat(const std::string& name, float value) {
    if (ParameterValue* p = Parameter(name, ParameterType::Float)) p->number = value;
}

float Animator::GetFloat(const std::string& name) const {
    const ParameterValue* p = Parameter(name, ParameterType::Float);
    return p ? p->number : 0.0f;
}

void Animator::SetInteger(const std::string& name, int value) {
    if (ParameterValue* p = Parameter(name, ParameterType::Int)) p->integer = value;
}

int Animator::GetInteger(const std::string& name) const {
    const ParameterValue* p = Parameter(name, ParameterType::Int);
    return p ? p->integer : 0;
}

// The flag stays up across updates until a transition that tests it is taken, ResetTrigger lowers
// it or a controller is set.
void Animator::SetTrigger(const std::string& name) {
    if (ParameterValue* p = Parameter(name, ParameterType::Trigger)) p->flag = true;
}

void Animator::ResetTrigger(const std::string& name) {
    if (ParameterValue* p = Parameter(name, ParameterType::Trigger)) p->flag = false;
}

// Asks without a warning and accepts a parameter of any type, so callers can test before they set.
bool Animator::HasParameter(const std::string& name) const {
    return controller && controller->FindParameter(name) >= 0;
}

// ---------------------------------------------------------------- state queries

int Animator::LayerCount() const { return static_cast<int>(layers.size()); }

const AnimatorState& Animator::StateOf(size_t layer, int state) const {
    return controller->layers[layer].states[static_cast<size_t>(state)];
}

AnimatorStateInfo Animator::InfoOf(size_t layer) const {
    const LayerPlay& play = layers[layer];
    const AnimatorState& state = StateOf(layer, play.state);
    const double length = state.Length();
    // The time share is not wrapped for looping states: 5 seconds into a state of length 2 gives
    // 2.5, two full passes and a half.
    return AnimatorStateInfo{state.name, static_cast<float>(play.time / length), static_cast<float>(length), state.loop};
}

AnimatorStateInfo Animator::GetCurrentStateInfo(int layer) const {
    if (!controller) {
        WarnOnce("no-controller", Who() + ": has no controller");
        return {};
    }
    if (layer < 0 || layer >= LayerCount()) {
        WarnOnce("layer:" + std::to_string(layer), Who() + ": no layer " + std::to_string(layer));
        return {};
    }
    return InfoOf(static_cast<size_t>(layer));
}

// ---------------------------------------------------------------- hooks

bool Animator::AddStateHook(const std::string& state, StateHook& hook, int layer) {
    // The state must exist in the current controller when the hook is added; without a controller
    // the call fails.
    int index = controller && layer >= 0 && layer < LayerCount()
                    ? controller->layers[static_cast<size_t>(layer)].FindState(state)
                    : -1;
    if (index < 0) {
        WarnOnce("hook:" + std::to_string(layer) + ":" + state,
                 Who() + ": no state " + Quoted(state) + " in layer " + std::to_string(layer) + " for a state hook");
        return false;
    }
    HookEntry entry;
    entry.hook = &hook;
    // The entry holds a bare pointer. A hook that is also Tracked hands over its lifetime; for
    // other hooks nothing here can notice their end, so they must be removed with RemoveStateHook
    // before they are destroyed.
    if (const auto* tracked = dynamic_cast<const Tracked*>(&hook)) {
        entry.tracked = true;
        entry.life = tracked->Lifetime();
    }
    entry.layer = layer;
    entry.state = state;
    entry.stateIndex = index;
    hooks.push_back(std::move(entry));
    return true;
}

void Animator::RemoveStateHook(StateHook& hook) {
    for (HookEntry& entry : hooks)
        if (entry.hook == &hook) {
            // Only blanked, because CallHooks may be walking the list by index right now. Advance
            // erases the entry before its next run. A hook added for several states loses each of
            // its entries.
            entry.hook = nullptr;
            hooksDirty = true;
        }
}

void Animator::ResolveHooks() {
    for (HookEntry& entry : hooks) {
        bool hasLayer = controller && entry.layer < LayerCount();
        // A state that the new controller lacks gives -1, which matches no playing state. The hook
        // stays silent but keeps its name, and works again if a later controller has that state.
        entry.stateIndex = hasLayer ? controller->layers[static_cast<size_t>(entry.layer)].FindState(entry.state) : -1;
    }
}

void Animator::CallHooks(size_t layer, int state, HookCall call, const AnimatorStateInfo& info) {
    // Hooks attached during these calls wait for the next event; removed ones are skipped.
    const size_t count = hooks.size();
    for (size_t i = 0; i < count; ++i) {
        const HookEntry& entry = hooks[i];
        if (!entry.hook || !entry.Alive()) continue;
        // Compared with the state passed in, not the layer's current one, because at exit the
        // layer already holds the next state.
        if (static_cast<size_t>(entry.layer) != layer || entry.stateIndex != state) continue;
        // Copied out before the call: a hook may attach another one, and if the list grows `entry`
        // no longer points to valid memory.
        StateHook* hook = entry.hook;
        if (call == HookCall::Enter) hook->OnStateEnter(*this, info);
        else if (call == HookCall::Update) hook->OnStateUpdate(*this, info);
        else hook->OnStateExit(*this, info);
        if (!GoOn()) return;
    }
}

// ---------------------------------------------------------------- playing

bool Animator::GoOn() const { return runGeneration == generation && !IsDestroyed() && IsActiveAndEnabled(); }

void Animator::Advance(float dt) {
    if (!controller) return;
    // A negative speed counts as 0. With no step the whole update is skipped, so a paused Animator
    // enters no state, takes no transition and keeps its triggers raised.
    const double step = static_cast<double>(dt) * std::max(0.0f, speed);
    if (step <= 0) return;
    // Erasing is done here, before this update calls its first hook, since it shifts the indices
    // that CallHooks counts by.
    if (hooksDirty) {
        std::erase_if(hooks, [](const HookEntry& e) { return !e.hook || !e.Alive(); });
        hooksDirty = false;
    }
    // GoOn compares this with `generation`, so even setting the same controller again ends the
    // run.
    runGeneration = generation;
    for (size_t layer = 0; layer < layers.size(); ++layer) {
        UpdateLayer(layer, step);
        if (!GoOn()) return;
    }
}

void Animator::UpdateLayer(size_t layer, double step) {
    // Entering shows the state at time 0 and does not use the step; playing starts with the next
    // update. At most one transition is taken per layer and update, so a chain of states whose
    // conditions all hold moves on by one state per frame.
    if (!layers[layer].entered) EnterState(layer);
    else PlayState(layer, step);
    if (!GoOn()) return;
    if (const StateTransition* transition = FindTransition(layer)) TakeTransition(layer, *transition);
}

void Animator::EnterState(size_t layer) {
    LayerPlay& play = layers[layer];
    // Set before outside code runs. If an entry event switches the Animator off, the state is not
    // entered a second time when it comes back; it plays on from time 0.
    play.entered = true;
    play.time = 0;
    const int state = play.state;
    // Curves come first so that events and hooks find the fields already at the state's opening
    // values.
    BindCurves(layer);
    ApplyCurves(layer);
    // Fires the events at exactly 0. PlayState would miss them, because its window leaves out its
    // starting time.
    FireEvents(layer, 0, 0, true);
    if (!GoOn()) return;
    CallHooks(layer, state, HookCall::Enter, InfoOf(layer));
}

void Animator::PlayState(size_t layer, double step) {
    LayerPlay& play = layers[layer];
    const int state = play.state;
    const double before = play.time;
    // The state's own speed multiplies the Animator's: dt 0.02 at speed 2 in a state of speed 0.5
    // adds 0.02. The sum is not wrapped at the clip's length; exit times and event passes count on
    // that.
    play.time += step * StateOf(layer, state).speed;
    const double after = play.time;
    ApplyCurves(layer);
    FireEvents(layer, before, after, false);
    if (!GoOn()) return;
    CallHooks(layer, state, HookCall::Update, InfoOf(layer));
}

bool Animator::ConditionHolds(const TransitionCondition& c) const {
    const ParameterValue& v = values[static_cast<size_t>(c.parameter)];
    const bool isInt = controller->parameters[static_cast<size_t>(c.parameter)].type == ParameterType::Int;
    switch (c.mode) {
    // Testing a trigger does not lower it. That waits for TakeTransition, so a trigger is not lost
    // when another condition of the same transition fails.
    case ConditionMode::IsTrue:
    case ConditionMode::TriggerSet: return v.flag;
    case ConditionMode::IsFalse: return !v.flag;
    // Integers are compared with their own integer threshold, which keeps large values free of
    // float rounding.
    case ConditionMode::Greater: return isInt ? v.integer > c.intThreshold : v.number > c.threshold;
    case ConditionMode::Less: return isInt ? v.integer < c.intThreshold : v.number < c.threshold;
    case ConditionMode::Equals: return v.integer == c.intThreshold;
    case ConditionMode::NotEquals: return v.integer != c.intThreshold;
    }
    return false;
}

bool Animator::ConditionsHold(const StateTransition& transition) const {
    // A transition without conditions holds, so one that has just an exit time is taken as soon as
    // that time is reached.
    for (const TransitionCondition& c : transition.conditions)
        if (!ConditionHolds(c)) return false;
    return true;
}

const StateTransition* Animator::FindTransition(size_t layer) const {
    const AnimatorLayer& def = controller->layers[layer];
    const LayerPlay& play = layers[layer];
    // Any-state transitions go first, in list order. The one leading to the current state is
    // skipped; otherwise a bool that stays true would restart the state on each update.
    for (const StateTransition& t : def.anyStateTransitions)
        if (t.to != play.state && ConditionsHold(t)) return &t;
    const double normalized = play.time / StateOf(layer, play.state).Length();
    for (const StateTransition& t : def.stateTransitions[static_cast<size_t>(play.state)]) {
        // Exit times are shares of the state's length: 0.5 in a state of length 2 means 1 second.
        // As the time is not wrapped, an exit time once passed stays passed, and a looping state
        // can leave at any later moment when its conditions hold.
        if (t.exitTime && normalized + kExitTimeSlack < *t.exitTime) continue;
        if (ConditionsHold(t)) return &t;
    }
    return nullptr;
}

void Animator::TakeTransition(size_t layer, const StateTransition& transition) {
    // Lowers just the triggers this transition tested. Parameters are shared by the layers, so a
    // trigger used up here is already down when later layers look at it.
    for (const TransitionCondition& c : transition.conditions)
        if (c.mode == ConditionMode::TriggerSet) values[static_cast<size_t>(c.parameter)].flag = false;
    LayerPlay& play = layers[layer];
    const int left = play.state;
    // Taken before the state and time below are overwritten, so exit hooks learn how far the old
    // state had played.
    const AnimatorStateInfo leftInfo = InfoOf(layer);
    // The new state is current before the exit hooks run: a hook that switches us off leaves
    // it to be entered on the next update.
    play.state = transition.to;
    play.entered = false;
    play.time = 0;
    play.bindings.clear();
    CallHooks(layer, left, HookCall::Exit, leftInfo);
    if (!GoOn()) return;
    EnterState(layer);
}

// ---------------------------------------------------------------- curves

void Animator::BindCurves(size_t layer) {
    LayerPlay& play = layers[layer];
    // Targets are looked up once per entry, not per frame. An object or component added later is
    // not picked up until the state is entered again. A curve without a target is skipped with a
    // warning and the others still play.
    play.bindings.clear();
    const AnimatorState& state = StateOf(layer, play.state);
    if (!state.clip) return;
    for (const ClipCurve& curve : state.clip->curves) {
        const std::string key = "curve:" + state.clip->name + ":" + curve.Describe();
        const std::string what = Who() + ": clip " + Quoted(state.clip->name) + " animates " + curve.Describe();
        SceneObject* target = &Object();
        if (!curve.path.empty()) {
            Transform* found = GetTransform().Find(curve.path);
            target = found ? &found->Object() : nullptr;
        }
        if (!target) {
            WarnOnce(key, what + ", but there is no object at " + Quoted(curve.path));
            continue;
        }
        Component* component = FindComponentByTypeName(*target, curve.component);
        if (!component) {
            WarnOnce(key, what + ", but " + Quoted(target->Name()) + " has no " + curve.component);
            continue;
        }
        const TypeInfo* type = TypeRegistry::Find(curve.component);
        // The binding points into the clip's own curve list, which lives as long as the controller
        // holds the clip; SetController drops the bindings along with the layers. The component is
        // held by Ref because it may be destroyed while the state plays.
        play.bindings.push_back(CurveBinding{&curve, Ref<Component>(component), type->FindField(curve.field)});
    }
}

void Animator::ApplyCurves(size_t layer) {
    LayerPlay& play = layers[layer];
    if (play.bindings.empty()) return;
    const AnimatorState& state = StateOf(layer, play.state);
    const double length = state.Length();
    // With length 2 and time 5 a looping state samples at 1, while a state that does not loop
    // stays at 2 and so keeps its end values.
    const double local = state.loop ? std::fmod(play.time, length) : std::min(play.time, length);
    for (CurveBinding& binding : play.bindings)
        if (binding.field) ApplyCurve(binding, binding.curve->Evaluate(static_cast<float>(local)));
}

void Animator::ApplyCurve(CurveBinding& binding, float value) {
    Component* target = binding.component.Get();
    if (!target) return;
    const ClipCurve& curve = *binding.curve;
    ReadContext ctx;
    std::string err;
    Json json = value;
    if (curve.element >= 0) {
        // Fields are set as a whole, so one element is changed by reading the field, replacing the
        // element and writing it back. For "color.a" at 0.5, [1, 1, 1, 0.3] becomes [1, 1, 1,
        // 0.5], and elements set by other curves are kept.
        json = binding.field->get(target);
        if (!json.is_array() || json.size() <= static_cast<size_t>(curve.element)) {
            err = "the field has no element " + std::to_string(curve.element);
        } else {
            json[static_cast<size_t>(curve.element)] = value;
        }
    }
    if (err.empty() && binding.field->set(target, json, ctx, err)) return;
    WarnOnce("curve-set:" + curve.Describe(), Who() + ": cannot animate " + curve.Describe() + ": " + err);
    // Stops further tries for this curve until BindCurves runs again at the next entry.
    binding.field = nullptr;
}

// ---------------------------------------------------------------- events

void Animator::FireEvents(size_t layer, double from, double to, bool atEntry) {
    const AnimatorState& state = StateOf(layer, layers[layer].state);
    if (!state.clip || state.clip->events.empty()) return;
    // Keep the clip alive even if a receiver swaps the controller.
    const std::shared_ptr<const AnimationClip> clip = state.clip;
    const double length = clip->length;
    // Each pass is one run through a looping clip. With length 2, an event at 0.5 and a step from
    // 1.9 to 4.6, passes 0 to 2 are checked; the event falls at 0.5, 2.5 and 4.5, so it fires
    // twice. Without looping there is just pass 0, and nothing fires again after the end.
    const long firstPass = state.loop ? std::max(0L, static_cast<long>(std::floor(from / length))) : 0;
    const long lastPass = state.loop ? static_cast<long>(std::floor(to / length)) : 0;
    for (long pass = firstPass; pass <= lastPass; ++pass) {
        for (const ClipEvent& event : clip->events) {
            const double at = event.time + static_cast<double>(pass) * length;
            // The window leaves out `from` and takes in `to`, so an event exactly on the border of
            // two updates fires in the first and not again in the second.
            const bool inWindow = atEntry ? at == 0 : (at > from && at <= to);
            if (!inWindow) continue;
            FireEvent(*clip, event);
            if (!GoOn()) return;
        }
    }
}

void Animator::FireEvent(const AnimationClip& clip, const ClipEvent& event) {
    const std::string what = Who() + ": event " + Quoted(event.call) + " of clip " + Quoted(clip.name);
    const Json* arg = event.arg.is_null() ? nullptr : &event.arg;
    int receivers = 0;
    // By index: a receiver may add components to the object.
    for (size_t i = 0; i < Object().Components().size(); ++i) {
        Component* receiver = Object().Components()[i].get();
        if (receiver->IsDestroyed()) continue;
        const TypeInfo* type = TypeRegistry::TypeOf(*receiver);
        // Receivers are the components on the Animator's own object that have the operation; child
        // objects are not asked.
        if (!type || !type->FindOp(event.call)) continue;
        // Counted before the call, so that a call that fails is not also reported as having no
        // receiver.
        ++receivers;
        ReadContext ctx;
        ctx.contentDir = SceneManager::ContentDir();
        std::string err;
        if (!TypeRegistry::Call(receiver, *type, event.call, arg, ctx, err))
            WarnOnce("event-call:" + event.call, what + ": " + err);
        if (!GoOn()) return;
    }
    if (receivers == 0) WarnOnce("event:" + event.call, what + " has no receiver");
}

// ---------------------------------------------------------------- lifecycle

void Animator::OnActivated() {
    system = &Object().GetWorld().GetOrAddSystem<AnimationSystem>();
    system->Add(*this);
}

void Animator::OnDeactivated() {
    // The layers are left as they are: an Animator that becomes active again goes on from the
    // state and time where it stopped.
    if (system) system->Remove(*this);
}

void Animator::OnDestroy() {
    // Remove does nothing for an Animator that has no slot, so it does no harm if OnDeactivated
    // has already run.
    if (system) system->Remove(*this);
}

void Animator::WarnOnce(const std::string& key, const std::string& text) const {
    // Remembered per Animator and by key, not by text, so a fault that comes back each frame is
    // logged once even if its wording changes.
    if (!warned.insert(key).second) return;
    Log::Warn(text);
}

std::string Animator::Who() const {
    std::string who = "Animator on " + Quoted(Object().Name());
    if (controller) who += " (" + controller->label + ")";
    return who;
}

} // namespace locura

// Operations registered here can also be called by clip events: an event with call "SetTrigger"
// and arg "Open" raises that trigger on an Animator of the same object. The controller is a
// property so that setting it runs SetControllerAsset and rebuilds the parameters and layers.
LOCURA_REGISTER_NAMED(locura::Animator, "Animator") {
    using locura::Animator;
    c.Property("controller", &Animator::ControllerAsset, &Animator::SetControllerAsset);
    c.Field("speed", &Animator::speed);
    c.Op("SetTrigger", &Animator::SetTrigger);
    c.Op("ResetTrigger", &Animator::ResetTrigger);
}
