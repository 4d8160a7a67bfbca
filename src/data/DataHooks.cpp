/*
 * Keeps the installed callbacks in file-level variables and forwards each call to the matching one
 * if it is set. The variables have no lock, so hooks should be installed before other threads use
 * them.
 */
#include "data/DataHooks.h"

namespace {
DataHooks::ToastFn g_toast;
DataHooks::LogFn g_log;
DataHooks::AssetReaderFn g_assets;
void (*g_logObserver)(const std::string&) = nullptr;
}  // namespace

void DataHooks::SetToast(ToastFn fn) {
    g_toast = std::move(fn);
}
void DataHooks::SetLog(LogFn fn) {
    g_log = std::move(fn);
}
void DataHooks::SetAssetReader(AssetReaderFn fn) {
    g_assets = std::move(fn);
}
void DataHooks::SetLogObserver(void (*observer)(const std::string& line)) {
    g_logObserver = observer;
}
void DataHooks::Reset() {
    g_toast = nullptr;
    g_log = nullptr;
    g_assets = nullptr;
}

void DataHooks::Toast(const std::string& text) {
    if (g_toast) g_toast(text);
}
void DataHooks::Log(const std::string& line) {
    // The observer goes first, so it has the line even if the log function throws.
    if (g_logObserver) g_logObserver(line);
    if (g_log) g_log(line);
}
std::optional<std::string> DataHooks::ReadAsset(const std::string& assetPath) {
    // Calling an empty std::function throws, hence the check.
    if (!g_assets) return std::nullopt;
    return g_assets(assetPath);
}
