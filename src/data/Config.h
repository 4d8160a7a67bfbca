#pragma once
// The constants, limits and constant tables, the folder and file layout of a
// project and of the application's own data, and the process-wide state that
// decides where files are read from. Every path is built anew when read, so
// changing ProjectPath moves every project path at once.
#include <array>
#include <optional>
#include <string>
#include <vector>

struct Vec2 {
    float x = 0, y = 0;
};
struct Vec3 {
    float x = 0, y = 0, z = 0;
};
struct Color {
    float r = 0, g = 0, b = 0, a = 0;
};

// The stored preference store that the platform supplies; until one is set, an
// in-memory store answers (a fresh installation).
class PreferenceStore {
  public:
    virtual ~PreferenceStore() = default;
    virtual bool HasKey(const std::string& key) const = 0;
    virtual std::string GetString(const std::string& key, const std::string& fallback) const = 0;
    virtual int GetInt(const std::string& key, int fallback) const = 0;
    virtual void SetString(const std::string& key, const std::string& value) = 0;
    virtual void SetInt(const std::string& key, int value) = 0;
};

class Config {
  public:
    // Process-wide state.
    static inline bool isGame = true;
    static inline bool isDebug = false;
    static inline bool isLand = false;
    static inline std::string ProjectPath;
    static inline std::string MapPath;
    static inline Color Camerabg;

    // What the platform tells: the application's private data folder (no
    // trailing "/"), the package-asset base (every location built from it holds
    // "!/assets/"), the root folder on shared storage, the product name and version.
    struct Platform {
        std::string appDataFolder;
        std::string assetBase;
        std::string rootPath;
        std::string productName = "Vellomar";
        std::string version = "0.1.0";
    };
    static void SetPlatform(Platform platform);
    static const Platform& GetPlatform();
    // The desktop defaults: $XDG_DATA_HOME/vellomar, $VELLOMAR_ROOT or $HOME/Vellomar/.
    static Platform DesktopPlatform();

    // Settings whose values live in the settings file; these are the defaults.
    // Never logged.
    struct Settings {
        std::string RootURL = "https://vellomar.invalid";
        std::string hard = "Vm7kQ2pX9z";
        std::array<unsigned char, 4> head = {0x50, 0x4B, 0x56, 0x4D};
    };
    static void SetSettings(Settings settings);
    static const Settings& GetSettings();

    static void SetPreferences(PreferenceStore* store);  // observed, not owned
    static PreferenceStore& Preferences();

    // Puts the process-wide state, platform, settings and preferences back as
    // at start; tests call it between cases.
    static void Reset();

    // Fixed texts.
    static inline const std::string RootPathDefault = "/mnt/sdcard/Vellomar/";
    static std::string RootPath();
    static inline const std::string DataVersion = "1.5";
    static std::string NewProject();
    static inline const std::string insidePL = "tool/ipl";
    static inline const std::string IconRelatePath = "/icon/icon.png";
    static std::string RootURL();
    static std::string hard();
    static std::array<unsigned char, 4> head();

    // Limits.
    static constexpr int MinJVar = 0;
    static constexpr int MinInputVar = 1;
    static constexpr int MaxInputVar = 9999;
    static constexpr int MinInputTimer = 1;
    static constexpr int MaxInputTimer = 9999;
    static constexpr int MaxJudgeVar = 9999999;
    static constexpr int MinJudgeVar = -9999999;
    static constexpr int MaxGoldVar = 99999;
    static constexpr int MapMinWidth = 10;
    static constexpr int MapMinHeight = 10;
    static constexpr int MapMaxWidth = 96;
    static constexpr int MapMaxHeight = 96;
    static constexpr int NoMax = 199;
    static constexpr int ValueMax = 499;
    static constexpr int MaxMapCount = 1000;
    static constexpr int MapMaxID = 10000;
    static constexpr int ComEvStartID = 100000;
    static constexpr int CloneMax = 100;
    static constexpr int EventLayer = 3;
    static constexpr int TilePixelWidth = 32;
    static constexpr int TileViewWidth = 90;
    static constexpr int TileSceneWidth = 1;
    static constexpr int ImgMaxWidth = 1000;
    static constexpr int ImgMaxHeight = 1000;

    // Constant tables.
    static inline const std::array<float, 5> MoveFrequency = {4.f, 3.f, 1.5f, 0.8f, 0.2f};
    static inline const std::array<int, 5> MoveSpeed = {1, 2, 3, 4, 5};
    static inline const std::array<std::string, 3> url = {
        "ui://0z0cjbc5pykj35", "ui://0z0cjbc5pykj34", "ui://0z0cjbc5pykj37"};
    static constexpr int DefaultCameraSize = 9;
    static constexpr Vec3 EventPosOffset = {0.5f, -0.5f, -0.9f};
    static constexpr Vec2 CharPivot = {0.5f, 0.2f};
    static constexpr Vec3 PreviewPos = {1000.f, 1000.f, -10.f};
    static inline const std::array<int, 3> MapLayerDepth = {0, -1, -2};
    static constexpr float YZscale = 0.1f;
    static constexpr int TopZ = -11;
    static constexpr int EvDepthEdit = -18;
    static inline const std::array<Vec2, 9> pivot = {Vec2{0, 0},    Vec2{0.5f, 0},    Vec2{1, 0},
                                                     Vec2{0, 0.5f}, Vec2{0.5f, 0.5f}, Vec2{1, 0.5f},
                                                     Vec2{0, 1},    Vec2{0.5f, 1},    Vec2{1, 1}};
    static const std::array<Color, 8> colorlist;
    static const std::array<Color, 13> brushColor;
    static const std::array<Color, 5> attrColor;
    static inline const std::array<std::string, 2> imageExt = {".png", ".jpg"};
    static inline const std::array<std::string, 3> audioExt = {".mp3", ".wav", ".ogg"};

    // Project paths (folders end with "/").
    static std::string DataLibFolder();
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
    static std::string ReleaseZipPath();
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

    static std::string AppName();
    static std::string Version();
    static std::string Notice();
    static void SetNotice(const std::string& value);
    static int Backup();
    static void SetBackup(int value);
    // A new array each time: (2, 5, 9) in landscape, (4, 9, 14) otherwise.
    static std::array<int, 3> CameraScaleLevel();

    // A location the resource loader can open: in a game under the package
    // assets, in the editor a "file:///" location.
    static std::string GetRightPath(const std::string& path, const std::string& root);
    // A file location: in a game under the package assets, in the editor the plain path.
    static std::string GetAssetPath(const std::string& path, const std::string& root);

    // The text after the marker "!/assets/" of a location inside the package,
    // or none when the location is a plain file path.
    static std::optional<std::string> AssetPathOf(const std::string& location);
};
