// Every label a player reads in a level follows the saved language: the touch buttons, the
// stamina bar, the pause panel, and the game-over title.
#include "engine/core/SceneManager.h"
#include "engine/ui/Text.h"
#include "game/MisScripts/Escena/Managers2/ConfiguracionIdioma.h"
#include "tests/game/MisScripts/Escena/Interactivo/PuzzleFixture.h"

#include <array>
#include <set>

namespace locura::test {
namespace {

// Writes a saved language, loads a level with it and reads the text that is then on show.
class InLevelLanguage : public PuzzleFixture {
protected:
    void LoadWithLanguage(int idioma, const std::string& objects) {
        // The save is written before the load so that the level finds it on starting up; language
        // 2 gives {"idioma":2}.
        WriteText(dataDir / "saveData.json", R"({"idioma":)" + std::to_string(idioma) + "}");
        Load(objects, true);
        StepFrames(1);
    }
    /// The one shown text among the language variants under `holder`, or what went wrong.
    std::string Shown(const std::string& holder) {
        SceneObject* object = Object(holder);
        if (!object) return "<no " + holder + ">";
        std::vector<Text*> shown = object->GetComponentsInChildren<Text>();
        // With none shown, or several on top of each other, the count comes back in angle
        // brackets. That matches no expected label, so the comparison fails and its message tells
        // why.
        if (shown.size() != 1) return "<" + std::to_string(shown.size()) + " texts shown>";
        return shown.front()->text;
    }
};

TEST_F(InLevelLanguage, TheTouchControlsSpeakTheSavedLanguage) {
    struct Case {
        const char* holder;
        std::array<const char*, 4> texts;  // English, Spanish, Russian, Portuguese
    };
    // The texts stand in the order of the saved number, which is used directly as the index:
    // language 2 expects "БЕГ" on the sprint label. A new language must take the same position in
    // each row.
    const Case cases[] = {
        {"controls/sprintLabel", {"RUN", "CORRER", "БЕГ", "CORRER"}},
        {"controls/jumpLabel", {"JUMP", "SALTAR", "ПРЫЖОК", "PULAR"}},
        {"controls/crouchLabel", {"CROUCH", "AGACHAR", "ПРИСЕСТЬ", "AGACHAR"}},
        {"controls/interactLabel", {"USE", "USAR", "ДЕЙСТВИЕ", "USAR"}},
        {"controls/staminaLabel", {"STAMINA", "ENERGÍA", "ВЫНОСЛИВОСТЬ", "ENERGIA"}},
        {"controls/pause", {"PAUSE", "PAUSA", "ПАУЗА", "PAUSA"}},
    };
    for (int idioma = 0; idioma < 4; ++idioma) {
        LoadWithLanguage(idioma, R"({ "id": "controls", "prefab": "prefabs/TouchControls" })");
        for (const Case& c : cases) EXPECT_EQ(Shown(c.holder), c.texts[static_cast<size_t>(idioma)]) << c.holder << ", language " << idioma;
    }
}

TEST_F(InLevelLanguage, EveryShownLabelOfTheTouchControlsBelongsToALanguageSet) {
    // A label outside the sets would show whatever the language.
    LoadWithLanguage(2, R"({ "id": "controls", "prefab": "prefabs/TouchControls" })");
    auto* config = Get<ConfiguracionIdioma>("controls");
    ASSERT_NE(config, nullptr);
    // Holds the objects of all four languages, not just the chosen one, because the question is
    // whether a label is managed at all.
    std::set<const SceneObject*> listed;
    for (const ListaObjetos* list : {&config->objetosIngles, &config->objetosEspanol, &config->objetosRuso,
                                     &config->objetosPortugues})
        for (const auto& ref : *list) listed.insert(ref.Get());
    // Walks up through the parents, since a set may list an object that holds the text instead of
    // the text's own object.
    auto inASet = [&](const SceneObject* o) {
        for (; o; o = o->Parent())
            if (listed.count(o)) return true;
        return false;
    };
    for (Text* text : Object("controls")->GetComponentsInChildren<Text>()) {
        // An empty text shows the player nothing, so it needs no translation.
        if (text->text.empty()) continue;
        EXPECT_TRUE(inASet(&text->Object())) << "\"" << text->text << "\" is in no language set";
    }
}

TEST_F(InLevelLanguage, TheGameOverTitleSpeaksTheSavedLanguage) {
    const char* titles[] = {"GAME OVER", "FIN DEL JUEGO", "ИГРА ОКОНЧЕНА", "FIM DE JOGO"};
    for (int idioma = 0; idioma < 4; ++idioma) {
        // Written anew before each load, so every pass starts the scene with its own language.
        WriteText(dataDir / "saveData.json", R"({"idioma":)" + std::to_string(idioma) + "}");
        // A failed load ends the whole test, as the title could not be read in that case.
        ASSERT_TRUE(SceneManager::LoadSceneNow("GameOver"));
        StepFrames(2);
        EXPECT_EQ(Shown("title"), titles[idioma]) << "language " << idioma;
    }
}

} // namespace
} // namespace locura::test
