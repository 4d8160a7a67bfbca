#pragma once
// Where the program keeps its files on this desktop: the application data folder
// (preferences, settings, saves, caches) and the root folder on shared storage
// (projects, published packages), plus the folder of the running executable.
#include <filesystem>
#include <optional>
#include <string_view>

namespace engine {

namespace Paths {

// $XDG_DATA_HOME/vellomar, or ~/.local/share/vellomar without it.
std::filesystem::path DataFolder();

// The root folder, always ending in "/": the override when set, else
// $VELLOMAR_ROOT, else $HOME/Vellomar/.
std::filesystem::path RootFolder();
// A setting: replaces the root folder for the rest of the run (nullopt: default).
void SetRootFolder(std::optional<std::filesystem::path> folder);
// The settings key of the root folder, and how the program applies it at start:
// an absolute folder there becomes the root unless $VELLOMAR_ROOT is set (tests
// keep their own root whatever the user's settings say). Empty or relative: no change.
constexpr const char* kRootFolderSetting = "rootFolder";
void UseRootFolderSetting(std::string_view configured);

// The folder holding the running program, when the system tells it.
std::optional<std::filesystem::path> ExecutableFolder();

}  // namespace Paths

}  // namespace engine
