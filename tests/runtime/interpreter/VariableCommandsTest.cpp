/*
 * Drives variable, item, gold and switch commands through an event page and reads the results back
 * from the save or the event manager. A page runs its list within one frame, so several commands
 * can be checked together, each writing to its own variable or item. Inputs the commands cannot
 * use, such as a bad index or a zero divisor, must leave the stored values alone and let the list
 * go on.
 */
#include "data/CommandParams.h"
#include "runtime/RuntimeFixture.h"

namespace rt {
namespace {

using VariableCommandsTest = Game;
using namespace VariableParm;

TEST_F(VariableCommandsTest, OperatorsOnAVariableWithTheSignTable) {
    struct Case {
        int start, op, operand, expected;
    };
    // Remainders keep the sign of the left value: 7 mod -3 is 1 and -7 mod 3 is -1. Division
    // truncates, so -7 / 2 is -3. With a zero divisor the variable keeps its 9, since there is no
    // result to store.
    const Case cases[] = {{7, Mod, 3, 1}, {7, Mod, -3, 1}, {-7, Mod, 3, -1}, {-7, Div, 2, -3},
                          {9, Div, 0, 9}, {9, Mod, 0, 9},  {5, Sub, 8, -3},  {3, Mul, -4, -12}};
    for (const auto& c : cases) {
        // The save is shared by all cases. Twenty zeroed variables clear the previous result and
        // make 0 to 19 the valid indexes.
        save->variables.assign(20, 0);
        save->variables[1] = c.start;
        map.MapEventList = {Event(1, 10, {Page(3, List({SetVar(1, c.operand, c.op)}))})};
        Start();
        Frame();
        EXPECT_EQ(Var(1), c.expected) << c.start << " op " << c.op << " " << c.operand;
    }
}

TEST_F(VariableCommandsTest, ItemsGoldAndTheirLimits) {
    map.MapEventList = {Event(1, 10,
                              {Page(3, List({
                                           VarCmd({Goods, 0, 4, 500, 0, 0}),
                                           VarCmd({Goods, 0, 4, 600, 0, 0}),
                                           VarCmd({Weapons, 0, 2, 3, 0, 0}),
                                           VarCmd({Weapons, 1, 2, 5, 0, 0}),
                                           VarCmd({Armors, 1, 9, 5, 0, 0}),
                                           VarCmd({Gold, 0, 100, 0, 0, 0}),
                                           VarCmd({Gold, 1, 500, 0, 0, 0}),
                                       }))})};
    Start();
    Frame();
    ASSERT_NE(save->GetSave(0, 4), nullptr);
    // 500 + 600 would be 1100, so the count stops at 999.
    EXPECT_EQ(save->GetSave(0, 4)->count, 999);
    EXPECT_EQ(save->GetSave(1, 2), nullptr) << "removing more than held removes the entry";
    // Taking away armour that is not held must not create an entry with a negative count.
    EXPECT_TRUE(save->armors.empty());
    // 100 - 500 stops at 0 rather than leaving a debt.
    EXPECT_EQ(save->gold, 0);
}

TEST_F(VariableCommandsTest, OutOfRangeIndexesSkipTheCommand) {
    // Variable 1 starts at 4 so that a write through the bad operand index 500 would show. In the
    // gold command slot 4 is 1, which makes 300 a variable index rather than an amount. The last
    // command writes variable 2 to prove that the five skipped ones did not end the run.
    save->variables[1] = 4;
    map.MapEventList = {Event(1, 10,
                              {Page(3, List({
                                           SetVar(99, 1),
                                           SetVar(-1, 1),
                                           VarCmd({Variable, Set, 1, FromVariable, 500, 0}),
                                           VarCmd({Switch, 1, 77, 0, 0, 0}),
                                           VarCmd({Gold, 0, 300, 0, 1, 0}),
                                           SetVar(2, 1),
                                       }))})};
    Start();
    Frame();
    EXPECT_EQ(Var(1), 4);
    EXPECT_EQ(Var(2), 1);
    EXPECT_EQ(save->gold, 0);
}

TEST_F(VariableCommandsTest, OperandSources) {
    // With 8 by 8 cells the valid indexes are 0 to 63, and cell 12 on the second layer gets a
    // value that can be recognised later.
    map.Width = map.Height = 8;
    (*map.MapTileList)[1][12] = 42;
    map.MapEventList = {Event(1, 10,
                              {Page(3, List({
                                           VarCmd({Variable, Set, 1, Constant, 12, Layer2Tile}),
                                           VarCmd({Variable, Set, 2, Constant, 10, EventId}),
                                           VarCmd({Variable, Set, 3, EventProperty, -1, 0}),
                                           VarCmd({Variable, Set, 4, EventProperty, -1, 1}),
                                           VarCmd({Variable, Set, 5, EventProperty, -1, 5}),
                                           VarCmd({Variable, Set, 6, OtherValue, 3, 0}),
                                           VarCmd({Variable, Set, 7, Random, 3, 3}),
                                           VarCmd({Variable, Set, 8, Constant, 64, Layer1Tile}),
                                       }))})};
    Start();
    Frame();
    EXPECT_EQ(Var(1), 42);
    EXPECT_EQ(Var(2), 0);
    // The -1 names the running event, which stands on cell 10. Property 0 is its column, 2,
    // property 1 its row, 1, and property 5 the cell itself: 2 + 1 * 8 = 10.
    EXPECT_EQ(Var(3), 2);
    EXPECT_EQ(Var(4), 1);
    EXPECT_EQ(Var(5), 10);
    EXPECT_EQ(Var(6), 8);
    // Equal random bounds give the bound itself.
    EXPECT_EQ(Var(7), 3);
    // Cell 64 is one past the end of the map, so the tile reads as -1 instead of leaving the
    // array.
    EXPECT_EQ(Var(8), -1);
}

TEST_F(VariableCommandsTest, ItemBranchOnAnItemNotHeldComparesZero) {
    // goods 5, operator 3 (at least), 1: not held, so the branch is false.
    map.MapEventList = {Event(1, 10,
                              {Page(3, List({Branch({4, 5, 3, 1, 0, 1}), SetVar(1, 1, 0, 1), Add(1),
                                             Else(0), SetVar(2, 1, 0, 1), Add(1), End(0)}))})};
    Start();
    Frame();
    // The last argument of the inner commands is their indent. With 0 >= 1 false, the run skips
    // the indented block after the branch and takes the one after Else, so just variable 2 is set.
    EXPECT_EQ(Var(1), 0);
    EXPECT_EQ(Var(2), 1);
}

// A self switch belongs to a map event, and a common event on the main queue has none. Neither
// event 1, which shares the number, nor the common event's own run id may receive the value. The
// map event has an empty list, so it cannot set the switch itself.
TEST_F(VariableCommandsTest, SelfSwitchFromACommonEventOnTheMainQueueDoesNothing) {
    CommonEvModel common;
    common.id = 1;
    common.commandList = List({VarCmd({SelfSwitch, 1, 0, 0, 0, 0})});
    SingleData::comeves->push_back(common);
    map.MapEventList = {Event(1, 10, {Page(0, List({}))})};
    Start();
    evm->AddCommomEvent(1);
    Frame();
    EXPECT_EQ(evm->SelfSwitches(1), 0);
    EXPECT_EQ(evm->SelfSwitches(EventManager::kCommonIdBase + 1), 0);
}

}  // namespace
}  // namespace rt
