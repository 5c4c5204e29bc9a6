// The animation state machine component: plays a controller asset (parameters, layers of
// states, transitions, clips; format in README.md beside this file) on its object.
// Scene data: "controller" ({ "asset": "anim/<Name>.controller.json" }), "speed" (default 1).
#pragma once
#include "engine/anim/AnimatorController.h"
#include "engine/anim/StateHook.h"
#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"

#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

namespace locura {

class AnimationSystem;

class Animator final : public Component {
public:
    /// Playback speed: game time × speed drives every layer. Negative counts as 0.
    float speed = 1;

    const AssetRef& ControllerAsset() const { return controllerAsset; }
    /// Loads the controller file (once per path) and starts it over from its default states.
    void SetControllerAsset(const AssetRef& asset);
    /// Plays a controller built in code; starts over from its default states.
    void SetController(std::shared_ptr<const AnimatorController> controller);
    const AnimatorController* Controller() const { return controller.get(); }

    // Parameters by name. An unknown name, or one of another type, logs one WARN per name and
    // does nothing (getters give false / 0).
    void SetBool(const std::string& name, bool value);
    bool GetBool(const std::string& name) const;
    void SetFloat(const std::string& name, float value);
    float GetFloat(const std::string& name) const;
    void SetInteger(const std::string& name, int value);
    int GetInteger(const std::string& name) const;
    /// A trigger stays set until a transition that tests it is taken, or ResetTrigger.
    void SetTrigger(const std::string& name);
    void ResetTrigger(const std::string& name);
    bool HasParameter(const std::string& name) const;

    int LayerCount() const;
    /// The state `layer` plays; empty info (name "") for a missing layer or controller.
    AnimatorStateInfo GetCurrentStateInfo(int layer) const;

    /// Attaches `hook` to the state named `state` of `layer`. The animator does not own it; a hook
    /// that is also a component (or any Tracked) is dropped once destroyed, any other must be
    /// removed before it goes. A hook attached while its state plays is not told of that entry.
    /// False (with a WARN) when the state does not exist.
    bool AddStateHook(const std::string& state, StateHook& hook, int layer = 0);
    void RemoveStateHook(StateHook& hook);

    void OnActivated() override;
    void OnDeactivated() override;
    void OnDestroy() override;

private:
    friend class AnimationSystem;

    struct ParameterValue {
        bool flag = false;
        float number = 0;
        int integer = 0;
    };
    struct HookEntry {
        StateHook* hook = nullptr;
        Lifeline life;  // set for Tracked hooks
        bool tracked = false;
        int layer = 0;
        std::string state;
        int stateIndex = -1;
        bool Alive() const { return !tracked || life.Alive(); }
    };
    /// Where a curve writes: resolved when its state is entered.
    struct CurveBinding {
        const ClipCurve* curve = nullptr;
        Ref<Component> component;
        const FieldInfo* field = nullptr;
    };
    struct LayerPlay {
        int state = 0;
        double time = 0;  // seconds into the state, scaled by the speeds
        bool entered = false;
        std::vector<CurveBinding> bindings;
    };
    enum class HookCall { Enter, Update, Exit };

    /// Step 6: advances every layer by dt × speed (AnimationSystem).
    void Advance(float dt);
    void UpdateLayer(size_t layer, double step);
    void EnterState(size_t layer);
    void PlayState(size_t layer, double step);
    const StateTransition* FindTransition(size_t layer) const;
    void TakeTransition(size_t layer, const StateTransition& transition);
    bool ConditionsHold(const StateTransition& transition) const;
    bool ConditionHolds(const TransitionCondition& condition) const;

    void BindCurves(size_t layer);
    void ApplyCurves(size_t layer);
    void ApplyCurve(CurveBinding& binding, float value);
    /// Events in (from, to]; on entry, those at time 0.
    void FireEvents(size_t layer, double from, double to, bool atEntry);
    void FireEvent(const AnimationClip& clip, const ClipEvent& event);
    void CallHooks(size_t layer, int state, HookCall call, const AnimatorStateInfo& info);

    const AnimatorState& StateOf(size_t layer, int state) const;
    AnimatorStateInfo InfoOf(size_t layer) const;
    /// Still worth going on after a callback: alive, active, enabled and on the same controller.
    bool GoOn() const;
    /// The parameter's slot when it exists with that type; otherwise one WARN per name.
    ParameterValue* Parameter(const std::string& name, ParameterType type);
    const ParameterValue* Parameter(const std::string& name, ParameterType type) const;
    void ResolveHooks();
    void WarnOnce(const std::string& key, const std::string& text) const;
    std::string Who() const;

    AssetRef controllerAsset;
    std::shared_ptr<const AnimatorController> controller;
    uint64_t generation = 0;     // grows with every controller change
    uint64_t runGeneration = 0;  // the generation an update started on
    std::vector<ParameterValue> values;
    std::vector<LayerPlay> layers;
    std::vector<HookEntry> hooks;  // removal leaves a null hook, dropped before the next update
    bool hooksDirty = false;
    mutable std::unordered_set<std::string> warned;
    AnimationSystem* system = nullptr;
    int systemSlot = -1;
};

} // namespace locura
