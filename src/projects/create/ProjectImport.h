#pragma once
// The rules of importing a project from an archive: which picked files are
// archives, which run configurations can be imported, which folders of the
// archive become the project's, and which folders of the root folder the
// open-folder picker offers.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class ProjectImport {
  public:
    // The entry that says what kind of package an archive is.
    static constexpr const char* kConfigEntry = "assets/config.txt";
    // The archive folders that become the project's, in the order they are tried.
    static const std::vector<std::string>& Prefixes();

    // ".zip" or ".apk", in any case.
    static bool IsArchiveName(std::string_view path);
    // The run configuration's type when the bytes hold one; none otherwise.
    static std::optional<int> ConfigType(const std::vector<std::uint8_t>& bytes);
    // Types above 2: a published game with plain files (3) or a backup (4).
    static bool CanImport(const std::optional<int>& type) { return type && *type > 2; }

    // The direct sub-folders of root holding "data/version.json" (links are
    // not offered), in the order the file system lists them.
    static std::vector<std::string> CandidateFolders(const std::string& root);
};
