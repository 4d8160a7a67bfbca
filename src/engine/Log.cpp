/*
 * Sends each message, while logging is on, to the installed sink or else to standard error, with a
 * mutex around the latter.
 */
#include "engine/Log.h"

#include <atomic>
#include <cstdio>
#include <mutex>

namespace engine {

namespace {
std::atomic<bool> enabled{false};
std::atomic<void (*)(std::string_view)> sink{nullptr};
std::atomic<void (*)(std::string_view)> warningObserver{nullptr};
std::mutex writeMutex;

void Write(std::string_view prefix, std::string_view message) {
    if (!enabled.load()) return;
    std::string line(prefix);
    line.append(message);
    // Loaded once, so the pointer tested is the one called even if SetSink runs meanwhile. The
    // sink is called without the mutex.
    if (auto s = sink.load()) {
        s(line);
        return;
    }
    std::lock_guard lock(writeMutex);
    std::fprintf(stderr, "%s\n", line.c_str());
}
}  // namespace

void Log::SetEnabled(bool on) {
    enabled = on;
}
bool Log::Enabled() {
    return enabled.load();
}
void Log::Info(std::string_view message) {
    Write("", message);
}
void Log::Warn(std::string_view message) {
    // Comes before the enabled test in Write, and passes the message without its prefix.
    if (auto observer = warningObserver.load()) observer(message);
    Write("warning: ", message);
}
void Log::SetSink(void (*s)(std::string_view)) {
    sink = s;
}
void Log::SetWarningObserver(void (*observer)(std::string_view)) {
    warningObserver = observer;
}

}  // namespace engine
