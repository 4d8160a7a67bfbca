#pragma once
// Built-in resources: the files that ship beside the program in its assets
// folder (UI packages, text resources, images, sounds, shaders, the template
// project). Names are paths inside that folder with "/" between parts; a name
// that is absolute or climbs out ("..") is refused.
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

namespace Resources {

// The assets folder, found once: <exe folder>/assets, then
// <exe folder>/../share/vellomar/assets (an installed tree), then the source
// tree's assets folder this program was built from.
std::filesystem::path Folder();
// Points the resources at another folder (tests); nullopt returns to the search.
void SetFolder(std::optional<std::filesystem::path> folder);

// The file of a resource: the name as given, else the name with each of the
// extensions in turn (".txt", ...). Nothing when absent or refused.
std::optional<std::filesystem::path> Find(std::string_view name,
                                          std::initializer_list<std::string_view> extensions = {});

std::optional<std::string> ReadText(std::string_view name,
                                    std::initializer_list<std::string_view> extensions = {".txt",
                                                                                          ".json"});
std::optional<std::vector<std::uint8_t>> ReadBytes(
    std::string_view name, std::initializer_list<std::string_view> extensions = {".bytes"});

// Whether a name stays inside the assets folder.
bool IsSafeName(std::string_view name);

}  // namespace Resources

}  // namespace engine
