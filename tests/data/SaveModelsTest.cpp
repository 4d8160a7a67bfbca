/*
 * Covers the saved game: the limits on gold and inventory, the event and picture records, and how
 * slots and slot labels are written and read back. The first tests work on a model in memory. The
 * others go through DataManager and real files prepared by the fixture, and check that short,
 * damaged or oversized files end in usable data. Warnings and toasts are part of the expected
 * result, so a case that ought to be silent checks that no toast appeared.
 */
#include "data/SaveModels.h"

#include <gtest/gtest.h>

#include "DataTestSupport.h"
#include "data/RecordCompare.h"
#include "support/ExpectedWarnings.h"

namespace {

// Both ends clamp instead of refusing the change: 30 - 50 gives 0, and 999998 + 5 gives 999999.
TEST(ArchiveModel, GoldStaysWithinItsLimits) {
    ArchiveModel save;
    save.gold = 30;
    save.AddGold(-50);
    EXPECT_EQ(save.gold, 0);
    save.gold = 999998;
    save.AddGold(5);
    EXPECT_EQ(save.gold, 999999);
    // Added in 32-bit arithmetic, 999999 and the largest int would overflow, so the limit has to
    // be applied without forming that sum in an int.
    save.AddGold(2147483647);
    EXPECT_EQ(save.gold, 999999);
}

TEST(ArchiveModel, InventoryCountsAreCappedAndEmptyEntriesGo) {
    ArchiveModel save;
    // The first argument picks the inventory: 0 to 2 are accepted here and 7 yields null. Adding
    // to an entry that exists raises its count, so 997 + 3 would be 1000 and is capped at 999.
    GoodsSaveInfo* entry = save.AddCheck(0, 4, 997);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(save.AddCheck(0, 4, 3)->count, 999);
    EXPECT_EQ(save.AddCheck(1, 2, 5)->count, 5);
    EXPECT_EQ(save.AddCheck(7, 2, 5), nullptr);
    save.AddCheck(2, 8, 2);
    // Taking the last two brings the count to zero, which removes the entry itself, so the lookup
    // after it finds nothing.
    save.Sub(2, 8, 2);
    EXPECT_EQ(save.GetSave(2, 8), nullptr);
    save.Sub(2, 8, 2);  // nothing to take
    save.Sub(0, 4, 1);
    EXPECT_EQ(save.GetSave(0, 4)->count, 998);
    // Looks up by position within one inventory, unlike GetSave, which goes by id. A position past
    // the end, a negative one or an unknown inventory gives null.
    EXPECT_EQ(save.GetSaveItemAt(1, 0)->id, 2);
    EXPECT_EQ(save.GetSaveItemAt(1, 1), nullptr);
    EXPECT_EQ(save.GetSaveItemAt(1, -1), nullptr);
    EXPECT_EQ(save.GetSaveItemAt(3, 0), nullptr);
    save.RemoveSave(1, 2);
    EXPECT_TRUE(save.weapons.empty());
}

TEST(ArchiveModel, EventStatesAndPictures) {
    ArchiveModel save;
    // The first request creates the record, and later ones return the same record. Its id packs
    // both arguments: 3 * 100000 + 12 = 300012. The fields start at -1, except indepenes, which
    // starts at 0.
    ArchiveModel::EventModel& state = save.GetEvent(3, 12);
    EXPECT_EQ(state.id, 300012);
    EXPECT_EQ(state.dir, -1);
    EXPECT_EQ(state.pos, -1);
    EXPECT_EQ(state.speed, -1);
    EXPECT_EQ(state.frequ, -1);
    EXPECT_EQ(state.indepenes, 0);
    state.pos = 40;
    EXPECT_EQ(save.GetEvent(3, 12).pos, 40);
    EXPECT_EQ(save.eventlist.size(), 1u);

    save.SetImg(2, 10, 20, 100, 50, 90, 4, "sun.png");
    // The same number updates the existing picture instead of adding one, and an empty path keeps
    // the old image.
    save.SetImg(2, 11, 21, 100, 50, 90, 4, "");
    ASSERT_EQ(save.imgs.size(), 1u);
    EXPECT_EQ(save.imgs[0].ii, (std::vector<int>{2, 11, 21, 100, 50, 90, 4}));
    EXPECT_EQ(save.imgs[0].path, "sun.png");
    // GetImg has to pass over this record without reading its first value, because the vector is
    // empty. It then adds a new record for number 5.
    save.imgs.push_back(ArchiveModel::ImgModel{{}, "damaged"});  // a picture record without values
    EXPECT_EQ(save.GetImg(5).ii[0], 5);
    save.RemoveImg(2);
    // Three records existed: number 2, the damaged one and number 5. Removing number 2 leaves the
    // other two, so the removal must also cope with the empty vector.
    EXPECT_EQ(save.imgs.size(), 2u);
}

class SaveFiles : public DataFixture {};

TEST_F(SaveFiles, LabelsDefaultToSixUnusedSlots) {
    support::ExpectWarnings(1);
    auto labels = DataManager::Init<SaveDataServer>(Config::SavePath());
    EXPECT_EQ(labels->Data(), std::vector<std::string>(6, "空"));
    EXPECT_TRUE(std::filesystem::is_directory(Config::SaveLibFolder()));

    // Fewer than six labels are replaced as a whole by the defaults and not filled up, so "a" is
    // lost. More than six are kept as they are, and neither case shows a toast.
    WriteFile(Config::SavePath(), R"({"timelist":["a","b","c"]})");
    EXPECT_EQ(DataManager::Init<SaveDataServer>(Config::SavePath())->Data(),
              std::vector<std::string>(6, "空"));
    WriteFile(Config::SavePath(), R"({"timelist":["a","b","c","d","e","f","g"]})");
    EXPECT_EQ(DataManager::Init<SaveDataServer>(Config::SavePath())->Data().size(), 7u);
    EXPECT_TRUE(toasts.empty());

    // Text cut off in the middle cannot be parsed. Besides falling back to the defaults, this
    // tells the user and keeps a copy of the file.
    WriteFile(Config::SavePath(), R"({"timelist":)");
    EXPECT_EQ(DataManager::Init<SaveDataServer>(Config::SavePath())->Data(),
              std::vector<std::string>(6, "空"));
    EXPECT_EQ(toasts, (std::vector<std::string>{"数据文件损坏"}));
    EXPECT_EQ(DamagedCopies(Config::SavePath()).size(), 1u);
}

TEST_F(SaveFiles, ANewGameCarriesTheInstallIdAndTheProjectsSwitchCounts) {
    // Set before the store is created, because a new game takes the id over at that moment.
    ArchiveModel::SetDeviceId("0123456789abcdef0123456789abcdef");
    auto system = DataManager::Init<SystemDataServer>(Config::SystemPath());
    system->Data->Switches = {"a", "b", "c"};
    system->Data->Variables = {"v"};
    // An empty path means a new game with no slot behind it. Its switches and variables get one
    // zero for each name in the system data, so that store has to be set up first.
    auto store = DataManager::Init<ArchiveDataServer>(std::string());
    EXPECT_EQ(store->Data->deviceid, "0123456789abcdef0123456789abcdef");
    EXPECT_EQ(store->Data->switches, (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(store->Data->variables, (std::vector<int>{0}));
    EXPECT_EQ(store->Data->roleID, -1);
    EXPECT_EQ(store->Data->speed, 3);
    EXPECT_EQ(store->Data->scale, 1);
    EXPECT_EQ(store->Data->color, (std::vector<int>{0, 0, 0, 0}));
}

TEST_F(SaveFiles, SlotsRoundTripAndOlderSlotsArePadded) {
    auto system = DataManager::Init<SystemDataServer>(Config::SystemPath());
    system->Data->Switches = {"a", "b", "c", "d"};
    auto store = DataManager::Init<ArchiveDataServer>(std::string());
    // Two values against four switches in the project, as in a slot saved before the project grew.
    store->Data->switches = {1, 1};
    store->Data->Bgm = "town.ogg";
    store->Data->AddCheck(0, 1, 3);
    store->Data->GetEvent(0, 1).pos = 5;
    store->Data->btnsc = {ButtonBind(1, 2, 0)};
    const std::string slot = ArchiveDataServer::SlotPath(2);
    EXPECT_EQ(slot, Config::SaveLibFolder() + "save21");
    ASSERT_TRUE(store->SaveData(slot));
    // Saving under an explicit path does not adopt it, so the new game still belongs to no slot.
    EXPECT_EQ(store->path, "");

    auto loaded = DataManager::Init<ArchiveDataServer>(slot);
    // Reading pads with zeros up to the project's four switches and leaves the saved values in
    // front untouched.
    EXPECT_EQ(loaded->Data->switches, (std::vector<int>{1, 1, 0, 0}));
    EXPECT_EQ(loaded->Data->Bgm, "town.ogg");
    EXPECT_EQ(loaded->Data->items.size(), 1u);
    EXPECT_EQ(loaded->Data->btnsc.size(), 1u);
    // Now the slot has more values than the project has switches. The extra ones must survive
    // saving and loading, so padding only ever lengthens the list.
    loaded->Data->switches = {1, 1, 0, 0, 1, 1};
    // Without an argument, the store writes back to the path it was loaded from.
    ASSERT_TRUE(loaded->SaveData());
    EXPECT_EQ(DataManager::Init<ArchiveDataServer>(slot)->Data->switches.size(), 6u);
    EXPECT_EQ(ReadFile(slot).find("null"), std::string::npos);
}

// A published game reads its project from the package, but its save files
// from the application's save folder, like the editor.
TEST_F(SaveFiles, APublishedGameReadsItsSlotsAndLabelsFromTheSaveFolder) {
    Config::isGame = true;
    const std::string slot = ArchiveDataServer::SlotPath(1);
    WriteFile(slot, R"({"roleID":2,"gold":40})");
    WriteFile(Config::SavePath(), R"({"timelist":["a","b","c","d","e","f"]})");
    EXPECT_EQ(DataManager::Init<ArchiveDataServer>(slot)->Data->gold, 40);
    EXPECT_EQ(DataManager::Init<SaveDataServer>(Config::SavePath())->Data().at(0), "a");
    EXPECT_TRUE(toasts.empty());
}

// Each picture is a loader on screen: a slot holding thousands (or numbers the
// editor never offers) keeps only the first of each number from 0 to 200.
TEST_F(SaveFiles, PicturesOutsideTheEditorsRangeAreDroppedAsASlotIsRead) {
    support::ExpectWarnings(1);
    std::string imgs;
    // Takes both edges of the range, their outer neighbours, a duplicate and the two int extremes.
    // The smallest int is written as a subtraction because 2147483648 does not fit an int literal.
    for (int n : {-1, 0, 200, 201, 2147483647, 5, 5, -2147483647 - 1}) {
        if (!imgs.empty()) imgs += ",";
        imgs += R"({"ii":[)" + std::to_string(n) + R"(,1,2,100,100,0,4],"path":"p.png"})";
    }
    imgs += R"(,{"ii":[],"path":"q.png"})";
    // Adds 20000 more pictures, numbered 1000 to 20999, all above the limit.
    for (int n = 0; n < 20000; ++n) imgs += R"(,{"ii":[)" + std::to_string(1000 + n) + "]}";
    const std::string slot = ArchiveDataServer::SlotPath(3);
    WriteFile(slot, R"({"gold":1,"imgs":[)" + imgs + "]}");
    auto store = DataManager::Init<ArchiveDataServer>(slot);
    std::vector<int> numbers;
    for (const auto& img : store->Data->imgs) numbers.push_back(img.ii.at(0));
    // The survivors keep the order of the file: 0, 200, then the first 5. The record with no
    // values is dropped as well, otherwise at(0) above would throw.
    EXPECT_EQ(numbers, (std::vector<int>{0, 200, 5}));
    EXPECT_EQ(store->Data->gold, 1);
}

TEST_F(SaveFiles, ADamagedSlotCountsAsMissingAndIsKeptAside) {
    support::ExpectWarnings(1);
    const std::string slot = ArchiveDataServer::SlotPath(0);
    WriteFile(slot, R"({"roleID":2,"gold":)");
    ArchiveModel::SetDeviceId("feed");
    auto store = DataManager::Init<ArchiveDataServer>(slot);
    EXPECT_EQ(store->Data->gold, 0);
    EXPECT_EQ(store->Data->deviceid, "feed");
    EXPECT_EQ(toasts, (std::vector<std::string>{"数据文件损坏"}));
    auto copies = DamagedCopies(slot);
    ASSERT_EQ(copies.size(), 1u);
    // The copy must match the damaged text exactly, so nothing the player had is lost when the
    // slot starts over as a new game.
    EXPECT_EQ(ReadFile(copies[0]), R"({"roleID":2,"gold":)");
}

}  // namespace
