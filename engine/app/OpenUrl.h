// Opening a web address in the system browser. Only http: and https: addresses with a host
// are opened; anything else (file:, intent:, javascript:, a bare path, text with spaces or
// control characters) is refused with one WARN naming it. Without a window (headless runs,
// tests) the address is logged instead of opened; the window backend installs the real opener.
#pragma once
#include <functional>
#include <string>
#include <string_view>

namespace locura::app {

using UrlOpener = std::function<bool(const std::string& url)>;

/// Why `url` may not be opened, or "" when it may.
std::string UrlRefusal(std::string_view url);
/// Opens `url` through the installed opener; false when refused or when the system failed.
bool OpenURL(const std::string& url);
/// The platform's opener; an empty one goes back to logging the address.
void SetUrlOpener(UrlOpener opener);

} // namespace locura::app
