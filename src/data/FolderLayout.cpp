/*
 * Builds locations by joining fixed names to a few bases: the open project's folder, the
 * platform's folders and the web root. Nothing here touches the disk, so a returned path need not
 * exist. The project paths grow from ProjectPath through DataLibFolder and ImageLibFolder, which
 * makes OpenProject the first call for them; only OpenMap stores a finished path. Separators are
 * not uniform: the project, application data and web bases are joined with a leading "/", while
 * the shared root is expected to end with one.
 */
#include "data/FolderLayout.h"

#include "data/MapStores.h"

namespace {

// Matched as a whole, with both slashes, so a plain folder called "assets" does not count as the
// package.
const std::string kAssetMarker = "!/assets/";

}  // namespace

std::string FolderLayout::RootPath() {
    // Callers append names directly, so the platform value must carry its own closing "/":
    // "/store/" gives "/store/projectlist.json".
    return GetPlatform().rootPath;
}

std::string FolderLayout::NewProject() {
    return GetPlatform().assetBase + "/NewProject";
}

void FolderLayout::OpenProject(const std::string& folder) {
    ProjectPath = folder;
}

const std::string& FolderLayout::OpenMap(int mapId) {
    // Uses the project open at this moment, so OpenProject comes first. The result refers to the
    // shared MapPath and changes with the next OpenMap; copy it to keep it.
    MapPath = DataLibFolder() + MapListItemModel::FileNameOf(mapId);
    return MapPath;
}

std::string FolderLayout::DataLibFolder() {
    return DataLibFolderOf(ProjectPath);
}

std::string FolderLayout::DataLibFolderOf(const std::string& folder) {
    // The folder comes without a closing "/": "/p/demo" becomes "/p/demo/data/".
    return folder + "/data/";
}

std::string FolderLayout::SystemPath() {
    // This name and those below are the on-disk layout of a project; with a changed name, files in
    // existing projects are no longer found.
    return DataLibFolder() + "system.json";
}

std::string FolderLayout::MapListPath() {
    return DataLibFolder() + "mapinfos.json";
}

std::string FolderLayout::TilesPath() {
    return DataLibFolder() + "tilesets.json";
}

std::string FolderLayout::CommonEvPath() {
    return DataLibFolder() + "commonevent.json";
}

std::string FolderLayout::RolesPath() {
    return DataLibFolder() + "rolelist.json";
}

std::string FolderLayout::GoodsPath() {
    return DataLibFolder() + "items.json";
}

std::string FolderLayout::WeaponPath() {
    return DataLibFolder() + "weapons.json";
}

std::string FolderLayout::ArmorPath() {
    return DataLibFolder() + "armors.json";
}

std::string FolderLayout::CareerPath() {
    return DataLibFolder() + "careers.json";
}

std::string FolderLayout::EnemyPath() {
    return DataLibFolder() + "enemies.json";
}

std::string FolderLayout::AnimationPath() {
    return DataLibFolder() + "animations.json";
}

std::string FolderLayout::BulletPath() {
    return DataLibFolder() + "bullets.json";
}

std::string FolderLayout::StuffPath() {
    return DataLibFolder() + "stuffs.json";
}

std::string FolderLayout::DataVersionPath() {
    return DataLibFolder() + "version.json";
}

std::string FolderLayout::ImageLibFolder() {
    // Parent of the picture folders below, so a change here moves them all, the icon set and skin
    // included.
    return ProjectPath + "/image/";
}

std::string FolderLayout::CharacterLibFolder() {
    return ImageLibFolder() + "character/";
}

std::string FolderLayout::TilesetLibFolder() {
    return ImageLibFolder() + "tileset/";
}

std::string FolderLayout::ParallaxLibFolder() {
    return ImageLibFolder() + "parallax/";
}

std::string FolderLayout::TitleLibFolder() {
    return ImageLibFolder() + "title/";
}

std::string FolderLayout::OverLibFolder() {
    return ImageLibFolder() + "over/";
}

std::string FolderLayout::BulletLibFolder() {
    return ImageLibFolder() + "bullet/";
}

std::string FolderLayout::PictureLibFolder() {
    return ImageLibFolder() + "picture/";
}

std::string FolderLayout::AnimationLibFolder() {
    return ImageLibFolder() + "animation/";
}

std::string FolderLayout::ItemIconFolder() {
    return ImageLibFolder() + "system/";
}

