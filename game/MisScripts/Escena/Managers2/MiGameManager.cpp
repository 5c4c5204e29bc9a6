/*
 * Keeps the player's position, scene name and language as one JSON record on disk, with an earlier
 * save beside it. Queries go through LeerArchivo, which parses the main file and falls back to the
 * earlier one; the record is not cached, so each query sees the file as it is then. Setters read
 * the whole record, change their part and hand it to GuardarDatos. Loading checks the scene name,
 * keeps the position in a static, renews the instance reference and starts a fade.
 */
#include "game/MisScripts/Escena/Managers2/MiGameManager.h"

#include "engine/core/Codec.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Storage.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "game/MisScripts/UI/ScreenFade.h"

#include <charconv>
#include <cmath>
#include <functional>
#include <limits>
#include <utility>

using namespace locura;

namespace {
// Shortest text that reads back as the same 32-bit float. A non-finite value has no JSON
// form and would make the whole file unreadable, so it is written as 0.
std::string FloatText(float value) {
    if (!std::isfinite(value)) {
        Log::Warn("MiGameManager: posición no válida, se guarda 0");
        value = 0;
    }
    // Without a precision argument to_chars picks the shortest round-trip form, so 0.1f gives
    // "0.1". It writes no terminator, which is why the string ends at res.ptr; 32 characters hold
    // any float in this form.
    char buf[32];
    auto res = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, res.ptr);
}

// A number a float cannot hold (1e300) is as good as missing: it would put the player at infinity.
void ReadFloat(const Json& j, const char* key, float& out) {
    auto it = j.find(key);
    // A missing key or a value of another type leaves out as it was, so the caller's default
    // stands.
    if (it != j.end() && it->is_number() && FitsFloat(it->get<double>()))
        out = static_cast<float>(it->get<double>());
}

/// Says what is wrong with the save file once per state of the file: reads that meet the same
/// bytes (or the same read error) again stay quiet.
void ReportOnce(const std::string& path, const std::string& state, const std::string& line, LogLevel level) {
    static std::string lastReported;
    // The state may be a whole file, so only its hash goes into the key. Just the last key is
    // kept: faults A, A, B, A are written as A, B, A.
    std::string key = path + '\0' + std::to_string(std::hash<std::string>{}(state)) + '\0' + line;
    if (key == lastReported) return;
    lastReported = std::move(key);
    Log::Write(level, line);
}

/// One save file read: the record, or that nothing is there, or what is wrong with it.
struct Lectura {
    std::optional<MiGameManager::SaveData> data;
    bool missing = false;
    std::string state;  // the bytes or the read error, for saying a fault once per state
    std::string fault;
};

// Ends in one of three ways: data is set, missing is true, or fault and state are filled.
// LeerArchivo relies on this to tell a player without a save from a spoiled file.
Lectura Leer(const std::string& path) {
    Lectura r;
    std::string text, error;
    switch (Storage::ReadFile(path, text, error)) {
    case ReadStatus::Missing: r.missing = true; return r;
    case ReadStatus::Failed:
        r.state = error;
        r.fault = "no se pudo leer el archivo de guardado " + path + ": " + error;
        return r;
    case ReadStatus::Ok: break;
    }
    r.data = MiGameManager::Deserializar(text);
    if (r.data) return r;
    r.state = text;
    // Text such as [1,2] is valid JSON but no object, while a file cut off halfway is not JSON;
    // the message tells the two apart.
    r.fault = "el archivo de guardado " + path + (Json::accept(text) ? " no es un objeto JSON" : " no es un JSON válido");
    return r;
}
} // namespace

std::string MiGameManager::RutaArchivo() { return Storage::PersistentDataPath() + "/saveData.json"; }
std::string MiGameManager::RutaCopiaAnterior() { return Storage::PersistentDataPath() + "/saveData.previous.json"; }

std::string MiGameManager::NombreIdioma(Idioma idioma) { return EnumName(idioma); }

