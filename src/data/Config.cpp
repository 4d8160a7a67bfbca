/*
 * Turns a small shared state into the file locations, service addresses and display tables the
 * program works with. That state is a platform record, a settings record, a preference store, the
 * mode flags and the project and map paths. Locations are assembled on each call, so a new
 * ProjectPath or platform shows in the next call while a string already handed out stays as it
 * was. The platform fills itself in on first use unless SetPlatform ran before. Nothing here takes
 * a lock, so setters must not run while another thread reads.
 */
#include "data/Config.h"

#include <cstdlib>
#include <map>
#include <optional>

namespace {

// Being constexpr, these hold their values before the arrays below are initialised.
constexpr Color kRed{1, 0, 0, 1}, kGreen{0, 1, 0, 1}, kBlue{0, 0, 1, 1},
    kYellow{1, 235.f / 255.f, 4.f / 255.f, 1}, kCyan{0, 1, 1, 1}, kMagenta{1, 0, 1, 1},
    kGrey{0.5f, 0.5f, 0.5f, 1}, kBlack{0, 0, 0, 1}, kWhite{1, 1, 1, 1};

// The fallback store, whose values last only as long as the process. Strings and integers sit in
// separate maps, so one key can hold both, and asking for the type that was not stored returns the
// fallback.
class MemoryPreferences : public PreferenceStore {
  public:
    bool HasKey(const std::string& key) const override {
        // True for either type, so it does not tell which of the two getters will find the key.
        return strings_.count(key) || ints_.count(key);
    }
    std::string GetString(const std::string& key, const std::string& fallback) const override {
        auto it = strings_.find(key);
        return it == strings_.end() ? fallback : it->second;
    }
    int GetInt(const std::string& key, int fallback) const override {
        auto it = ints_.find(key);
        return it == ints_.end() ? fallback : it->second;
    }
    void SetString(const std::string& key, const std::string& value) override {
        strings_[key] = value;
    }
    void SetInt(const std::string& key, int value) override { ints_[key] = value; }
    // Not part of the PreferenceStore interface: Reset reaches it through MemoryStore, which
    // returns the concrete class.
    void Clear() {
        strings_.clear();
        ints_.clear();
    }

  private:
    std::map<std::string, std::string> strings_;
    std::map<std::string, int> ints_;
};

// Built on the first call, so code that runs during static initialisation can already use it.
MemoryPreferences& MemoryStore() {
    static MemoryPreferences store;
    return store;
}

// Borrowed, not owned: the caller keeps the store alive until it is replaced or Reset runs. Null
// selects the memory store.
PreferenceStore* g_preferences = nullptr;

// No value means that no platform was chosen yet. A record with empty fields counts as chosen and
// is used as it stands.
std::optional<Config::Platform>& PlatformSlot() {
    static std::optional<Config::Platform> platform;
    return platform;
}

Config::Settings& SettingsSlot() {
    static Config::Settings settings;
    return settings;
}

// The asset base ends in "!/assets" without the last slash, so the marker is complete only once a
// path starting with "/" has been added.
const std::string kAssetMarker = "!/assets/";

}  // namespace

const std::array<Color, 8> Config::colorlist = {
    Color{1, 0.5f, 0, 1}, kYellow, kGreen, kCyan, kBlue, kMagenta, kRed, kBlack};
const std::array<Color, 13> Config::brushColor = {kRed,
                                                  Color{0.945f, 0.376f, 0.121f, 1},
                                                  Color{1, 0.752f, 0, 1},
                                                  Color{0.439f, 0.803f, 0.384f, 1},
                                                  Color{0.078f, 0.764f, 0.603f, 1},
                                                  Color{0.102f, 0.827f, 0.937f, 1},
                                                  Color{0.105f, 0.627f, 0.937f, 1},
                                                  Color{0.262f, 0.372f, 0.764f, 1},
                                                  Color{0.361f, 0.255f, 0.627f, 1},
                                                  Color{0.753f, 0.31f, 0.725f, 1},
                                                  kGrey,
                                                  kBlack,
                                                  kWhite};
const std::array<Color, 5> Config::attrColor = {kRed, kGreen, kYellow, kBlue, kCyan};

// Reads the environment anew on each call and leaves productName and version at their defaults.
// With HOME=/home/u and the other variables unset, the data folder is
// /home/u/.local/share/vellomar and the root is /home/u/Vellomar/. The first has no closing slash
// and the second has one; the functions below rely on both forms.
Config::Platform Config::DesktopPlatform() {
    Platform p;
    const char* xdg = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    // getenv returns null for an unset variable, and a std::string must not be built from null.
    std::string homeDir = home ? home : "";
    // An XDG folder must be absolute; a relative one is ignored, as the engine does.
    if (xdg && *xdg == '/') {
        p.appDataFolder = std::string(xdg) + "/vellomar";
    } else {
        p.appDataFolder = homeDir + "/.local/share/vellomar";
    }
    const char* root = std::getenv("VELLOMAR_ROOT");
    // A variable that is set but empty counts as unset.
    if (root && *root) {
        p.rootPath = root;
    } else {
        p.rootPath = homeDir + "/Vellomar/";
    }
    // Callers append names directly to the root, so /srv/v has to become /srv/v/ here. The test
    // for empty comes first because back() on an empty string is undefined.
    if (p.rootPath.empty() || p.rootPath.back() != '/') p.rootPath += '/';
    // The desktop "installed package" is the program's install tree; the marker
    // keeps asset locations recognisable as on Android.
    p.assetBase = "/vellomar.pkg!/assets";
    return p;
}

