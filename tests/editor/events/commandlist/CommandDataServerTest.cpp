/*
 * Checks the engine that edits an event's command list: inserting, replacing, removing, copying,
 * cutting and pasting lines and whole blocks. Lists are written as text tokens of a type, an
 * optional argument and a layer, as in "Loop/0 A/1 Add/1 End/0", which Parse turns into commands
 * and Describe turns back for comparison. A table case first sets the context line, then calls an
 * operation, and the test compares the list and, where asked, the clipboard. The clipboard is
 * global state in SingleData and the registered engine lives in DataManager, so both are reset
 * between table cases. The separate tests at the end cover context, ownership, a missing list and
 * the block search.
 */
#include "editor/events/commandlist/CommandDataServer.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "data/CommandBlocks.h"
#include "data/DataManager.h"
#include "data/SingleData.h"
#include "editor/CommandListNotation.h"

namespace {

using notation::Describe;
using notation::Parse;

template <class T>
T Head(const std::string& token) {
    return *notation::Make(token).As<T>();
}

struct EngineCase {
    // Becomes part of the test's name, so it must be unique in the table and hold only characters
    // that the test framework accepts there.
    const char* name;
    const char* list;
    std::function<void(CommandDataServer&)> edit;
    const char* expected;
    // The clipboard afterwards; null when the case does not look at it.
    const char* clipboard = nullptr;
};

class CommandDataServerTable : public ::testing::TestWithParam<EngineCase> {
  protected:
    // The clipboard outlives a single test. Without this reset a case that expects an absent
    // clipboard could paste what an earlier case had copied.
    void SetUp() override { SingleData::Reset(); }
    void TearDown() override {
        SingleData::Reset();
        DataManager::Reset();
    }
};

// Sets the context the way the editors do: the layer is the line's own.
void At(CommandDataServer& e, int pos, int endpos = -1) {
    e.OperateItem(e.GetData()[pos]->layer, pos, false, endpos);
}
void Replace(CommandDataServer& e, int pos) {
    // The context comes first, then the switch to replace mode, so the builder called next
    // overwrites the line at pos instead of inserting above it.
    At(e, pos);
    e.isSet(true);
}
void Copy(const char* lines) {
    SingleData::commandcopy = Parse(lines);
}

const EngineCase kCases[] = {
    // Builders in insert mode: the block goes in before the context line, at its layer.
    {"BranchWithOtherwiseInsertedBeforeZ", "X/0 Y/0 Z/0 Add/0",
     [](CommandDataServer& e) {
         // Five lines go in at index 2: the head, an insertion line, the otherwise case, its
         // insertion line and the closing line. Z moves from 2 to 7.
         At(e, 2);
         e.OperateLogicItem(Head<DecideModel>("Decide:else/0"));
     },
     "X/0 Y/0 Decide/0 Add/1 Else:不符合条件/0 Add/1 End/0 Z/0 Add/0"},
    {"BranchWithoutOtherwiseInsideABody", "Loop/0 A/1 Add/1 End/0 Add/0",
     [](CommandDataServer& e) {
         At(e, 1);
         e.OperateLogicItem(Head<DecideModel>("Decide/0"));
     },
     "Loop/0 Decide/1 Add/2 End/1 A/1 Add/1 End/0 Add/0"},
    {"ChoicesInserted", "X/0 Add/0",
     [](CommandDataServer& e) {
         // Each choice adds a case line and an insertion line one layer deeper, so two choices
         // make 1 + 2 * 2 + 1 = 6 lines with head and closing line.
         At(e, 1);
         e.OperateOptionItem(Head<OptionModel>("Option:a|b/0"));
     },
     "X/0 Option:a|b/0 Else:a/0 Add/1 Else:b/0 Add/1 End/0 Add/0"},
    {"LoopInserted", "Add/0",
     [](CommandDataServer& e) {
         At(e, 0);
         e.OperateLoopItem(LoopModel{});
     },
     "Loop/0 Add/1 End/0 Add/0"},
    {"RouteLinesAtTheNextLayerWithoutTheRoutesClosingLine", "X/1 Add/1",
     [](CommandDataServer& e) {
         At(e, 0);
         auto head = notation::Make("Move:2/0");
         // The route is taken out before the head is moved into the list, since the moved-from
         // command can no longer be relied on to hold it. The head goes in first, and its steps
         // follow one layer below it.
         const auto route = head.As<MoveModel>()->moveList;
         e.OperateItem(std::move(head));
         e.OperateMoveItem(route);
     },
     "Move/1 Step/2 Step/2 X/1 Add/1"},
    {"GoodsLinesAtTheNextLayer", "Add/0",
     [](CommandDataServer& e) {
         At(e, 0);
         auto head = notation::Make("Shop:3/0");
         const auto stuffs = head.As<ShopModel>()->stuffs;
         e.OperateItem(std::move(head));
         e.OperateShopItem(stuffs);
     },
     "Shop/0 Goods/1 Goods/1 Goods/1 Add/0"},
    {"CommandInsertedTakesTheContextLayer", "Loop/0 A/1 Add/1 End/0 Add/0",
     [](CommandDataServer& e) {
         At(e, 2);
         // The result is the position after the inserted line, 2 + 1 = 3. In replace mode the same
         // call returns -1, as the next group shows.
         EXPECT_EQ(e.OperateItem(notation::Make("N/0")), 3);
     },
     "Loop/0 A/1 N/1 Add/1 End/0 Add/0"},

    // Builders in replace mode: bodies stay with their position.
    {"ReplacedCommandKeepsItsDepth", "Loop/0 A/1 Add/1 End/0 Add/0",
     [](CommandDataServer& e) {
         Replace(e, 1);
         EXPECT_EQ(e.OperateItem(notation::Make("N/0")), -1);
     },
     "Loop/0 N/1 Add/1 End/0 Add/0"},
    {"BranchLosesItsOtherwiseCaseWithItsBody",
     "X/0 Decide:else/0 A/1 Add/1 Else:不符合条件/0 B/1 Loop/1 Add/2 End/1 Add/1 End/0 Add/0",
     [](CommandDataServer& e) {
         // The otherwise case at 4 goes with everything up to the closing line at 10, six lines in
         // all. The nested loop's End at 8 has layer 1, so it must not be taken for the branch's
         // own End at layer 0.
         Replace(e, 1);
         e.OperateLogicItem(Head<DecideModel>("Decide/0"));
     },
     "X/0 Decide/0 A/1 Add/1 End/0 Add/0"},
    {"BranchGainsAnEmptyOtherwiseCase", "Decide/0 A/1 Add/1 End/0 Add/0",
     [](CommandDataServer& e) {
         Replace(e, 0);
         e.OperateLogicItem(Head<DecideModel>("Decide:else/0"));
     },
     "Decide/0 A/1 Add/1 Else:不符合条件/0 Add/1 End/0 Add/0"},
    {"ChoicesGrowByOneEmptyCaseBeforeTheClosingLine",
     "Option:a|b|c/0 Else:a/0 A/1 Add/1 Else:b/0 B/1 Add/1 Else:c/0 C/1 Add/1 End/0 Add/0",
     [](CommandDataServer& e) {
         Replace(e, 0);
         // The first three cases keep their bodies. The new case line and its insertion line go in
         // at 10 and 11, which pushes the closing line from 10 to 12.
         e.OperateOptionItem(Head<OptionModel>("Option:a|b|c|d/0"));
     },
     "Option:a|b|c|d/0 Else:a/0 A/1 Add/1 Else:b/0 B/1 Add/1 Else:c/0 C/1 Add/1 Else:d/0 Add/1 "
     "End/0 Add/0"},
    {"ChoicesShrinkToTheFirstTwo",
     "Option:a|b|c/0 Else:a/0 A/1 Add/1 Else:b/0 B/1 Add/1 Else:c/0 C/1 Add/1 End/0 Add/0",
     [](CommandDataServer& e) {
         Replace(e, 0);
         e.OperateOptionItem(Head<OptionModel>("Option:a|b/0"));
     },
     "Option:a|b/0 Else:a/0 A/1 Add/1 Else:b/0 B/1 Add/1 End/0 Add/0"},
    {"DeletingTheSecondChoiceKeepsBodiesByPosition",
     "Option:a|b|c/0 Else:a/0 A/1 Add/1 Else:b/0 B/1 Add/1 Else:c/0 C/1 Add/1 End/0 Add/0",
     [](CommandDataServer& e) {
         Replace(e, 0);
         // Cases are matched by position, not by label. The second case is renamed from b to c but
         // keeps body B, and the third case is dropped together with body C.
         e.OperateOptionItem(Head<OptionModel>("Option:a|c/0"));
     },
     "Option:a|c/0 Else:a/0 A/1 Add/1 Else:c/0 B/1 Add/1 End/0 Add/0"},
    {"LoopReplacedAloneLeavesItsBody", "Loop/0 A/1 Add/1 End/0 Add/0",
     [](CommandDataServer& e) {
         Replace(e, 0);
         e.OperateLoopItem(LoopModel{});
     },
     "Loop/0 A/1 Add/1 End/0 Add/0"},
    {"RouteOfThreeStepsEditedToTwo", "Move:3/0 Step/1 Step/1 Step/1 X/0 Add/0",
     [](CommandDataServer& e) {
         Replace(e, 0);
         auto head = notation::Make("Move:2/0");
         const auto route = head.As<MoveModel>()->moveList;
         e.OperateItem(std::move(head));
         e.OperateMoveItem(route);
     },
     "Move/0 Step/1 Step/1 X/0 Add/0"},

    // Removal takes whole blocks, nested ones included.
    {"RemovingALoopTakesTheNestedBranch",
     "X/0 Loop/0 Decide:else/1 A/2 Add/2 Else:不符合条件/1 Add/2 End/1 Add/1 End/0 Y/0 Add/0",
     [](CommandDataServer& e) {
         At(e, 1);
         EXPECT_TRUE(e.RemoveEventItem());
     },
     "X/0 Y/0 Add/0"},
    {"RemovingTheInnerBranchLeavesTheLoop", "Loop/0 Decide/1 A/2 Add/2 End/1 B/1 Add/1 End/0 Add/0",
     [](CommandDataServer& e) {
         At(e, 1);
         EXPECT_TRUE(e.RemoveEventItem());
     },
     "Loop/0 B/1 Add/1 End/0 Add/0"},
    {"RemovingAShopTakesItsGoods", "Shop:2/0 Goods/1 Goods/1 X/0 Add/0",
     [](CommandDataServer& e) {
         At(e, 0);
         EXPECT_TRUE(e.RemoveEventItem());
     },
     "X/0 Add/0"},

    // Copy and paste.
    {"LoopPastedAboveALayerTwoLineTakesLayerTwo",
     "Loop/0 A/1 Add/1 End/0 Loop/0 Loop/1 B/2 Add/2 End/1 Add/1 End/0 Add/0",
     [](CommandDataServer& e) {
         At(e, 0);
         EXPECT_TRUE(e.CopyItem());
         At(e, 6);
         EXPECT_TRUE(e.PasteItem());
     },
     "Loop/0 A/1 Add/1 End/0 Loop/0 Loop/1 Loop/2 A/3 Add/3 End/2 B/2 Add/2 End/1 Add/1 End/0 "
     "Add/0",
     "Loop/0 A/1 Add/1 End/0"},
    {"PastingTwiceInsertsTwice", "X/0 Y/0 Add/0",
     [](CommandDataServer& e) {
         At(e, 0);
         EXPECT_TRUE(e.CopyItem());
         At(e, 2);
         EXPECT_TRUE(e.PasteItem());
         EXPECT_TRUE(e.PasteItem());
     },
     "X/0 Y/0 X/0 X/0 Add/0", "X/0"},
    {"CutTakesTheBlockIntoTheClipboard", "X/0 Loop/0 A/1 Add/1 End/0 Add/0",
     [](CommandDataServer& e) {
         At(e, 1);
         EXPECT_TRUE(e.CutItem());
     },
     "X/0 Add/0", "Loop/0 A/1 Add/1 End/0"},
    {"NoClipboardPastesNothing", "X/0 Add/0",
     [](CommandDataServer& e) {
         At(e, 0);
         EXPECT_FALSE(e.PasteItem());
     },
     "X/0 Add/0"},
    {"EmptyClipboardPastesNothing", "X/0 Add/0",
     [](CommandDataServer& e) {
         // An empty list still counts as a clipboard that is set, unlike the case above where
         // there is none. PasteItem returns false for both.
         Copy("");
         At(e, 0);
         EXPECT_FALSE(e.PasteItem());
     },
     "X/0 Add/0", ""},

    // Ranges.
    {"RangeIntoTheMiddleOfTheNextBranchTakesTheWholeBranch",
     "X/0 Decide/0 A/1 B/1 Add/1 End/0 Y/0 Add/0",
     [](CommandDataServer& e) {
         // The end at 3 lies inside the branch that spans 1 to 5, so it is extended to 5; a branch
         // is never split by a range.
         At(e, 0, 3);
         EXPECT_TRUE(e.CutItem());
     },
     "Y/0 Add/0", "X/0 Decide/0 A/1 B/1 Add/1 End/0"},
    {"RangeInsideABodyStopsAtItsInsertionLine", "Loop/0 A/1 B/1 Add/1 End/0 Y/0 Add/0",
     [](CommandDataServer& e) {
         // The end at 5 is outside the loop body the range starts in, so it is pulled back to 2,
         // just before the insertion line at 3.
         At(e, 1, 5);
         EXPECT_TRUE(e.CopyItem());
     },
     "Loop/0 A/1 B/1 Add/1 End/0 Y/0 Add/0", "A/1 B/1"},
    {"RangeSelectedUpwardsUsesTheUpperLine", "X/0 Y/0 Z/0 Add/0",
     [](CommandDataServer& e) {
         At(e, 2, 1);
         EXPECT_TRUE(e.RemoveEventItem());
     },
     "X/0 Add/0"},
    {"RangeFromAnInsertionLineCopiesNothing", "Loop/0 Add/1 End/0 X/0 Add/0",
     [](CommandDataServer& e) {
         At(e, 1, 3);
         // The copy reports success although it takes no lines. It leaves an empty clipboard, and
         // so the paste that follows is refused.
         EXPECT_TRUE(e.CopyItem());
         At(e, 3);
         EXPECT_FALSE(e.PasteItem());
     },
     "Loop/0 Add/1 End/0 X/0 Add/0", ""},
    {"RangeFromACaseLineTakesTheBlockFromItsHead",
     "X/0 Decide:else/0 A/1 Add/1 Else:不符合条件/0 B/1 Add/1 End/0 Y/0 Add/0",
     [](CommandDataServer& e) {
         At(e, 8, 4);
         EXPECT_TRUE(e.CutItem());
     },
     "X/0 Add/0", "Decide/0 A/1 Add/1 Else:不符合条件/0 B/1 Add/1 End/0 Y/0"},
    {"RangeFromAClosingLineTakesTheBlockFromItsHead",
     "Option:a/0 Else:a/0 A/1 Add/1 End/0 Y/0 Add/0",
     [](CommandDataServer& e) {
         At(e, 4, 5);
         EXPECT_TRUE(e.RemoveEventItem());
     },
     "Add/0"},
    {"RangeFromACaseLineWithoutAHeadIsRefused", "X/0 Else:a/0 A/1 Add/1 End/0 Y/0 Add/0",
     [](CommandDataServer& e) {
         // The clipboard is filled beforehand to show that a refused copy or cut leaves it as it
         // was.
         Copy("Q/0");
         At(e, 1, 5);
         EXPECT_FALSE(e.CopyItem());
         EXPECT_FALSE(e.CutItem());
         EXPECT_FALSE(e.RemoveEventItem());
     },
     "X/0 Else:a/0 A/1 Add/1 End/0 Y/0 Add/0", "Q/0"},
    {"RangeFromARouteLineTakesItsHead", "Move:2/0 Step/1 Step/1 Y/0 Add/0",
     [](CommandDataServer& e) {
         At(e, 2, 3);
         EXPECT_TRUE(e.RemoveEventItem());
     },
     "Add/0"},
    {"LoneStructuralLineIsNeverOperatedOn", "Loop/0 Add/1 End/0 Add/0",
     [](CommandDataServer& e) {
         for (int pos : {1, 2, 3}) {
             At(e, pos);
             EXPECT_FALSE(e.CutItem()) << pos;
         }
     },
     "Loop/0 Add/1 End/0 Add/0"},

    // A damaged list: a head without its closing line.
    {"HeadWithoutClosingLineIsRemovedAlone", "Loop/0 Decide/1 A/2 Add/2 Add/1 End/0 Add/0",
     [](CommandDataServer& e) {
         int start = 0, count = 0;
         // The Decide at 1 has no End at layer 1, so no block is found. GetEndPos stops at 3, just
         // before the body's insertion line at 4, and the removal takes the head alone, leaving
         // its former body at layer 2.
         EXPECT_FALSE(e.GetLogicRemove(1, start, count));
         EXPECT_EQ(e.GetEndPos(1, 5), 3);
         At(e, 1);
         EXPECT_TRUE(e.RemoveEventItem());
     },
     "Loop/0 A/2 Add/2 Add/1 End/0 Add/0"},
    {"HeadDirectlyFollowedByItsClosingLineTakesItAlong", "X/0 Loop/0 End/0 Y/0 Add/0",
     [](CommandDataServer& e) {
         At(e, 1);
         EXPECT_TRUE(e.RemoveEventItem());
     },
     "X/0 Y/0 Add/0"},
    {"HeadWithoutClosingLineAtTheEndOfTheList", "X/0 Loop/0 A/1 Add/1",
     [](CommandDataServer& e) {
         EXPECT_EQ(e.GetEndPos(0, 3), 3);
         At(e, 1);
         EXPECT_TRUE(e.CopyItem());
         At(e, 0);
         EXPECT_TRUE(e.PasteItem());
     },
     "Loop/0 X/0 Loop/0 A/1 Add/1", "Loop/0"},
};

TEST_P(CommandDataServerTable, EditsTheListAsExpected) {
    const EngineCase& c = GetParam();
    CommandList list = Parse(c.list);
    auto engine = DataManager::Init<CommandDataServer>(
        CommandDataServer::Info{&list, CommandDataServer::EventType::Local});
    c.edit(*engine);
    EXPECT_EQ(Describe(list), c.expected);
    if (c.clipboard) {
        // An expected empty string still requires a clipboard to be present, so it differs from a
        // case that never copied.
        ASSERT_TRUE(SingleData::commandcopy.has_value());
        EXPECT_EQ(Describe(*SingleData::commandcopy), c.clipboard);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, CommandDataServerTable, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CommandDataServerTest, ContextNeverMovesAfterAnOperation) {
    CommandList list = Parse("X/0 Y/0 Z/0 Add/0");
    CommandDataServer engine;
    engine.InitData(CommandDataServer::Info{&list, CommandDataServer::EventType::Global});
    EXPECT_EQ(engine.GetPos(), 0);
    EXPECT_EQ(engine.GetLayer(), 0);
    engine.OperateItem(0, 2, false, -1);
    // The loop's three lines go in at 2 and push Z to 5. The context stays at 2, which is now the
    // loop's head, so the removal below takes the whole loop out again.
    engine.OperateLoopItem(LoopModel{});
    EXPECT_EQ(engine.GetPos(), 2);
    engine.RemoveEventItem();
    EXPECT_EQ(engine.GetPos(), 2);
    // Removal worked on what stood at 2 by then: the new loop.
    EXPECT_EQ(Describe(list), "X/0 Y/0 Z/0 Add/0");
    EXPECT_EQ(engine.CurrentEventType, CommandDataServer::EventType::Global);
}

TEST(CommandDataServerTest, ClipboardKeepsItsCopiesWhenTheSourceChanges) {
    SingleData::Reset();
    CommandList list = Parse("Loop/0 A/1 Add/1 End/0 Add/0");
    CommandDataServer engine;
    engine.InitData(CommandDataServer::Info{&list, CommandDataServer::EventType::Local});
    engine.OperateItem(0, 0, false, -1);
    engine.CopyItem();
    // One change to a command's content and one to its layer: the clipboard must hold copies of
    // both, not share the commands with the list.
    list[1].As<DialogModel>()->content = "changed";
    list[0]->layer = 5;
    EXPECT_EQ(Describe(*SingleData::commandcopy), "Loop/0 A/1 Add/1 End/0");
    SingleData::Reset();
}

TEST(CommandDataServerTest, RegisteredEngineEditsTheOwnersListAndIsReplacedByTheNext) {
    CommandList first = Parse("Add/0");
    CommandList second = Parse("Add/0");
    auto a = DataManager::Init<CommandDataServer>(CommandDataServer::Info{&first});
    auto b = DataManager::Init<CommandDataServer>(CommandDataServer::Info{&second});
    EXPECT_EQ(DataManager::Get<CommandDataServer>(), b);
    DataManager::Get<CommandDataServer>()->OperateLoopItem(LoopModel{});
    EXPECT_EQ(first.size(), 1u);
    EXPECT_EQ(Describe(second), "Loop/0 Add/1 End/0 Add/0");
    DataManager::Reset();
}

TEST(CommandDataServerTest, EngineWithoutAListEditsNothingAndNeverCrashes) {
    CommandDataServer engine;
    // The value holds an int instead of an Info, so the engine gets no list. The calls below must
    // then return their neutral results, even with positions that no list has.
    engine.InitData(std::any(42));
    engine.OperateItem(0, 3, true, 7);
    EXPECT_EQ(engine.OperateItem(notation::Make("X/0")), -1);
    engine.OperateLogicItem(DecideModel{});
    EXPECT_FALSE(engine.CutItem());
    EXPECT_FALSE(engine.PasteItem());
    EXPECT_EQ(engine.GetEndPos(0, 10), 0);
    EXPECT_TRUE(engine.GetData().empty());
}

// The shapes the builders make are the ones the interpreter's block search finds.
TEST(CommandDataServerTest, BuiltBlocksAreFoundByTheInterpretersSearch) {
    CommandList list = Parse("Add/0");
    CommandDataServer engine;
    engine.InitData(CommandDataServer::Info{&list});
    engine.OperateItem(0, 0, false, -1);
    engine.OperateOptionItem(Head<OptionModel>("Option:a|b/0"));
    engine.OperateItem(1, 2, false, -1);  // the first choice's insertion line
    engine.OperateLogicItem(Head<DecideModel>("Decide:else/0"));
    const int n = static_cast<int>(list.size());
    // The list now has 12 lines. The branch fills 2 to 6, the second choice's case line is at 8
    // and the outer End at 10. Searching at layer 0 passes the branch's End at 6 and its otherwise
    // case at 4, so the results are 10 and 10 - 2 = 8. Searching at layer 1 from inside the branch
    // gives 6.
    const int end = CommandBlocks::FindEnd(list, 1, n, 0);
    EXPECT_EQ(list[end]->type, "JudgeEndModel");
    EXPECT_EQ(CommandBlocks::FindElse(list, 1, end, 0, 1), end - 2);
    EXPECT_EQ(CommandBlocks::FindEnd(list, 3, end, 1), 6);
}

}  // namespace
