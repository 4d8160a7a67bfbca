/*
 * Checks the text of the switch and variable rows, the parsing of a typed value and the flag that
 * opens these screens. Names come from the project's lists in SingleData and values from the save,
 * and the two may differ in length.
 */
#include "screens/testplay/ValueRows.h"

#include <gtest/gtest.h>

#include "../ScreenRulesFixture.h"

namespace {

class ValueRowsTest : public ScreenRules {};

TEST_F(ValueRowsTest, RowsReadNumberColonName) {
    SingleData::switches =
        std::make_shared<std::vector<std::string>>(std::vector<std::string>{"door", "", "boss"});
    SingleData::variables = std::make_shared<std::vector<std::string>>(120, "v");
    // Four values against three names, so the last row has a value but no name. The 2 checks that
    // a switch is on at exactly 1, not at just any value other than zero.
    save->switches = {1, 0, 2, 1};
    save->variables.assign(120, 0);
    save->variables[99] = -7;
    struct Case {
        int page, index;
        std::string title, value;
    };
    // Rows are numbered from one and padded to two digits: index 8 gives 09, while index 99 gives
    // 100 and simply grows wider.
    const Case cases[] = {
        {testplay::Switches, 0, "01:door", "ON"},  {testplay::Switches, 1, "02:", "OFF"},
        {testplay::Switches, 2, "03:boss", "OFF"},  // only 1 is on
        {testplay::Switches, 3, "04:", "ON"},       // past the project's names
        {testplay::Variables, 8, "09:v", "0"},     {testplay::Variables, 99, "100:v", "-7"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(testplay::RowTitle(c.page, c.index), c.title);
        EXPECT_EQ(testplay::RowValue(save.get(), c.page, c.index), c.value);
    }
    // The count follows the save's list, not the three project names.
    EXPECT_EQ(testplay::RowCount(save.get(), testplay::Switches), 4);
    EXPECT_EQ(testplay::RowCount(save.get(), testplay::Variables), 120);
    EXPECT_EQ(testplay::RowCount(nullptr, testplay::Variables), 0) << "no game yet";
}

TEST_F(ValueRowsTest, OnlyWholeDecimalNumbersAreValues) {
    struct Case {
        std::string text;
        std::optional<int> value;
    };
    // One sign may lead, at least one digit must follow, nothing may come after the digits, and
    // the number must fit an int. 99999999999 is all digits but too large, so it is refused rather
    // than cut down.
    const Case cases[] = {
        {"12", 12},
        {"-3", -3},
        {"+4", 4},
        {"", std::nullopt},
        {"1.5", std::nullopt},
        {"abc", std::nullopt},
        {"7x", std::nullopt},
        {"99999999999", std::nullopt},
        {"-", std::nullopt},
        {"+-5", std::nullopt},
        {"-+5", std::nullopt},
        {"+", std::nullopt},
        {"++5", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(testplay::ParseValue(c.text), c.value) << c.text;
}

TEST_F(ValueRowsTest, AllowedOnlyInTestPlay) {
    // The flag is read at each call, so changing it takes effect at once.
    Config::isDebug = false;
    EXPECT_FALSE(testplay::ValueScreensAllowed());
    Config::isDebug = true;
    EXPECT_TRUE(testplay::ValueScreensAllowed());
}

}  // namespace
