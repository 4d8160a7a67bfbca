/*
 * Turns a resource name into a file under one assets folder and reads it as text or bytes.
 * ReadText and ReadBytes go through Find, which checks the name, joins it to Folder and tries the
 * bare name before the extensions. The folder is searched for on first use, then kept behind
 * folderMutex until SetFolder replaces or clears it.
 */
#include "engine/Resources.h"

#include <mutex>

#include "engine/AtomicFile.h"
#include "engine/Paths.h"

namespace engine::Resources {

namespace {
std::mutex folderMutex;
std::optional<std::filesystem::path> chosen;

std::filesystem::path Search() {
    std::error_code ec;
    if (auto exe = Paths::ExecutableFolder()) {
        // weakly_canonical resolves the "..", so the installed-tree path comes back without it.
        for (auto candidate : {*exe / "assets", *exe / ".." / "share" / "vellomar" / "assets"})
            if (std::filesystem::is_directory(candidate, ec))
                return std::filesystem::weakly_canonical(candidate, ec);
    }
#ifdef VELLOMAR_ASSETS_DIR
    // This fallback is not checked for existence; if it is missing, Find answers nothing.
    return VELLOMAR_ASSETS_DIR;
#else
    return "assets";
#endif
}
}  // namespace

std::filesystem::path Folder() {
    std::lock_guard lock(folderMutex);
    if (!chosen) chosen = Search();
    // Callers get a copy, so a later SetFolder cannot change it under them.
    return *chosen;
}

void SetFolder(std::optional<std::filesystem::path> folder) {
    std::lock_guard lock(folderMutex);
    chosen = std::move(folder);
}

bool IsSafeName(std::string_view name) {
    if (name.empty() || name.front() == '/' || name.find('\\') != std::string_view::npos ||
        name.find('\0') != std::string_view::npos)
        return false;
    // Compares whole parts, so "a/../b" is refused while "a..b" passes.
    std::size_t start = 0;
    while (start <= name.size()) {
        std::size_t end = name.find('/', start);
        if (end == std::string_view::npos) end = name.size();
        std::string_view part = name.substr(start, end - start);
        if (part == "..") return false;
        start = end + 1;
    }
    return true;
}

std::optional<std::filesystem::path> Find(std::string_view name,
                                          std::initializer_list<std::string_view> extensions) {
    if (!IsSafeName(name)) return std::nullopt;
    std::filesystem::path base = Folder() / std::filesystem::path(std::string(name));
    std::error_code ec;
    // With an error_code, a failed lookup counts as absent instead of throwing.
    if (std::filesystem::is_regular_file(base, ec)) return base;
    for (auto ext : extensions) {
        std::filesystem::path p = base;
        // Appends without a separator: "ui/main" with ".txt" gives "ui/main.txt".
        p += std::string(ext);
        if (std::filesystem::is_regular_file(p, ec)) return p;
    }
    return std::nullopt;
}

std::optional<std::string> ReadText(std::string_view name,
                                    std::initializer_list<std::string_view> extensions) {
    auto path = Find(name, extensions);
    if (!path) return std::nullopt;
    auto text = AtomicFile::Read(*path);
    // A byte-order mark is not part of the text.
    if (text && text->starts_with("\xEF\xBB\xBF")) text->erase(0, 3);
    return text;
}

std::optional<std::vector<std::uint8_t>> ReadBytes(
    std::string_view name, std::initializer_list<std::string_view> extensions) {
    auto path = Find(name, extensions);
    if (!path) return std::nullopt;
    auto data = AtomicFile::Read(*path);
    if (!data) return std::nullopt;
    // Bytes are taken as they are; a byte-order mark stays in.
    return std::vector<std::uint8_t>(data->begin(), data->end());
}

}  // namespace engine::Resources
