#pragma once
// The desktop package: what the package plug-in edits, compresses and signs in
// place of an Android package. Unpacked, it is a folder holding the program,
// "assets/", icons, a .desktop entry and the package manifest
// ("manifest.json"); packed, it is a zip of that folder, and signed, the zip
// also holds "META-INF/SHA256SUMS" (one "<sha-256 hex>  <entry name>" line per
// entry, sorted by name) and "META-INF/SHA256SUMS.sig", a detached signature of
// that list made with an Ed25519 or RSA private key (PEM).
//
// The manifest is one element, as an Android manifest is a tree of them:
//   {"tag": "manifest", "attributes": {"package": "...", "versionCode": "1",
//    "versionName": "1.0", "label": "App name", "desktopEntry": "app.desktop"},
//    "children": [{"tag": "uses-permission",
//                  "attributes": {"name": "android.permission.INTERNET"}}, ...]}
// so the package plug-in's text commands keep their meaning:
//   "-tag -r <tag> <name>"              removes the child elements of that tag and name;
//   "-attr -r <tag> <name> <attr>"      removes an attribute of the element;
//   "-attr -m <tag> <name> <attr> <value>" sets it (value: the rest of the text).
// An element is named by its "name" attribute; the root is also named by its tag.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/Status.h"

namespace DesktopPackage {

inline constexpr const char* kManifestName = "manifest.json";
inline constexpr const char* kSumsName = "META-INF/SHA256SUMS";
inline constexpr const char* kSignatureName = "META-INF/SHA256SUMS.sig";

// Applies one command to the manifest element; the manifest is unchanged on failure.
engine::Status ApplyCommand(nlohmann::json& manifest, const std::string& command);

// Reads the manifest at input, applies every command in order and writes the
// result to output (which may be the input). Nothing is written when any
// command or the input fails.
engine::Status ModifyManifest(const std::vector<std::string>& commands, const std::string& input,
                              const std::string& output);

// Replaces the app name `older` by `name` in the manifest's "label" and in the
// "Name=" line of the .desktop entry the manifest names (a bare name beside the
// manifest). The label must be `older`; a name with control characters is refused.
engine::Status ModifyAppName(const std::string& older, const std::string& name,
                             const std::string& input, const std::string& output);

// Zips the folder's files and folders (symlinks left out) into the archive,
// written under a temporary name and renamed once complete.
engine::Status CompressFolder(const std::string& folder, const std::string& zipPath);

// Writes a signed copy of the package: the digest list and its signature are
// added (replacing earlier ones). The private key must match the public key or
// certificate in pemPath. Written under a temporary name and renamed.
engine::Status Sign(const std::string& pemPath, const std::string& keyPath,
                    const std::string& packagePath, const std::string& outPath);

// Checks a signed package against the public key or certificate: the
// signature of the digest list, and that the list names every other entry
// exactly once with its digest.
engine::Status Verify(const std::string& pemPath, const std::string& packagePath);

}  // namespace DesktopPackage
