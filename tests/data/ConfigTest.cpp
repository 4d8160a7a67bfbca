/*
 * Pins down how project, map, application and resource paths are put together from the settings in
 * Config. Those settings are shared by the whole process, so the fixture resets them around each
 * test, and a test sets only the platform folders, project path or mode flags it needs before
 * asking for a path. The tables are walked in order, which matters where one step builds on the
 * state left by the step before.
 */
#include "data/Config.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <optional>

namespace {

class ConfigTest : public ::testing::Test {
  protected:
    // Resetting before as well as after lets a test start from the defaults even if another suite
    // in the same process left a project open.
    void SetUp() override { Config::Reset(); }
    void TearDown() override { Config::Reset(); }
};

TEST_F(ConfigTest, ProjectPathsFollowTheOpenProject) {
    struct Case {
        // A function pointer instead of a stored result, so the same row can be asked before and
        // after the project is set. The path has to be worked out at each call.
        std::string (*path)();
        const char* emptyProject;
        const char* withProject;
    } cases[] = {
        {Config::SystemPath, "/data/system.json", "/p/data/system.json"},
        {Config::MapListPath, "/data/mapinfos.json", "/p/data/mapinfos.json"},
        {Config::StuffPath, "/data/stuffs.json", "/p/data/stuffs.json"},
        {Config::DataVersionPath, "/data/version.json", "/p/data/version.json"},
        {Config::SplashPath, "/splash/splash.png", "/p/splash/splash.png"},
        {Config::ItemIconPath, "/image/system/IconSet.png", "/p/image/system/IconSet.png"},
        {Config::AudioEffLibFolder, "/audio/SE/", "/p/audio/SE/"},
        {Config::CharacterLibFolder, "/image/character/", "/p/image/character/"},
    };
    // With an empty project path the leading slash remains, as in /data/system.json.
    for (const auto& c : cases) EXPECT_EQ(c.path(), c.emptyProject);
    Config::ProjectPath = "/p";
    for (const auto& c : cases) EXPECT_EQ(c.path(), c.withProject);
}

TEST_F(ConfigTest, OpeningAProjectOrAMapSetsItsOwnPathAndNothingElse) {
    struct Step {
        const char* what;
        std::function<void()> open;
        const char* project;
        const char* map;
    } steps[] = {
        {"a project", [] { Config::OpenProject("/root/A"); }, "/root/A", ""},
        {"a map of it", [] { Config::OpenMap(7); }, "/root/A", "/root/A/data/map7.json"},
        // The map stays named until the next map is opened, even in another project.
        {"another project", [] { Config::OpenProject("/root/B"); }, "/root/B",
         "/root/A/data/map7.json"},
        {"a map there", [] { Config::OpenMap(0); }, "/root/B", "/root/B/data/map0.json"},
        {"map 999", [] { Config::OpenMap(999); }, "/root/B", "/root/B/data/map999.json"},
        // A published game reads its data with the project path empty.
        {"the packed game", [] { Config::OpenProject(""); }, "", "/root/B/data/map999.json"},
        {"its map", [] { Config::OpenMap(3); }, "", "/data/map3.json"},
    };
    // Values the steps must not disturb. isLand is turned on so that an opening which quietly
    // reset the flags would show in the loop.
    Config::isGame = false;
    Config::isLand = true;
    // The first three values are the application data folder, the asset folder and the root
    // folder.
    Config::SetPlatform({"/app", "/pkg!/assets", "/root", "Vellomar", "1.0"});
    // There is no reset between the steps, so each row states what is left after all earlier ones.
    // Moving a row changes the expected values.
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        step.open();
        EXPECT_EQ(Config::ProjectPath, step.project);
        EXPECT_EQ(Config::MapPath, step.map);
        EXPECT_FALSE(Config::isGame);
        EXPECT_TRUE(Config::isLand);
        EXPECT_FALSE(Config::isDebug);
        EXPECT_EQ(Config::RootPath(), "/root");
        EXPECT_EQ(Config::SavePath(), "/app/save/save.json");
    }
    // The path is also the return value. The project path is still empty from the last steps, so
    // nothing stands before /data.
    EXPECT_EQ(Config::OpenMap(12), "/data/map12.json") << "the opened map's file";
}

