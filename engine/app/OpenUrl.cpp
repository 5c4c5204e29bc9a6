/*
 * Checks a web address and hands it to an installed opener, or logs it when none is set. OpenURL
 * first asks UrlRefusal, whose empty answer means the address may go on, so the opener does not
 * see a refused one. The opener is one process-wide slot that SetUrlOpener replaces.
 */
#include "engine/app/OpenUrl.h"

#include "engine/core/Log.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>

namespace locura::app {
namespace {

UrlOpener& Opener() {
    static UrlOpener opener;
    return opener;
}

// `prefix` must be in lower case, since only `text` is lowered before the comparison.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    return std::equal(prefix.begin(), prefix.end(), text.begin(),
                      [](char lower, char c) { return std::tolower(static_cast<unsigned char>(c)) == lower; });
}

} // namespace

std::string UrlRefusal(std::string_view url) {
    const bool unsafeChar = std::any_of(url.begin(), url.end(), [](char ch) {
        auto c = static_cast<unsigned char>(ch);
        // The unsigned value matters: as a negative char, a UTF-8 byte such as 0xC3 would compare
        // below 0x20 and be refused.
        return c <= 0x20 || c == 0x7f;
    });
    if (unsafeChar) return "it holds blanks or control characters";
    std::string_view rest;
    if (StartsWithNoCase(url, "https://")) rest = url.substr(8);
    else if (StartsWithNoCase(url, "http://")) rest = url.substr(7);
    else return "only http: and https: addresses are opened";
    // After the scheme, "/a", "?q" or nothing at all means the host part is empty.
    if (rest.empty() || rest.front() == '/' || rest.front() == '?' || rest.front() == '#') return "it names no host";
    return "";
}

bool OpenURL(const std::string& url) {
    if (std::string why = UrlRefusal(url); !why.empty()) {
        // Quoted as JSON so a line break in a bad address cannot fake a log line.
        Log::Warn("OpenURL refused " + nlohmann::json(url).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) +
                  ": " + why);
        return false;
    }
    if (!Opener()) {
        Log::Info("OpenURL (no window): " + url);
        return true;
    }
    if (Opener()(url)) return true;
    Log::Warn("OpenURL: the system could not open " + url);
    return false;
}

void SetUrlOpener(UrlOpener opener) { Opener() = std::move(opener); }

} // namespace locura::app
