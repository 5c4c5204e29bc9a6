// Log lines: "[f=<frame> t=<game clock> rt=<real time>] <LEVEL> <text>" on standard output.
// Tests attach a LogCapture to record lines instead of (or besides) printing them.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace locura {

enum class LogLevel { Info, Warn, Error };

struct LogLine {
    LogLevel level;
    std::string text;
    long frame;
    double clock;
    double realTime;
};

class Log {
public:
    static void Info(std::string_view text);
    static void Warn(std::string_view text);
    static void Error(std::string_view text);
    static void Write(LogLevel level, std::string_view text);

    /// Formats a line exactly as it goes to standard output (no line break).
    static std::string Format(const LogLine& line);
    static const char* LevelName(LogLevel level);
    /// `text` with every control character written as an escape (\n, \r, \t, \xHH), so one
    /// call is always one line.
    static std::string Escape(std::string_view text);

    /// Standard output can be switched off (tests keep their output quiet).
    static void SetPrintToStdout(bool print);
};

/// Records every log line written while it lives. Captures nest; all live captures record.
class LogCapture {
public:
    explicit LogCapture(bool alsoPrint = false);
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogLine>& Lines() const { return lines; }
    /// Lines whose text contains `needle` (any level).
    int Count(std::string_view needle) const;
    int Count(LogLevel level, std::string_view needle) const;
    bool Contains(std::string_view needle) const { return Count(needle) > 0; }
    /// Index of the first line containing `needle`, or -1.
    int Find(std::string_view needle) const;
    const LogLine* First(std::string_view needle) const;
    std::string Dump() const;
    void Clear() { lines.clear(); }

private:
    friend class Log;
    std::vector<LogLine> lines;
    bool previousPrint;
};

} // namespace locura
