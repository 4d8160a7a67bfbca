#pragma once
// The folder and file layout of a project, of the application's own data and of
// the shared root folder, and the web pages. Every path is built anew when read,
// so changing ProjectPath moves every project path at once.
#include <optional>
#include <string>

#include "data/ProcessState.h"

class FolderLayout : public ConfigState {
  public:
    static std::string RootPath();
    static std::string NewProject();

    // The one way a project or a map becomes the open one. Opening a project
    // leaves MapPath as it was (it names the last map opened until the next
    // OpenMap); OpenMap names the map's file in the open project's data folder
    // by its id alone, whatever a list entry says its file is, and returns it.
    static void OpenProject(const std::string& folder);
    static const std::string& OpenMap(int mapId);

    // Project paths (folders end with "/").
    static std::string DataLibFolder();
    // The data folder of the project in `folder`, open or not.
    static std::string DataLibFolderOf(const std::string& folder);
    static std::string SystemPath();
    static std::string MapListPath();
    static std::string TilesPath();
    static std::string CommonEvPath();
    static std::string RolesPath();
    static std::string GoodsPath();
    static std::string WeaponPath();
    static std::string ArmorPath();
    static std::string CareerPath();
    static std::string EnemyPath();
    static std::string AnimationPath();
    static std::string BulletPath();
    static std::string StuffPath();
    static std::string DataVersionPath();
    static std::string ImageLibFolder();
    static std::string CharacterLibFolder();
    static std::string TilesetLibFolder();
    static std::string ParallaxLibFolder();
    static std::string TitleLibFolder();
    static std::string OverLibFolder();
    static std::string BulletLibFolder();
    static std::string PictureLibFolder();
    static std::string AnimationLibFolder();
    static std::string ItemIconFolder();
    static std::string ItemIconPath();
    static std::string SkinPath();
    static std::string IconFolder();
    static std::string AudioLibFolder();
    static std::string AudioBGMLibFolder();
    static std::string AudioEnvLibFolder();
    static std::string AudioEffLibFolder();
    static std::string SplashFolder();
    static std::string SplashPath();
    // Application data paths.
    static std::string SaveLibFolder();
    static std::string SavePath();
    static std::string ZipCacheFolder();
    static std::string ReleasePath();
    static std::string CacheFolder();
    static std::string NewPListPath();
    static std::string StatisticsPath();
    // Shared-storage paths.
    static std::string ProjectListPath();
    static std::string sys();
    static std::string New2ListPath();
    static std::string ToolPath();
    static std::string PaintFolder();
    static std::string PaintEventFolder();
    static std::string PaintTilesetFolder();
    // Web pages.
    static std::string MateralURL();
    static std::string TalkURL();
    static std::string ProjectURL();
    static std::string UpdateURL();
    static std::string ToolURL();
    static std::string NoticeURL();
    static std::string HelpURL();

    // A location the resource loader can open: in a game under the package
    // assets, in the editor a "file:///" location.
    static std::string GetRightPath(const std::string& path, const std::string& root);
    // A file location: in a game under the package assets, in the editor the plain path.
    static std::string GetAssetPath(const std::string& path, const std::string& root);

    // The text after the marker "!/assets/" of a location inside the package,
    // or none when the location is a plain file path.
    static std::optional<std::string> AssetPathOf(const std::string& location);
};
