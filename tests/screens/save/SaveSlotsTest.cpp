/*
 * Saves, loads and labels game slots through SaveSlots in a real folder and reads the results back
 * from disk. A save touches two things, the slot's own file and a shared file of labels, and the
 * tests hold that they change together or not at all. Failures are forced by putting a folder
 * where one of the two files belongs.
 */
#include "screens/save/SaveSlots.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "../ScreenRulesFixture.h"
#include "data/JsonReader.h"
#include "data/SystemModels.h"
#include "support/ExpectedWarnings.h"

namespace {

namespace fs = std::filesystem;

class SaveSlotsTest : public ScreenRules {
  protected:
    // Builds the labels anew from the file at SavePath, so a second call after a save shows what
    // reached the disk, not what the first object holds in memory.
    std::shared_ptr<SaveDataServer> Labels() {
        return DataManager::Init<SaveDataServer>(Config::SavePath());
    }
    std::string SlotText(int slot) { return testsupport::ReadText(SaveSlots::SlotPath(slot)); }
};

TEST_F(SaveSlotsTest, SlotFilesAreNumberedFromZeroWithATrailingOne) {
    EXPECT_EQ(SaveSlots::SlotPath(0), Config::SaveLibFolder() + "save01");
    EXPECT_EQ(SaveSlots::SlotPath(5), Config::SaveLibFolder() + "save51");
    SystemModel system;
    system.CheckData();
    system.nlist[31] = "文件";
    // The title is nlist[31] followed by the slot counted from one, so slot 2 reads 文件3. Without a
    // system model only the number is left.
    EXPECT_EQ(SaveSlots::RowTitle(&system, 2), "文件3");
    EXPECT_EQ(SaveSlots::RowTitle(nullptr, 0), "1");
}

TEST_F(SaveSlotsTest, SavingTheThirdSlotWritesSave21AndOnlyItsLabel) {
    auto labels = Labels();
    save->gold = 321;
    ASSERT_TRUE(SaveSlots::Save(2, *save, *labels));
    auto stored = ReadJson<ArchiveModel>(SlotText(2));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->gold, 321);
    // The labels on disk, read back as the next run would.
    auto reread = Labels();
    EXPECT_EQ(reread->Data(),
              (std::vector<std::string>{"空", "空", "03/07/2026 09:04", "空", "空", "空"}));
    EXPECT_FALSE(fs::exists(SaveSlots::SlotPath(1)));
}

TEST_F(SaveSlotsTest, ASlotThatCannotBeWrittenLeavesTheLabels) {
    support::ExpectWarnings(1);  // the slot that could not be written
    auto labels = Labels();
    ASSERT_TRUE(SaveSlots::Save(0, *save, *labels));
    const std::string before = testsupport::ReadText(Config::SavePath());
    // A folder with something in it where slot 5's file belongs: the new
    // file cannot be renamed over it.
    fs::create_directories(fs::path(SaveSlots::SlotPath(4)) / "kept");
    // Moves the pinned time on by more than a day, so a label stamped by the failed save could not
    // match the text kept in before.
    pinned_ += std::chrono::hours(30);
    EXPECT_FALSE(SaveSlots::Save(4, *save, *labels));
    EXPECT_EQ(labels->Data()[4], "空");
    EXPECT_EQ(testsupport::ReadText(Config::SavePath()), before);
    EXPECT_TRUE(fs::exists(fs::path(SaveSlots::SlotPath(4)) / "kept"));
}

TEST_F(SaveSlotsTest, LabelsThatCannotBeWrittenTakeTheSlotBack) {
    support::ExpectWarnings(2);  // one labels file that could not be written a case
    struct Case {
        const char* what;
        bool oldSlot;
    };
    for (const Case c : {Case{"over an old save", true}, Case{"into an empty slot", false}}) {
        fs::remove_all(Config::SaveLibFolder());
        auto labels = Labels();
        if (c.oldSlot) {
            save->gold = 10;
            ASSERT_TRUE(SaveSlots::Save(1, *save, *labels)) << c.what;
        }
        const std::string label = labels->Data()[1];
        // A folder where the labels file belongs: the rename over it fails.
        fs::remove(Config::SavePath());
        // The old labels file had to go first, since a directory cannot be made where a file
        // stands.
        fs::create_directories(fs::path(Config::SavePath()) / "blocked");
        pinned_ += std::chrono::hours(1);
        save->gold = 20;
        EXPECT_FALSE(SaveSlots::Save(1, *save, *labels)) << c.what;
        EXPECT_EQ(labels->Data()[1], label) << c.what;
        if (c.oldSlot) {
            // Save was given 20 gold, so reading 10 proves the earlier file is back in place.
            EXPECT_EQ(ReadJson<ArchiveModel>(SlotText(1))->gold, 10) << c.what;
        } else {
            EXPECT_FALSE(fs::exists(SaveSlots::SlotPath(1))) << c.what;
        }
        // The blocking folder is not empty, so it takes remove_all to free the path for the next
        // case.
        fs::remove_all(Config::SavePath());
    }
}

TEST_F(SaveSlotsTest, OnlyASlotWithAFileLoads) {
    auto labels = Labels();
    EXPECT_FALSE(SaveSlots::LoadPath(0));
    ASSERT_TRUE(SaveSlots::Save(0, *save, *labels));
    EXPECT_EQ(SaveSlots::LoadPath(0), SaveSlots::SlotPath(0));
    // Slots run from 0 to 5, so 6 and -1 lie just outside either end and give no path.
    EXPECT_FALSE(SaveSlots::LoadPath(6));
    EXPECT_FALSE(SaveSlots::LoadPath(-1));
}

}  // namespace
