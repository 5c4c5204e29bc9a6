// The camera's screen effects as the renderer finds them: registered components that hand
// their pass to the view while enabled, under an effect name the GL renderer knows, with
// parameters it declares.
#include "engine/core/TypeRegistry.h"
#include "engine/render/Camera.h"
#include "engine/render/ColorOverlayEffect.h"
#include "engine/render/FilmNoiseEffect.h"
#include "engine/render/GlShaderSources.h"
#include "engine/render/SceneView.h"
#include "tests/support/TestWorld.h"

#include <cmath>
#include <set>

namespace locura::test {
namespace {

class ScreenEffects : public TestWorld {
protected:
    SceneObject* cameraObject = nullptr;
    Camera* camera = nullptr;
    ReadContext ctx;

    void SetUp() override {
        cameraObject = Make("camera");
        cameraObject->SetTag(Camera::kMainCameraTag);
        camera = cameraObject->AddComponent<Camera>();
    }
    // Adds a component by its registered name, as scene data would, so a missing registration
    // fails here. The check does not stop the test; the result is then null, and a caller that
    // goes on to use it must test for that.
    Component* Add(const std::string& typeName) {
        const TypeInfo* type = TypeRegistry::Find(typeName);
        EXPECT_NE(type, nullptr) << typeName << " is not registered";
        return type ? TypeRegistry::AddTo(*cameraObject, *type) : nullptr;
    }
    // A failed ASSERT leaves only this helper, not the test that called it. The test goes on with
    // the field unset.
    void Set(Component* c, const std::string& field, const Json& value) {
        std::string err;
        ASSERT_TRUE(TypeRegistry::SetField(c, *c->Type(), field, value, ctx, err)) << field << ": " << err;
    }
    // Builds a fresh view on each call, so the latest enabled states and field values are seen.
    // The view dies on return, but the materials belong to the effect components, so the pointers
    // hold as long as those do.
    std::vector<const Material*> Effects() {
        SceneView view;
        view.Build(world, *camera, 16.0f / 9.0f);
        return view.effects;
    }
};

struct EffectCase {
    const char* type;
    const char* shader;
    // GoogleTest finds this by argument lookup and uses it to print the parameter; without it a
    // failure would show the struct as raw bytes.
    friend void PrintTo(const EffectCase& c, std::ostream* os) { *os << c.type; }
};

class EveryScreenEffect : public ScreenEffects, public ::testing::WithParamInterface<EffectCase> {};

TEST_P(EveryScreenEffect, DrawsWhileEnabledUnderAKnownEffectWithItsDeclaredParameters) {
    Component* effect = Add(GetParam().type);
    ASSERT_NE(effect, nullptr);
    std::vector<const Material*> effects = Effects();
    ASSERT_EQ(effects.size(), 1u);
    EXPECT_EQ(effects[0]->shader, GetParam().shader);

    const glsl::Effect* known = glsl::FindEffect(effects[0]->shader);
    ASSERT_NE(known, nullptr) << "the GL renderer has no pass called " << effects[0]->shader;
    // Copied into a map for lookup by name. The check runs one way: every float the component
    // sends must be declared by the pass, while a declared parameter the component leaves out is
    // not reported.
    std::map<std::string, float> declared(known->defaults.begin(), known->defaults.end());
    // Without this an effect that sends no floats would pass, since the loop would have nothing to
    // check.
    ASSERT_FALSE(effects[0]->floats.empty());
    for (const auto& [name, value] : effects[0]->floats) {
        // Must come before declared[name], which would quietly insert a 0 for an unknown name.
        ASSERT_TRUE(declared.count(name)) << name << " is not a parameter of " << known->name;
        // Untouched fields keep the look the pass is tuned for.
        EXPECT_FLOAT_EQ(value, declared[name]) << name;
    }

    effect->SetEnabled(false);
    EXPECT_TRUE(Effects().empty());
    effect->SetEnabled(true);
    EXPECT_EQ(Effects().size(), 1u);
}

// One row per effect: the registered component name and the pass it must ask for. The type name
// also becomes the test's suffix, so it has to be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Table, EveryScreenEffect,
                         ::testing::Values(EffectCase{"FilmNoiseEffect", "NoiseAndScratches"},
                                           EffectCase{"EdgeDetectionEffect", "EdgeDetection"},
                                           EffectCase{"ColorOverlayEffect", "ScreenOverlay"}),
                         [](const auto& info) { return std::string(info.param.type); });

TEST_F(ScreenEffects, FieldsFromSceneDataReachThePass) {
    Component* noise = Add("FilmNoiseEffect");
    // Switched off before its fields are set, to show that a disabled effect still takes values
    // and uses them once enabled.
    noise->SetEnabled(false);
    Set(noise, "grainIntensity", 0.8);
    Set(noise, "monochrome", false);
    Component* overlay = Add("ColorOverlayEffect");
    Set(overlay, "intensity", 0.25);
    Set(overlay, "color", Json::array({1, 0, 0, 0.5}));
    // The blend mode is given by name and reaches the pass as a number, 2 for "Multiply". The
    // colour travels in the material's colour and not among its floats.
    Set(overlay, "blendMode", "Multiply");

    std::vector<const Material*> effects = Effects();
    ASSERT_EQ(effects.size(), 1u) << "the switched-off noise is left out";
    EXPECT_FLOAT_EQ(effects[0]->GetFloat("_Intensity"), 0.25f);
    EXPECT_FLOAT_EQ(effects[0]->GetFloat("_BlendMode"), 2.0f);
    EXPECT_EQ(effects[0]->color, glm::vec4(1, 0, 0, 0.5f));

    noise->SetEnabled(true);
    effects = Effects();
    ASSERT_EQ(effects.size(), 2u);
    // The noise was added first, so it takes index 0 even though it was enabled last.
    EXPECT_EQ(effects[0]->shader, "NoiseAndScratches") << "effects run in the order they sit on the camera";
    EXPECT_FLOAT_EQ(effects[0]->GetFloat("_GrainIntensity"), 0.8f);
    EXPECT_FLOAT_EQ(effects[0]->GetFloat("_Monochrome"), 0.0f);
}

// The comfort setting fades grain and scratches together; at 0 (or a value that is no number)
// the pass is left out rather than drawn doing nothing; above 1 it is no stronger than the scene's.
TEST_F(ScreenEffects, NoiseStrengthScalesGrainAndScratches) {
    Component* noise = Add("FilmNoiseEffect");
    Set(noise, "grainIntensity", 0.4);
    Set(noise, "scratchIntensity", 0.6);
    // The first entry spells out std::pair so the element type of the list can be deduced; the
    // bare braces after it take that type.
    for (auto [strength, scale] : {std::pair{1.0f, 1.0f}, {0.5f, 0.5f}, {2.0f, 1.0f}, {0.0f, 0.0f}, {-1.0f, 0.0f},
                                   {std::nanf(""), 0.0f}}) {
        // The cast holds because Add was given this very type's name.
        static_cast<FilmNoiseEffect*>(noise)->strength = strength;
        std::vector<const Material*> effects = Effects();
        if (scale == 0) {
            EXPECT_TRUE(effects.empty()) << strength;
            continue;
        }
        ASSERT_EQ(effects.size(), 1u) << strength;
        // The scale applies to the scene's value and does not build up from one pass of the loop
        // to the next: strength 0.5 gives 0.2, and strength 2 right after it gives 0.4 again.
        EXPECT_FLOAT_EQ(effects[0]->GetFloat("_GrainIntensity"), 0.4f * scale) << strength;
        EXPECT_FLOAT_EQ(effects[0]->GetFloat("_ScratchIntensity"), 0.6f * scale) << strength;
    }
}

TEST_F(ScreenEffects, OverlayIntensitySetByTheGameNeverGoesNegative) {
    auto* overlay = cameraObject->AddComponent<ColorOverlayEffect>();
    // Only the lower end is limited: -2 becomes 0, but 3 stays 3.
    for (auto [given, kept] : {std::pair{0.6f, 0.6f}, {0.0f, 0.0f}, {-2.0f, 0.0f}, {3.0f, 3.0f}}) {
        Json arg = given;
        std::string err;
        ASSERT_TRUE(TypeRegistry::Call(overlay, *overlay->Type(), "SetIntensity", &arg, ctx, err)) << err;
        // at(0) also requires the overlay to stay in the list at intensity 0, unlike the noise
        // effect, which drops out at strength 0.
        EXPECT_FLOAT_EQ(Effects().at(0)->GetFloat("_Intensity"), kept) << given;
    }
}

TEST_F(ScreenEffects, EffectsOnAnotherObjectAreNotTheCamerasOwn) {
    SceneObject* other = Make("prop");
    // The camera has no effects here, so any entry in the list could only have come from the prop.
    TypeRegistry::AddTo(*other, *TypeRegistry::Find("FilmNoiseEffect"));
    EXPECT_TRUE(Effects().empty());
}

} // namespace
} // namespace locura::test
