/*
 * Exercises the command palette on top of the command list editor. A tap on an Add line opens the
 * palette for that line; an entry then either inserts its lines at once or opens a dialog, whose
 * confirmed record the editing engine puts in before the tapped line. Lists are written and
 * compared as text, where "X/1" is a line on layer 1. The palette, its dialog registrations and
 * the clipboard are reached through static members, so tests set the ones they depend on.
 */
#include "editor/events/palette/EventOpUIController.h"

#include <gtest/gtest.h>

#include "data/EventConst.h"
#include "editor/events/commandlist/CommandListFixture.h"
#include "editor/events/dialogs/CommandDialog.h"
#include "support/ExpectedWarnings.h"

namespace {

using listtest::CommandListTest;

// A text dialog standing in for the real one: it types `typed` into the record.
class FakeTextDialog : public CommandDialog<DialogModel, EventEditor::UI_DialogPanel> {
  public:
    // The palette creates the dialog itself, so the test gets at it through this pointer, set when
    // the record is shown. It owns nothing, and SetUp resets it so that a test cannot pick up a
    // dialog from an earlier one.
    static inline FakeTextDialog* last = nullptr;
    std::string typed = "typed";
    std::string seen;  // the content the dialog was opened with
    void Confirm() { ClickConfirm(); }

  protected:
    void ShowRecord() override {
        last = this;
        seen = record.content.value_or("");
    }
    // Writes just the content; other fields set on the record, such as a speed, have to reach the
    // result without help from here. Returning true accepts the confirm.
    bool WriteRecord(DialogModel& out) override {
        out.content = typed;
        return true;
    }
};

class PaletteTest : public CommandListTest {
  protected:
    void SetUp() override {
        CommandListTest::SetUp();
        FakeTextDialog::last = nullptr;
    }
    // The row must be an Add line, because a tap on an ordinary command is followed by the pop
    // menu instead. The checks here do not stop the test, so the returned pointer can be null
    // after a failure.
    EventOpUIController* OpenPaletteOn(int row) {
        TapRow(row);
        app_.Step(4);  // the rise
        auto* palette = EventOpUIController::Existing();
        EXPECT_NE(palette, nullptr);
        EXPECT_TRUE(palette && palette->isRunning());
        return palette;
    }
    // A tap on entry i of the palette's grid, where it shows.
    void TapEntry(EventOpUIController* palette, int i) {
        ui::List* grid = palette->view->m_btnlist;
        ui::Object* entry = grid->GetChildAt(grid->ItemIndexToChildIndex(i));
        ASSERT_NE(entry, nullptr);
        // Taps the middle of the entry in screen coordinates instead of calling its handler, so
        // the entry has to be where it appears and able to receive the touch.
        const ui::Vec2 at = entry->LocalToGlobal({entry->Width() / 2, entry->Height() / 2});
        Tap(at.x, at.y);
    }
    // The palette hangs on the page as a child, so the page having no children means it is closed.
    bool PaletteOpen() const { return !page_->children().empty(); }
};

TEST_F(PaletteTest, LoopGoesInAtOnceWithoutADialog) {
    Open("X/0 Add/0");
    auto* palette = OpenPaletteOn(1);
    ASSERT_EQ(palette->view->m_btnlist->NumItems(), EventOpUIController::kEntries);
    TapEntry(palette, EventOpUIController::kLoopEntry);
    EXPECT_FALSE(PaletteOpen());
    // The loop brings three lines, its head, the Add line of its body on layer 1 and its end,
    // which makes five with the two already there.
    EXPECT_EQ(Lines(), "X/0 Loop/0 Add/1 End/0 Add/0");
    EXPECT_EQ(List()->NumItems(), 5) << "the list was redrawn";
    // Gives a dialog time to appear before checking that none did.
    app_.Step(2);
    EXPECT_EQ(StateManager::Instance()->CurState(), page_) << "no dialog";
}

TEST_F(PaletteTest, EntryOpensItsDialogTitledWithItsNameAndCancelChangesNothing) {
    ASSERT_TRUE(EventOpUIController::RegisterDialog<FakeTextDialog>());
    Open("X/0 Add/0");
    auto* palette = OpenPaletteOn(1);
    TapEntry(palette, 0);
    EXPECT_FALSE(PaletteOpen()) << "the palette closes first";
    app_.Step(6);
    auto* dialog = dynamic_cast<FakeTextDialog*>(StateManager::Instance()->CurState());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->title(), EventConst::btnNames[0]);
    input_.Back();
    app_.Step(6);
    EXPECT_EQ(StateManager::Instance()->CurState(), page_);
    EXPECT_EQ(Lines(), "X/0 Add/0");
    EXPECT_EQ(page_->entries, 2) << "the editor entered again";
}

