/*
 * Exercises the picker that binds a button to one name of a shared list, such as the variables or
 * switches. The button holds a zero-based index while rows and new names count from one. Choosing
 * a row takes effect only on confirmation, but adding and renaming change the shared list at once,
 * so they outlast a picker left with back.
 */
#include "editor/pickers/ValueUIController.h"

#include <gtest/gtest.h>

#include "data/EventConst.h"
#include "editor/EditorTestSupport.h"

namespace {

using namespace editortest;

class ValuePickerTest : public EditorScreenTest {
  protected:
    void SetUp() override {
        EditorScreenTest::SetUp();
        button_ = EventEditor::UI_textBGLBtn::CreateInstance();
        // A fatal failure in SetUp keeps the test body from running, so no test meets a null
        // button.
        ASSERT_NE(button_, nullptr);
        Host();
    }
    // Opens the picker for the button over the list and lets it slide in.
    ValueUIController* Open(const ValueUIController::NameList& list,
                            const std::string& title = EventConst::selectVarate) {
        picker_ = ValueUIController::AddUI(button_.get(), list, title);
        app_.Step(4);
        return picker_;
    }
    ui::List* Rows() const { return picker_->View()->m_valueList; }
    std::string RowText(int index) const {
        // In a virtual list a row's child index differs from its item index once the list scrolls,
        // hence the conversion; a row without an item gives a marker text instead of a null
        // access.
        ui::Object* row = Rows()->GetChildAt(Rows()->ItemIndexToChildIndex(index));
        return row ? row->Text() : "<no row>";
    }
    void Confirm() { Click(picker_->View()->m_top->m_com_btn); }
    void Back() { Click(picker_->View()->m_top->m_back_btn); }
    // The list is held by a shared pointer, so a test sees through its own copy of the pointer
    // what the picker added or renamed.
    static ValueUIController::NameList List(int n, const char* prefix = "name") {
        auto list = std::make_shared<std::vector<std::string>>();
        for (int i = 0; i < n; ++i) list->push_back(prefix + std::to_string(i + 1));
        return list;
    }

    std::shared_ptr<EventEditor::UI_textBGLBtn> button_;
    ValueUIController* picker_ = nullptr;
};

TEST_F(ValuePickerTest, ThePreselectedRowIsTheHeldIndexOrTheFirstRow) {
    struct Case {
        std::optional<int> held;
        int selected;
    };
    // Five names allow the indices 0 to 4. An empty slot, 5, -3 and 400 all fall back to row 0.
    const Case cases[] = {{std::nullopt, 0}, {2, 2}, {4, 4}, {5, 0}, {-3, 0}, {400, 0}};
    const auto list = List(5);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.held ? std::to_string(*c.held) : "empty slot");
        // Without the reset the empty slot would depend on what the button held before.
        button_->data.reset();
        if (c.held) button_->data = *c.held;
        Open(list);
        EXPECT_EQ(picker_->SelectedIndex(), c.selected);
        Back();
        app_.Step(2);
    }
}

TEST_F(ValuePickerTest, ConfirmingRowSevenShowsTheSeventhNameAndHoldsSix) {
    auto list = List(12);
    Open(list);
    // Row 6 is the seventh name, since List starts its numbering at 1.
    TapRow(Rows(), 6);
    Confirm();
    EXPECT_EQ(button_->Text(), "name7");
    EXPECT_EQ(ValueUIController::HeldIndex(button_.get()), 6);
    // The picker is gone: the host has no child left.
    EXPECT_TRUE(host_->children().empty());
}

TEST_F(ValuePickerTest, RowsNumberFromOneInAtLeastTwoDigits) {
    EXPECT_EQ(ValueUIController::RowText(0, "Gold"), "01:Gold");
    EXPECT_EQ(ValueUIController::RowText(8, "x"), "09:x");
    EXPECT_EQ(ValueUIController::RowText(99, "x"), "100:x");
    Open(List(3));
    EXPECT_EQ(RowText(0), "01:name1");
    EXPECT_EQ(RowText(2), "03:name3");
}

