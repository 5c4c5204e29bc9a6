// Asset paths that come from data (scene fields, controllers, materials, prefabs): relative,
// "/"-separated and confined to the content folder. Every loader of a named asset asks here
// before it touches the disk, so one rule holds for every kind.
#pragma once
#include <string>
#include <string_view>

namespace locura {

class ContentPath {
public:
    /// Why `relative` cannot name a file below the content folder, or empty when it can: empty,
    /// absolute, "\", a NUL byte, a ".." part, or a part longer than a file name may be.
    static std::string Fault(std::string_view relative);
    /// `<contentDir>/<relative>` in `full`; false with `why` (naming the path) when Fault says no.
    static bool Resolve(const std::string& contentDir, std::string_view relative, std::string& full, std::string& why);
};

} // namespace locura
