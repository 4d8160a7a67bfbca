/*
 * Loads the settings and version stores through DataManager from missing, short, long and damaged
 * files, then saves them and compares the result. Each test writes its file before calling Init,
 * because Init is what reads it. Damage is handled differently by the two stores: the settings
 * store shows a toast and keeps a copy, while the version store falls back to "0.0" without a
 * toast. The run configuration is parsed straight from text, with no store between.
 */
#include "data/SystemModels.h"

#include <gtest/gtest.h>

#include "DataTestSupport.h"
#include "data/EventConst.h"
#include "data/RecordCompare.h"
#include "support/ExpectedWarnings.h"

namespace {

class SystemStore : public DataFixture {};

TEST_F(SystemStore, AMissingFileGivesACompletedNewRecord) {
    auto store = DataManager::Init<SystemDataServer>(Config::SystemPath());
    const SystemModel& system = *store->Data;
    EXPECT_EQ(system.role, std::vector<int>(5, -1));
    ASSERT_EQ(system.menuSwitch.size(), 7u);
    const bool expected[] = {true, true, true, true, true, false, true};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(system.MenuSwitch(i), expected[i]) << i;
    // Index 7 is one past the last of the seven switches and has to answer false instead of
    // reading beyond the list.
    EXPECT_FALSE(system.MenuSwitch(7));
    EXPECT_EQ(system.aiList, std::vector<std::string>(8, ""));
    ASSERT_EQ(system.nlist.size(), 32u);
    // Default names start at offset 12 of the table, so entry i takes systemname[12 + i]: entry 0
    // takes 12 and entry 31 takes 43.
    EXPECT_EQ(system.nlist[0], EventConst::systemname[12]);
    EXPECT_EQ(system.nlist[31], EventConst::systemname[43]);
    ASSERT_EQ(system.btnsc.size(), 2u);
    EXPECT_EQ(system.btnsc[1].type, 0);
    EXPECT_EQ(system.vn, "25.02.032105");
    EXPECT_EQ(system.packageName, "com.vellomar.p0203210509");
    EXPECT_EQ(system.GameName, "Game");  // the project folder with the root folder taken out
    EXPECT_TRUE(toasts.empty());
}

TEST_F(SystemStore, RepairsKeepLongListsAndReplaceShortOnes) {
    SystemModel read;
    // Every list here is shorter than a complete record needs. Names and aiList keep what they
    // hold and are padded at the end; the switches, button binds and role are replaced as a whole.
    read.nlist = std::vector<std::string>(20, "t");
    read.menuSwitch = std::vector<bool>(6, false);
    read.btnsc = {ButtonBind(1, 4, 1)};
    read.aiList = std::vector<std::string>(5, "a.png");
    read.role = {3, 4, 5, 6};
    read.vn = "1.0";
    read.packageName = "com.example.game";
    WriteData("system.json", ToPlainJson(read));
    auto store = DataManager::Init<SystemDataServer>(Config::SystemPath());
    const SystemModel& system = *store->Data;
    ASSERT_EQ(system.nlist.size(), 32u);
    EXPECT_EQ(system.nlist[19], "t");
    // Padding carries on at the entry's own place in the table: 12 + 20 = 32, not at the first
    // default name.
    EXPECT_EQ(system.nlist[20], EventConst::systemname[32]);
    EXPECT_EQ(system.menuSwitch.size(), 7u);
    // The file held six false values, so true here shows that the defaults took over and not just
    // a seventh switch added.
    EXPECT_TRUE(system.MenuSwitch(0));
    ASSERT_EQ(system.btnsc.size(), 2u);
    EXPECT_EQ(system.btnsc[0].type, 0);
    ASSERT_EQ(system.aiList.size(), 8u);
    EXPECT_EQ(system.aiList[4], "a.png");
    EXPECT_EQ(system.aiList[5], "");
    // Four roles are one short of five, so even the valid numbers 3 to 6 give way to -1.
    EXPECT_EQ(system.role, std::vector<int>(5, -1));
    EXPECT_EQ(system.vn, "1.0");
    EXPECT_EQ(system.packageName, "com.example.game");

    SystemModel longer;
    // Lists longer than the minimum of 32 names, 2 binds and 8 aiList entries must come back
    // uncut.
    longer.nlist = std::vector<std::string>(40, "x");
    longer.btnsc = std::vector<ButtonBind>(3, ButtonBind(2, 1, 0));
    longer.aiList = std::vector<std::string>(10, "");
    longer.Switches = {"s0", "s1"};
    WriteData("system.json", ToPlainJson(longer));
    auto again = DataManager::Init<SystemDataServer>(Config::SystemPath());
    EXPECT_EQ(again->Data->nlist.size(), 40u);
    EXPECT_EQ(again->Data->btnsc.size(), 3u);
    EXPECT_EQ(again->Data->aiList.size(), 10u);
    EXPECT_EQ(again->Data->Switches, (std::vector<std::string>{"s0", "s1"}));
}

TEST_F(SystemStore, ADamagedFileShowsTheToastAndIsKept) {
    support::ExpectWarnings(1);
    // The text stops after a key, so it is not valid JSON and nothing of it can be used.
    WriteData("system.json", "{\"vc\":");
    auto store = DataManager::Init<SystemDataServer>(Config::SystemPath());
    EXPECT_EQ(toasts, (std::vector<std::string>{"数据文件损坏"}));
    EXPECT_EQ(store->Data->nlist.size(), 32u);
    EXPECT_EQ(DamagedCopies(Config::SystemPath()).size(), 1u);
}

TEST_F(SystemStore, SavedRecordReadsBackInThePlainEncoding) {
    auto store = DataManager::Init<SystemDataServer>(Config::SystemPath());
    // One text lies outside ASCII, so the comparison at the end also covers how such characters
    // are written and read.
    store->Data->Switches = {"开门", "boss"};
    store->Data->StartMapID = 3;
    ASSERT_TRUE(DataManager::Save<SystemDataServer>());
    const std::string text = ReadFile(Config::SystemPath());
    EXPECT_EQ(text.find("null"), std::string::npos) << text;
    EXPECT_NE(text.find("\"menuSwitch\":[true,true,true,true,true,false,true]"), std::string::npos)
        << text;
    auto again = DataManager::Init<SystemDataServer>(Config::SystemPath());
    EXPECT_TRUE(RecordEquals(*again->Data, *store->Data));
}

TEST_F(SystemStore, TheVersionStoreCountsMissingAndDamagedFilesAsOld) {
    support::ExpectWarnings(4);
    auto missing = DataManager::Init<VersionDataServer>(Config::DataVersionPath());
    EXPECT_EQ(missing->Data(), "0.0");
    // Covers broken JSON, valid JSON without a usable record, a missing field, an empty version
    // and the wrong outer type; all of them count as "0.0".
    for (const char* text : {"{", "null", "{}", R"({"version":""})", "[]"}) {
        WriteData("version.json", text);
        auto store = DataManager::Init<VersionDataServer>(Config::DataVersionPath());
        EXPECT_EQ(store->Data(), "0.0") << text;
    }
    EXPECT_TRUE(toasts.empty());
    // The file still holds "[]" from the last round, so this store carries "0.0". Saving writes
    // 1.5 all the same: the text written does not come from the loaded value.
    auto store = DataManager::Init<VersionDataServer>(Config::DataVersionPath());
    ASSERT_TRUE(DataManager::Save<VersionDataServer>());
    EXPECT_EQ(ReadFile(Config::DataVersionPath()), R"({"version":"1.5"})");
    EXPECT_EQ(DataManager::Init<VersionDataServer>(Config::DataVersionPath())->Data(), "1.5");

    std::filesystem::remove(Config::DataVersionPath());
    ASSERT_TRUE(VersionDataServer::PutVersion());
    EXPECT_EQ(ReadFile(Config::DataVersionPath()), R"({"version":"1.5"})");
}

TEST_F(SystemStore, AProjectBeingCreatedGetsItsVersionWithoutBeingOpened) {
    const std::string open = Config::ProjectPath;
    const std::filesystem::path made = std::filesystem::path(open).parent_path() / "Made";
    std::filesystem::create_directories(made / "data");
    // The folder is passed as an argument, so the version lands under it while ProjectPath and the
    // open project's own data folder stay untouched.
    ASSERT_TRUE(VersionDataServer::PutVersion(made.string()));
    EXPECT_EQ(ReadFile((made / "data" / "version.json").string()), R"({"version":"1.5"})");
    EXPECT_EQ(Config::ProjectPath, open);
    EXPECT_FALSE(std::filesystem::exists(Config::DataVersionPath())) << "the open project's";
}

TEST(AppRunStateModel, ReadsTheRunConfiguration) {
    auto read = ReadJson<AppRunStateModel>(R"({"type":2,"version":"1.0.3","s":1})");
    ASSERT_TRUE(read);
    EXPECT_EQ(read->type, 2);
    EXPECT_EQ(read->version, "1.0.3");
    EXPECT_EQ(read->s, 1);
    EXPECT_EQ(ToPlainJson(AppRunStateModel{}), R"({"type":0,"version":"","s":0})");
}

}  // namespace