TEST_F(PaletteTest, ConfirmedNewCommandGoesInBeforeTheTappedLine) {
    ASSERT_TRUE(EventOpUIController::RegisterDialog<FakeTextDialog>());
    Open("Loop/0 X/1 Add/1 End/0 Add/0");
    auto* palette = OpenPaletteOn(2);
    TapEntry(palette, 0);
    app_.Step(6);
    ASSERT_NE(FakeTextDialog::last, nullptr);
    FakeTextDialog::last->typed = "N";
    FakeTextDialog::last->Confirm();
    EXPECT_EQ(Lines(), "Loop/0 X/1 Add/1 End/0 Add/0") << "applied a frame later";
    app_.Step(6);
    // The new line takes layer 1 from the Add line that was tapped, so it becomes part of the
    // loop's body.
    EXPECT_EQ(Lines(), "Loop/0 X/1 N/1 Add/1 End/0 Add/0");
    EXPECT_EQ(List()->NumItems(), 6);
}

TEST_F(PaletteTest, EditReplacesTheLineWithTheDialogsResult) {
    ASSERT_TRUE(EventOpUIController::RegisterDialog<FakeTextDialog>());
    Open("A/0 B/0 Add/0");
    TapRow(1);
    View().ClickPopMenu(1);
    app_.Step(6);
    auto* dialog = FakeTextDialog::last;
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->seen, "B") << "a copy of the line";
    dialog->typed = "C";
    // The fake dialog never writes speed, so finding 5 in the list afterwards shows that the whole
    // record is handed over and not just the edited text.
    dialog->record.speed = 5;
    dialog->Confirm();
    app_.Step(6);
    EXPECT_EQ(Lines(), "A/0 C/0 Add/0");
    auto* replaced = page_->commands[1].As<DialogModel>();
    ASSERT_NE(replaced, nullptr) << "the line keeps its class";
    EXPECT_EQ(replaced->speed, 5);
}

TEST_F(PaletteTest, EditingALoopHeadOpensNothing) {
    // With a dialog registered, the refusal cannot come from a missing one. The empty toast list
    // below confirms that a loop head is passed over silently.
    ASSERT_TRUE(EventOpUIController::RegisterDialog<FakeTextDialog>());
    Open("Loop/0 Add/1 End/0 Add/0");
    TapRow(0);
    View().ClickPopMenu(1);
    app_.Step(4);
    EXPECT_EQ(StateManager::Instance()->CurState(), page_);
    EXPECT_EQ(Lines(), "Loop/0 Add/1 End/0 Add/0");
    EXPECT_TRUE(toasts_.empty());
}

TEST_F(PaletteTest, CommandWithoutItsDialogIsRefusedAndThePaletteStays) {
    Open("X/0 Add/0");
    auto* palette = OpenPaletteOn(1);
    // The palette registered the build's dialogs when it was made: none stays,
    // so every entry stands for one whose dialog is not part of the build.
    EventOpUIController::ClearDialogs();
    TapEntry(palette, 2);
    EXPECT_EQ(toasts_, std::vector<std::string>{EventConst::NoCommandDialog});
    EXPECT_TRUE(PaletteOpen());
    EXPECT_EQ(Lines(), "X/0 Add/0");
    // Dismisses the palette so that the tap on row 0 reaches the list.
    input_.Back();
    app_.Step(2);
    TapRow(0);  // the menu's edit on a line whose dialog is missing says so too
    View().ClickPopMenu(1);
    app_.Step(2);
    EXPECT_EQ(toasts_.size(), 2u);
    EXPECT_EQ(StateManager::Instance()->CurState(), page_);
}

