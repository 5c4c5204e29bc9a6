/*
 * Checks that a one-shot sound sets up its own scene object at the given point, with a fully
 * spatial, non-looping source, and that the object leaves the world once the clip has run out.
 * Without a clip, no object is made at all.
 */
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/OneShotAtPoint.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "tests/engine/audio/AudioFixture.h"

#include <gtest/gtest.h>

namespace locura::test {
namespace {

using OneShotAtPointTest = AudioTest;

TEST_F(OneShotAtPointTest, PlaysOnceAtThePointAndGoesAwayWithItsClip) {
    AudioSource* source = OneShotAtPoint::Play(world, SineClip("clic", 0.5), {4, 0, -2}, 0.5f);
    ASSERT_NE(source, nullptr);
    SceneObject& object = source->Object();
    EXPECT_EQ(object.GetTransform().Position(), glm::vec3(4, 0, -2));
    EXPECT_FLOAT_EQ(source->spatialBlend, 1);
    EXPECT_FLOAT_EQ(source->volume, 0.5f);
    EXPECT_FALSE(source->loop);
    StepFrames(20);
    EXPECT_NE(world.FindByName("One shot audio"), nullptr) << "still sounding";
    // At 60 frames per second the first 20 frames reach 0.33 s of the 0.5 s clip, and these 20
    // reach 0.67 s. The source and its object are gone after this, so what follows looks only at
    // the world and the recorded events.
    StepFrames(20);
    EXPECT_EQ(world.FindByName("One shot audio"), nullptr);
    const SoundEventRecorder& events = AudioSystem::Of(world).Events();
    EXPECT_EQ(events.Count(SoundEventKind::Started, "clic"), 1);
    EXPECT_EQ(events.Count(SoundEventKind::Ended, "clic"), 1) << "played to its end";
}

TEST_F(OneShotAtPointTest, NoClipMakesNothing) {
    EXPECT_EQ(OneShotAtPoint::Play(world, nullptr, {0, 0, 0}), nullptr);
    EXPECT_EQ(world.FindByName("One shot audio"), nullptr);
}

} // namespace
} // namespace locura::test
