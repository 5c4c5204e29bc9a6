// The preferences file: read at first use, queried, saved and read back.
#include "engine/core/Prefs.h"
#include "fuzz/FuzzSupport.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace locura;
    fuzz::Setup();
    fuzz::WriteText(Prefs::FilePath(), fuzz::Text(data, size));
    Prefs::ResetForTests();
    int volume = Prefs::GetInt("volume", 7);
    std::string name = Prefs::GetString("name", "none");
    Prefs::GetFloat("sensitivity", 1.0f);
    Prefs::SetInt("fuzz", static_cast<int>(size));
    if (!Prefs::Save()) std::abort();
    Prefs::ResetForTests();
    // What was saved reads back: old values kept, the new one there.
    if (Prefs::GetInt("fuzz", -1) != static_cast<int>(size) || Prefs::GetInt("volume", 7) != volume ||
        Prefs::GetString("name", "none") != name)
        std::abort();
    return 0;
}
