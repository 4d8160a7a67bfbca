/*
 * Checks which entries the menu builds from the system's feature switches, with their texts, and
 * how high the list and its background come out.
 */
#include "screens/menu/MenuEntries.h"

#include <gtest/gtest.h>

#include "data/SystemModels.h"

namespace {

std::vector<int> Codes(const std::vector<MenuEntry>& entries) {
    std::vector<int> codes;
    for (const auto& e : entries) codes.push_back(e.code);
    return codes;
}

// The first switch adds entry 0, the second adds 2 and 3, the third adds 1, and entry 4 is there
// even with all three off. Texts sit at code + 8 in nlist, so entry 4 takes nlist[12].
TEST(MenuEntries, FeatureSwitchesChooseTheEntriesInTheirOrder) {
    SystemModel system;
    system.CheckData();
    struct Case {
        std::vector<bool> switches;
        std::vector<int> codes;
    };
    const Case cases[] = {
        {{false, false, false, true, true, false, true}, {4}},
        {{true, true, true, true, true, false, true}, {0, 1, 2, 3, 4}},
        {{true, false, false, true, true, false, true}, {0, 4}},
        {{false, true, false, true, true, false, true}, {2, 3, 4}},
        {{false, false, true, true, true, false, true}, {1, 4}},
    };
    for (const Case& c : cases) {
        system.menuSwitch = c.switches;
        EXPECT_EQ(Codes(MenuEntries::Build(&system)), c.codes);
    }
    system.menuSwitch = {true, true, true, true, true, false, true};
    const auto entries = MenuEntries::Build(&system);
    EXPECT_EQ(entries[0].text, system.nlist[8]);
    EXPECT_EQ(entries[4].text, system.nlist[12]);
}

// A null system still yields the end entry, and the background is 40 higher than the one-row list.
TEST(MenuEntries, OnlyTheEndEntryIs70HighOnA110Background) {
    EXPECT_EQ(Codes(MenuEntries::Build(nullptr)), std::vector<int>{4});
    EXPECT_FLOAT_EQ(MenuEntries::ListHeight(1), 70);
    EXPECT_FLOAT_EQ(MenuEntries::BackgroundHeight(1), 110);
}

}  // namespace
