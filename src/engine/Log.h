#pragma once
// The platform log. Off unless switched on; when off, nothing is written.
#include <string>
#include <string_view>

namespace engine {

class Log {
  public:
    static void SetEnabled(bool on);
    static bool Enabled();
    // Writes one plain line to standard error when logging is on.
    static void Info(std::string_view message);
    // A warning is also written only when logging is on; it marks faults in data for a developer.
    static void Warn(std::string_view message);
    // Tests capture what would be logged.
    static void SetSink(void (*sink)(std::string_view line));
    // Sees every warning, whether logging is on or not: the test programs count
    // them, so a warning a test did not expect fails it.
    static void SetWarningObserver(void (*observer)(std::string_view message));
};

}  // namespace engine
