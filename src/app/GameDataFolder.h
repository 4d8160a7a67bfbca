#pragma once
// A published game's data folder (saves, preferences, settings) is named by
// its package name, so two games on one desktop never share save slots. The
// product's manifest beside its assets folder names the package.
#include <filesystem>
#include <optional>
#include <string>

namespace GameDataFolder {

// The package name of the product whose assets folder this is: the manifest's
// "package" when the manifest parses and the name is a well-formed package
// name; nothing for the editor's own tree or a damaged manifest.
std::optional<std::string> PackageName(const std::filesystem::path& assetsFolder);

// The game's name for its window title: the manifest's "label" when it is a
// non-empty line of text; nothing otherwise (the editor keeps its own title).
std::optional<std::string> AppLabel(const std::filesystem::path& assetsFolder);

// Names the data folder after the product's package, when there is one.
// Returns the name used.
std::optional<std::string> Apply(const std::filesystem::path& assetsFolder);

}  // namespace GameDataFolder
