// The single holder of persistent game state: the one save slot (scene, position, language)
// in <data dir>/saveData.json, and the position read back for "continue". Nearly everything is
// class-wide; a manager object (created on demand, surviving scene loads) only logs after loads.
#pragma once
#include "engine/core/Codec.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <cstdint>
#include <glm/glm.hpp>
#include <optional>
#include <string>

class MiGameManager : public locura::Component {
public:
    enum class Idioma : int32_t { Ingles = 0, Espanol = 1, Ruso = 2, Portugues = 3 };

    /// The in-memory form of the save file; made fresh for every read.
    struct SaveData {
        float posX = 0;
        float posY = 0;
        float posZ = 0;
        std::string nombreEscena;  // "" when no scene has been saved
        Idioma idioma = Idioma::Ingles;
    };

    static MiGameManager* Instance();

    static void GuardarPosicionYEscena();
    static void GuardarIdioma(Idioma idioma);
    static void CambiarIdioma(Idioma nuevoIdioma);
    static void GuardarDatos(const SaveData& saveData);
    static SaveData CargarDatosExistente();
    static void CargarDatos();
    static void CargarEscenaGuardada();
    static void CargarPosicionDelJugador(const SaveData& saveData);
    static void BorrarDatos();
    static bool ExisteJuegoGuardado();
    static glm::vec3 ObtenerPosicionGuardada();
    static bool HayDatosGuardadosEnLaEscenaActual();
    static Idioma ObtenerIdiomaGuardado();
    static bool ExisteAlgunaEscenaGuardada();

    /// The save file's path: the data directory with "/saveData.json" appended.
    static std::string RutaArchivo();
    /// The previous save, kept beside the file in the same format and read when the file
    /// cannot be: "/saveData.previous.json" in the data directory.
    static std::string RutaCopiaAnterior();
    /// The exact bytes written for a record.
    static std::string Serializar(const SaveData& saveData);
    /// Reads a record from text; members missing or of the wrong kind keep their defaults.
    static std::optional<SaveData> Deserializar(const std::string& text);
    /// The scene continue fades into for a saved scene: its loading scene ("Cargando" + the
    /// name, e.g. "CargandoQuelva") when the game has one, else the saved scene itself. The
    /// loading scene's own `LoadingScreen` then brings the level in, where `PosicionPlayer`
    /// places the player, as after any other entry.
    static std::string EscenaDeEntrada(const std::string& escena);
    /// The language's constant name, or its decimal digits outside 0..3.
    static std::string NombreIdioma(Idioma idioma);

    /// Back to the process-start state (tests).
    static void ResetClassState();

    void OnActivated() override;
    void OnDeactivated() override;

private:
    /// The parsed file, or nothing when it is missing or unreadable (the latter logged once).
    /// An unreadable file gives way to the previous save when that one reads (one WARN).
    static std::optional<SaveData> LeerArchivo();
    /// True when the record names a scene of the game; otherwise one ERROR naming it.
    static bool EscenaGuardadaValida(const SaveData& data);

    static constexpr const char* kPrefijoCarga = "Cargando";

    static inline locura::Ref<MiGameManager> instance;
    static inline glm::vec3 posicionGuardada{0, 0, 0};
    static inline bool cargandoDatos = false;
    static inline bool cargandoEscena = false;

    int sceneLoadedToken = 0;
};

LOCURA_ENUM(MiGameManager::Idioma, {{"Ingles", 0}, {"Espanol", 1}, {"Ruso", 2}, {"Portugues", 3}});
