/*
 * Turns each message into one escaped, stamped line, gives every live capture a copy, then prints
 * it if printing is on. Info, Warn and Error all go through Write, so captured and printed text
 * are escaped alike. The capture list and the print switch are shared: a LogCapture joins the list
 * and sets the switch when built, and undoes both when destroyed.
 */
#include "engine/core/Log.h"

#include "engine/core/Time.h"

#include <algorithm>
#include <cstdio>

namespace locura {
namespace {
bool printToStdout = true;
// Built on first use, so it is ready even for a call made during static initialization. The
// pointers are not owned.
std::vector<LogCapture*>& Captures() {
    static std::vector<LogCapture*> captures;
    return captures;
}
} // namespace

const char* Log::LevelName(LogLevel level) {
    switch (level) {
    case LogLevel::Info: return "INFO";
    case LogLevel::Warn: return "WARN";
    case LogLevel::Error: return "ERROR";
    }
    return "INFO";
}

std::string Log::Format(const LogLine& line) {
    // Only the prefix must fit here, as in "[f=12 t=1.500 rt=2.000] WARN "; the text is appended
    // as a string and is never cut.
    char head[96];
    std::snprintf(head, sizeof head, "[f=%ld t=%.3f rt=%.3f] %s ", line.frame, line.clock, line.realTime,
                  LevelName(line.level));
    return head + line.text;
}

std::string Log::Escape(std::string_view text) {
    // Without the cast, bytes from 0x80 on would be negative where char is signed, and UTF-8
    // letters would be escaped.
    auto isControl = [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; };
    if (std::none_of(text.begin(), text.end(), isControl)) return std::string(text);
    std::string out;
    out.reserve(text.size() + 8);
    for (char c : text) {
        if (!isControl(c)) out.push_back(c);
        else if (c == '\n') out += "\\n";
        else if (c == '\r') out += "\\r";
        else if (c == '\t') out += "\\t";
        else {
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02x", static_cast<unsigned char>(c));
            out += hex;
        }
    }
    return out;
}

void Log::Write(LogLevel level, std::string_view text) {
    // Text from data (scene names, script ids) must not start a line of its own.
    LogLine line{level, Escape(text), Time::FrameCount(), Time::Clock(), Time::RealTime()};
    // Comes before the print check, so captures record while standard output is off.
    for (LogCapture* capture : Captures()) capture->lines.push_back(line);
    if (!printToStdout) return;
    std::string formatted = Format(line);
    formatted.push_back('\n');
    std::fwrite(formatted.data(), 1, formatted.size(), stdout);
    std::fflush(stdout);
}

void Log::Info(std::string_view text) { Write(LogLevel::Info, text); }
void Log::Warn(std::string_view text) { Write(LogLevel::Warn, text); }
void Log::Error(std::string_view text) { Write(LogLevel::Error, text); }
void Log::SetPrintToStdout(bool print) { printToStdout = print; }

// Saves the switch before the body changes it; nested captures must end in reverse order for the
// restored values to be right.
LogCapture::LogCapture(bool alsoPrint) : previousPrint(printToStdout) {
    printToStdout = alsoPrint;
    Captures().push_back(this);
}

LogCapture::~LogCapture() {
    auto& captures = Captures();
    captures.erase(std::remove(captures.begin(), captures.end(), this), captures.end());
    printToStdout = previousPrint;
}

int LogCapture::Count(std::string_view needle) const {
    // An empty needle matches every line.
    return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const LogLine& l) {
        return l.text.find(needle) != std::string::npos;
    }));
}

int LogCapture::Count(LogLevel level, std::string_view needle) const {
    return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const LogLine& l) {
        return l.level == level && l.text.find(needle) != std::string::npos;
    }));
}

int LogCapture::Find(std::string_view needle) const {
    for (size_t i = 0; i < lines.size(); ++i)
        if (lines[i].text.find(needle) != std::string::npos) return static_cast<int>(i);
    return -1;
}

const LogLine* LogCapture::First(std::string_view needle) const {
    int i = Find(needle);
    // Points into `lines`, so the next recorded line or Clear may invalidate it.
    return i < 0 ? nullptr : &lines[static_cast<size_t>(i)];
}

std::string LogCapture::Dump() const {
    std::string out;
    for (const LogLine& l : lines) out += Log::Format(l) + "\n";
    return out;
}

} // namespace locura
