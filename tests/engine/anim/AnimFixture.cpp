/*
 * Implements the shared parts of the animation tests. Each test gets its own content folder under
 * the system's temporary directory, and SceneManager points at it until TearDown. Controllers are
 * put together as JSON text by ControllerJson, parsed by Parse and handed to an Animator by
 * MakeAnimator. AnimProbe is registered by name at the end so that clips can find its fields and
 * operations.
 */
#include "tests/engine/anim/AnimFixture.h"

#include "engine/core/SceneManager.h"
#include "engine/core/TypeRegistry.h"

#include <cstdio>
#include <fstream>
#include <random>

namespace locura::test {

void AnimProbe::Ping() {
    calls.push_back("Ping");
    // Runs after the call is recorded, so Ping is in the list even if the callback switches the
    // animator off.
    if (onPing) onPing();
}
void AnimProbe::Add(int amount) { calls.push_back("Add " + std::to_string(amount)); }
void AnimProbe::Note(std::string text) { calls.push_back(text); }

void RecordingHook::Record(const char* what, const AnimatorStateInfo& s) {
    char time[32];
    // Four significant digits keep the lines short and stable: a third is written as 0.3333.
    std::snprintf(time, sizeof time, "%.4g", s.normalizedTime);
    lines.push_back(label + " " + what + " " + s.name + " " + time);
}

void AnimTest::SetUp() {
    std::random_device rd;
    contentDir = std::filesystem::temp_directory_path() / ("locura-anim-" + std::to_string(rd()) + std::to_string(rd()));
    std::filesystem::create_directories(contentDir / "anim");
    SceneManager::SetContentDir(contentDir.string());
    AnimatorController::ClearCache();
}

void AnimTest::TearDown() {
    AnimatorController::ClearCache();
    SceneManager::SetContentDir("");
    // With an error code remove_all does not throw, so a folder that can't be deleted does not
    // fail the test.
    std::error_code ec;
    std::filesystem::remove_all(contentDir, ec);
}

void AnimTest::WriteContent(const std::string& relativePath, const std::string& text) {
    std::ofstream(contentDir / relativePath, std::ios::binary) << text;
}

std::string AnimTest::ControllerJson(const std::string& parameters, const std::string& states,
                                     const std::string& transitions, const std::string& clips) {
    // `clips` is inserted as it stands and must bring its own braces, while the other three go
    // inside brackets written here.
    return R"({"format": "locura-animator/1", "parameters": [)" + parameters + R"(], "clips": )" + clips +
           R"(, "layers": [{"name": "Base", "states": [)" + states + R"(], "transitions": [)" + transitions + "]}]}";
}

std::shared_ptr<const AnimatorController> AnimTest::Parse(const std::string& text) {
    std::string err;
    auto controller = AnimatorController::Parse(Json::parse(text), "test.controller.json", contentDir.string(), err);
    EXPECT_TRUE(controller) << err;
    return controller;
}

Animator& AnimTest::MakeAnimator(const std::string& controllerText, SceneObject* object) {
    if (!object) object = Make("Animated");
    Animator* animator = object->AddComponent<Animator>();
    animator->SetController(Parse(controllerText));
    return *animator;
}

} // namespace locura::test

LOCURA_REGISTER_NAMED(locura::test::AnimProbe, "AnimProbe") {
    using locura::test::AnimProbe;
    c.Field("intensity", &AnimProbe::intensity);
    c.Field("color", &AnimProbe::color);
    c.Field("count", &AnimProbe::count);
    c.Op("Ping", &AnimProbe::Ping);
    c.Op("Add", &AnimProbe::Add);
    c.Op("Note", &AnimProbe::Note);
}