void Config::SetPlatform(Platform platform) {
    PlatformSlot() = std::move(platform);
}

// The reference points into the slot: it shows what a later SetPlatform stores, but it must not be
// used after Reset, which destroys the record.
const Config::Platform& Config::GetPlatform() {
    auto& slot = PlatformSlot();
    // Runs once, so later changes to the environment go unnoticed until Reset empties the slot.
    if (!slot) slot = DesktopPlatform();
    return *slot;
}

void Config::SetSettings(Settings settings) {
    SettingsSlot() = std::move(settings);
}
const Config::Settings& Config::GetSettings() {
    return SettingsSlot();
}

void Config::SetPreferences(PreferenceStore* store) {
    g_preferences = store;
}
// Asks for the current store on each call. Values written before SetPreferences stay in the memory
// store and are not carried over to the new one.
PreferenceStore& Config::Preferences() {
    return g_preferences ? *g_preferences : static_cast<PreferenceStore&>(MemoryStore());
}

// Brings the process state back to its starting values. The platform is emptied rather than
// filled, so the next GetPlatform reads the environment again. A store set from outside is only
// unhooked and keeps its contents; the memory store is wiped.
void Config::Reset() {
    isGame = true;
    isDebug = false;
    isLand = false;
    ProjectPath.clear();
    MapPath.clear();
    Camerabg = {};
    PlatformSlot().reset();
    SettingsSlot() = Settings{};
    g_preferences = nullptr;
    MemoryStore().Clear();
}

std::string Config::RootPath() {
    return GetPlatform().rootPath;
}
// Lies in the package whatever isGame says, unlike the results of GetRightPath and GetAssetPath.
std::string Config::NewProject() {
    return GetPlatform().assetBase + "/NewProject";
}
std::string Config::RootURL() {
    return GetSettings().RootURL;
}
std::string Config::hard() {
    return GetSettings().hard;
}
std::array<unsigned char, 4> Config::head() {
    return GetSettings().head;
}

// ProjectPath has to come without a closing slash, since the slash is added here. Folder functions
// end in a slash and file functions append a bare name: with ProjectPath "/p/demo", SystemPath
// gives "/p/demo/data/system.json".
std::string Config::DataLibFolder() {
    return ProjectPath + "/data/";
}
std::string Config::SystemPath() {
    return DataLibFolder() + "system.json";
}
std::string Config::MapListPath() {
    return DataLibFolder() + "mapinfos.json";
}
std::string Config::TilesPath() {
    return DataLibFolder() + "tilesets.json";
}
std::string Config::CommonEvPath() {
    return DataLibFolder() + "commonevent.json";
}
std::string Config::RolesPath() {
    return DataLibFolder() + "rolelist.json";
}
std::string Config::GoodsPath() {
    return DataLibFolder() + "items.json";
}
std::string Config::WeaponPath() {
    return DataLibFolder() + "weapons.json";
}
std::string Config::ArmorPath() {
    return DataLibFolder() + "armors.json";
}
std::string Config::CareerPath() {
    return DataLibFolder() + "careers.json";
}
std::string Config::EnemyPath() {
    return DataLibFolder() + "enemies.json";
}
std::string Config::AnimationPath() {
    return DataLibFolder() + "animations.json";
}
std::string Config::BulletPath() {
    return DataLibFolder() + "bullets.json";
}
std::string Config::StuffPath() {
    return DataLibFolder() + "stuffs.json";
}
std::string Config::DataVersionPath() {
    return DataLibFolder() + "version.json";
}
std::string Config::ImageLibFolder() {
    return ProjectPath + "/image/";
}
std::string Config::CharacterLibFolder() {
    return ImageLibFolder() + "character/";
}
std::string Config::TilesetLibFolder() {
    return ImageLibFolder() + "tileset/";
}
std::string Config::ParallaxLibFolder() {
    return ImageLibFolder() + "parallax/";
}
std::string Config::TitleLibFolder() {
    return ImageLibFolder() + "title/";
}
std::string Config::OverLibFolder() {
    return ImageLibFolder() + "over/";
}
std::string Config::BulletLibFolder() {
    return ImageLibFolder() + "bullet/";
}
std::string Config::PictureLibFolder() {
    return ImageLibFolder() + "picture/";
}
std::string Config::AnimationLibFolder() {
    return ImageLibFolder() + "animation/";
}
std::string Config::ItemIconFolder() {
    return ImageLibFolder() + "system/";
}
std::string Config::ItemIconPath() {
    return ImageLibFolder() + "system/IconSet.png";
}
std::string Config::SkinPath() {
    return ImageLibFolder() + "system/Skin.png";
}
std::string Config::IconFolder() {
    return ProjectPath + "/icon/";
}
std::string Config::AudioLibFolder() {
    return ProjectPath + "/audio/";
}
std::string Config::AudioBGMLibFolder() {
    return AudioLibFolder() + "BGM/";
}
std::string Config::AudioEnvLibFolder() {
    return AudioLibFolder() + "ENV/";
}
std::string Config::AudioEffLibFolder() {
    return AudioLibFolder() + "SE/";
}
std::string Config::SplashFolder() {
    return ProjectPath + "/splash/";
}
std::string Config::SplashPath() {
    return ProjectPath + "/splash/splash.png";
}

