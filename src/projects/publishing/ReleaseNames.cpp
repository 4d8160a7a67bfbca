/*
 * Turns a project's settings into the strings a publishing run needs, keeping no state between
 * calls. ProductPath passes only the app name through SanitiseName; root and extension go in as
 * given. IsValidPackName rejects a bad name instead of repairing it.
 */
#include "projects/publishing/ReleaseNames.h"

#include "data/Config.h"
#include "data/DataClock.h"
#include "data/JsonWriter.h"
#include "data/SystemModels.h"

namespace ReleaseNames {

namespace {

constexpr std::size_t kMaxNameBytes = 100;

}  // namespace

std::string SanitiseName(const std::string& name) {
    std::string out;
    out.reserve(name.size());
    for (const char c : name) {
        const auto u = static_cast<unsigned char>(c);
        // The unsigned value keeps UTF-8 bytes from 0x80 up out of the control range, so they pass
        // unchanged.
        out += (c == '/' || c == '\\' || u < 0x20 || u == 0x7F) ? '_' : c;
    }
    if (out.size() > kMaxNameBytes) {
        std::size_t cut = kMaxNameBytes;
        // Back off continuation bytes so a character is never split.
        while (cut > 0 && (static_cast<unsigned char>(out[cut]) & 0xC0) == 0x80) --cut;
        out.resize(cut);
    }
    if (out.empty() || out == "." || out == "..") out = "_";
    return out;
}

std::string ProductPath(const std::string& root, const std::string& appname,
                        const std::string& extension) {
    const std::string stamp = DataClock::NowLocal("_yyMMddHHmmss");
    std::string path = root;
    if (!path.empty() && path.back() != '/') path += '/';
    // The stamp follows the cut, so a 100-byte name with ".zip" gives 117 bytes.
    return path + SanitiseName(appname) + stamp + extension;
}

bool IsValidPackName(const std::string& name) {
    int parts = 0;
    std::size_t start = 0;
    while (true) {
        const std::size_t dot = name.find('.', start);
        const std::string part =
            name.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
        // Catches an empty name, a leading or doubled dot, and the empty last part of "a.b.".
        if (part.empty()) return false;
        const auto first = static_cast<unsigned char>(part[0]);
        if (!((first >= 'a' && first <= 'z') || (first >= 'A' && first <= 'Z'))) return false;
        for (const char c : part) {
            const auto u = static_cast<unsigned char>(c);
            const bool ok = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') ||
                            (u >= '0' && u <= '9') || u == '_';
            if (!ok) return false;
        }
        ++parts;
        if (dot == std::string::npos) break;
        start = dot + 1;
    }
    return parts >= 2;
}

std::string RunConfig(int type, int screen) {
    AppRunStateModel state;
    state.type = type;
    state.version = Config::Version();
    state.s = screen;
    return ToGeneralJson(state);
}

}  // namespace ReleaseNames
