#pragma once
// A new project's own identity: the template ships one game name and one
// package name, and a published game keeps its saves in a folder named by
// its package name, so every project made from the template would share the
// saves of every other. A project made here takes its own name as the game's
// name and a package name derived from it, unique among the projects of the
// root folder.
#include <map>
#include <set>
#include <string>
#include <string_view>

#include "engine/Status.h"

namespace ProjectIdentity {

inline constexpr const char* kPackagePrefix = "com.vellomar.";

// The name in lower-case ASCII letters and digits only: Latin letters with
// marks lose them ("É" gives "e", "ß" gives "ss"), everything else is left out.
std::string AsciiFold(std::string_view name);

// kPackagePrefix + the folded name ("game" when nothing is left, a leading
// digit gets a "g" before it), with "2", "3", ... added until no name in
// `taken` equals it.
std::string PackageNameFor(std::string_view projectName, const std::set<std::string>& taken);

// The package names the projects below the root folder carry in their
// "data/system.json", each with the folder name of a project that carries
// it, leaving out the folder `except`.
std::map<std::string, std::string> PackageOwners(const std::string& root,
                                                 const std::string& except);
std::set<std::string> PackageNamesIn(const std::string& root, const std::string& except);

// Writes the game name and package name into the project's "data/system.json",
// keeping every other field and the fields' order.
engine::Status Stamp(const std::string& projectFolder, const std::string& gameName,
                     const std::string& packageName);

}  // namespace ProjectIdentity