std::string MiGameManager::Serializar(const SaveData& d) {
    std::string out = "{\"posX\":" + FloatText(d.posX) + ",\"posY\":" + FloatText(d.posY) +
                      ",\"posZ\":" + FloatText(d.posZ) + ",\"nombreEscena\":";
    // dump quotes and escapes the name. The replace handler swaps invalid UTF-8 for a replacement
    // character, where the default handler would throw and stop the save.
    out += Json(d.nombreEscena).dump(-1, ' ', false, Json::error_handler_t::replace);
    out += ",\"idioma\":" + std::to_string(static_cast<int32_t>(d.idioma)) + "}";
    return out;
}

std::optional<MiGameManager::SaveData> MiGameManager::Deserializar(const std::string& text) {
    // With exceptions turned off, bad text comes back as a discarded value. Past the next check
    // each field is optional, so {} gives a record made of defaults.
    Json j = Json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) return std::nullopt;
    SaveData d;
    ReadFloat(j, "posX", d.posX);
    ReadFloat(j, "posY", d.posY);
    ReadFloat(j, "posZ", d.posZ);
    auto name = j.find("nombreEscena");
    if (name != j.end() && name->is_string()) d.nombreEscena = name->get<std::string>();
    auto idioma = j.find("idioma");
    // The range test comes before the cast: 3000000000 does not fit in int32_t and leaves the
    // default language. A number that fits but names no language is kept, so users of idioma must
    // cope with it.
    if (idioma != j.end() && idioma->is_number_integer() && std::in_range<int32_t>(idioma->get<int64_t>()))
        d.idioma = static_cast<Idioma>(idioma->get<int32_t>());
    return d;
}

std::optional<MiGameManager::SaveData> MiGameManager::LeerArchivo() {
    const std::string path = RutaArchivo();
    Lectura actual = Leer(path);
    // A missing main file means no save, and the earlier copy is not consulted, so it cannot bring
    // back a game by itself.
    if (actual.data || actual.missing) return actual.data;
    // The player's place survives a file the disk or a crash spoiled: the save before it.
    const std::string copia = RutaCopiaAnterior();
    if (Lectura anterior = Leer(copia); anterior.data) {
        ReportOnce(path, actual.state, "MiGameManager: " + actual.fault + "; se usa la copia anterior " + copia,
                   LogLevel::Warn);
        // The main file is not repaired here; it stays spoiled until the next GuardarDatos
        // replaces it.
        return anterior.data;
    }
    ReportOnce(path, actual.state, "MiGameManager: " + actual.fault, LogLevel::Error);
    return std::nullopt;
}

MiGameManager* MiGameManager::Instance() {
    if (instance) return instance.Get();
    World& world = World::Current();
    // An instance already in the world is adopted before a new one is made, which avoids a second
    // manager when only the reference was lost.
    if (MiGameManager* found = world.FindComponent<MiGameManager>()) {
        instance = found;
        return found;
    }
    SceneObject* object = world.CreateObject("MiGameManager");
    instance = object->AddComponent<MiGameManager>();
    object->SurviveLoads();
    return instance.Get();
}

void MiGameManager::GuardarDatos(const SaveData& saveData) {
    const std::string path = RutaArchivo();
    std::string previous, error;
    // The old bytes must be read before the write replaces them. They count as worth keeping only
    // if they parse.
    const bool keepPrevious = Storage::ReadFile(path, previous, error) == ReadStatus::Ok && Deserializar(previous);
    const std::string bytes = Serializar(saveData);
    // Atomic replace: a crash or a full disk mid-write keeps the previous save.
    if (!Storage::WriteFileAtomic(path, bytes)) return;
    // The copy follows the new file, so a kill between the two leaves an older whole save there,
    // and a spoiled file never replaces a good copy.
    if (keepPrevious && previous != bytes) Storage::WriteFileAtomic(RutaCopiaAnterior(), previous);
}

MiGameManager::SaveData MiGameManager::CargarDatosExistente() { return LeerArchivo().value_or(SaveData{}); }

void MiGameManager::GuardarPosicionYEscena() {
    // Starting from the stored record carries the language over, and the old position too when no
    // object is tagged Player.
    SaveData data = CargarDatosExistente();
    if (SceneObject* player = World::Current().FindWithTag("Player")) {
        glm::vec3 p = player->GetTransform().Position();
        data.posX = p.x;
        data.posY = p.y;
        data.posZ = p.z;
    }
    data.nombreEscena = SceneManager::ActiveSceneName();
    GuardarDatos(data);
}

