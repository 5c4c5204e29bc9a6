#include "game/MisScripts/Escena/Managers2/VersionChecker.h"

#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "engine/core/TypeRegistry.h"

using namespace locura;

void VersionChecker::OnStart() {
    previousVersion = Prefs::GetString(kClave, "");
    if (previousVersion == currentVersion) {
        Log::Info("No se ha detectado una actualización. La versión actual es la más reciente.");
        return;
    }
    Log::Info("Se ha detectado una actualización.");
    DeletePreviousGameData();
    Prefs::SetString(kClave, currentVersion);
    // Saved only at a clean exit, the version would be lost when a phone kills the app, and the
    // next start would wipe the player's settings and once-only triggers again.
    Prefs::Save();
}

void VersionChecker::DeletePreviousGameData() {
    Prefs::DeleteAll();
    Log::Info("Datos de partidas previas borrados.");
}

LOCURA_REGISTER(VersionChecker) {
    c.Field("currentVersion", &VersionChecker::currentVersion);
    c.Field("previousVersion", &VersionChecker::previousVersion);
    c.Op("DeletePreviousGameData", &VersionChecker::DeletePreviousGameData);
}
