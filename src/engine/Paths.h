#pragma once
// Where the program keeps its files on this desktop: the application data folder
// (preferences, settings, saves, caches) and the root folder on shared storage
// (projects, published packages), plus the folder of the running executable.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

namespace Paths {

// $XDG_DATA_HOME/<name>, or ~/.local/share/<name> without it; the name is
// "vellomar" unless the running program is a published game, which keeps its
// saves, preferences and settings apart under its own package name.
std::filesystem::path DataFolder();
// Replaces the data folder's name for the rest of the run; a name that is not
// one plain folder name ("", ".", "..", "/" or a control character in it)
// is refused and false returned.
bool SetDataFolderName(const std::string& name);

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
