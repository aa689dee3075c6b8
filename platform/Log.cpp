#include "platform/Log.h"

#include <cstdio>
#include <mutex>

namespace quorvel {

namespace {

// Enough for any test's lines without letting a long run grow without bound.
constexpr size_t kCaptureLimit = 64 * 1024;

struct LogState {
    std::mutex mutex;
    std::FILE* file = nullptr;
    bool quiet = false;
    std::string captured;
};

LogState& State() {
    static LogState state;
    return state;
}

void Write(std::string_view line) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    if (!s.quiet) {
        std::fwrite(line.data(), 1, line.size(), stderr);
        std::fputc('\n', stderr);
    }
    if (s.file) {
        std::fwrite(line.data(), 1, line.size(), s.file);
        std::fputc('\n', s.file);
        // A crash right after must not lose the line that explains it.
        std::fflush(s.file);
    }
    s.captured.append(line);
    s.captured.push_back('\n');
    if (s.captured.size() > kCaptureLimit) {
        // Drop whole lines from the front, unless one line alone is over the limit.
        size_t excess = s.captured.size() - kCaptureLimit;
        size_t cut = s.captured.find('\n', excess - 1) + 1;
        s.captured.erase(0, cut < s.captured.size() ? cut : excess);
    }
}

}  // namespace

void Log::Info(std::string_view line) {
    Write(line);
}

void Log::Error(std::string_view line) {
    Write(line);
}

bool Log::OpenFile(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "a");
    {
        LogState& s = State();
        std::lock_guard lock(s.mutex);
        if (file) {
            if (s.file) std::fclose(s.file);
            s.file = file;
        }
    }
    if (!file) Error("Log: cannot open \"" + path + "\"");
    return file != nullptr;
}

void Log::CloseFile() {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    if (s.file) std::fclose(s.file);
    s.file = nullptr;
}

void Log::SetQuiet(bool quiet) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    s.quiet = quiet;
}

const std::string& Log::Captured() {
    return State().captured;
}

void Log::ClearCaptured() {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    s.captured.clear();
}

}  // namespace quorvel
