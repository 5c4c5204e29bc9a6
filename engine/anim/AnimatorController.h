// A controller asset: the parameters, layers, states and transitions an Animator plays.
// Read from content/anim/<Name>.controller.json ("locura-animator/1", see README.md beside
// this file), loaded once per path and shared by every animator that uses it.
#pragma once
#include "engine/anim/AnimationClip.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace locura {

enum class ParameterType { Bool, Float, Int, Trigger };

const char* ParameterTypeName(ParameterType type);

struct AnimatorParameter {
    std::string name;
    ParameterType type = ParameterType::Bool;
    bool defaultBool = false;
    float defaultFloat = 0;
    int defaultInt = 0;
};

enum class ConditionMode { IsTrue, IsFalse, Greater, Less, Equals, NotEquals, TriggerSet };

struct TransitionCondition {
    int parameter = -1;  // index into the controller's parameters
    ConditionMode mode = ConditionMode::IsTrue;
    float threshold = 0;   // float parameters
    int intThreshold = 0;  // int parameters
};

struct StateTransition {
    static constexpr int kAnyState = -1;
    int from = kAnyState;
    int to = 0;
    std::vector<TransitionCondition> conditions;
    std::optional<float> exitTime;  // normalized time the source state must have reached
};

struct AnimatorState {
    std::string name;
    std::shared_ptr<const AnimationClip> clip;  // null: an empty state of 1 second
    float speed = 1;
    bool loop = false;

    float Length() const { return clip ? clip->length : 1.0f; }
};

struct AnimatorLayer {
    std::string name;
    int defaultState = 0;
    std::vector<AnimatorState> states;
    std::vector<StateTransition> anyStateTransitions;
    std::vector<std::vector<StateTransition>> stateTransitions;  // by source state

    /// Index of the state, or -1.
    int FindState(std::string_view state) const;
};

class AnimatorController {
public:
    std::string label;  // the file's path under content/, or what the caller named it
    std::vector<AnimatorParameter> parameters;
    std::vector<AnimatorLayer> layers;

    /// Index of the parameter, or -1.
    int FindParameter(std::string_view name) const;

    /// Builds a controller from JSON. Clip assets are read below `contentDir`. nullptr with
    /// `err` ("<label>: layer "Base": ...: why") on a fault.
    static std::shared_ptr<const AnimatorController> Parse(const Json& json, const std::string& label,
                                                           const std::string& contentDir, std::string& err);
    /// The controller at `path` under the content folder (SceneManager::ContentDir()), read once
    /// per path. A file that does not load logs one ERROR and gives nullptr from then on.
    static std::shared_ptr<const AnimatorController> Load(const std::string& path);
    /// Forgets every loaded controller and clip (tests, content reloads).
    static void ClearCache();
};

} // namespace locura
