// The save file: read as the game reads it at start, then written and read back.
#include "engine/core/Log.h"
#include "fuzz/FuzzSupport.h"
#include "game/MisScripts/Escena/Managers2/MiGameManager.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace locura;
    fuzz::Setup();
    std::string text(fuzz::Text(data, size));
    fuzz::WriteText(MiGameManager::RutaArchivo(), text);
    MiGameManager::SaveData read = MiGameManager::CargarDatosExistente();
    // What the game writes it must read back the same.
    std::string written = MiGameManager::Serializar(read);
    auto again = MiGameManager::Deserializar(written);
    if (!again || MiGameManager::Serializar(*again) != written) std::abort();
    return 0;
}
