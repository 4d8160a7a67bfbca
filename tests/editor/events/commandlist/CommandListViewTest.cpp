/*
 * Drives a command list view with injected touches, wheel turns and keys, then compares the list
 * with the expected lines. Lists are written as text such as "Loop/0 A/1", the number after the
 * slash being the layer, and Lines() gives the current list in the same form. A gesture runs Grab,
 * MoveTo, Lift, and choiceState tells what the view makes of it: 0 idle, 1 moving a block, 2
 * selecting a range, 3 only scrolling, 4 a paused range. Open's second argument picks the edit
 * mode: 0 is off, 1 selects ranges, and the default moves blocks. A move also goes through the
 * shared clipboard SingleData::commandcopy, which some tests set or read directly.
 */
#include "editor/events/commandlist/CommandListView.h"

#include <gtest/gtest.h>

#include "CommandListFixture.h"
#include "data/ConfigTables.h"
#include "data/EventConst.h"
#include "support/ExpectedWarnings.h"

namespace {

using listtest::CommandListTest;

// The list binds only the rows in view, so an item index must be turned into a child index first.
// Null means the row is not bound at present or is not a command row; callers check it before use.
EventEditor::UI_CommandItem* RowView(ui::List* list, int index) {
    const int child = list->ItemIndexToChildIndex(index);
    return child < 0 ? nullptr
                     : dynamic_cast<EventEditor::UI_CommandItem*>(list->GetChildAt(child));
}

TEST_F(CommandListTest, RowsAreIndentedAndColouredByLayer) {
    Open("A/0 Loop/0 B/1 Loop/1 C/2 Add/2 End/1 Add/1 End/0 Add/0");
    // Rows 0, 2 and 4 are A, B and C at layers 0, 1 and 2, so their placeholders must be 0, 20 and
    // 40 wide.
    for (int i : {0, 2, 4}) {
        auto* row = RowView(List(), i);
        ASSERT_NE(row, nullptr) << i;
        const int layer = page_->commands[i]->layer;
        EXPECT_FLOAT_EQ(row->m_placeholder->Width(), layer * 20.f) << i;
        EXPECT_EQ(row->m_c1->SelectedIndex(), 0);
        EXPECT_EQ(row->m_title->Text(), page_->commands[i]->ToString());
        const core::Color c = ConfigTables::colorlist[static_cast<std::size_t>(layer)];
        // The table holds colour parts from 0 to 1 and the row holds bytes. Adding 0.5 rounds
        // instead of cutting off: 0.5 * 255 + 0.5 gives 128, not 127.
        EXPECT_EQ(row->m_n11->FillColor().g, static_cast<std::uint8_t>(c.g * 255 + 0.5f)) << i;
    }
    EXPECT_EQ(RowView(List(), 5)->m_c1->SelectedIndex(), 1) << "an insertion line has its own look";
    EXPECT_NE(RowView(List(), 2)->m_n11->FillColor(), RowView(List(), 4)->m_n11->FillColor());
}

// Each case drags the line at `from` in drag-move mode and lets go over row `to`
// of the list as it stands without the moved block (-1: above the list).
struct MoveCase {
    const char* name;
    const char* list;
    int from;
    int to;
    // The list while the block is in the air, which is also the list that `to` counts its rows in.
    const char* whileMoving;
    const char* expected;
};

class CommandListMoveTest : public CommandListTest,
                            public ::testing::WithParamInterface<MoveCase> {};

TEST_P(CommandListMoveTest, DraggedBlockLandsBeforeTheRowItWasDroppedOn) {
    const MoveCase& c = GetParam();
    Open(c.list);
    Grab(c.from);
    EXPECT_EQ(View().choiceState, 1);
    EXPECT_EQ(Lines(), c.whileMoving);
    EXPECT_TRUE(page_->panel->m_dummy->Visible());
    // A point 40 above the list's top edge lies over no row, so the release has no target.
    const float y = c.to < 0 ? List()->LocalToGlobal({0, 0}).y - 40 : RowY(c.to);
    MoveTo(600, y, 3);
    Lift(600, y);
    EXPECT_EQ(Lines(), c.expected);
    EXPECT_EQ(View().choiceState, 0);
    EXPECT_FALSE(page_->panel->m_dummy->Visible());
    EXPECT_EQ(page_->panel->m_c2->SelectedIndex(), 0);
    ASSERT_TRUE(SingleData::commandcopy.has_value()) << "the clipboard keeps the moved lines";
}

// In the second case Z has left, so row 2 is the insertion line and Z lands before it, back at
// index 2. In the branch case six lines leave together; dropped on B at layer 1, the block's head
// goes from 0 to 1 and its other lines shift by the same amount, A from 1 to 2. In the last case
// row 4 is the Else line, which takes nothing before it, so X goes into the body below it at layer
// 1.
const MoveCase kMoves[] = {
    {"OntoTheFirstLine", "X/0 Y/0 Z/0 Add/0", 2, 0, "X/0 Y/0 Add/0", "Z/0 X/0 Y/0 Add/0"},
    {"OntoTheInsertionLineGoesBack", "X/0 Y/0 Z/0 Add/0", 2, 2, "X/0 Y/0 Add/0",
     "X/0 Y/0 Z/0 Add/0"},
    {"ReleasedAboveTheListGoesBack", "X/0 Y/0 Z/0 Add/0", 0, -1, "Y/0 Z/0 Add/0",
     "X/0 Y/0 Z/0 Add/0"},
    {"BranchIntoALoopBodyTakesTheBodysLayers",
     "Decide:else/0 A/1 Add/1 Else:不符合条件/0 Add/1 End/0 Loop/0 B/1 Add/1 End/0 Add/0", 0, 1,
     "Loop/0 B/1 Add/1 End/0 Add/0",
     "Loop/0 Decide/1 A/2 Add/2 Else:不符合条件/1 Add/2 End/1 B/1 Add/1 End/0 Add/0"},
    {"OntoACaseLineIsNoPlace", "Loop/0 Add/1 End/0 Option:a/0 Else:a/0 Add/1 End/0 X/0 Add/0", 7, 4,
     "Loop/0 Add/1 End/0 Option:a/0 Else:a/0 Add/1 End/0 Add/0",
     "Loop/0 Add/1 End/0 Option:a/0 Else:a/0 X/1 Add/1 End/0 Add/0"},
};

// The case name becomes part of the test name, so it must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, CommandListMoveTest, ::testing::ValuesIn(kMoves),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CommandListTest, DragLeftOfTheDragZoneOnlyScrolls) {
    std::string lines;
    // Thirty lines make the list taller than its view; a shorter one could not scroll.
    for (int i = 0; i < 30; ++i) lines += "T" + std::to_string(i) + "/0 ";
    Open(lines + "Add/0");
    const std::string before = Lines();
    // The second argument is the touch's x: 300 is left of the zone where a drag picks up a line.
    Grab(3, 300);
    EXPECT_EQ(View().choiceState, 3);
    MoveTo(300, RowY(3) - 300, 4);
    EXPECT_GT(List()->GetScrollPane()->PosY(), 0) << "the list scrolled";
    Lift(300, 400);
    EXPECT_EQ(View().choiceState, 0);
    EXPECT_EQ(Lines(), before);
}

