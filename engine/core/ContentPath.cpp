#include "engine/core/ContentPath.h"
#include "engine/core/Codec.h"

namespace locura {
namespace {
// The longest file name Linux and Android file systems hold, and a bound on the whole path.
constexpr size_t kMaxNameBytes = 255;
constexpr size_t kMaxPathBytes = 1024;
} // namespace

std::string ContentPath::Fault(std::string_view relative) {
    if (relative.empty()) return "is empty";
    if (relative.size() > kMaxPathBytes) return "is longer than " + std::to_string(kMaxPathBytes) + " bytes";
    const std::string outside = "must be relative and stay inside the content folder";
    if (relative.front() == '/') return outside;
    if (relative.find('\\') != std::string_view::npos) return "must use \"/\" between folders";
    if (relative.find('\0') != std::string_view::npos) return "holds a NUL byte";
    size_t start = 0;
    while (start <= relative.size()) {
        size_t end = relative.find('/', start);
        if (end == std::string_view::npos) end = relative.size();
        std::string_view part = relative.substr(start, end - start);
        if (part == "..") return outside;
        if (part.size() > kMaxNameBytes) return "has a name longer than " + std::to_string(kMaxNameBytes) + " bytes";
        start = end + 1;
    }
    return {};
}

bool ContentPath::Resolve(const std::string& contentDir, std::string_view relative, std::string& full,
                          std::string& why) {
    std::string fault = Fault(relative);
    if (!fault.empty()) {
        why = "asset path \"" + std::string(relative) + "\" " + fault;
        return false;
    }
    // Generated assets may live in the build's content folder rather than beside the sources.
    full = contentDir.empty() ? std::string(relative) : AssetFilePath(contentDir, std::string(relative));
    return true;
}

} // namespace locura
