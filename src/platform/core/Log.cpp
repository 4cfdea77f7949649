/*
 * Passes log lines to a process-wide list of sinks and implements the stream, file and memory
 * sinks. Log::Wants tells callers whether a line is worth formatting, and Log::Write asks each
 * sink again, so a sink gets only the levels it accepts. The scoped classes add a sink when
 * constructed and remove that same one when destroyed.
 */
#include "platform/core/Log.h"

#include <algorithm>
#include <atomic>

namespace platform {
namespace {

// The sink list changes rarely (start-up, tests) and is read on every line,
// so readers take a snapshot under the lock and write outside it.
struct Registry {
    std::mutex mutex;
    std::vector<std::shared_ptr<LogSink>> sinks;
    // Mirrors sinks.size(). It changes under the mutex but is read without it, so logging with no
    // sinks takes no lock.
    std::atomic<int> count{0};
};

// Built on first use, so static initialisers in other source files can already log.
Registry& Sinks() {
    static Registry registry;
    return registry;
}

const char* Prefix(eLogLevel level) { return level == eLogLevel::Error ? "error: " : "info: "; }

}  // namespace

bool Log::Wants(eLogLevel level) {
    Registry& registry = Sinks();
    // Relaxed order is enough because the count guards no data; the list itself is read under the
    // lock.
    if (registry.count.load(std::memory_order_relaxed) == 0) return false;
    std::lock_guard<std::mutex> lock(registry.mutex);
    // The sinks are asked while the mutex is held, so a sink's Wants must not call back into Log.
    return std::any_of(registry.sinks.begin(), registry.sinks.end(),
                       [level](const std::shared_ptr<LogSink>& sink) { return sink->Wants(level); });
}

void Log::Write(eLogLevel level, std::string_view line) {
    Registry& registry = Sinks();
    if (registry.count.load(std::memory_order_relaxed) == 0) return;
    std::vector<std::shared_ptr<LogSink>> sinks;
    {
        std::lock_guard<std::mutex> lock(registry.mutex);
        // The copied pointers keep each sink alive through its Write even if it is removed
        // meanwhile, and a sink's Write may itself add or remove sinks without deadlock.
        sinks = registry.sinks;
    }
    for (const auto& sink : sinks)
        if (sink->Wants(level)) sink->Write(level, line);
}

void Log::AddSink(std::shared_ptr<LogSink> sink) {
    Registry& registry = Sinks();
    std::lock_guard<std::mutex> lock(registry.mutex);
    registry.sinks.push_back(std::move(sink));
    registry.count = static_cast<int>(registry.sinks.size());
}

void Log::RemoveSink(const std::shared_ptr<LogSink>& sink) {
    Registry& registry = Sinks();
    std::lock_guard<std::mutex> lock(registry.mutex);
    // Drops every entry for the sink, so one added twice is gone after one call.
    registry.sinks.erase(std::remove(registry.sinks.begin(), registry.sinks.end(), sink), registry.sinks.end());
    registry.count = static_cast<int>(registry.sinks.size());
}

void StreamLogSink::Write(eLogLevel level, std::string_view line) {
    // The length is passed because a string_view need not end in a null character.
    std::fprintf(m_file, "%s%.*s\n", Prefix(level), static_cast<int>(line.size()), line.data());
}

FileLogSink::FileLogSink(const std::string& path, eLogLevel minimum)
    : m_file(std::fopen(path.c_str(), "a")), m_minimum(minimum) {}

FileLogSink::~FileLogSink() {
    if (m_file) std::fclose(m_file);
}

void FileLogSink::Write(eLogLevel level, std::string_view line) {
    // Needs an open file. Log::Write asks Wants first, which is false when the open failed.
    std::fprintf(m_file, "%s%.*s\n", Prefix(level), static_cast<int>(line.size()), line.data());
    // Flushed per line so that earlier lines reach the file even if the process aborts.
    std::fflush(m_file);
}

void MemoryLogSink::Write(eLogLevel level, std::string_view line) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_lines.push_back({level, std::string(line)});
}

std::vector<LogLine> MemoryLogSink::Lines() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Returns a copy, so the caller can read it while other threads go on logging.
    return m_lines;
}

std::vector<std::string> MemoryLogSink::Texts(eLogLevel level) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<std::string> texts;
    for (const auto& line : m_lines)
        if (line.Level == level) texts.push_back(line.Text);
    return texts;
}

// Searches one stored line at a time, without the "error: " or "info: " prefix, which this sink
// does not keep.
bool MemoryLogSink::Contains(std::string_view text) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return std::any_of(m_lines.begin(), m_lines.end(),
                       [text](const LogLine& line) { return line.Text.find(text) != std::string::npos; });
}

void MemoryLogSink::Clear() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_lines.clear();
}

ScopedStderrLog::ScopedStderrLog(eLogLevel minimum) : m_sink(std::make_shared<StreamLogSink>(stderr, minimum)) {
    Log::AddSink(m_sink);
}

ScopedStderrLog::~ScopedStderrLog() { Log::RemoveSink(m_sink); }

ScopedLogCapture::ScopedLogCapture(eLogLevel minimum) : m_sink(std::make_shared<MemoryLogSink>(minimum)) {
    Log::AddSink(m_sink);
}

ScopedLogCapture::~ScopedLogCapture() { Log::RemoveSink(m_sink); }

}  // namespace platform