TEST_F(CommandListTest, DragOnALineThatCannotMoveOnlyScrolls) {
    Open("Loop/0 A/1 Add/1 End/0 Add/0");
    Grab(3);  // the closing line
    EXPECT_EQ(View().choiceState, 3);
    Lift(600, 600);
    EXPECT_EQ(View().choiceState, 0);
    EXPECT_EQ(Lines(), "Loop/0 A/1 Add/1 End/0 Add/0");
}

TEST_F(CommandListTest, EditModeOffLeavesEveryDragToTheScroll) {
    Open("X/0 Y/0 Add/0", 0);
    Grab(0);
    EXPECT_EQ(View().choiceState, 0);
    Lift(600, 700);
    EXPECT_EQ(Lines(), "X/0 Y/0 Add/0");
}

// A drag whose end never comes as a release puts the block back.
TEST_F(CommandListTest, InterruptedDragPutsTheBlockBack) {
    struct Interruption {
        const char* name;
        std::function<void(CommandListTest&)> interrupt;
    };
    // Each entry ends the drag in its own way after the block has already left the list.
    const Interruption cases[] = {
        {"focus lost", [](CommandListTest& t) { t.input_.FocusLost(); }},
        {"released off the screen", [](CommandListTest& t) { t.input_.TouchUp(1, 600, 1400); }},
        {"editor left the screen",
         [](CommandListTest& t) {
             StateManager::Instance()->Push(BaseController::CreateK<listtest::BlankPage>());
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Open("X/0 Loop/0 A/1 Add/1 End/0 Y/0 Add/0");
        Grab(1);
        MoveTo(600, RowY(0), 2);
        // Proves that the loop's four lines are really out of the list. Without this check, a drag
        // that never began would pass the comparison below.
        ASSERT_EQ(Lines(), "X/0 Y/0 Add/0");
        c.interrupt(*this);
        app_.Step(2);
        EXPECT_EQ(Lines(), "X/0 Loop/0 A/1 Add/1 End/0 Y/0 Add/0");
        EXPECT_EQ(View().choiceState, 0);
        EXPECT_FALSE(page_->panel->m_dummy->Visible());
        // Each round opens a page of its own, and the last case pushes one more, so the states are
        // torn down before the next Open.
        StateManager::DestroyOnQuit();
        app_.Step(1);
    }
}

TEST_F(CommandListTest, DragNearTheBottomScrollsTheListByItself) {
    std::string lines;
    for (int i = 0; i < 30; ++i) lines += "T" + std::to_string(i) + "/0 ";
    Open(lines + "Add/0");
    Grab(2);
    const float bottom = List()->LocalToGlobal({0, List()->Height()}).y - 20;
    // The finger rests near the bottom edge; switching y by one unit sends a fresh position each
    // time while the drag itself hardly moves. The scrolling must therefore come from the view.
    for (int i = 0; i < 5; ++i) MoveTo(600, bottom + (i % 2), 1);
    EXPECT_GT(List()->GetScrollPane()->PosY(), 4 * View().commandItemHeight - 1);
    Lift(600, bottom);
    // Thirty lines and the insertion line make 31, wherever the block landed.
    EXPECT_EQ(page_->commands.size(), 31u) << "nothing lost on the way";
}

TEST_F(CommandListTest, RangeSelectionOpensTheMenuOnTheRange) {
    Open("X/0 Y/0 Loop/0 A/1 Add/1 End/0 Z/0 Add/0", 1);
    Grab(0);
    EXPECT_EQ(View().choiceState, 2);
    MoveTo(600, RowY(3), 3);  // into the loop's body: a deeper line extends the range
    EXPECT_EQ(View().lastPutItem, 3);
    EXPECT_TRUE(List()->IsSelected(1));
    Lift(600, RowY(3));
    EXPECT_TRUE(View().MenuOpen());
    EXPECT_EQ(View().commandData->GetPos(), 0);
    // The range ends at A, inside the loop. The stored end stays 3, and it is the deletion through
    // menu entry 4 that widens it to the closing line at row 5, so rows 0 to 5 go and Z remains.
    EXPECT_EQ(View().commandData->_endpos, 3);
    EXPECT_FALSE(List()->IsSelected(1)) << "the highlight goes at the end";
    View().ClickPopMenu(4);
    EXPECT_EQ(Lines(), "Z/0 Add/0") << "the loop went whole";
    EXPECT_FALSE(View().MenuOpen());
}

TEST_F(CommandListTest, RangeSelectionPausesOverALowerLayerAndResumesInside) {
    Open("Loop/0 A/1 B/1 Add/1 End/0 Z/0 Add/0", 1);
    Grab(1);
    MoveTo(600, RowY(2), 2);
    EXPECT_EQ(View().lastPutItem, 2);
    // The range starts at layer 1. Rows 1 to 3 are on that layer, but the closing line at row 4
    // and Z at row 5 are on layer 0, so the end stays at 3 and the selection pauses until the
    // finger is back over the body.
    MoveTo(600, RowY(5), 3);  // Z is at layer 0, below the start's layer
    EXPECT_EQ(View().choiceState, 4);
    EXPECT_EQ(View().lastPutItem, 3) << "the range stopped at the body's insertion line";
    MoveTo(600, RowY(1), 3);
    EXPECT_EQ(View().choiceState, 2);
    Lift(600, RowY(1));
    EXPECT_TRUE(View().MenuOpen());
}

TEST_F(CommandListTest, TapsOpenTheMenuThePaletteOrNothing) {
    Open("Loop/0 A/1 Add/1 End/0 Move:1/0 Step/1 Add/0");
    // Row 3 is the loop's closing line and row 5 a step belonging to the Move line; neither can be
    // edited by itself.
    for (int fixed : {3, 5}) {
        TapRow(fixed);
        EXPECT_FALSE(View().MenuOpen()) << fixed;
        EXPECT_EQ(page_->children().size(), 0u) << fixed;
    }
    TapRow(1);
    EXPECT_TRUE(View().MenuOpen());
    EXPECT_EQ(View().commandData->GetPos(), 1);
    EXPECT_EQ(View().commandData->GetLayer(), 1);
    // Closed first, so that the menu check below speaks for the tap on row 2 alone.
    View().CloseMenu();
    TapRow(2);
    EXPECT_FALSE(View().MenuOpen());
    ASSERT_EQ(page_->children().size(), 1u) << "the palette on the insertion line";
    EXPECT_EQ(page_->children()[0], EventOpUIController::Existing());
}

TEST_F(CommandListTest, MenuPasteWithoutClipboardIsRefusedAndTheMenuStays) {
    Open("X/0 Add/0");
    TapRow(0);
    View().ClickPopMenu(3);
    EXPECT_EQ(toasts_, std::vector<std::string>{EventConst::NoDataPaste});
    EXPECT_TRUE(View().MenuOpen());
    EXPECT_EQ(Lines(), "X/0 Add/0");
}

TEST_F(CommandListTest, CommonEventMenuPastesAtOnceWithoutClipboard) {
    // The switch is static on the page class, so it is set before Open builds the page. With it
    // off, entry 3 closes the menu and pastes nothing, without a message.
    listtest::ListPage::menuPasteNeedsClipboard = false;
    Open("X/0 Add/0");
    TapRow(0);
    View().ClickPopMenu(3);
    EXPECT_TRUE(toasts_.empty());
    EXPECT_FALSE(View().MenuOpen());
    EXPECT_EQ(Lines(), "X/0 Add/0");
}

TEST_F(CommandListTest, MovedBlockLandsEvenWhenTheClipboardChangedMeanwhile) {
    Open("X/0 Y/0 Z/0 Add/0");
    Grab(2);
    // Replaces the clipboard in mid-drag. The drop must still bring Z, so the view may not depend
    // on the clipboard for the block it carries.
    SingleData::commandcopy = notation::Parse("Q/0");
    MoveTo(600, RowY(0), 3);
    Lift(600, RowY(0));
    EXPECT_EQ(Lines(), "Z/0 X/0 Y/0 Add/0");
}

TEST_F(CommandListTest, TapAfterADragThatEndedOnItsStartRowIsNotSwallowed) {
    Open("X/0 Y/0 Add/0");
    Grab(0);
    // With X lifted, row 0 is Y, and dropping before Y puts X back where it was. The release must
    // not leave a mark that would eat the next tap.
    MoveTo(600, RowY(0), 1);
    Lift(600, RowY(0));
    ASSERT_EQ(Lines(), "X/0 Y/0 Add/0");
    TapRow(1);
    EXPECT_TRUE(View().MenuOpen()) << "the next tap is the user's own";
}

TEST_F(CommandListTest, DesktopKeysRunTheMenusOperations) {
    Open("X/0 Y/0 Add/0");
    TapRow(0);
    input_.KeyDown(SDL_SCANCODE_LCTRL);
    input_.KeyDown(SDL_SCANCODE_C);
    app_.Step(1);
    input_.KeyUp(SDL_SCANCODE_C);
    input_.KeyUp(SDL_SCANCODE_LCTRL);
    EXPECT_FALSE(View().MenuOpen());
    ASSERT_TRUE(SingleData::commandcopy.has_value());
    EXPECT_EQ(notation::Describe(*SingleData::commandcopy), "X/0");

    TapRow(2);  // the palette: keys wait for the menu
    app_.Step(4);
    input_.Back();  // Escape closes the palette
    app_.Step(2);
    ASSERT_EQ(page_->children().size(), 0u);
    TapRow(1);
    input_.KeyDown(SDL_SCANCODE_RCTRL);
    // The paste goes in at the chosen row 1 and pushes Y down. Copying used the left control key
    // and pasting the right one, so both are covered.
    input_.KeyDown(SDL_SCANCODE_V);
    app_.Step(1);
    input_.KeyUp(SDL_SCANCODE_V);
    input_.KeyUp(SDL_SCANCODE_RCTRL);
    EXPECT_EQ(Lines(), "X/0 X/0 Y/0 Add/0");

    TapRow(0);
    input_.KeyDown(SDL_SCANCODE_DELETE);
    app_.Step(1);
    input_.KeyUp(SDL_SCANCODE_DELETE);
    EXPECT_EQ(Lines(), "X/0 Y/0 Add/0");

    // Without the menu (no line chosen) a key does nothing.
    input_.KeyDown(SDL_SCANCODE_DELETE);
    app_.Step(1);
    EXPECT_EQ(Lines(), "X/0 Y/0 Add/0");
}

TEST_F(CommandListTest, WheelScrollsTheList) {
    std::string lines;
    for (int i = 0; i < 30; ++i) lines += "T" + std::to_string(i) + "/0 ";
    Open(lines + "Add/0");
    // The pointer is placed over the list first, because a wheel turn goes to what lies under it.
    input_.MouseMove(300, RowY(2));
    input_.Wheel(0, -3);
    app_.Step(1);
    EXPECT_GT(List()->GetScrollPane()->PosY(), 0);
    EXPECT_EQ(RowView(List(), 0), nullptr) << "the rows out of view are not bound";
}

}  // namespace