std::string FolderLayout::ItemIconPath() {
    // Spells out the "system/" folder again, as SkinPath does; keep both in step with
    // ItemIconFolder.
    return ImageLibFolder() + "system/IconSet.png";
}

std::string FolderLayout::SkinPath() {
    return ImageLibFolder() + "system/Skin.png";
}

std::string FolderLayout::IconFolder() {
    // Sits directly under the project, outside the image folder.
    return ProjectPath + "/icon/";
}

std::string FolderLayout::AudioLibFolder() {
    return ProjectPath + "/audio/";
}

std::string FolderLayout::AudioBGMLibFolder() {
    return AudioLibFolder() + "BGM/";
}

std::string FolderLayout::AudioEnvLibFolder() {
    return AudioLibFolder() + "ENV/";
}

std::string FolderLayout::AudioEffLibFolder() {
    return AudioLibFolder() + "SE/";
}

std::string FolderLayout::SplashFolder() {
    return ProjectPath + "/splash/";
}

std::string FolderLayout::SplashPath() {
    return ProjectPath + "/splash/splash.png";
}

std::string FolderLayout::SaveLibFolder() {
    // Built from the application's data folder, not from ProjectPath, so opening another project
    // does not change where saves go.
    return GetPlatform().appDataFolder + "/save/";
}

std::string FolderLayout::SavePath() {
    return SaveLibFolder() + "save.json";
}

std::string FolderLayout::ZipCacheFolder() {
    return GetPlatform().appDataFolder + "/cachezip/";
}

std::string FolderLayout::ReleasePath() {
    // Lies inside the zip cache folder, so emptying that folder removes this one too.
    return ZipCacheFolder() + "release/";
}

std::string FolderLayout::CacheFolder() {
    return GetPlatform().appDataFolder + "/caches/";
}

std::string FolderLayout::NewPListPath() {
    return GetPlatform().appDataFolder + "/projectlist";
}

std::string FolderLayout::StatisticsPath() {
    return GetPlatform().appDataFolder + "/statis.data";
}

std::string FolderLayout::ProjectListPath() {
    // A different file from NewPListPath, which is in the application's data folder and has no
    // extension.
    return RootPath() + "projectlist.json";
}

std::string FolderLayout::sys() {
    return RootPath() + ".sys/";
}

std::string FolderLayout::New2ListPath() {
    return sys() + "plc";
}

std::string FolderLayout::ToolPath() {
    return sys() + "tlc";
}

std::string FolderLayout::PaintFolder() {
    return RootPath() + "Painting/";
}

std::string FolderLayout::PaintEventFolder() {
    // Repeats the "Painting/" part instead of calling PaintFolder, as the next method does; rename
    // all three together.
    return RootPath() + "Painting/Char/";
}

std::string FolderLayout::PaintTilesetFolder() {
    return RootPath() + "Painting/Tile/";
}

std::string FolderLayout::MateralURL() {
    // The web root is joined with "/", so RootURL is expected to end without one.
    return RootURL() + "/materal";
}

std::string FolderLayout::TalkURL() {
    return RootURL() + "/talk";
}

std::string FolderLayout::ProjectURL() {
    return RootURL() + "/project";
}

std::string FolderLayout::UpdateURL() {
    return RootURL() + "/version";
}

std::string FolderLayout::ToolURL() {
    return RootURL() + "/tool";
}

std::string FolderLayout::NoticeURL() {
    return RootURL() + "/notice";
}

std::string FolderLayout::HelpURL() {
    return RootURL() + "/help";
}

std::string FolderLayout::GetRightPath(const std::string& path, const std::string& root) {
    if (isGame) return GetPlatform().assetBase + root + path;
    return "file:///" + root + path;
}

std::string FolderLayout::GetAssetPath(const std::string& path, const std::string& root) {
    // The game branch equals the one in GetRightPath; the two differ only in the editor, where
    // this one adds no scheme.
    if (isGame) return GetPlatform().assetBase + root + path;
    return root + path;
}

std::optional<std::string> FolderLayout::AssetPathOf(const std::string& location) {
    auto at = location.find(kAssetMarker);
    if (at == std::string::npos) return std::nullopt;
    // Skips the marker itself: in "x.apk!/assets/image/a.png" it is found at 5 and is 9 long, so
    // the text from 14 on, "image/a.png", is returned. A location ending at the marker gives an
    // empty text, not none.
    return location.substr(at + kAssetMarker.size());
}
