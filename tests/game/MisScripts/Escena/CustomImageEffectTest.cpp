#include "game/MisScripts/Escena/CustomImageEffect.h"

#include "engine/core/TypeRegistry.h"
#include "engine/render/Camera.h"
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
    std::vector<const Material*> Passes() {
        SceneView view;
        view.Build(world, *camera, 16.0f / 9.0f);
        return view.effects;
    }
};

TEST_F(TapeLook, TheMaterialFromSceneDataIsTheCamerasPass) {
    EXPECT_TRUE(Passes().empty()) << "without a material the picture stays as it is";

    ReadContext ctx;
    std::string err;
    Json material = {{"shader", "TapeLook"}, {"floats", {{"_Noise", 0.2}}}};
    ASSERT_TRUE(TypeRegistry::SetField(effect, *effect->Type(), "_material", material, ctx, err)) << err;
    std::vector<const Material*> passes = Passes();
    ASSERT_EQ(passes.size(), 1u);
    EXPECT_EQ(passes[0]->shader, CustomImageEffect::kTapeLookShader);
    EXPECT_NE(glsl::FindEffect(passes[0]->shader), nullptr) << "the renderer knows the pass";
    EXPECT_FLOAT_EQ(passes[0]->GetFloat("_Noise"), 0.2f);

    effect->SetEnabled(false);
    EXPECT_TRUE(Passes().empty());
}

} // namespace
} // namespace locura::test
