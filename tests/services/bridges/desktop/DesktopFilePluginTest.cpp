/*
 * Runs DesktopFilePlugin against a small asset tree in a scratch folder and checks both the files
 * it writes and the answers it sends. Copy calls finish in the background: each result goes
 * through PluginBus to a receiver component, so a test starts its copies, calls Finish() and then
 * looks at the list of answers. readFilebytes returns its result directly and needs no delivery.
 * The asset folder, the program path and the bus are shared by the whole process, so the fixture
 * sets them before each test and resets them afterwards.
 */
#include "services/bridges/desktop/DesktopFilePlugin.h"

#include <gtest/gtest.h>

#include <set>

#include "engine/Resources.h"
#include "engine/Scene.h"
#include "engine/SceneObject.h"
#include "engine/android/PluginBus.h"
#include "services/bridges/desktop/SharedLibraries.h"
#include "services/zip/ZipArchive.h"
#include "support/ZipTestSupport.h"

namespace {

using engine::android::PluginBus;
using namespace testsupport;

// Records the texts delivered to it in arrival order. It takes only the method name registered
// through setEngineCallback and returns false for others.
struct Answers : engine::Component, engine::android::PluginReceiver {
    std::vector<std::string> got;
    bool ReceiveMessage(std::string_view method, const std::string& text) override {
        if (method != "Receive") return false;
        got.push_back(text);
        return true;
    }
};

class DesktopFilePluginTest : public ::testing::Test {
  protected:
    void SetUp() override {
        PluginBus::Clear();
        dir = ScratchDir();
        assets = dir / "assets";
        WriteText(assets / "NewProject" / "data" / "system.json", "{}");
        WriteText(assets / "NewProject" / "image" / "a.png", "png");
        WriteText(assets / "tool" / "ipl", "tools");
        WriteText(assets / "UI" / "RunUI" / "package.json", "ui");
        WriteText(dir / "secret.txt", "secret");
        // This link lies inside the assets but points outside them, so copying or reading it would
        // expose secret.txt.
        fs::create_symlink(dir / "secret.txt", assets / "NewProject" / "link.txt");
        engine::Resources::SetFolder(assets);
        ::DesktopFilePlugin::SetProgramPath((dir / "vellomar").string());
        WriteText(dir / "vellomar", "ELF");
        // The object's name and the method must match the callback registered on the next line, or
        // no answer reaches the list.
        answers = engine::SceneObject::Create("_FileOperate")->AddComponent<Answers>();
        plugin.setEngineCallback("_FileOperate", "Receive");
    }
    // The path and folder are static, so values left here would leak into later tests of the same
    // process.
    void TearDown() override {
        engine::Resources::SetFolder(std::nullopt);
        ::DesktopFilePlugin::SetProgramPath({});
        PluginBus::Clear();
    }
    // Waits for the background work, then delivers its answers; delivering first could miss some.
    // The list keeps growing over a test, so a second call also returns the earlier answers unless
    // got is cleared.
    std::vector<std::string> Finish() {
        plugin.WaitIdle();
        PluginBus::Deliver();
        return answers->got;
    }
    // Members are destroyed in reverse order, so the plugin goes before the scene that holds its
    // receiver.
    engine::Scene scene;
    ::DesktopFilePlugin plugin;
    fs::path dir, assets;
    Answers* answers = nullptr;
};

TEST_F(DesktopFilePluginTest, CopiesAnAssetFolderOrFileAndAnswersInOrder) {
    plugin.copyAssetsToSD("NewProject", (dir / "proj").string());
    // The target's parent folder "sys" does not exist yet, so the copy has to create it.
    plugin.copyAssetsToSD("tool/ipl", (dir / "sys" / "tlc").string());
    plugin.copyAssetsToSD("missing", (dir / "x").string());
    plugin.copyAssetsToSD("../secret.txt", (dir / "stolen").string());
    auto got = Finish();
    ASSERT_EQ(got.size(), 4u);
    EXPECT_EQ(got[0], "success");
    EXPECT_EQ(got[1], "success");
    EXPECT_NE(got[2], "success");
    EXPECT_NE(got[3], "success");
    // link.txt is absent: the copy skips the symlink and still answers success.
    EXPECT_EQ(Listing(dir / "proj"), (std::vector<std::string>{"data/", "data/system.json={}",
                                                               "image/", "image/a.png=png"}));
    EXPECT_EQ(ReadText(dir / "sys" / "tlc"), "tools");
    EXPECT_FALSE(fs::exists(dir / "stolen"));
}

TEST_F(DesktopFilePluginTest, PackageCopyIsTheRunnableProgramAndItsAssetsLessTheEditorsOwn) {
    // The link sits at the top of the assets, outside NewProject, so its absence below is not owed
    // to that folder being left out.
    fs::create_symlink(dir / "secret.txt", assets / "linked.txt");
    const fs::path release = dir / "cachezip" / "release";
    plugin.copyPackageToSD(release.string());
    EXPECT_EQ(Finish(), std::vector<std::string>{"success"});
    auto listing = Listing(release);
    // Sorting makes the comparison independent of the order in which Listing walks the folder.
    std::sort(listing.begin(), listing.end());
    EXPECT_EQ(listing,
              (std::vector<std::string>{"assets/", "assets/UI/", "assets/UI/RunUI/",
                                        "assets/UI/RunUI/package.json=ui", "vellomar=ELF"}));
    // Without the owner's execute bit the copied program could not be started.
    EXPECT_NE(fs::status(release / "vellomar").permissions() & fs::perms::owner_exec,
              fs::perms::none);
}

TEST_F(DesktopFilePluginTest, AFailedPackageCopyLeavesNoFolder) {
    fs::create_directories(dir / "folder");
    const fs::path release = dir / "cachezip" / "release";
    const std::pair<fs::path, fs::path> cases[] = {
        {dir / "vellomar", dir / "no-assets"},  // the assets are missing
        {dir / "missing", assets},              // the program is missing
        {dir / "folder", assets},               // the program is a folder
    };
    for (const auto& [program, folder] : cases) {
        SCOPED_TRACE(program.string() + " " + folder.string());
        ::DesktopFilePlugin::SetProgramPath(program.string());
        engine::Resources::SetFolder(folder);
        // Each pass expects exactly one answer; without clearing, the second pass would see two.
        answers->got.clear();
        plugin.copyPackageToSD(release.string());
        auto got = Finish();
        ASSERT_EQ(got.size(), 1u);
        EXPECT_NE(got[0], "success");
        EXPECT_FALSE(fs::exists(release));
    }
}

TEST_F(DesktopFilePluginTest, PackageCopyCarriesTheProgramsLibrariesBeyondTheBaseSystem) {
    // A small real program of the system stands in for ours.
    const std::string program = "/bin/ls";
    std::string error;
    // The expected set comes from the same helper, because the libraries ls needs differ between
    // systems.
    auto expected = SharedLibraries::ToBundle(program, &error);
    ASSERT_TRUE(expected) << error;
    ::DesktopFilePlugin::SetProgramPath(program);
    const fs::path release = dir / "cachezip" / "release";
    plugin.copyPackageToSD(release.string());
    ASSERT_EQ(Finish(), std::vector<std::string>{"success"});
    std::set<std::string> libs, wanted;
    for (const auto& e : fs::directory_iterator(release / "lib"))
        libs.insert(e.path().filename().string());
    for (const auto& lib : *expected) wanted.insert(lib.name);
    // An empty set would let the comparison below pass without any library being copied.
    EXPECT_FALSE(wanted.empty()) << "ls needs more than glibc here";
    EXPECT_EQ(libs, wanted);
    for (const auto& name : libs) EXPECT_FALSE(SharedLibraries::IsBaseSystem(name)) << name;
    EXPECT_FALSE(libs.count("libc.so.6"));
}

TEST_F(DesktopFilePluginTest, ReadsAnAssetsBytesAtOnceButNeverOutsideTheAssets) {
    auto bytes = plugin.readFilebytes("NewProject/data/system.json");
    ASSERT_TRUE(bytes);
    EXPECT_EQ(std::string(bytes->begin(), bytes->end()), "{}");
    EXPECT_FALSE(plugin.readFilebytes("../secret.txt"));
    // The path itself has no "..", so the link's target must be checked as well as the text of the
    // path.
    EXPECT_FALSE(plugin.readFilebytes("NewProject/link.txt"));
    EXPECT_FALSE(plugin.readFilebytes("NewProject"));
    EXPECT_FALSE(plugin.readFilebytes("nothing.json"));
}

}  // namespace