void MiGameManager::GuardarIdioma(Idioma idioma) {
    // Reading first keeps the saved position and scene, since GuardarDatos writes the whole
    // record.
    SaveData data = CargarDatosExistente();
    data.idioma = idioma;
    Log::Info("Guardando datos - Idioma: " + NombreIdioma(idioma));
    GuardarDatos(data);
}

void MiGameManager::CambiarIdioma(Idioma nuevoIdioma) {
    Log::Info("Cambiando idioma a: " + NombreIdioma(nuevoIdioma));
    GuardarIdioma(nuevoIdioma);
}

void MiGameManager::BorrarDatos() {
    SaveData data;
    // The language must be read before GuardarDatos overwrites the file. The file itself remains,
    // holding defaults for the rest, so ExisteJuegoGuardado still answers true after a reset.
    data.idioma = ObtenerIdiomaGuardado();
    GuardarDatos(data);
}

MiGameManager::Idioma MiGameManager::ObtenerIdiomaGuardado() {
    auto data = LeerArchivo();
    // With no readable record the answer is Ingles, without the log line below.
    if (!data) return Idioma::Ingles;
    Log::Info("Obteniendo idioma guardado: " + NombreIdioma(data->idioma));
    return data->idioma;
}

bool MiGameManager::ExisteJuegoGuardado() {
    bool exists = LeerArchivo().has_value();
    Log::Info(std::string("¿Existe juego guardado?: ") + (exists ? "True" : "False"));
    return exists;
}

bool MiGameManager::HayDatosGuardadosEnLaEscenaActual() {
    auto data = LeerArchivo();
    return data && data->nombreEscena == SceneManager::ActiveSceneName();
}

bool MiGameManager::ExisteAlgunaEscenaGuardada() {
    auto data = LeerArchivo();
    // Stricter than ExisteJuegoGuardado: a record with an empty scene name, as after only a
    // language was saved, does not count.
    return data && !data->nombreEscena.empty();
}

// Gives the position kept in memory by the last CargarEscenaGuardada, not the one in the file;
// after ResetClassState it is the origin.
glm::vec3 MiGameManager::ObtenerPosicionGuardada() { return posicionGuardada; }

bool MiGameManager::EscenaGuardadaValida(const SaveData& data) {
    if (!data.nombreEscena.empty() && SceneManager::IsSceneInGame(data.nombreEscena)) return true;
    Log::Error("MiGameManager: la escena guardada \"" + data.nombreEscena + "\" no está en el juego; se queda en el menú");
    return false;
}

std::string MiGameManager::EscenaDeEntrada(const std::string& escena) {
    // For a scene X the name tried is kPrefijoCarga followed by X; if the game has no such scene,
    // X itself is entered.
    std::string carga = std::string(kPrefijoCarga) + escena;
    return SceneManager::IsSceneInGame(carga) ? carga : escena;
}

void MiGameManager::CargarDatos() {
    // A call made while another is still running returns at once. The flag is cleared at the end
    // on both outcomes, so a refused scene does not block the next try.
    if (cargandoDatos) return;
    cargandoDatos = true;
    // A name checked first: fading out towards a scene that cannot load leaves the screen black.
    if (auto data = LeerArchivo(); data && EscenaGuardadaValida(*data)) {
        CargarEscenaGuardada();
        CargarPosicionDelJugador(*data);
    }
    cargandoDatos = false;
}

