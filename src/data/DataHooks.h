#pragma once
// What the data layer needs from the layers above it, set by them at start:
// the toast service, the platform log and the reading of package assets. Until
// set, toasts and log lines are dropped and package assets read as missing.
// Tests set their own.
#include <functional>
#include <optional>
#include <string>

class DataHooks {
  public:
    using ToastFn = std::function<void(const std::string& text)>;
    using LogFn = std::function<void(const std::string& line)>;
    // The bytes of a package asset by its asset path (no leading "/"), none when missing.
    using AssetReaderFn = std::function<std::optional<std::string>(const std::string& assetPath)>;

    static void SetToast(ToastFn fn);
    static void SetLog(LogFn fn);
    static void SetAssetReader(AssetReaderFn fn);
    // Sees every log line, whether a log is set or not, and is kept by Reset:
    // the test programs count them, so a fault a test did not expect fails it.
    static void SetLogObserver(void (*observer)(const std::string& line));
    static void Reset();

    static void Toast(const std::string& text);
    static void Log(const std::string& line);
    static std::optional<std::string> ReadAsset(const std::string& assetPath);
};
