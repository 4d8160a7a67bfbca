// The type-2 product's project side on a copy of the template project: which
// files the game is found to use, what lands below "assets/", and the packed
// data the game reads back.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>

#include "data/DataTestSupport.h"
#include "data/JsonWriter.h"
#include "data/MapStores.h"
#include "projects/publishing/ReleaseUtil.h"
#include "services/zip/PackedData.h"
#include "support/ExpectedWarnings.h"

namespace fs = std::filesystem;

namespace {

const fs::path kTemplate = fs::path(VELLOMAR_SHIPPED_ASSETS_DIR) / "NewProject";

// Every test gets its own copy of the shipped template as the open project, so a test may spoil or
// add files there. The product goes below root_, well apart from the project it is made from.
class ReleaseUtilTest : public DataFixture {
  protected:
    void SetUp() override {
        DataFixture::SetUp();
        // The folder has to go first: fs::copy without an overwrite option reports an error on a
        // file that already exists, and leftovers would show up in the lists and the packed data.
        // One test calls SetUp again for each of its cases and relies on this too.
        fs::remove_all(Config::ProjectPath);
        fs::copy(kTemplate, Config::ProjectPath, fs::copy_options::recursive);
        // Loading comes after the copy, so that the records in SingleData are those of the fresh
        // project.
        SingleData::Load();
        // Ends in a slash because the tests append names directly, as in dest_ + "data.byte".
        dest_ = (root_ / "out" / "assets").string() + "/";
    }
    static bool Has(const ReleaseUtil::List& list, const std::string& entry) {
        return std::find(list.begin(), list.end(), entry) != list.end();
    }
    static Poly<CommandItemModel> Sound(int loop, int optiontype, const std::string& path) {
        AudioModel audio;
        audio.loop = loop;
        audio.optiontype = optiontype;
        audio.path = path;
        return audio;
    }
    std::string dest_;
};

// The folder follows from loop alone: 0 gives BGM, 1 gives ENV, 2 gives SE, and 7 gives no entry.
// The optiontype values vary from row to row to show that they have no say. A path that climbs
// with ".." adds nothing, while a sound without a path still adds its bare folder, "/audio/ENV/".
TEST_F(ReleaseUtilTest, CommandsNameTheirFolderBySoundKindNotOperation) {
    struct Case {
        Poly<CommandItemModel> command;
        std::vector<std::string> entries;
    };
    PhotoModel photo;
    photo.path = "face.png";
    AttrModel attr;
    attr.path = "hero.png";
    AudioModel noFile;
    noFile.loop = 1;
    const std::vector<Case> cases = {
        {Sound(0, 2, "town.ogg"), {"/audio/BGM/town.ogg"}},
        {Sound(1, 0, "rain.ogg"), {"/audio/ENV/rain.ogg"}},
        {Sound(2, 1, "door.ogg"), {"/audio/SE/door.ogg"}},
        {Sound(7, 0, "odd.ogg"), {}},
        {Sound(2, 0, "../../secret"), {}},
        {noFile, {"/audio/ENV/"}},
        {photo, {"/image/picture/face.png"}},
        {attr, {"/image/character/hero.png"}},
    };
    ReleaseUtil util;
    for (const auto& c : cases) {
        // The list starts empty for each command, so the exact comparison sees the entries of that
        // command only.
        ReleaseUtil::List list;
        CommandList commands;
        commands.push_back(c.command);
        util.AddEventFile(commands, list);
        EXPECT_EQ(list, c.entries) << c.command->ClassName();
    }
}

// An event with a link takes its pages from the record in SingleData::stuffs with that Id. Link 40
// is found and brings in its guard picture and wind sound; link 77 has no record and must neither
// add an entry nor stop the walk.
TEST_F(ReleaseUtilTest, LinkedEventsTakeTheirTemplatesPagesAndMissingTemplatesAddNothing) {
    MapElementModel stuff;
    stuff.Id = 40;
    EventPageModel page;
    page.HeadPath = "guard.png";
    page.CommandList.push_back(Sound(1, 0, "wind.ogg"));
    stuff.PageList = RecordList<EventPageModel>{page};
    SingleData::stuffs->push_back(stuff);

    MapInfoModel map;
    map.FarImg = "sky.png";
    // Empty music is not skipped: it yields the bare folder "/audio/BGM/" in the expected list.
    map.music = "";
    MapElementModel linked;
    linked.Id = 1;
    linked.link = 40;
    // With no pages of its own, the event can only get "guard.png" from the linked record.
    linked.PageList.reset();
    MapElementModel orphan;
    orphan.Id = 2;
    orphan.Pos = 1;
    orphan.link = 77;
    orphan.PageList.reset();
    map.MapEventList = {linked, orphan};
    const std::string file = (root_ / "map9.json").string();
    ASSERT_TRUE(DataManager::SaveDataByGeneralJson(file, map));

    ReleaseUtil util;
    ReleaseUtil::List list;
    util.GetMapUseFile(file, list);
    // Order counts in this comparison: the map's far picture, its music, then for the event's page
    // the head picture before the files of its commands.
    const ReleaseUtil::List expected = {"/image/parallax/sky.png", "/audio/BGM/",
                                        "/image/character/guard.png", "/audio/ENV/wind.ogg"};
    EXPECT_EQ(list, expected);
}

TEST_F(ReleaseUtilTest, TemplateUseListNamesItsFixedFilesAndEveryDataFile) {
    ReleaseUtil util;
    const auto list = util.GetUseFile();
    for (const auto* entry :
         {"/image/system/IconSet.png", "/image/system/Skin.png", "/icon/icon.png",
          "/splash/splash.png", "/data/system.json", "/data/mapinfos.json", "/data/map0.json"})
        EXPECT_TRUE(Has(list, entry)) << entry;
    // Entries are paths from the product's root, so each must start with a slash and none may
    // climb out with "..".
    for (const auto& entry : list) {
        ASSERT_FALSE(entry.empty());
        EXPECT_EQ(entry[0], '/') << entry;
        EXPECT_EQ(entry.find(".."), std::string::npos) << entry;
    }
}

TEST_F(ReleaseUtilTest, CopiedProjectPacksItsDataTheGameReadsBack) {
    ReleaseUtil util;
    ASSERT_EQ(util.CopyProject(dest_), std::nullopt);
    // Folder names start with a slash and dest_ ends in one, so the first character is dropped
    // before joining.
    for (const auto& folder : util.Folders())
        EXPECT_TRUE(fs::is_directory(dest_ + folder.substr(1)));
    EXPECT_TRUE(fs::exists(dest_ + "icon/icon.png"));
    EXPECT_TRUE(fs::exists(dest_ + "splash/splash.png"));
    // The folder itself is made, but the data files end up in "data.byte" beside it and not loose
    // inside.
    EXPECT_TRUE(fs::is_empty(dest_ + "data"));

    const std::string bytes = ReadFile(dest_ + "data.byte");
    // std::equal below takes its length from head and gets no end for the archive's bytes, so the
    // size is asserted first.
    ASSERT_GT(bytes.size(), 4u);
    const auto head = Config::head();
    EXPECT_TRUE(
        std::equal(head.begin(), head.end(), reinterpret_cast<const unsigned char*>(bytes.data())));
    // The second argument is put before each name, which is why the keys read "/data/system.json"
    // and not "system.json".
    auto content = PackedData::Load(bytes, "/data/", Config::hard());
    ASSERT_TRUE(content);
    for (const auto& entry : fs::directory_iterator(kTemplate / "data")) {
        const std::string name = entry.path().filename().string();
        ASSERT_TRUE(content->count("/data/" + name)) << name;
        EXPECT_EQ(content->at("/data/" + name), ReadFile(entry.path().string())) << name;
    }
}

TEST_F(ReleaseUtilTest, UnreadableSourceOrBlockedDestinationFailsTheCopy) {
    struct Case {
        std::string name;
        std::function<void(const std::string& dest)> spoil;
    };
    const std::vector<Case> cases = {
        // Reading this file fails at once: a used file that exists but can't be copied.
        {"unreadable source",
         [](const std::string&) {
             // The old file is removed first because create_symlink fails when the name is taken.
             fs::remove(Config::SplashPath());
             fs::create_symlink("/proc/self/mem", Config::SplashPath());
         }},
        {"folder blocked by a file",
         [](const std::string& dest) {
             fs::create_directories(dest);
             // A plain file holds the name "image", so the folder of that name cannot be made.
             WriteFile(dest + "image", "x");
         }},
    };
    for (const auto& c : cases) {
        SetUp();
        c.spoil(dest_);
        ReleaseUtil util;
        const auto failure = util.CopyProject(dest_);
        EXPECT_TRUE(failure.has_value()) << c.name;
        // A failed copy must not leave packed data behind that looks like a finished product.
        EXPECT_FALSE(fs::exists(dest_ + "data.byte")) << c.name;
    }
}

// The worker reads maps without side effects: a damaged map raises no toast
// (the worker may build no UI), leaves no kept copy in the project, and kept
// copies from earlier sessions stay out of the product's packed data.
TEST_F(ReleaseUtilTest, ADamagedMapIsReportedWithoutWritingIntoTheProject) {
    const std::string data = Config::ProjectPath + "/data/";
    // The object breaks off after its first key, so parsing this map fails.
    WriteFile(data + "map0.json", "{\"Width\": ");
    WriteFile(data + "map1.json.damaged-240305140709", "{");
    auto kept = [&] {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(data))
            if (e.path().filename().string().find(".damaged-") != std::string::npos)
                names.push_back(e.path().filename().string());
        return names;
    };
    ReleaseUtil util;
    ASSERT_EQ(util.CopyProject(dest_), std::nullopt);
    // The streamed text is evaluated only when the expectation fails, so front() is not called on
    // an empty list.
    EXPECT_TRUE(toasts.empty()) << toasts.front();
    EXPECT_EQ(kept(), std::vector<std::string>{"map1.json.damaged-240305140709"});
    auto content = PackedData::Load(ReadFile(dest_ + "data.byte"), "/data/", Config::hard());
    ASSERT_TRUE(content);
    // The damaged map is still packed; only the kept copies are left out.
    EXPECT_TRUE(content->count("/data/map0.json"));
    for (const auto& [name, bytes] : *content)
        EXPECT_EQ(name.find(".damaged-"), std::string::npos) << name;

    fs::remove_all(root_ / "out");
    std::vector<std::string> damaged;
    // The optional second argument collects one message per damaged map. The result stays nullopt,
    // since a damaged map is reported but does not fail the copy.
    ASSERT_EQ(util.CopyProject(dest_, &damaged), std::nullopt);
    ASSERT_EQ(damaged.size(), 1u);
    EXPECT_NE(damaged.front().find(data + "map0.json"), std::string::npos) << damaged.front();
}

TEST_F(ReleaseUtilTest, DataFolderThatCannotBePackedFails) {
    const std::string data = (root_ / "pack" / "data").string();
    WriteFile(data + "/system.json", "{}");
    // The archive's place is taken by a folder, so it cannot be written.
    fs::create_directories(root_ / "pack" / "data.byte" / "x");
    // The archive's name is the folder's name plus ".byte", beside the folder: "pack/data/" goes
    // to "pack/data.byte".
    EXPECT_TRUE(ReleaseUtil::CompressData(data + "/").has_value());
    // The sources must survive a failed packing.
    EXPECT_TRUE(fs::exists(data + "/system.json"));
}

}  // namespace