TEST_F(ConfigTest, ApplicationAndRootPaths) {
    // The root folder brings its own trailing slash and the application folder does not, yet
    // /root/projectlist.json and /app/statis.data both have a single slash at the join.
    Config::SetPlatform({"/app", "/pkg!/assets", "/root/", "Vellomar", "1.0"});
    EXPECT_EQ(Config::SavePath(), "/app/save/save.json");
    EXPECT_EQ(Config::StatisticsPath(), "/app/statis.data");
    EXPECT_EQ(Config::New2ListPath(), "/root/.sys/plc");
    EXPECT_EQ(Config::ProjectListPath(), "/root/projectlist.json");
    EXPECT_EQ(Config::NewProject(), "/pkg!/assets/NewProject");
    EXPECT_EQ(Config::UpdateURL(), Config::RootURL() + "/version");
}

TEST_F(ConfigTest, FreshInstallationPreferences) {
    // Read before any setter has run, so these are the defaults that a reset leaves.
    EXPECT_EQ(Config::Notice(), "0.0.0");
    EXPECT_EQ(Config::Backup(), 1);
    Config::SetBackup(0);
    Config::SetNotice("1.2.0");
    EXPECT_EQ(Config::Backup(), 0);
    EXPECT_EQ(Config::Notice(), "1.2.0");
}

TEST_F(ConfigTest, CameraScaleLevelIsANewArrayEachRead) {
    auto a = Config::CameraScaleLevel();
    // A write to the returned array must not reach the next read; with a shared array the first
    // entry would come back as 99, not 4.
    a[0] = 99;
    EXPECT_EQ(Config::CameraScaleLevel(), (std::array<int, 3>{4, 9, 14}));
    // The levels depend on this flag at the time of the read, so switching it gives the other set
    // at once.
    Config::isLand = true;
    EXPECT_EQ(Config::CameraScaleLevel(), (std::array<int, 3>{2, 5, 9}));
}

TEST_F(ConfigTest, ResourceLocationsInEditorAndGame) {
    Config::SetPlatform({"/app", "/pkg!/assets", "/root/", "Vellomar", "1.0"});
    Config::isGame = false;
    EXPECT_EQ(Config::GetRightPath("a.wav", "/p/audio/SE/"), "file:////p/audio/SE/a.wav");
    EXPECT_EQ(Config::GetAssetPath("a.mp3", "/p/audio/BGM/"), "/p/audio/BGM/a.mp3");
    // In a game the asset folder goes in front: /pkg!/assets + /audio/BGM/ + a.mp3. AssetPathOf
    // takes that front off again, together with the slash after it, and has no value for a path
    // outside the asset folder.
    Config::isGame = true;
    auto location = Config::GetAssetPath("a.mp3", "/audio/BGM/");
    EXPECT_EQ(location, "/pkg!/assets/audio/BGM/a.mp3");
    EXPECT_EQ(Config::AssetPathOf(location), "audio/BGM/a.mp3");
    EXPECT_FALSE(Config::AssetPathOf("/p/audio/BGM/a.mp3").has_value());
}

TEST_F(ConfigTest, DesktopDataFolderTakesOnlyAnAbsoluteXdgFolder) {
    // The pointer leads into the environment, which setenv may change, so the old value is copied
    // before the loop. Unset is kept apart from empty, so that each can be restored as it was.
    const char* old = std::getenv("XDG_DATA_HOME");
    std::optional<std::string> saved = old ? std::optional<std::string>(old) : std::nullopt;
    const char* home = std::getenv("HOME");
    const std::string fallback = std::string(home ? home : "") + "/.local/share/vellomar";
    struct Case {
        const char* xdg;
        std::string folder;
    } cases[] = {
        {"/x/data", "/x/data/vellomar"},
        {"relative/data", fallback},
        {"", fallback},
    };
    for (const auto& c : cases) {
        ::setenv("XDG_DATA_HOME", c.xdg, 1);
        EXPECT_EQ(Config::DesktopPlatform().appDataFolder, c.folder) << c.xdg;
    }
    // Reached even after a failed case, because EXPECT_EQ does not leave the test. With ASSERT_EQ
    // the changed variable would stay behind for later tests in this process.
    if (saved) {
        ::setenv("XDG_DATA_HOME", saved->c_str(), 1);
    } else {
        ::unsetenv("XDG_DATA_HOME");
    }
}

}  // namespace
