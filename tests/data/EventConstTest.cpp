/*
 * Checks the replacement of the editor's static texts by a JSON object and the way back through
 * Reset. ApplyOverride goes by field name and takes a value only if its kind and length fit,
 * logging a refusal through DataHooks. As the texts are static, the fixture resets them before and
 * after each test.
 */
#include "data/EventConst.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "data/DataHooks.h"
#include "support/ExpectedWarnings.h"

namespace {

class EventConstTest : public ::testing::Test {
  protected:
    void SetUp() override {
        EventConst::Reset();
        // The lambda captures this fixture, so TearDown has to reset the hooks before the fixture
        // is destroyed.
        DataHooks::SetLog([this](const std::string& l) { logs_.push_back(l); });
    }
    void TearDown() override {
        EventConst::Reset();
        DataHooks::Reset();
    }
    std::vector<std::string> logs_;
};

// EventConst::Fields calls this with every field; the overload chosen tells a single text from a
// list.
struct Counter {
    int texts = 0, lists = 0;
    void operator()(const char*, std::string&) { ++texts; }
    void operator()(const char*, EventConst::Texts&) { ++lists; }
};

TEST_F(EventConstTest, PartialOverrideChangesOnlyNamedFields) {
    // An unknown name such as NoSuchField does not make the call fail.
    ASSERT_TRUE(EventConst::ApplyOverride(
        R"({"NullStr":"None","AudioString":["Stop","Play","Resume"],"NoSuchField":"x"})"));
    EXPECT_EQ(EventConst::NullStr, "None");
    EXPECT_EQ(EventConst::AudioString[2], "Resume");
    EXPECT_EQ(EventConst::Say, "说");
    EventConst::Reset();
    EXPECT_EQ(EventConst::NullStr, "无");
    EXPECT_EQ(EventConst::AudioString[2], "继续");
}

TEST_F(EventConstTest, OverrideOfAnotherLengthOrKindIsRefusedAndLogged) {
    // Four refusals: two names where five are needed, a list for a text, a text for a list, and
    // numbers for texts. The call still returns true; false is for a root that is no object or
    // does not parse.
    support::ExpectWarnings(4);
    ASSERT_TRUE(EventConst::ApplyOverride(
        R"({"equiname":["Weapon","Head"],"NullStr":["x"],"btnNames":"Text","Weather":[1,2,3,4]})"));
    EXPECT_EQ(EventConst::equiname.size(), 5u);
    EXPECT_EQ(EventConst::equiname[0], "武器");
    EXPECT_EQ(EventConst::NullStr, "无");
    EXPECT_EQ(EventConst::btnNames.size(), 14u);
    EXPECT_EQ(EventConst::Weather[0], "晴");
    EXPECT_EQ(logs_.size(), 4u);
    EXPECT_FALSE(EventConst::ApplyOverride("[1]"));
    EXPECT_FALSE(EventConst::ApplyOverride("{"));
}

TEST_F(EventConstTest, ShippedEnglishResourceReplacesEveryField) {
    std::ifstream in(std::string(VELLOMAR_FIXTURES_DIR) + "/../../assets/English.json");
    std::ostringstream ss;
    ss << in.rdbuf();
    // A file that cannot be opened leaves the stream empty, so the test stops here before parse
    // throws.
    ASSERT_FALSE(ss.str().empty());
    auto tree = nlohmann::json::parse(ss.str());
    Counter c;
    EventConst::Fields(c);
    // A field added to EventConst without an entry in the resource breaks this equality.
    EXPECT_EQ(tree.size(), static_cast<std::size_t>(c.texts + c.lists));
    ASSERT_TRUE(EventConst::ApplyOverrideTree(tree));
    EXPECT_TRUE(logs_.empty());
    EXPECT_EQ(EventConst::NullStr, "None");
    EXPECT_EQ(EventConst::equiname.size(), 5u);
    EXPECT_EQ(EventConst::MoveType[19], "Speed:1");
    // Every text changed except those that are the same in both languages.
    EXPECT_EQ(EventConst::Vellomar, "Vellomar");
    EXPECT_NE(EventConst::btnNames[0], "文字");
}

}  // namespace