// Built from the platform's data folder and not from ProjectPath, so opening another project does
// not change where saves go.
std::string Config::SaveLibFolder() {
    return GetPlatform().appDataFolder + "/save/";
}
std::string Config::SavePath() {
    return SaveLibFolder() + "save.json";
}
std::string Config::ZipCacheFolder() {
    return GetPlatform().appDataFolder + "/cachezip/";
}
// The release folder and release.zip lie side by side in the zip cache, so emptying that folder
// removes both.
std::string Config::ReleasePath() {
    return ZipCacheFolder() + "release/";
}
std::string Config::ReleaseZipPath() {
    return ZipCacheFolder() + "release.zip";
}
std::string Config::CacheFolder() {
    return GetPlatform().appDataFolder + "/caches/";
}
std::string Config::NewPListPath() {
    return GetPlatform().appDataFolder + "/projectlist";
}
std::string Config::StatisticsPath() {
    return GetPlatform().appDataFolder + "/statis.data";
}

// No slash is added after the root. DesktopPlatform ensures one; a platform handed to SetPlatform
// must bring its own.
std::string Config::ProjectListPath() {
    return RootPath() + "projectlist.json";
}
std::string Config::sys() {
    return RootPath() + ".sys/";
}
std::string Config::New2ListPath() {
    return sys() + "plc";
}
std::string Config::ToolPath() {
    return sys() + "tlc";
}
std::string Config::PaintFolder() {
    return RootPath() + "Painting/";
}
std::string Config::PaintEventFolder() {
    return RootPath() + "Painting/Char/";
}
std::string Config::PaintTilesetFolder() {
    return RootPath() + "Painting/Tile/";
}

// Each address adds its own leading slash, so the RootURL in the settings should not end in one. A
// new SetSettings takes effect at the next call.
std::string Config::MateralURL() {
    return RootURL() + "/materal";
}
std::string Config::TalkURL() {
    return RootURL() + "/talk";
}
std::string Config::ProjectURL() {
    return RootURL() + "/project";
}
std::string Config::UpdateURL() {
    return RootURL() + "/version";
}
std::string Config::ToolURL() {
    return RootURL() + "/tool";
}
std::string Config::NoticeURL() {
    return RootURL() + "/notice";
}
std::string Config::HelpURL() {
    return RootURL() + "/help";
}

std::string Config::AppName() {
    return GetPlatform().productName;
}
std::string Config::Version() {
    return GetPlatform().version;
}

// Reads as "0.0.0" until a value has been stored.
std::string Config::Notice() {
    return Preferences().GetString("notice", "0.0.0");
}
void Config::SetNotice(const std::string& value) {
    Preferences().SetString("notice", value);
}
// The default of 1 applies only while the key is missing; a stored 0 is returned as 0.
int Config::Backup() {
    return Preferences().GetInt("Backup", 1);
}
void Config::SetBackup(int value) {
    Preferences().SetInt("Backup", value);
}

std::array<int, 3> Config::CameraScaleLevel() {
    if (isLand) return {2, 5, 9};
    return {4, 9, 14};
}

// Joins the parts without adding separators, so root must bring its own slashes. In game mode the
// result is a package location, otherwise a file URL.
std::string Config::GetRightPath(const std::string& path, const std::string& root) {
    if (isGame) return GetPlatform().assetBase + root + path;
    return "file:///" + root + path;
}

// Same package location as GetRightPath in game mode, but a plain disk path without a scheme
// otherwise, fit for file functions. In game mode on the desktop, root "/image/" and path "a.png"
// give "/vellomar.pkg!/assets/image/a.png".
std::string Config::GetAssetPath(const std::string& path, const std::string& root) {
    if (isGame) return GetPlatform().assetBase + root + path;
    return root + path;
}

// Undoes the package form: "/vellomar.pkg!/assets/image/a.png" gives "image/a.png", without a
// leading slash. A location without the marker gives none, while one that ends right at the marker
// gives an empty string, so callers must tell the two apart.
std::optional<std::string> Config::AssetPathOf(const std::string& location) {
    auto at = location.find(kAssetMarker);
    if (at == std::string::npos) return std::nullopt;
    return location.substr(at + kAssetMarker.size());
}
