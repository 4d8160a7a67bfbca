/*
 * Checks how a flat list of event commands holds nested blocks, where a line's layer and type tell
 * which block it belongs to. NewBlock builds a head together with its structural lines, and the
 * static searches then look through such a list for the cases and ends of one layer. An Index over
 * a finished list is held to the same answers as those searches. The remaining tests settle which
 * types count as executable and how move codes split into a group and a form.
 */
#include "data/CommandBlocks.h"

#include <gtest/gtest.h>

#include "data/CommandParams.h"

namespace {

// Writes a line as its layer followed by its type, so "3AddModel" is an AddModel at layer 3. Every
// line is dereferenced, so the list must hold no null.
std::vector<std::string> Shape(const CommandList& lines) {
    std::vector<std::string> out;
    for (const auto& l : lines) out.push_back(std::to_string(l->layer) + l->type);
    return out;
}

TEST(CommandBlocks, NewBlocksHaveTheirLines) {
    DecideModel plain;
    DecideModel withElse;
    // This flag adds the second branch: the block grows from three lines to five, with an
    // ElseModel at the head's layer and an AddModel below it.
    withElse.parm[DecideParm::kHasElse] = 1;
    OptionModel choices;
    choices.optionlist = {"yes", "no"};
    MoveModel move;
    // Route steps and shop goods live inside their head's record. NewBlock lays them out as lines
    // one layer deeper, with no JudgeEndModel to close them.
    move.moveList.insert(move.moveList.begin(), Poly<CommandItemModel>(MoveItemModel(3)));
    ShopModel shop;
    shop.stuffs.emplace_back(ShopItemModel(0, 1, -1));
    struct Case {
        Poly<CommandItemModel> head;
        std::vector<std::string> shape;
    } cases[] = {
        {plain, {"2DecideModel", "3AddModel", "2JudgeEndModel"}},
        {withElse, {"2DecideModel", "3AddModel", "2ElseModel", "3AddModel", "2JudgeEndModel"}},
        {choices,
         {"2OptionModel", "2ElseModel", "3AddModel", "2ElseModel", "3AddModel", "2JudgeEndModel"}},
        {LoopModel{}, {"2LoopModel", "3AddModel", "2JudgeEndModel"}},
        {move, {"2MoveModel", "3MoveItemModel"}},
        {shop, {"2ShopModel", "3ShopItemModel"}},
        {DialogModel{}, {"2DialogModel"}},
    };
    // Layer 2 instead of 0 shows that layers count from the one given: heads, cases and ends sit
    // at 2, bodies at 3.
    for (const auto& c : cases) EXPECT_EQ(Shape(CommandBlocks::NewBlock(c.head, 2)), c.shape);
    auto lines = CommandBlocks::NewBlock(choices, 0);
    // The lines run head, case "yes", its body end, case "no", so index 3 is the second case and
    // carries the second choice's text.
    EXPECT_EQ(lines[3].As<ElseModel>()->content, "no");
}

TEST(CommandBlocks, FindsEndsAndCasesAtTheHeadsLayer) {
    OptionModel outer;
    outer.optionlist = {"a", "b"};
    // 0 choices, 1 case "a", 2 loop, 3 its body end, 4 loop end, 5 body end, 6 case "b",
    // 7 body end, 8 choices end, 9 the list's end.
    CommandList list = CommandBlocks::NewBlock(outer, 0);
    auto inner = CommandBlocks::NewBlock(LoopModel{}, 1);
    list.insert(list.begin() + 2, inner.begin(), inner.end());  // inside case "a"
    list.emplace_back(AddModel{});
    const int n = static_cast<int>(list.size());
    // The loop's end at 4 is passed over because its layer is 1; the search for layer 0 goes on to
    // 8.
    EXPECT_EQ(CommandBlocks::FindEnd(list, 1, n, 0), 8);
    EXPECT_EQ(CommandBlocks::FindEnd(list, 3, n, 1), 4);
    EXPECT_EQ(CommandBlocks::FindElse(list, 1, n, 0, 0), 1);
    EXPECT_EQ(CommandBlocks::FindElse(list, 1, n, 0, 1), 6);
    // Cases count from 0 and this block has two, so case 2 is not found and the search returns its
    // end bound.
    EXPECT_EQ(CommandBlocks::FindElse(list, 1, n, 0, 2), n);
    EXPECT_EQ(CommandBlocks::FindElseOrEnd(list, 2, n, 0), 6);
    EXPECT_EQ(CommandBlocks::FindEnd(list, 0, 100, 5), 100);  // beyond the list: none
    list[3].reset();                                          // a null line is no block line
    EXPECT_EQ(CommandBlocks::FindEnd(list, 3, n, 1), 4);
}

// The index answers every search as the scans do, for any start, end, layer and
// case, on a list with nested blocks, a branch without its end, a null line,
// and layers no line has.
TEST(CommandBlocks, TheIndexAnswersAsTheScansDo) {
    OptionModel outer;
    outer.optionlist = {"a", "b", "c"};
    CommandList list = CommandBlocks::NewBlock(outer, 0);
    auto loop = CommandBlocks::NewBlock(LoopModel{}, 1);
    list.insert(list.begin() + 2, loop.begin(), loop.end());
    DecideModel open;  // its end line goes missing below
    auto branch = CommandBlocks::NewBlock(open, 2);
    branch.pop_back();
    list.insert(list.begin() + 3, branch.begin(), branch.end());
    list.emplace_back(AddModel{});
    // The null lands between the open branch's body end and the loop's own body end, at index 5 of
    // what becomes 16 lines.
    list.insert(list.begin() + 5, Poly<CommandItemModel>());
    ElseModel odd;
    odd.layer = -7;
    list.push_back(Poly<CommandItemModel>(odd));
    // Built only after the last change to the list, and it refers to that very list, as the
    // address check shows.
    const CommandBlocks::Index index(list);
    EXPECT_EQ(index.List(), &list);
    const int n = static_cast<int>(list.size());
    // Layers -8 and 4 have no line here. Starts and ends reach outside the list on both sides, and
    // an end of start - 1 gives a reversed range.
    for (int layer = -8; layer <= 4; ++layer)
        for (int start = -2; start <= n + 1; ++start)
            for (int end = start - 1; end <= n + 2; ++end) {
                SCOPED_TRACE(std::to_string(layer) + " " + std::to_string(start) + ".." +
                             std::to_string(end));
                EXPECT_EQ(index.FindEnd(start, end, layer),
                          CommandBlocks::FindEnd(list, start, end, layer));
                EXPECT_EQ(index.FindElseOrEnd(start, end, layer),
                          CommandBlocks::FindElseOrEnd(list, start, end, layer));
                // The block has cases 0 to 2, so -1 and 3 to 4 ask for cases that don't exist.
                for (int caseNo = -1; caseNo <= 4; ++caseNo)
                    EXPECT_EQ(index.FindElse(start, end, layer, caseNo),
                              CommandBlocks::FindElse(list, start, end, layer, caseNo));
            }
}

TEST(CommandBlocks, StructuralLinesDoNothing) {
    for (auto type : {"AddModel", "ElseModel", "JudgeEndModel", "MoveItemModel", "JumpItemModel",
                      "ShopItemModel"}) {
        EXPECT_FALSE(CommandBlocks::IsExecutable(type)) << type;
    }
    for (auto type : {"DialogModel", "LoopModel", "ShopModel", "AttrModel"}) {
        EXPECT_TRUE(CommandBlocks::IsExecutable(type)) << type;
    }
}

TEST(CommandParams, MoveCodesWithValues) {
    struct Case {
        // The rows fit a three by three grid that starts at 29: for code 34 the offset is 5, so
        // the group is 5 / 3 = 1 and the form 5 % 3 = 2. The wait codes come after the grid.
        int code, group, form;
    } cases[] = {{29, 0, 0}, {31, 0, 2}, {33, 1, 1}, {34, 1, 2}, {35, 2, 0}, {37, 2, 2}};
    for (auto c : cases) {
        EXPECT_EQ(MoveCode::GroupOf(c.code), c.group) << c.code;
        EXPECT_EQ(MoveCode::FormOf(c.code), c.form) << c.code;
        EXPECT_EQ(MoveCode::CodeOf(c.group, c.form), c.code);
        EXPECT_FALSE(MoveCode::IsWait(c.code));
    }
    for (int code : {38, 39, 40}) EXPECT_TRUE(MoveCode::IsWait(code));
}

}  // namespace