TEST_F(PaletteTest, PasteButtonNeedsAClipboardButAnEmptyOneCloses) {
    Open("X/0 Add/0");
    auto* palette = OpenPaletteOn(1);
    palette->ClickPaste();
    EXPECT_EQ(toasts_, std::vector<std::string>{EventConst::NoDataPaste});
    EXPECT_TRUE(PaletteOpen());

    std::vector<std::string> answers;
    // Inst hands back the one palette with a new receiver. This one notes the answer and passes it
    // on to the editor's own handler, so the normal paste still takes place.
    EventOpUIController::Inst([&](const ScreenData& d) {
        answers.push_back(d.Holds<std::string>() ? *d.Get<std::string>() : "null");
        View().PasteClickCallback(d);
    });
    // A clipboard that holds an empty list counts as present: the palette answers "paste" and
    // closes, and the list simply gains no lines.
    SingleData::commandcopy = CommandList{};
    palette->ClickPaste();
    EXPECT_FALSE(PaletteOpen());
    EXPECT_EQ(answers, std::vector<std::string>{"paste"});
    EXPECT_EQ(Lines(), "X/0 Add/0");
}

TEST_F(PaletteTest, PastePutsTheClipboardBeforeTheTappedLine) {
    Open("X/0 Loop/0 Add/1 End/0 Add/0");
    SingleData::commandcopy = notation::Parse("Y/3 Z/4");
    auto* palette = OpenPaletteOn(2);
    palette->ClickPaste();
    // The pasted lines move to the layer of the tapped line and keep their distance from each
    // other: layers 3 and 4 become 1 and 2.
    EXPECT_EQ(Lines(), "X/0 Loop/0 Y/1 Z/2 Add/1 End/0 Add/0");
    EXPECT_EQ(List()->NumItems(), 7);
}

TEST_F(PaletteTest, BackdropAndBackKeyDismissWithoutAChange) {
    Open("X/0 Add/0");
    OpenPaletteOn(1);
    Tap(20, 40);  // the backdrop, above the grid
    EXPECT_FALSE(PaletteOpen());
    OpenPaletteOn(1);
    input_.Back();
    app_.Step(2);
    EXPECT_FALSE(PaletteOpen());
    EXPECT_EQ(Lines(), "X/0 Add/0");
    // Asking for the palette with an empty receiver must give the same object, which shows that
    // dismissing did not discard it.
    EXPECT_EQ(EventOpUIController::Existing(), EventOpUIController::Inst({}))
        << "one palette, reused";
}

TEST_F(PaletteTest, ResultGoesToTheEngineRegisteredWhenItArrives) {
    CommandList first = notation::Parse("Add/0");
    CommandList second = notation::Parse("A/0 Add/0");
    DataManager::Init<CommandDataServer>(CommandDataServer::Info{&first});
    // The second Init takes the place of the engine working on the first list, and results
    // delivered from here on must go to the second.
    auto engine = DataManager::Init<CommandDataServer>(CommandDataServer::Info{&second});
    engine->OperateItem(0, 1, false, -1);
    // Of the three results just the record changes the list. The empty one and the "refresh"
    // string add nothing, so exactly one choice block appears in the second list and the first
    // stays as it was.
    EventOpUIController::ResultCallback(ScreenData(CommandRecord(OptionModel{})));
    EventOpUIController::ResultCallback(ScreenData());
    EventOpUIController::ResultCallback(ScreenData(std::string("refresh")));
    EXPECT_EQ(notation::Describe(first), "Add/0");
    EXPECT_EQ(notation::Describe(second), "A/0 Option:/0 End/0 Add/0");
}

}  // namespace
