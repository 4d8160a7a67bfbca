/*
 * Drives StoreFile with files in the fixture's data folder and checks what a read returns, logs
 * and shows for a missing, a sound and a damaged file. Toasts and log lines add up over the steps
 * of the first test, so the steps that must stay silent run before the damaged one.
 */
#include "data/StoreFile.h"

#include <gtest/gtest.h>

#include "DataTestSupport.h"
#include "data/JsonReader.h"
#include "support/ExpectedWarnings.h"

namespace {

class StoreFileTest : public DataFixture {};

TEST_F(StoreFileTest, ReadGivesTheRecordNothingForAMissingFileAndKeepsADamagedOne) {
    support::ExpectWarnings(1);
    std::vector<std::string> log;
    DataHooks::SetLog([&log](const std::string& line) { log.push_back(line); });
    auto parse = [](std::string_view text) { return ReadJson<std::vector<int>>(text); };

    EXPECT_FALSE(StoreFile::Read<std::vector<int>>(DataPath("none.json"), parse));
    EXPECT_TRUE(toasts.empty());
    EXPECT_TRUE(log.empty());

    WriteData("list.json", "[1,2]");
    EXPECT_EQ(StoreFile::Read<std::vector<int>>(DataPath("list.json"), parse),
              (std::vector<int>{1, 2}));

    // The first element alone would parse, but "two" is no int, so the whole read yields nothing
    // instead of a list holding 1.
    WriteData("list.json", "[1,\"two\"]");
    EXPECT_FALSE(StoreFile::Read<std::vector<int>>(DataPath("list.json"), parse));
    EXPECT_EQ(toasts, (std::vector<std::string>{"数据文件损坏"}));
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find(DataPath("list.json")), std::string::npos) << log[0];
    EXPECT_NE(log[0].find("kept as"), std::string::npos) << log[0];
    // The damaged file itself is left as it was.
    EXPECT_EQ(ReadFile(DataPath("list.json")), "[1,\"two\"]");
}

TEST_F(StoreFileTest, NothingIsKeptForAFileThatIsNotOnDisk) {
    EXPECT_FALSE(StoreFile::KeepAside(DataPath("absent.json")));
    EXPECT_FALSE(StoreFile::KeepAside(Config::DataLibFolder()));  // a folder is no file
}

}  // namespace
