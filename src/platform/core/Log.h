#pragma once
// The engine log. Many lines are written every frame, so a line that no sink
// wants must cost no formatting: callers use the formatting overloads, which
// check the sinks before building the text.
#include <fmt/format.h>

#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class eLogLevel { Info, Error };

class LogSink {
public:
    virtual ~LogSink() = default;
    virtual bool Wants(eLogLevel level) const = 0;
    virtual void Write(eLogLevel level, std::string_view line) = 0;
};

class Log {
public:
    // Asking the sinks first keeps a fixed line that nobody wants as cheap as a formatted one.
    static void Info(std::string_view line) {
        if (Wants(eLogLevel::Info)) Write(eLogLevel::Info, line);
    }
    static void Error(std::string_view line) {
        if (Wants(eLogLevel::Error)) Write(eLogLevel::Error, line);
    }

    template <class... Args>
    static void Info(fmt::format_string<Args...> format, Args&&... args) {
        if (Wants(eLogLevel::Info)) Write(eLogLevel::Info, fmt::format(format, std::forward<Args>(args)...));
    }
    template <class... Args>
    static void Error(fmt::format_string<Args...> format, Args&&... args) {
        if (Wants(eLogLevel::Error)) Write(eLogLevel::Error, fmt::format(format, std::forward<Args>(args)...));
    }

    static bool Wants(eLogLevel level);
    static void Write(eLogLevel level, std::string_view line);

    // Sinks are shared so a caller may keep reading one it added (a memory sink in a test).
    static void AddSink(std::shared_ptr<LogSink> sink);
    static void RemoveSink(const std::shared_ptr<LogSink>& sink);
};

// Writes "info: ..." / "error: ..." lines; errors only unless asked for more.
class StreamLogSink : public LogSink {
public:
    StreamLogSink(std::FILE* file, eLogLevel minimum) : m_file(file), m_minimum(minimum) {}
    bool Wants(eLogLevel level) const override { return level >= m_minimum; }
    void Write(eLogLevel level, std::string_view line) override;

private:
    std::FILE* m_file;
    eLogLevel m_minimum;
};

class FileLogSink : public LogSink {
public:
    // Opens (appending) the file; Ok() tells whether that worked.
    FileLogSink(const std::string& path, eLogLevel minimum);
    ~FileLogSink() override;
    bool Ok() const { return m_file != nullptr; }
    bool Wants(eLogLevel level) const override { return m_file && level >= m_minimum; }
    void Write(eLogLevel level, std::string_view line) override;

private:
    std::FILE* m_file;
    eLogLevel m_minimum;
};

struct LogLine {
    eLogLevel Level;
    std::string Text;
};

class MemoryLogSink : public LogSink {
public:
    explicit MemoryLogSink(eLogLevel minimum = eLogLevel::Info) : m_minimum(minimum) {}
    bool Wants(eLogLevel level) const override { return level >= m_minimum; }
    void Write(eLogLevel level, std::string_view line) override;

    std::vector<LogLine> Lines() const;
    std::vector<std::string> Texts(eLogLevel level) const;
    bool Contains(std::string_view text) const;
    void Clear();

private:
    eLogLevel m_minimum;
    mutable std::mutex m_mutex;
    std::vector<LogLine> m_lines;
};

// Writes the log to the standard error stream for the lifetime of the object
// (command-line tools), whatever way the tool's function returns.
class ScopedStderrLog {
public:
    explicit ScopedStderrLog(eLogLevel minimum);
    ~ScopedStderrLog();
    ScopedStderrLog(const ScopedStderrLog&) = delete;
    ScopedStderrLog& operator=(const ScopedStderrLog&) = delete;

private:
    std::shared_ptr<StreamLogSink> m_sink;
};

// Captures the log for the lifetime of the object (tests, command output).
class ScopedLogCapture {
public:
    explicit ScopedLogCapture(eLogLevel minimum = eLogLevel::Info);
    ~ScopedLogCapture();
    ScopedLogCapture(const ScopedLogCapture&) = delete;
    ScopedLogCapture& operator=(const ScopedLogCapture&) = delete;
    MemoryLogSink& Sink() { return *m_sink; }

private:
    std::shared_ptr<MemoryLogSink> m_sink;
};

}  // namespace platform
