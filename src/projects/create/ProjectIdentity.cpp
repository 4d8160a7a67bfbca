/*
 * Derives a package name from a project name and writes both into the project's system record.
 * PackageNameFor folds the name through AsciiFold, which decodes UTF-8 one code point at a time
 * and maps each to zero, one or two ASCII characters, then adds a number until the name is free.
 * The taken names come from PackageNamesIn, which scans the projects on disk through
 * PackageOwners. Stamp does the writing and expects system.json to exist already.
 */
#include "projects/create/ProjectIdentity.h"

#include <array>
#include <filesystem>
#include <system_error>

#include <nlohmann/json.hpp>

#include "engine/AtomicFile.h"

namespace fs = std::filesystem;

namespace ProjectIdentity {

namespace {

// Base letters of U+00C0 to U+017F; "?" marks the few that become two
// letters or none (handled below).
constexpr std::string_view kLatin1 =
    "aaaaaa?ceeeeiiiidnooooo?ouuuuy??"
    "aaaaaa?ceeeeiiiidnooooo?ouuuuy?y";
constexpr std::string_view kExtendedA =
    "aaaaaaccccccccddddeeeeeeeeeegggggggghhhhiiiiiiiiii??jjkkkllllllllll"
    "nnnnnnnnnoooooo??rrrrrrssssssssttttttuuuuuuuuuuuuwwyyyzzzzzzs";

std::string FoldCodePoint(char32_t cp) {
    if (cp < 0x80) {
        const char c = static_cast<char>(cp);
        if (c >= 'A' && c <= 'Z') return std::string(1, static_cast<char>(c - 'A' + 'a'));
        if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return std::string(1, c);
        return {};
    }
    // These cases have to come before the tables, which can give one letter at most and hold "?"
    // in these places.
    switch (cp) {
        case 0xC6:
        case 0xE6:
            return "ae";
        case 0xDE:
        case 0xFE:
            return "th";
        case 0xDF:
            return "ss";
        case 0x132:
        case 0x133:
            return "ij";
        case 0x152:
        case 0x153:
            return "oe";
        default:
            break;
    }
    if (cp >= 0xC0 && cp <= 0xFF) {
        // The index is the distance from U+00C0: "ø" is U+00F8, so place 56, which holds "o". A
        // "?" still met here, as for the multiplication sign U+00D7, folds to nothing.
        const char c = kLatin1[cp - 0xC0];
        return c == '?' ? std::string() : std::string(1, c);
    }
    if (cp >= 0x100 && cp <= 0x17F) {
        const char c = kExtendedA[cp - 0x100];
        return c == '?' ? std::string() : std::string(1, c);
    }
    return {};
}

// The next code point of UTF-8 text; a byte that starts no well-formed
// sequence counts as one code point that folds to nothing.
char32_t NextCodePoint(std::string_view text, std::size_t& at) {
    const auto b = static_cast<unsigned char>(text[at]);
    if (b < 0x80) {
        ++at;
        return b;
    }
    // The leading bits give the number of bytes that follow: 110 means one, 1110 two, 11110 three.
    // Zero marks a byte that cannot start a sequence.
    const std::size_t extra = (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : 0;
    if (extra == 0 || at + extra >= text.size()) {
        ++at;
        return 0xFFFD;
    }
    // Keeps the payload bits of the first byte: five, four or three. For "é", bytes C3 A9, that is
    // 3, and the loop makes (3 << 6) | 0x29 = 0xE9.
    char32_t cp = b & (0x3F >> extra);
    for (std::size_t i = 1; i <= extra; ++i) {
        const auto c = static_cast<unsigned char>(text[at + i]);
        if ((c & 0xC0) != 0x80) {
            // Steps over the first byte alone, so a plain letter after a broken start is still
            // read. Each path moves at forward, which is what ends the loop in AsciiFold.
            ++at;
            return 0xFFFD;
        }
        cp = (cp << 6) | (c & 0x3F);
    }
    at += extra + 1;
    return cp;
}

// Keeps the table lookups in FoldCodePoint in bounds: 64 places for U+00C0 to U+00FF, 128 for
// U+0100 to U+017F.
static_assert(kLatin1.size() == 0x40 && kExtendedA.size() == 0x80);

}  // namespace

std::string AsciiFold(std::string_view name) {
    std::string out;
    for (std::size_t at = 0; at < name.size();) out += FoldCodePoint(NextCodePoint(name, at));
    return out;
}

std::string PackageNameFor(std::string_view projectName, const std::set<std::string>& taken) {
    std::string part = AsciiFold(projectName);
    // Long names make long folder names; the start is what tells them apart.
    if (part.size() > 40) part.resize(40);
    if (part.empty()) part = "game";
    if (part[0] >= '0' && part[0] <= '9') part = "g" + part;
    const std::string base = kPackagePrefix + part;
    std::string name = base;
    // The number goes on the base, not on the last try: with "cafe" and "cafe2" taken, the result
    // ends in "cafe3".
    for (int n = 2; taken.count(name); ++n) name = base + std::to_string(n);
    return name;
}

std::map<std::string, std::string> PackageOwners(const std::string& root,
                                                 const std::string& except) {
    std::map<std::string, std::string> owners;
    std::error_code ec;
    // Both sides are normalized as text, so a doubled slash in one of them does not hide the
    // match.
    const fs::path skip = fs::path(except).lexically_normal();
    for (fs::directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code typeEc;
        if (!it->is_directory(typeEc) || it->path().lexically_normal() == skip) continue;
        auto text = engine::AtomicFile::Read((it->path() / "data" / "system.json").string());
        if (!text) continue;
        // With exceptions off, broken JSON gives a value that is not an object, and the folder is
        // skipped. When two projects share a name, emplace keeps the folder met first.
        const auto tree = nlohmann::json::parse(*text, nullptr, false);
        if (tree.is_object() && tree.contains("packageName") && tree["packageName"].is_string())
            owners.emplace(tree["packageName"].get<std::string>(), it->path().filename().string());
    }
    return owners;
}

std::set<std::string> PackageNamesIn(const std::string& root, const std::string& except) {
    std::set<std::string> names;
    for (const auto& [name, folder] : PackageOwners(root, except)) names.insert(name);
    return names;
}

engine::Status Stamp(const std::string& projectFolder, const std::string& gameName,
                     const std::string& packageName) {
    const fs::path file = fs::path(projectFolder) / "data" / "system.json";
    auto text = engine::AtomicFile::Read(file.string());
    if (!text) return engine::Status::Fail("cannot read " + file.string());
    auto tree = nlohmann::ordered_json::parse(*text, nullptr, false);
    if (!tree.is_object()) return engine::Status::Fail("not a system record: " + file.string());
    // Assigning replaces a field in its place or appends a missing one.
    tree["GameName"] = gameName;
    tree["packageName"] = packageName;
    // A name that is not valid UTF-8 is kept readable rather than failing the write.
    return engine::AtomicFile::Write(
        file, tree.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
}

}  // namespace ProjectIdentity
