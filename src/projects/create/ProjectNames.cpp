/*
 * Decides whether a typed name can become a new folder under the root. Check trims the text,
 * refuses unusable characters, then looks on disk; folder is filled in for the Ok verdict alone.
 * Nothing is created here.
 */
#include "projects/create/ProjectNames.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdint>

#include "data/Config.h"
#include "data/EventConst.h"
#include "data/Utf.h"

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// The project list stores names as text: a folder named with other bytes
// would be listed under another name and not be found again.
bool IsUtf8(std::string_view text) {
    std::uint32_t cp = 0;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t n = Utf::DecodeUtf8(text, i, cp);
        if (n == 0) return false;
        i += n;
    }
    return true;
}

}  // namespace

std::string ProjectNames::Trim(std::string_view text) {
    std::size_t b = 0, e = text.size();
    while (b < e && IsBlank(text[b])) ++b;
    while (e > b && IsBlank(text[e - 1])) --e;
    return std::string(text.substr(b, e - b));
}

ProjectNames::Checked ProjectNames::Check(std::string_view typed) {
    Checked c;
    if (typed.empty()) return c;
    const std::string name = Trim(typed);
    // With nothing but blanks typed, the path would be the root folder itself, which exists.
    if (name.empty()) {
        c.verdict = Verdict::Exists;
        return c;
    }
    const bool bad = name == "." || name == ".." || !IsUtf8(name) ||
                     std::any_of(name.begin(), name.end(), [](char ch) {
                         // Where char is signed, the bytes of "é" would be negative and fall below
                         // 0x20; the cast keeps such names allowed.
                         const auto u = static_cast<unsigned char>(ch);
                         return ch == '/' || ch == '\\' || u < 0x20 || u == 0x7f;
                     });
    if (bad) {
        c.verdict = Verdict::Invalid;
        return c;
    }
    const std::string folder = Config::RootPath() + name;
    struct stat st {};
    // Files and links count as taken too, even a link whose target is gone.
    if (::lstat(folder.c_str(), &st) == 0) {
        c.verdict = Verdict::Exists;
        return c;
    }
    c.verdict = Verdict::Ok;
    c.folder = folder;
    return c;
}

// Meant for a refused name: Ok has no text of its own and would get the one for Exists.
const std::string& ProjectNames::Message(Verdict verdict) {
    switch (verdict) {
        case Verdict::Empty:
            return EventConst::ProjectNameCantEmpty;
        case Verdict::Invalid:
            return EventConst::ProjectNameInvalid;
        case Verdict::Exists:
        case Verdict::Ok:
            break;
    }
    return EventConst::FolderIsExist;
}