void MiGameManager::CargarEscenaGuardada() {
    if (cargandoEscena) return;
    cargandoEscena = true;
    // The file is read and the name checked again because this method is also an op of its own and
    // may run without CargarDatos.
    auto data = LeerArchivo();
    if (data && !EscenaGuardadaValida(*data)) {
        // This early return has to clear the flag itself, or later calls would all stop at the
        // guard above.
        cargandoEscena = false;
        return;
    }
    if (data) {
        Log::Info("MiGameManager: cargando la escena guardada: " + data->nombreEscena);
        // The position goes into the static before the fade begins, so it can be asked for once
        // the scene changes.
        posicionGuardada = {data->posX, data->posY, data->posZ};
        // Dropping the reference makes Instance() search the world again, and create a manager if
        // it finds none, before the fade.
        instance.Reset();
        Instance();
        ScreenFade::FadeOutEnEscena("MiGameManager", EscenaDeEntrada(data->nombreEscena));
    } else {
        Log::Error("MiGameManager: No se pudo encontrar el archivo de guardado.");
    }
    cargandoEscena = false;
}

void MiGameManager::CargarPosicionDelJugador(const SaveData& saveData) {
    SceneObject* player = World::Current().FindWithTag("Player");
    if (!player) return;
    player->GetTransform().SetPosition({saveData.posX, saveData.posY, saveData.posZ});
}

// Puts the static state back to its starting values; the save files are not touched.
void MiGameManager::ResetClassState() {
    instance.Reset();
    posicionGuardada = {0, 0, 0};
    cargandoDatos = false;
    cargandoEscena = false;
}

void MiGameManager::OnActivated() {
    // The listener captures nothing, so it does not depend on this object's lifetime. It just
    // writes a log line, for single loads of scenes other than "Menu".
    sceneLoadedToken = SceneManager::AddSceneLoaded([](Scene& scene, LoadMode mode) {
        if (mode == LoadMode::Single && scene.Name() != "Menu") Log::Info(" Cargando datos al comienzo de la escena");
    });
}

void MiGameManager::OnDeactivated() {
    // The token from OnActivated identifies the listener to remove; without this, each
    // reactivation would add another and repeat the log line.
    SceneManager::RemoveSceneLoaded(sceneLoadedToken);
    sceneLoadedToken = 0;
}

// Sends a SaveData through the same two functions as the save file, so both share one format and
// one set of defaults. It must stand before the registration, whose ops GuardarDatos,
// CargarDatosExistente and CargarPosicionDelJugador take or return the type.
template <>
struct locura::Codec<MiGameManager::SaveData> {
    static bool Read(const Json& j, MiGameManager::SaveData& v, ReadContext&, std::string& err) {
        auto data = j.is_object() ? MiGameManager::Deserializar(j.dump()) : std::nullopt;
        // The comma expression stores the message and then returns false; v is left unchanged.
        if (!data) return err = "expected a save record object", false;
        v = *data;
        return true;
    }
    static Json Write(const MiGameManager::SaveData& v) { return Json::parse(MiGameManager::Serializar(v)); }
};

LOCURA_REGISTER(MiGameManager) {
    c.ClassOp("GuardarPosicionYEscena", &MiGameManager::GuardarPosicionYEscena);
    c.ClassOp("GuardarIdioma", &MiGameManager::GuardarIdioma);
    c.ClassOp("CambiarIdioma", &MiGameManager::CambiarIdioma);
    c.ClassOp("GuardarDatos", &MiGameManager::GuardarDatos);
    c.ClassOp("CargarDatosExistente", &MiGameManager::CargarDatosExistente);
    c.ClassOp("CargarDatos", &MiGameManager::CargarDatos);
    c.ClassOp("CargarEscenaGuardada", &MiGameManager::CargarEscenaGuardada);
    c.ClassOp("CargarPosicionDelJugador", &MiGameManager::CargarPosicionDelJugador);
    c.ClassOp("BorrarDatos", &MiGameManager::BorrarDatos);
    c.ClassOp("ExisteJuegoGuardado", &MiGameManager::ExisteJuegoGuardado);
    c.ClassOp("ObtenerPosicionGuardada", &MiGameManager::ObtenerPosicionGuardada);
    c.ClassOp("HayDatosGuardadosEnLaEscenaActual", &MiGameManager::HayDatosGuardadosEnLaEscenaActual);
    c.ClassOp("ObtenerIdiomaGuardado", &MiGameManager::ObtenerIdiomaGuardado);
    c.ClassOp("ExisteAlgunaEscenaGuardada", &MiGameManager::ExisteAlgunaEscenaGuardada);
}
