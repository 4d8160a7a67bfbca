/*
 * Checks how the answer rows of a dialog become a choices command with one case per answer in the
 * engine's command list. Engine sets up that list from a text, the dialog is opened on a record,
 * its rows are typed and confirmed, and Lines is compared with the expected text. Each entry there
 * is a command and its indent, so the body of a case stands at 1 under its Else at 0.
 */
#include "editor/events/dialogs/OptionUIController.h"

#include "editor/events/dialogs/EngineDialogFixture.h"
#include "ui/List.h"
#include "ui/TextField.h"

namespace {

using enginedialogtest::EngineDialogTest;

class OptionUIControllerTest : public EngineDialogTest {
  protected:
    static EventEditor::UI_OptionItem* Row(OptionUIController* d, int i) {
        return dynamic_cast<EventEditor::UI_OptionItem*>(d->view->m_optionList->GetChildAt(i));
    }
    static void Type(OptionUIController* d, std::vector<std::string> rows) {
        for (int i = 0; i < static_cast<int>(rows.size()); ++i)
            Row(d, i)->m_content->SetText(rows[static_cast<std::size_t>(i)]);
    }
    static OptionModel Choices(std::vector<std::string> answers) {
        OptionModel o;
        o.optionlist = std::move(answers);
        return o;
    }
};

// A run of blank rows before a later answer gives a single "...", and blank rows at the end give
// nothing. In the first case rows 2 and 3 share one "...", so r4 from row 4 ends at index 3.
TEST_F(OptionUIControllerTest, AnswersKeepTheirRowsNumbers) {
    struct Case {
        std::vector<std::string> rows;
        std::vector<std::string> answers;
    };
    const std::vector<Case> cases = {
        {{"", "r1", "", "", "r4", ""}, {"...", "r1", "...", "r4"}},
        {{"a", "", "c", "d", "", ""}, {"a", "...", "c", "d"}},
        {{"", "", "", "", "", "last"}, {"...", "last"}},
        {{"", "", "c", "d", "", "f"}, {"...", "c", "d", "...", "f"}},
        {{"", "", "", "", "", ""}, {}},
    };
    for (const auto& c : cases) EXPECT_EQ(OptionUIController::Answers(c.rows), c.answers);
}

TEST_F(OptionUIControllerTest, ANewChoicesCommandBuildsOneCasePerAnswer) {
    Engine("A/0 Add/0", 1);
    auto* dialog = Open<OptionUIController>(CommandRecord(OptionModel{}), true);
    ASSERT_EQ(dialog->view->m_optionList->NumItems(), OptionUIController::kRows);
    EXPECT_EQ(Row(dialog, 5)->m_title->Text(), "选项5");
    // Row 5 is not typed into and stays blank, so it adds no case.
    Type(dialog, {"", "r1", "", "", "r4"});
    Confirm(dialog);
    EXPECT_EQ(Lines(),
              "A/0 Option:...|r1|...|r4/0 Else:.../0 Add/1 Else:r1/0 Add/1 Else:.../0 Add/1 "
              "Else:r4/0 Add/1 End/0 Add/0");
}

TEST_F(OptionUIControllerTest, AStoredCommandShowsItsAnswersAndAShorterListDropsCases) {
    Engine("Option:a|b|c/0 Else:a/0 X/1 Add/1 Else:b/0 Add/1 Else:c/0 Y/1 Add/1 End/0 Add/0", 0,
           true);
    auto* dialog = Open<OptionUIController>(CommandRecord(Choices({"a", "b", "c"})), true);
    for (int i = 0; i < OptionUIController::kRows; ++i)
        EXPECT_EQ(Row(dialog, i)->m_content->Text(), i < 3 ? std::string(1, char('a' + i)) : "");
    Row(dialog, 1)->m_content->SetText("B");
    // Blanking the last answer shortens the list to two: the third case goes together with its Y,
    // while the first keeps its X.
    Row(dialog, 2)->m_content->SetText("");
    Confirm(dialog);
    EXPECT_EQ(Lines(), "Option:a|B/0 Else:a/0 X/1 Add/1 Else:B/0 Add/1 End/0 Add/0");
}

TEST_F(OptionUIControllerTest, NoAnswerClosesWithoutAResultAndKeepsTheList) {
    Engine("Option:a/0 Else:a/0 Add/1 End/0 Add/0", 0, true);
    auto* dialog = Open<OptionUIController>(CommandRecord(Choices({"a"})), true);
    Type(dialog, {""});
    // With no answer left the dialog still closes and delivers once, but with an empty result, so
    // the stored cases stay as they are.
    Confirm(dialog);
    EXPECT_FALSE(StillOpen(dialog));
    EXPECT_EQ(delivered_, 1);
    EXPECT_FALSE(result_);
    EXPECT_EQ(Lines(), "Option:a/0 Else:a/0 Add/1 End/0 Add/0");
}

}  // namespace
