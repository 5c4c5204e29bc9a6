// Shared by the animation tests: a probe component with animatable fields and event
// operations, a hook that records what it is told, and a fixture with a temporary content folder.
#pragma once
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/Component.h"
#include "tests/support/TestWorld.h"

#include <filesystem>
#include <functional>
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <vector>

namespace locura::test {

/// Registered as "AnimProbe": fields "intensity" (float), "color" (vec4), "count" (int);
/// operations "Ping", "Add" (int) and "Note" (text) record their calls in `calls`.
class AnimProbe : public Component {
public:
    float intensity = 0;
    glm::vec4 color{0.1f, 0.2f, 0.3f, 0.4f};
    int count = 0;
    std::vector<std::string> calls;
    /// Runs inside Ping, so a test can act from within an event.
    std::function<void()> onPing;

    void Ping();
    void Add(int amount);
    void Note(std::string text);
};

/// Writes "<label> enter|update|exit <state> <normalized time>" lines to a shared list.
class RecordingHook : public StateHook {
public:
    RecordingHook(std::vector<std::string>& lines, std::string label) : lines(lines), label(std::move(label)) {}
    void OnStateEnter(Animator&, const AnimatorStateInfo& s) override { Record("enter", s); }
    void OnStateUpdate(Animator&, const AnimatorStateInfo& s) override { Record("update", s); }
    void OnStateExit(Animator&, const AnimatorStateInfo& s) override { Record("exit", s); }

private:
    void Record(const char* what, const AnimatorStateInfo& s);
    std::vector<std::string>& lines;
    std::string label;
};

class AnimTest : public TestWorld {
protected:
    /// A frame time that adds up exactly in binary, so times land on keys and events.
    static constexpr float kStep = 0.0625f;

    std::filesystem::path contentDir;

    void SetUp() override;
    void TearDown() override;

    void WriteContent(const std::string& relativePath, const std::string& text);
    /// A controller of one layer "Base" from the insides of its lists.
    static std::string ControllerJson(const std::string& parameters, const std::string& states,
                                      const std::string& transitions, const std::string& clips = "{}");
    /// Parses controller text; a fault fails the test.
    std::shared_ptr<const AnimatorController> Parse(const std::string& text);
    /// An animator on `object` (a new object "Animated" when null) playing `controllerText`.
    Animator& MakeAnimator(const std::string& controllerText, SceneObject* object = nullptr);
    /// Steps the first frame, in which the default states are entered, so that later frames
    /// advance the states by exactly kStep each.
    void Enter() { StepFrames(1, kStep); }
    void Play(int frames) { StepFrames(frames, kStep); }
    static std::string State(const Animator& a, int layer = 0) { return a.GetCurrentStateInfo(layer).name; }
};

} // namespace locura::test
