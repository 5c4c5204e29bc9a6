/*
 * Checks how the saved language decides which sets of objects are active. ConfiguracionIdioma
 * applies it on the first frame of a scene, while BotonIdioma also saves its own language on a
 * click and switches its sets again. The fixture makes the objects, Wire gives them to either
 * component, and Shown folds their active states into one string for comparison.
 */
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/MisScripts/Escena/Managers2/BotonIdioma.h"
#include "game/MisScripts/Escena/Managers2/ConfiguracionIdioma.h"
#include "tests/game/MisScripts/FlowFixture.h"

#include <array>

namespace locura::test {
namespace {

using Idioma = MiGameManager::Idioma;

class Language : public FlowFixture {
protected:
    // One object per language, plus one listed under both English and Spanish.
    std::array<SceneObject*, 4> sets{};
    // Choosing English or Spanish turns this object on through one list and off through the other.
    // It is expected to end hidden in both cases, so the lists being hidden must be applied after
    // the chosen one.
    SceneObject* shared = nullptr;

    void SetUp() override {
        FlowFixture::SetUp();
        Load("Menu");
        const char* names[] = {"EN", "ES", "RU", "PT"};
        for (int i = 0; i < 4; ++i) sets[i] = Make(names[i]);
        shared = Make("EN+ES");
    }
    template <class T>
    void Wire(T& c) {
        // A template serves both components because their four lists have the same names.
        c.objetosIngles = {sets[0], shared};
        c.objetosEspanol = {sets[1], shared};
        c.objetosRuso = {sets[2]};
        c.objetosPortugues = {sets[3]};
    }
    // Names are joined in the fixed order EN, ES, RU, PT, so everything active reads
    // "ENESRUPT+shared".
    std::string Shown() const {
        std::string out;
        for (SceneObject* o : sets)
            if (o->ActiveSelf()) out += o->Name();
        return out + (shared->ActiveSelf() ? "+shared" : "");
    }
};

TEST_F(Language, PressingAButtonSavesItsLanguageAndSwitchesItsOwnSets) {
    SceneObject* o = Make("BotonRuso");
    o->AddComponent<Image>();
    auto* button = o->AddComponent<Button>();
    auto* boton = o->AddComponent<BotonIdioma>();
    boton->idiomaAGuardar = Idioma::Ruso;
    Wire(*boton);
    StepFrames(1);
    EXPECT_EQ(Shown(), "EN") << "no file: the English set, and the shared object ends hidden";
    button->Click();
    // No file existed before the click, so everything but the language has its default value.
    EXPECT_EQ(SaveBytes(), R"({"posX":0,"posY":0,"posZ":0,"nombreEscena":"","idioma":2})");
    EXPECT_TRUE(log.Contains("Cambiando idioma a: Ruso"));
    EXPECT_EQ(Shown(), "RU");
}

TEST_F(Language, ASceneShowsTheSavedLanguagesSetOnItsFirstFrame) {
    const std::pair<const char*, const char*> cases[] = {
        {nullptr, "EN"}, {"0", "EN"}, {"1", "ES"}, {"2", "RU"}, {"3", "PT"}};
    for (auto [idioma, shown] : cases) {
        // The file of the previous case has to go, or the case without a file would depend on the
        // order of the table.
        std::filesystem::remove(SaveFile());
        if (idioma) WriteText(SaveFile(), std::string(R"({"idioma":)") + idioma + "}");
        // All sets are switched on again, so the expected result has to come from the component
        // made in this pass.
        for (SceneObject* s : sets) s->SetActive(true);
        auto* config = Make("Idioma")->AddComponent<ConfiguracionIdioma>();
        Wire(*config);
        log.Clear();
        StepFrames(1);
        EXPECT_EQ(Shown(), shown) << (idioma ? idioma : "no file");
        EXPECT_TRUE(log.Contains(std::string("El idioma que este script debe leer es ") +
                                 MiGameManager::NombreIdioma(static_cast<Idioma>(idioma ? std::stoi(idioma) : 0))));
    }
}

TEST_F(Language, AnUnknownSavedLanguageChangesNothing) {
    // The known languages are 0 to 3, so 7 reaches the components as a number without a set.
    WriteText(SaveFile(), R"({"idioma":7})");
    for (SceneObject* s : sets) s->SetActive(true);
    auto* config = Make("Idioma")->AddComponent<ConfiguracionIdioma>();
    Wire(*config);
    auto* boton = Make("Boton")->AddComponent<BotonIdioma>();
    Wire(*boton);
    StepFrames(1);
    EXPECT_EQ(Shown(), "ENESRUPT+shared");
    EXPECT_EQ(log.Count(LogLevel::Error, "Idioma guardado no reconocido: 7"), 1) << "only ConfiguracionIdioma says so";
    EXPECT_TRUE(log.Contains("El idioma que este script debe leer es 7"));
    // A direct call with a known language still works after the unknown one was turned down.
    config->ActivarDesactivarObjetos(Idioma::Portugues);
    EXPECT_EQ(Shown(), "PT");
}

} // namespace
} // namespace locura::test
