/*
 * Reads a product's label and package name from the JSON manifest beside its assets folder, and
 * names the engine's data folder after the package. AppLabel and PackageName each check what
 * ManifestAttribute finds, and Apply builds on PackageName. Nothing is cached, so each call reads
 * the file again, and an absent or refused value comes back as nullopt.
 */
#include "app/GameDataFolder.h"

#include <nlohmann/json.hpp>

#include "engine/AtomicFile.h"
#include "engine/Paths.h"
#include "projects/publishing/ReleaseNames.h"
#include "services/bridges/desktop/DesktopPackage.h"

namespace GameDataFolder {

namespace {

// A text attribute of the product's manifest beside the assets folder.
std::optional<std::string> ManifestAttribute(const std::filesystem::path& assetsFolder,
                                             const char* key) {
    // A trailing slash leaves an empty file name, so "game/assets/" is first cut to "game/assets";
    // its parent "game" then holds the manifest.
    std::filesystem::path folder = assetsFolder.lexically_normal();
    if (!folder.has_filename()) folder = folder.parent_path();  // "game/assets/"
    const std::filesystem::path manifest = folder.parent_path() / DesktopPackage::kManifestName;
    auto text = engine::AtomicFile::Read(manifest.string());
    if (!text) return std::nullopt;
    // With exceptions off, broken JSON gives a discarded value, which fails the is_object test.
    const auto tree = nlohmann::json::parse(*text, nullptr, false);
    if (!tree.is_object() || !tree.contains("attributes") || !tree["attributes"].is_object())
        return std::nullopt;
    const auto& attrs = tree["attributes"];
    if (!attrs.contains(key) || !attrs[key].is_string()) return std::nullopt;
    return attrs[key].get<std::string>();
}

}  // namespace

std::optional<std::string> AppLabel(const std::filesystem::path& assetsFolder) {
    auto label = ManifestAttribute(assetsFolder, "label");
    if (!label || label->empty()) return std::nullopt;
    // Refuses control characters. The cast matters where char is signed: UTF-8 bytes from 0x80 up
    // would be negative and count as below 0x20.
    for (char c : *label)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return std::nullopt;
    return label;
}

std::optional<std::string> PackageName(const std::filesystem::path& assetsFolder) {
    auto attribute = ManifestAttribute(assetsFolder, "package");
    if (!attribute) return std::nullopt;
    std::string name = std::move(*attribute);
    // The name becomes a folder name: only the checked form is used.
    if (!ReleaseNames::IsValidPackName(name)) return std::nullopt;
    return name;
}

std::optional<std::string> Apply(const std::filesystem::path& assetsFolder) {
    auto name = PackageName(assetsFolder);
    if (!name || !engine::Paths::SetDataFolderName(*name)) return std::nullopt;
    return name;
}

}  // namespace GameDataFolder
