/*
 * Checks two components that change on-screen text over time. The typewriter tests follow the
 * text, the character index and the click sounds frame by frame, including overlapping, refused
 * and empty starts. The warning tests follow a first text replaced by a second, with pictures that
 * switch along and a tint that fades on real time. Both fixtures wire the components before the
 * first stepped frame, because the automatic start reads those fields.
 */
#include "engine/audio/AudioSource.h"
#include "engine/ui/ColorFade.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/MisScripts/Escena/AdvertenciaTextController.h"
#include "game/MisScripts/Escena/TextTypewriter.h"
#include "tests/game/MisScripts/SoundFixture.h"

namespace locura::test {
namespace {

class Typewriter : public SoundFixture {
protected:
    Text* text = nullptr;
    TextTypewriter* writer = nullptr;
    // Points text and writer at the newest object, so a second call in one test leaves the earlier
    // writer in the world but out of reach of these members.
    SceneObject* MakeWriter(const std::string& fullText, bool startOnAwake = true) {
        SceneObject* o = Make("Maquina");
        o->AddComponent<AudioSource>();
        text = o->AddComponent<Text>();
        text->text = fullText;
        writer = o->AddComponent<TextTypewriter>();
        writer->textComponent = text;
        // The clicks last 0.02 s, less than the 0.05 s between characters.
        writer->typeSounds = Clips("tecla", 3, 0.02);
        writer->startOnAwake = startOnAwake;
        return o;
    }
};

TEST_F(Typewriter, TypesWholeCharactersOfAnyScriptOneClickEach) {
    for (const std::string full : {"Hola", "¿Qué pasó?", "Сон, не явь", "Não é 👁"}) {
        MakeWriter(full);
        // Counts code points, not bytes: "¿Qué pasó?" has 10 characters in 13 bytes, and cutting
        // it by bytes could show half a letter.
        const size_t count = Text::CodePointCount(full);
        // The first character is typed during this frame, so n characters need only n - 1
        // intervals; "Hola" takes 3 x 0.05 = 0.15 s from here.
        StepFrames(1);
        std::vector<std::string> seen;
        const double start = Time::Clock();
        StepUntil([&] {
            // The condition runs on every step, so it doubles as a recorder: a text is kept only
            // when it differs from the last, which leaves one entry per change.
            if (seen.empty() || seen.back() != text->text) seen.push_back(text->text);
            return writer->index == static_cast<int>(count);
        }, 2000);
        StepFrames(1);
        EXPECT_EQ(text->text, full);
        ASSERT_EQ(seen.size(), count) << full << ": one more character each step";
        for (size_t i = 0; i < count; ++i) EXPECT_EQ(seen[i], Text::CodePointPrefix(full, i + 1)) << full;
        EXPECT_NEAR(Time::Clock() - start, (count - 1) * 0.05, 0.04) << "the last character comes at (n - 1) x 0.05 s";
        EXPECT_EQ(StartedClips("tecla").size(), count) << full << ": a click per character";
        Events().Clear();
        // Without this the finished writer would still be in the world beside the next one.
        world.DestroyNow(&writer->Object());
    }
}

TEST_F(Typewriter, TwoStartsTypeTwoCharactersPerInterval) {
    MakeWriter("abcdefgh");
    StepFrames(1);
    // The automatic start is already typing, and a second start adds a routine that advances the
    // same index. One character came in the first frame and one comes now, then two at 0.05 s and
    // two at 0.10 s, which makes 6.
    writer->StartTyping();
    StepSeconds(0.101);
    EXPECT_EQ(Text::CodePointCount(text->text), 6u) << text->text;
}

TEST_F(Typewriter, AStartOnAnInactiveObjectIsNotRememberedAndEmptyTextIsSilent) {
    SceneObject* o = MakeWriter("abc", false);
    StepFrames(1);
    o->Deactivate();
    // The object is inactive, so this start is dropped; activating the object later does not make
    // up for it.
    writer->StartTyping();
    o->Activate();
    StepSeconds(0.5);
    EXPECT_EQ(text->text, "");
    writer->StartTyping();
    StepSeconds(0.5);
    EXPECT_EQ(text->text, "abc");
    writer->StartTyping();
    StepSeconds(0.2);
    EXPECT_EQ(text->text, "abc") << "complete is final";

    // Drops the clicks of "abc", so that any clip found below must come from the empty text.
    Events().Clear();
    MakeWriter("");
    StepSeconds(0.2);
    EXPECT_EQ(text->text, "");
    EXPECT_TRUE(StartedClips().empty());
}

class Warning : public SoundFixture {
protected:
    Text* text = nullptr;
    Image* picture1 = nullptr;
    Image* picture2 = nullptr;
    AdvertenciaTextController* warning = nullptr;
    void SetUp() override {
        SoundFixture::SetUp();
        text = Make("Texto")->AddComponent<Text>();
        text->color = {0.9f, 0.8f, 0.7f, 1};
        picture1 = Make("Imagen1")->AddComponent<Image>();
        picture2 = Make("Imagen2")->AddComponent<Image>();
        warning = Make("Advertencia")->AddComponent<AdvertenciaTextController>();
        warning->textComponent = text;
        warning->image1 = picture1;
        warning->image2 = picture2;
        // Only the second text is set; the first one checked below is the controller's own
        // default.
        warning->text2 = "Usa auriculares.";
    }
};

TEST_F(Warning, FirstTextThenSecondThenNothingWithTheirPictures) {
    StepFrames(1);
    EXPECT_EQ(text->text, "Este juego puede contener imágenes perturbadoras.");
    EXPECT_TRUE(picture1->Object().ActiveSelf());
    EXPECT_FALSE(picture2->Object().ActiveSelf());
    EXPECT_EQ(warning->transparentColor, glm::vec4(0.9f, 0.8f, 0.7f, 0));
    // The first text lasts 3 s: the two steps land just before and just after the change.
    StepSeconds(2.95);
    EXPECT_EQ(text->text, "Este juego puede contener imágenes perturbadoras.");
    StepSeconds(0.1);
    EXPECT_EQ(text->text, "Usa auriculares.");
    EXPECT_FALSE(picture1->Object().ActiveSelf());
    EXPECT_TRUE(picture2->Object().ActiveSelf());
    EXPECT_TRUE(warning->hasChangedText && warning->showText2);
    // The change has already happened, so this call must not start a second fade beside the
    // running one.
    warning->CambiarTexto();
    EXPECT_EQ(ColorFadeSystem::Of(world).RunningCount(), 1) << "a second change does nothing";
    StepSeconds(4.9);
    EXPECT_EQ(text->text, "Usa auriculares.");
    StepSeconds(0.1);
    EXPECT_EQ(text->text, "");
    EXPECT_TRUE(picture2->Object().ActiveSelf()) << "the second picture stays";
}

TEST_F(Warning, TheTintCrossFadesOnRealTimeAndTheKeptSecondTextStays) {
    // With this set, the second text is not cleared after its 5 s.
    warning->hideText2 = true;
    // Starts the tint away from the text's colour so that the fade has a distance to cover: red
    // goes from 0.2 to 0.9 and should read 0.55 at the half.
    text->tint = {0.2f, 0.2f, 0.2f, 1};
    StepFrames(1);
    ASSERT_TRUE(StepUntil([&] { return text->text == "Usa auriculares."; }, 400));
    Time::SetTimeScale(0);
    StepSeconds(0.5);
    EXPECT_NEAR(text->tint.r, 0.2f + (0.9f * 1 - 0.2f) * 0.5f, 0.03f) << "halfway on real time with the game stopped";
    StepSeconds(0.6);
    EXPECT_EQ(text->tint, glm::vec4(0.9f, 0.8f, 0.7f, 1));
    Time::SetTimeScale(1);
    StepSeconds(10);
    EXPECT_EQ(text->text, "Usa auriculares.");
}

TEST_F(Warning, WithoutATextElementItSaysSoAndLeavesThePicturesAlone) {
    warning->textComponent = nullptr;
    // A normal start hides the second picture, so one that is still shown proves that the
    // controller gave up before touching it.
    picture2->Object().SetActive(true);
    StepFrames(1);
    EXPECT_EQ(log.Count(LogLevel::Error, "AdvertenciaTextController: no se ha asignado ningún componente de texto"), 1);
    StepSeconds(4);
    EXPECT_TRUE(picture2->Object().ActiveSelf());
    EXPECT_EQ(warning->RunningRoutineCount(), 0);
}

} // namespace
} // namespace locura::test
