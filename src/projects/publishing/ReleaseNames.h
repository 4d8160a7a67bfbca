#pragma once
// Names a publishing run gives its product and checks it takes from the
// request: the output file's name, the package name, the run configuration.
#include <string>

namespace ReleaseNames {

// The product name as a single file name: "/", "\\" and control characters
// become "_", cut to at most 100 bytes without splitting a UTF-8 character;
// an empty name becomes "_".
std::string SanitiseName(const std::string& name);

// root + sanitised appname + "_yyMMddHHmmss" in local time (DataClock) + extension (".apk" /
// ".zip").
std::string ProductPath(const std::string& root, const std::string& appname,
                        const std::string& extension);

// A package name: dot-separated parts of ASCII letters, digits and "_", each
// starting with a letter, at least two parts.
bool IsValidPackName(const std::string& name);

// The run configuration "assets/config.txt" of a product, in ASCII.
std::string RunConfig(int type, int screen);

}  // namespace ReleaseNames
