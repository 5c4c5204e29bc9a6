/*
 * Checks the save file that MiGameManager keeps as JSON in the data folder, and the continue that
 * starts from it. Tests write or damage the file themselves, call the class operations, and then
 * look at the exact bytes, the log and the scene reached. Each save leaves the one before it in a
 * second file, which reads fall back on when the first cannot be parsed. The manager also keeps
 * state for the whole class, such as the remembered position, so the fixture resets it around each
 * test.
 */
#include "engine/core/SceneObject.h"

#include <cerrno>
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "game/MisScripts/Escena/Managers2/MiGameManager.h"
#include "game/MisScripts/Escena/Managers2/PosicionPlayer.h"
#include "game/MisScripts/LoadingScreen.h"
#include "game/MisScripts/UI/ScreenFade.h"
#include "tests/support/GameFixture.h"

namespace locura::test {
namespace {

using Idioma = MiGameManager::Idioma;

class SaveFile : public GameFixture {
protected:
    std::filesystem::path File() const { return dataDir / "saveData.json"; }
    std::filesystem::path Previous() const { return dataDir / "saveData.previous.json"; }
    // Reads the disk on each call, so comparisons see what was really written and not a value held
    // in memory.
    std::string Bytes() const { return ReadText(File()); }

    void SetUp() override {
        GameFixture::SetUp();
        // Class state outlives a single test, so a position or a guard left by an earlier test
        // would otherwise show up here.
        MiGameManager::ResetClassState();
        // Every scene the game changes to carries a fade overlay and a player.
        auto withOverlayAndPlayer = [](World& w, Scene& s) {
            w.CreateStagedObject(s, "Fade")->AddComponent<ScreenFade>();
            SceneObject* player = w.CreateStagedObject(s, "Player");
            player->SetTag("Player");
        };
        AddScene("Menu", withOverlayAndPlayer);
        AddScene("Quelva", withOverlayAndPlayer);
        ASSERT_TRUE(SceneManager::LoadSceneNow("Menu"));
    }
    void TearDown() override {
        // Done before the base class takes down its part, in the reverse of the order in SetUp.
        MiGameManager::ResetClassState();
        GameFixture::TearDown();
    }
    // Looked up on each call, because a scene load replaces the player and a stored pointer would
    // go stale.
    SceneObject* Player() { return world.FindWithTag("Player"); }
};

TEST_F(SaveFile, FirstLaunchHasNoFile) {
    // Drops the lines logged by SetUp, so that the queries below can be held to logging nothing.
    log.Clear();
    EXPECT_EQ(MiGameManager::ObtenerIdiomaGuardado(), Idioma::Ingles);
    EXPECT_FALSE(MiGameManager::ExisteAlgunaEscenaGuardada());
    EXPECT_FALSE(MiGameManager::HayDatosGuardadosEnLaEscenaActual());
    EXPECT_TRUE(log.Lines().empty()) << "the queries log nothing without a file:\n" << log.Dump();
    EXPECT_FALSE(MiGameManager::ExisteJuegoGuardado());
    EXPECT_TRUE(log.Contains("¿Existe juego guardado?: False"));
    MiGameManager::CargarDatos();
    // The one line is the answer logged by ExisteJuegoGuardado above, so CargarDatos has added
    // none.
    EXPECT_EQ(log.Lines().size(), 1u) << "continue without a file does nothing";
    MiGameManager::CargarEscenaGuardada();
    EXPECT_EQ(log.Count(LogLevel::Error, "MiGameManager: No se pudo encontrar el archivo de guardado."), 1);
    EXPECT_FALSE(std::filesystem::exists(File())) << "reads never create the file";
}

TEST_F(SaveFile, LanguageChoiceWritesExactBytes) {
    MiGameManager::CambiarIdioma(Idioma::Espanol);
    // The bytes fix the order of the members and the number format: whole values are written
    // without a decimal point and the language as its number.
    EXPECT_EQ(Bytes(), R"({"posX":0,"posY":0,"posZ":0,"nombreEscena":"","idioma":1})");
    // Find gives the position of a line in the log and a negative number when it is absent. The
    // announcement has to come before the save.
    int changing = log.Find("Cambiando idioma a: Espanol");
    int saving = log.Find("Guardando datos - Idioma: Espanol");
    ASSERT_GE(changing, 0);
    EXPECT_GT(saving, changing);

    Player()->GetTransform().SetPosition({1.5f, 2.25f, -3.1f});
    MiGameManager::GuardarPosicionYEscena();
    MiGameManager::CambiarIdioma(Idioma::Ruso);
    // The float nearest to -3.1 widens to the double -3.0999999046..., so writing -3.1 means that
    // the float's own short form is used.
    EXPECT_EQ(Bytes(), R"({"posX":1.5,"posY":2.25,"posZ":-3.1,"nombreEscena":"Menu","idioma":2})")
        << "a later language changes only the language";
    EXPECT_TRUE(log.Contains("Cambiando idioma a: Ruso"));
}

TEST_F(SaveFile, FloatsReadBackAsTheSame32BitValue) {
    // The list covers a fraction that binary cannot hold exactly, a very small value, the largest
    // float and a whole number. Negative zero compares equal to zero, so the checks below would
    // not notice a lost sign.
    const float values[] = {0.1f, -3.1f, 1e-7f, 123456.789f, 3.4028235e38f, -0.0f, 17.0f};
    for (float v : values) {
        MiGameManager::SaveData d;
        d.posX = v;
        d.posY = -v;
        // Dividing by three gives values that mostly need all the digits a float can have.
        d.posZ = v / 3;
        auto back = MiGameManager::Deserializar(MiGameManager::Serializar(d));
        ASSERT_TRUE(back);
        EXPECT_EQ(back->posX, d.posX) << MiGameManager::Serializar(d);
        EXPECT_EQ(back->posY, d.posY);
        EXPECT_EQ(back->posZ, d.posZ);
    }
}

TEST_F(SaveFile, SceneNameIsEscapedAndUtf8IsKept) {
    MiGameManager::SaveData d;
    d.nombreEscena = "Sótano \"2\"";
    d.idioma = Idioma::Portugues;
    std::string text = MiGameManager::Serializar(d);
    EXPECT_EQ(text, "{\"posX\":0,\"posY\":0,\"posZ\":0,\"nombreEscena\":\"Sótano \\\"2\\\"\",\"idioma\":3}");
    EXPECT_EQ(MiGameManager::Deserializar(text)->nombreEscena, d.nombreEscena);
    // A UTF-8 byte-order mark starts with 0xEF. The cast matters because a plain char may be
    // signed, and the byte would then compare as a negative number.
    EXPECT_NE(static_cast<unsigned char>(text[0]), 0xEF) << "no byte-order mark";
}

TEST_F(SaveFile, SaveTriggerWritesPositionAndSceneAndKeepsLanguage) {
    MiGameManager::CambiarIdioma(Idioma::Portugues);
    ASSERT_TRUE(SceneManager::LoadSceneNow("Quelva"));
    Player()->GetTransform().SetPosition({10, 1, -2.5f});
    MiGameManager::GuardarPosicionYEscena();
    EXPECT_EQ(Bytes(), R"({"posX":10,"posY":1,"posZ":-2.5,"nombreEscena":"Quelva","idioma":3})");
    EXPECT_TRUE(MiGameManager::HayDatosGuardadosEnLaEscenaActual());
    EXPECT_TRUE(MiGameManager::ExisteAlgunaEscenaGuardada());
}

TEST_F(SaveFile, SavingWithoutPlayerKeepsThePositionRead) {
    WriteText(File(), R"({"posX":4,"posY":5,"posZ":6,"nombreEscena":"Quelva","idioma":1})");
    // Without a player there is no new position, so 4, 5, 6 is written back and only the scene
    // name changes, to the active one.
    world.DestroyNow(Player());
    MiGameManager::GuardarPosicionYEscena();
    EXPECT_EQ(Bytes(), R"({"posX":4,"posY":5,"posZ":6,"nombreEscena":"Menu","idioma":1})");
}

TEST_F(SaveFile, NewGameKeepsOnlyTheLanguage) {
    WriteText(File(), R"({"posX":4,"posY":5,"posZ":6,"nombreEscena":"Quelva","idioma":2})");
    // The language has to be read from the old file before it is overwritten. The file is
    // rewritten with defaults and not deleted, so the language survives.
    MiGameManager::BorrarDatos();
    EXPECT_EQ(Bytes(), R"({"posX":0,"posY":0,"posZ":0,"nombreEscena":"","idioma":2})");
    EXPECT_TRUE(log.Contains("Obteniendo idioma guardado: Ruso"));
    EXPECT_FALSE(MiGameManager::ExisteAlgunaEscenaGuardada()) << "continue is hidden after a new game";
}

TEST_F(SaveFile, ReaderTakesMembersByNameAndPassesUnknownLanguagesThrough) {
    // The members stand out of order, three are missing and one is unknown. Missing ones take
    // their default and the unknown one is skipped.
    WriteText(File(), R"({"idioma":7,"extra":[1,2],"posZ":2})");
    // The number 7 has no named language. It is handed on as it is, and the log falls back to
    // printing the number.
    EXPECT_EQ(static_cast<int>(MiGameManager::ObtenerIdiomaGuardado()), 7);
    EXPECT_TRUE(log.Contains("Obteniendo idioma guardado: 7"));
    MiGameManager::SaveData d = MiGameManager::CargarDatosExistente();
    EXPECT_EQ(d.posX, 0);
    EXPECT_EQ(d.posZ, 2);
    EXPECT_EQ(d.nombreEscena, "");
    EXPECT_FALSE(MiGameManager::ExisteAlgunaEscenaGuardada());
}

TEST_F(SaveFile, ContinueFadesToTheSavedSceneAndKeepsThePosition) {
    WriteText(File(), R"({"posX":4,"posY":0.5,"posZ":2,"nombreEscena":"Quelva","idioma":1})");
    MiGameManager::CargarDatos();
    // The position is available at once, before a frame is stepped or the fade has run.
    EXPECT_EQ(MiGameManager::ObtenerPosicionGuardada(), glm::vec3(4, 0.5f, 2));
    EXPECT_TRUE(log.Contains("Cambiando a la escena: Quelva"));
    EXPECT_EQ(Player()->GetTransform().Position(), glm::vec3(4, 0.5f, 2)) << "the menu's player is moved too";
    ASSERT_NE(MiGameManager::Instance(), nullptr);
    // The manager must outlast the scene change, since it is the one that logs the line expected
    // after Quelva has loaded.
    EXPECT_TRUE(MiGameManager::Instance()->Object().SurvivesLoads());
    EXPECT_EQ(MiGameManager::Instance()->Object().Name(), "MiGameManager");

    StepUntil([&] { return SceneManager::ActiveSceneName() == "Quelva"; }, 400);
    EXPECT_EQ(SceneManager::ActiveSceneName(), "Quelva");
    // No frame is stepped before the continue, so the clock at the load equals the length of the
    // change.
    EXPECT_NEAR(ClockOf("Scene loaded: Quelva"), 2.3, 0.02);
    EXPECT_EQ(log.Count(" Cargando datos al comienzo de la escena"), 1);

    // A second continue in the same run reads the file afresh.
    WriteText(File(), R"({"posX":-1,"posY":0,"posZ":9,"nombreEscena":"Menu","idioma":1})");
    MiGameManager::CargarDatos();
    EXPECT_EQ(MiGameManager::ObtenerPosicionGuardada(), glm::vec3(-1, 0, 9));
    StepUntil([&] { return SceneManager::ActiveSceneName() == "Menu"; }, 400);
    // The log has not been cleared, so the count of 1 still stems from the load of Quelva.
    EXPECT_EQ(log.Count(" Cargando datos al comienzo de la escena"), 1) << "no line after loading \"Menu\"";
}

// A level with a loading scene is continued through it, as new game and the level changes reach
// it; the level itself then places the player at the saved point. "Quelva" above has none.
TEST_F(SaveFile, ContinueGoesThroughTheSavedLevelsLoadingScene) {
    // Unlike the fixture's scenes, this player carries PosicionPlayer, which puts it at the saved
    // point once the level is loaded.
    AddScene("Cabana", [](World& w, Scene& s) {
        w.CreateStagedObject(s, "Fade")->AddComponent<ScreenFade>();
        SceneObject* player = w.CreateStagedObject(s, "Player");
        player->SetTag("Player");
        player->AddComponent<PosicionPlayer>();
    });
    AddScene("CargandoCabana", [](World& w, Scene& s) {
        // This scene holds nothing but the loading screen, which goes on to the level by itself.
        w.CreateStagedObject(s, "Carga")->AddComponent<LoadingScreen>()->sceneToLoad = "Cabana";
    });
    EXPECT_EQ(MiGameManager::EscenaDeEntrada("Cabana"), "CargandoCabana");
    EXPECT_EQ(MiGameManager::EscenaDeEntrada("Quelva"), "Quelva") << "no loading scene: the level itself";

    WriteText(File(), R"({"posX":3,"posY":0.25,"posZ":-6,"nombreEscena":"Cabana","idioma":0})");
    MiGameManager::CargarDatos();
    EXPECT_TRUE(log.Contains("MiGameManager: cargando la escena guardada: Cabana"));
    EXPECT_TRUE(log.Contains("Cambiando a la escena: CargandoCabana"));
    StepUntil([&] { return SceneManager::ActiveSceneName() == "Cabana"; }, 600);
    ASSERT_EQ(SceneManager::ActiveSceneName(), "Cabana") << log.Dump();
    EXPECT_GE(log.Find("Scene loaded: Cabana"), 0);
    // The order of the two log lines shows that the continue really passed through the loading
    // scene.
    EXPECT_LT(log.Find("Scene loaded: CargandoCabana"), log.Find("Scene loaded: Cabana")) << log.Dump();
    EXPECT_EQ(Player()->GetTransform().Position(), glm::vec3(3, 0.25f, -6)) << "placed at the saved point";
}

TEST_F(SaveFile, UnknownSavedSceneIsRefusedBeforeAnyFade) {
    WriteText(File(), R"({"posX":0,"posY":0,"posZ":0,"nombreEscena":"Nowhere","idioma":0})");
    // Both ways into the saved scene must refuse it, which makes the two errors counted below.
    MiGameManager::CargarDatos();
    MiGameManager::CargarEscenaGuardada();
    EXPECT_EQ(log.Count(LogLevel::Error, "MiGameManager: la escena guardada \"Nowhere\" no está en el juego"), 2) << log.Dump();
    EXPECT_FALSE(log.Contains("Cambiando a la escena"));
    // Longer than the 2.3 seconds of a change, so a fade towards the unknown scene would have
    // ended in a failed load by now.
    StepSeconds(2.5);
    EXPECT_FALSE(log.Contains("Scene load failed"));
    EXPECT_EQ(SceneManager::ActiveSceneName(), "Menu");
    // A guard left set by the refusals would swallow this call, and the count would stay at 2.
    MiGameManager::CargarDatos();
    EXPECT_EQ(log.Count(LogLevel::Error, "no está en el juego"), 3) << "the guards were cleared";
}

TEST_F(SaveFile, UnreadableFileIsReportedOnceAndTreatedAsAbsent) {
    WriteText(File(), "{\"posX\":1,");
    log.Clear();
    EXPECT_FALSE(MiGameManager::ExisteAlgunaEscenaGuardada());
    EXPECT_EQ(log.Count(LogLevel::Error, File().string()), 1) << log.Dump();
    EXPECT_EQ(MiGameManager::ObtenerIdiomaGuardado(), Idioma::Ingles);
    MiGameManager::CargarDatos();
    EXPECT_EQ(ReadText(File()), "{\"posX\":1,") << "a read never overwrites the file";

    // The guards were cleared: continue works once the file is good again.
    WriteText(File(), R"({"posX":1,"posY":2,"posZ":3,"nombreEscena":"Quelva","idioma":0})");
    MiGameManager::CargarDatos();
    EXPECT_EQ(MiGameManager::ObtenerPosicionGuardada(), glm::vec3(1, 2, 3));
}

// A bad file is said once per state of the file, however often the game reads it, and what
// is wrong with it is said as it is.
TEST_F(SaveFile, BadFileIsReportedOncePerStateOfTheFile) {
    // Each text differs from the one before, so each counts as a new state with one report of its
    // own. The first and last are both cut short and differ only in the number. An array or a bare
    // string is valid JSON, so its message names the wrong kind instead.
    const struct {
        const char* text;
        const char* says;
    } cases[] = {
        {"{\"posX\":1,", "no es un JSON válido"},
        {"[1, 2, 3]", "no es un objeto JSON"},
        {"\"posX\"", "no es un objeto JSON"},
        {"{\"posX\":2,", "no es un JSON válido"},
    };
    for (const auto& c : cases) {
        WriteText(File(), c.text);
        log.Clear();
        for (int read = 0; read < 3; ++read) EXPECT_FALSE(MiGameManager::ExisteAlgunaEscenaGuardada());
        EXPECT_EQ(log.Count(LogLevel::Error, "MiGameManager:"), 1) << c.text << "\n" << log.Dump();
        EXPECT_EQ(log.Count(LogLevel::Error, File().string() + " " + c.says), 1) << c.text << "\n" << log.Dump();
    }
}

// Every save keeps the one before it beside the file, in the same bytes; a file the disk spoiled
// gives way to that copy with one WARN naming both, and the spoiled file never replaces the copy.
TEST_F(SaveFile, PreviousSaveIsKeptAndReadWhenTheFileCannotBe) {
    MiGameManager::CambiarIdioma(Idioma::Espanol);
    EXPECT_FALSE(std::filesystem::exists(Previous())) << "the first save has nothing before it";
    // Holds the language and no scene. It is the save that all fallbacks below return to.
    const std::string first = Bytes();
    SceneManager::LoadSceneNow("Quelva");
    Player()->GetTransform().SetPosition({4, 0.5f, -2});
    MiGameManager::GuardarPosicionYEscena();
    EXPECT_EQ(ReadText(Previous()), first);
    const std::string second = Bytes();
    // Position, scene and language are unchanged, so the bytes are the same. If this save moved
    // the file aside too, both files would hold the same save and the older one would be lost.
    MiGameManager::GuardarPosicionYEscena();
    EXPECT_EQ(ReadText(Previous()), first) << "the same save again keeps the older one";

    // Four kinds of damage: cut short, empty, valid JSON of the wrong kind, and bytes that are not
    // UTF-8.
    const char* spoiled[] = {"{\"posX\":4,\"po", "", "[0]", "\xff\xfe{"};
    for (const char* bytes : spoiled) {
        WriteText(File(), bytes);
        log.Clear();
        // The fallback save has an empty scene name, so the answer is false although the spoiled
        // file was last saved in Quelva. Three reads must still add up to one warning.
        for (int read = 0; read < 3; ++read) EXPECT_FALSE(MiGameManager::HayDatosGuardadosEnLaEscenaActual());
        EXPECT_EQ(MiGameManager::ObtenerIdiomaGuardado(), Idioma::Espanol);
        EXPECT_EQ(log.Count(LogLevel::Warn, File().string()), 1) << bytes << "\n" << log.Dump();
        EXPECT_EQ(log.Count(LogLevel::Warn, Previous().string()), 1) << log.Dump();
        EXPECT_EQ(log.Count(LogLevel::Error, "MiGameManager"), 0) << log.Dump();
        EXPECT_EQ(ReadText(File()), bytes) << "a read never writes";
    }
    MiGameManager::GuardarPosicionYEscena();
    EXPECT_EQ(ReadText(Previous()), first) << "a spoiled file is not kept as the previous save";
    // The language comes from the previous save, and the position and scene from the running game,
    // which together give the same bytes as the second save.
    EXPECT_EQ(Bytes(), second);

    // Both spoiled: the file counts as absent, said as before.
    WriteText(File(), "{");
    WriteText(Previous(), "{");
    log.Clear();
    EXPECT_FALSE(MiGameManager::ExisteAlgunaEscenaGuardada());
    EXPECT_EQ(log.Count(LogLevel::Error, File().string() + " no es un JSON válido"), 1) << log.Dump();
}

TEST_F(SaveFile, ContinueAfterASpoiledFileGoesToThePreviousSave) {
    WriteText(File(), R"({"posX":1,"posY":2,"posZ":3,"nombreEscena":"Quelva","idioma":2})");
    // This second save moves the one with Quelva and its position into the previous file, where
    // the continue will find it.
    MiGameManager::CambiarIdioma(Idioma::Portugues);
    // The length is passed because a string built from the literal alone would stop at the first
    // zero byte and be empty.
    WriteText(File(), std::string("\0\0\0\0", 4));  // a power cut that zeroed the block
    MiGameManager::CargarDatos();
    EXPECT_EQ(MiGameManager::ObtenerPosicionGuardada(), glm::vec3(1, 2, 3));
    StepSeconds(2.5);
    EXPECT_EQ(SceneManager::ActiveSceneName(), "Quelva");
}

// Numbers no float holds are as good as missing: the player is never put at infinity.
TEST_F(SaveFile, PositionsNoFloatHoldsKeepTheirDefault) {
    // The position values are valid JSON numbers but beyond the largest float, about 3.4e38. The
    // language is 2 to the power of 32 plus 1, which would turn into 1, Spanish, if it were cut to
    // 32 bits; the default is expected instead.
    WriteText(File(), R"({"posX":1e300,"posY":-1e39,"posZ":2,"nombreEscena":"Quelva","idioma":4294967297})");
    MiGameManager::SaveData d = MiGameManager::CargarDatosExistente();
    EXPECT_EQ(d.posX, 0);
    EXPECT_EQ(d.posY, 0);
    EXPECT_EQ(d.posZ, 2);
    EXPECT_EQ(d.idioma, Idioma::Ingles);
}

TEST_F(SaveFile, FailedWriteIsLoggedWithThePathAndGuardsStayClear) {
    std::filesystem::create_directories(File());  // a folder where the save file should be
    MiGameManager::CambiarIdioma(Idioma::Ruso);
    EXPECT_GE(log.Count(LogLevel::Error, File().string()), 1) << log.Dump();
    // The failed save must leave what stands at the path alone, even when it is a folder.
    EXPECT_TRUE(std::filesystem::is_directory(File()));
    std::filesystem::remove_all(File());
    WriteText(File(), R"({"posX":1,"posY":2,"posZ":3,"nombreEscena":"Quelva","idioma":0})");
    // A guard left set by the failed save would block this continue, and the position would stay
    // at zero.
    MiGameManager::CargarDatos();
    EXPECT_EQ(MiGameManager::ObtenerPosicionGuardada(), glm::vec3(1, 2, 3));
}

TEST_F(SaveFile, DiskFullMidWriteKeepsThePreviousSave) {
    MiGameManager::CambiarIdioma(Idioma::Espanol);
    const std::string before = Bytes();
    // ENOSPC is the system's code for a full disk. The write fails partway, so the old bytes can
    // only survive if they are not overwritten in place.
    Storage::FailNextWrite({WriteStep::WriteBytes, ENOSPC, 10});
    MiGameManager::CambiarIdioma(Idioma::Ruso);
    // Takes the fault away so that it cannot reach later writes.
    Storage::ClearWriteFault();
    EXPECT_EQ(Bytes(), before);
    EXPECT_GE(log.Count(LogLevel::Error, File().string()), 1) << log.Dump();
    // The language that could not be saved must not linger in memory: the answer comes from the
    // file.
    EXPECT_EQ(MiGameManager::ObtenerIdiomaGuardado(), Idioma::Espanol);
}

TEST_F(SaveFile, InstanceFindsASceneManagerBeforeMakingOne) {
    SceneObject* holder = world.CreateObject("Holder");
    auto* inScene = holder->AddComponent<MiGameManager>();
    // A manager already present is returned as it is, and no second one is made beside it.
    EXPECT_EQ(MiGameManager::Instance(), inScene);
    EXPECT_FALSE(holder->SurvivesLoads()) << "a manager found in a scene is not marked to survive";
    // With the only manager gone, the next call has to make a new one, which is marked to survive
    // loads.
    world.DestroyNow(holder);
    MiGameManager* made = MiGameManager::Instance();
    ASSERT_NE(made, nullptr);
    EXPECT_NE(made, inScene);
    EXPECT_TRUE(made->Object().SurvivesLoads());
}

TEST_F(SaveFile, LoadHookLogsAfterSingleLoadsOutsideTheMenu) {
    // Called for its side effect: it makes the manager that listens for scene loads, without which
    // no line would be logged.
    MiGameManager::Instance();
    struct Case {
        const char* scene;
        LoadMode mode;
        int lines;
    } cases[] = {{"Quelva", LoadMode::Single, 1}, {"Menu", LoadMode::Single, 0}, {"Quelva", LoadMode::Additive, 0}};
    for (const Case& c : cases) {
        log.Clear();
        ASSERT_TRUE(SceneManager::LoadSceneNow(c.scene, c.mode));
        EXPECT_EQ(log.Count(" Cargando datos al comienzo de la escena"), c.lines) << c.scene;
    }
    MiGameManager::Instance()->SetEnabled(false);
    log.Clear();
    // The same single load gave one line in the first case, so the zero below is due to the
    // manager being disabled.
    SceneManager::LoadSceneNow("Quelva");
    EXPECT_EQ(log.Count(" Cargando datos al comienzo de la escena"), 0) << "a disabled manager is not hooked";
}

TEST_F(SaveFile, ClassOperationsAreReachableByName) {
    const TypeInfo* type = TypeRegistry::Find("MiGameManager");
    ASSERT_NE(type, nullptr);
    ReadContext ctx;
    std::string err;
    // The language is passed as its name, and the query below returns the name as well and not the
    // number 2 that the file holds.
    Json arg = "Ruso";
    ASSERT_TRUE(TypeRegistry::CallClass(*type, "CambiarIdioma", &arg, ctx, err)) << err;
    Json result;
    // A null argument is passed because the operation takes none. The result comes back through
    // the last parameter.
    ASSERT_TRUE(TypeRegistry::CallClass(*type, "ObtenerIdiomaGuardado", nullptr, ctx, err, &result)) << err;
    EXPECT_EQ(result, "Ruso");
}

} // namespace
} // namespace locura::test
