#pragma once
// The one door for file names that come from data: a record field naming a file
// inside its folder is a bare name, and joining it to the folder must never
// leave that folder.
#include <optional>
#include <string>
#include <string_view>

class PathHelper {
  public:
    // True for a name usable inside a folder: not empty, not ".", and free of
    // "/", "\\", "..", NUL and drive prefixes.
    static bool IsBareName(std::string_view name);
    // folder + name, adding a "/" between them when the folder lacks one; none
    // when the name is not a bare name.
    static std::optional<std::string> Join(std::string_view folder, std::string_view name);
};
