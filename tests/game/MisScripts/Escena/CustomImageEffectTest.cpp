/*
 * Checks that a material set on the effect from scene data becomes one camera pass, and where in
 * the frame that pass runs. The fixture puts a camera and the effect on one tagged object; the
 * tests then build a SceneView from the world and read its effect lists. A view is a snapshot, so
 * a change to the effect shows only in a view built after it.
 */
#include "game/MisScripts/Escena/CustomImageEffect.h"

#include "engine/core/TypeRegistry.h"
#include "engine/render/Camera.h"
#include "engine/render/ColorOverlayEffect.h"
#include "engine/render/FilmNoiseEffect.h"
#include "engine/render/GlShaderSources.h"
#include "engine/render/SceneView.h"
#include "tests/support/TestWorld.h"

namespace locura::test {
namespace {

class TapeLook : public TestWorld {
protected:
    Camera* camera = nullptr;
    CustomImageEffect* effect = nullptr;

    void SetUp() override {
        SceneObject* o = Make("PlayerCamera");
        o->SetTag(Camera::kMainCameraTag);
        camera = o->AddComponent<Camera>();
        effect = o->AddComponent<CustomImageEffect>();
    }
    SceneObject& Object() { return camera->Object(); }
    // Builds a new view at each call, so calls before and after a change can be compared. The view
    // dies on return, so the materials pointed to must be owned outside it.
    std::vector<const Material*> Passes() {
        SceneView view;
        view.Build(world, *camera, 16.0f / 9.0f);
        return view.opaqueEffects;
    }
};

TEST_F(TapeLook, TheMaterialFromSceneDataIsTheCamerasPass) {
    EXPECT_TRUE(Passes().empty()) << "without a material the picture stays as it is";

    ReadContext ctx;
    std::string err;
    Json material = {{"shader", "TapeLook"}, {"floats", {{"_Noise", 0.2}}}};
    ASSERT_TRUE(TypeRegistry::SetField(effect, *effect->Type(), "_material", material, ctx, err)) << err;
    std::vector<const Material*> passes = Passes();
    // Ends the test on a wrong count, because passes[0] on an empty vector would be undefined
    // behaviour.
    ASSERT_EQ(passes.size(), 1u);
    EXPECT_EQ(passes[0]->shader, CustomImageEffect::kTapeLookShader);
    EXPECT_NE(glsl::FindEffect(passes[0]->shader), nullptr) << "the renderer knows the pass";
    EXPECT_FLOAT_EQ(passes[0]->GetFloat("_Noise"), 0.2f);

    effect->SetEnabled(false);
    EXPECT_TRUE(Passes().empty());
}

// The tape look belongs to the picture of the world, not to what floats in front of it: its pass
// runs after the opaque objects and before the see-through ones; the other effects run last.
TEST_F(TapeLook, ItsPassRunsBetweenOpaqueAndSeeThroughObjects) {
    // SetUp has already added the tape look, so it comes before both of these on the object. The
    // noise and the overlay are expected in the order they were added.
    Object().AddComponent<FilmNoiseEffect>();
    effect->_material = std::make_shared<Material>(CustomImageEffect::kTapeLookShader);
    Object().AddComponent<ColorOverlayEffect>();
    SceneView view;
    view.Build(world, *camera, 16.0f / 9.0f);
    ASSERT_EQ(view.opaqueEffects.size(), 1u);
    EXPECT_EQ(view.opaqueEffects[0]->shader, "TapeLook");
    ASSERT_EQ(view.effects.size(), 2u);
    EXPECT_EQ(view.effects[0]->shader, "NoiseAndScratches");
    EXPECT_EQ(view.effects[1]->shader, "ScreenOverlay");
}

} // namespace
} // namespace locura::test