TEST_F(ValuePickerTest, NewNamesCountTheEntriesAndFollowTheTitle) {
    auto variables = List(3);
    (*variables)[2] = "Renamed";
    Open(variables, EventConst::selectVarate);
    TapRow(Rows(), 1);
    Click(picker_->View()->m_addBtn);
    // The number is the new count, 3 + 1, and not taken from the last name, which no longer has
    // one.
    EXPECT_EQ(variables->back(), "v4");
    EXPECT_EQ(Rows()->NumItems(), 4);
    EXPECT_EQ(picker_->SelectedIndex(), 1) << "adding keeps the selection";
    Back();
    app_.Step(2);

    auto switches = List(3);
    Open(switches, EventConst::selectSwitch);
    Click(picker_->View()->m_addBtn);
    // The same button adds to either list; the title given on opening decides between the letters
    // v and s.
    EXPECT_EQ(switches->back(), "s4");
}

TEST_F(ValuePickerTest, TheFiveHundredthNameIsTheLast) {
    // One short of the limit, so the first addition succeeds and the second is refused with a
    // toast and no change to the list.
    auto list = List(499);
    Open(list);
    Click(picker_->View()->m_addBtn);
    EXPECT_EQ(list->size(), 500u);
    EXPECT_EQ(list->back(), "v500");
    EXPECT_TRUE(toasts_.empty());
    Click(picker_->View()->m_addBtn);
    EXPECT_EQ(list->size(), 500u);
    EXPECT_EQ(toasts_, Names({"已达最大值"}));
}

TEST_F(ValuePickerTest, RenamingToNothingIsRefusedAndTheOldNameStays) {
    auto list = List(3);
    Open(list);
    TapRow(Rows(), 1);
    Click(picker_->View()->m_changeBtn);
    InputDialogUIController* input = OpenInput();
    ASSERT_NE(input, nullptr);
    EXPECT_EQ(input->view->m_nameInput->Text(), "name2");
    input->view->m_nameInput->SetText("");
    Click(input->view->m_confirmBtn);
    EXPECT_EQ(toasts_, Names({"输入不能为空"}));
    EXPECT_EQ((*list)[1], "name2");
    // The same pointer as before shows that the dialog was neither closed nor replaced, so the
    // next text goes into it.
    EXPECT_EQ(OpenInput(), input) << "the input dialog stays open";

    input->view->m_nameInput->SetText("Door open");
    Click(input->view->m_confirmBtn);
    EXPECT_EQ((*list)[1], "Door open");
    EXPECT_EQ(OpenInput(), nullptr);
    EXPECT_EQ(RowText(1), "02:Door open") << "the visible rows are redrawn";
}

TEST_F(ValuePickerTest, BackAfterAnAdditionKeepsTheNameAndTheButtonsBinding) {
    auto list = List(4);
    // Binding sets both the index 2 and the text name3, the state that back has to leave alone.
    ValueUIController::Bind(button_.get(), list, 2);
    Open(list);
    // This choice is never confirmed and so is dropped, while the addition after it stays in the
    // list.
    TapRow(Rows(), 0);
    Click(picker_->View()->m_addBtn);
    Back();
    EXPECT_EQ(list->size(), 5u);
    EXPECT_EQ(ValueUIController::HeldIndex(button_.get()), 2);
    EXPECT_EQ(button_->Text(), "name3");
}

TEST_F(ValuePickerTest, AnEmptyListRefusesConfirmationAndBindsNothing) {
    auto list = List(0);
    Open(list);
    Confirm();
    EXPECT_EQ(toasts_, Names({"选择不能为空"}));
    // An unbound button gives an empty optional and not index 0, which would be a valid row.
    EXPECT_FALSE(ValueUIController::HeldIndex(button_.get()));
    EXPECT_FALSE(host_->children().empty()) << "the picker stays open";
    // Adding a name makes a row to pick.
    Click(picker_->View()->m_addBtn);
    // The addition alone is not relied on to select the row; it is tapped before confirming.
    TapRow(Rows(), 0);
    Confirm();
    EXPECT_EQ(ValueUIController::HeldIndex(button_.get()), 0);
    EXPECT_EQ(button_->Text(), "v1");
}

}  // namespace
