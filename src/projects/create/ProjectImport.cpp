/*
 * Holds the checks an import runs before unpacking, and the scan behind the open-folder picker.
 * Bad input gives false, no value or a shorter list, not an exception from the parser or the
 * directory scan.
 */
#include "projects/create/ProjectImport.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

#include <nlohmann/json.hpp>

#include "data/JsonReader.h"
#include "data/SystemModels.h"

namespace fs = std::filesystem;

const std::vector<std::string>& ProjectImport::Prefixes() {
    static const std::vector<std::string> prefixes = {"assets/data", "assets/audio", "assets/icon",
                                                      "assets/image", "assets/splash"};
    return prefixes;
}

// Looks at the last four characters, so "Game.APK" passes and "zip" is too short.
bool ProjectImport::IsArchiveName(std::string_view path) {
    if (path.size() < 4) return false;
    std::string ext(path.substr(path.size() - 4));
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ext == ".zip" || ext == ".apk";
}

std::optional<int> ProjectImport::ConfigType(const std::vector<std::uint8_t>& bytes) {
    const std::string text(bytes.begin(), bytes.end());
    const auto tree = nlohmann::json::parse(text, nullptr, false);
    // Broken JSON ends here as well, since the parser is told not to throw and its result is then
    // no object.
    if (!tree.is_object()) return std::nullopt;
    auto read = ReadJson<AppRunStateModel>(text);
    if (!read) return std::nullopt;
    return read->type;
}

std::vector<std::string> ProjectImport::CandidateFolders(const std::string& root) {
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
        struct stat st {};
        const std::string path = it->path().string();
        // lstat describes a link itself, not its target, so a link to a folder fails the directory
        // test.
        if (::lstat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) continue;
        std::error_code fileError;
        if (!fs::is_regular_file(it->path() / "data" / "version.json", fileError)) continue;
        names.push_back(it->path().filename().string());
    }
    return names;
}
