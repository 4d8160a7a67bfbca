/*
 * Opens the text dialog on stored records, works its controls as a user would and checks the
 * record that comes back through the fixture's result callback. Expected values pin down how one
 * number, place, holds both the position and the wait box: 0 is a bubble, 1 to 3 are window
 * positions, and 4 is added when the text does not wait. The later tests cover leaving without a
 * result: an empty text is refused, and the back key asks first if something was edited. Opening a
 * dialog resets the caught result and the delivery count, so checks always concern the latest one.
 */
#include "editor/events/dialogs/DialogUIController.h"

#include <functional>

#include "data/EventConst.h"
#include "editor/events/dialogs/EngineDialogFixture.h"

namespace {

using enginedialogtest::EngineDialogTest;
using View = EventEditor::UI_DialogPanel;

// Passing null for content leaves the model's own default in place, which is not the same as
// storing an empty string.
DialogModel Text(int place, int targetID, int showBg, int speed, const char* content) {
    DialogModel d;
    d.place = place;
    d.targetID = targetID;
    d.showBg = showBg;
    d.speed = speed;
    if (content) d.content = content;
    return d;
}

class DialogUIControllerTest : public EngineDialogTest {
  protected:
    void SetUp() override {
        EngineDialogTest::SetUp();
        // Two events on the map, so a bubble may hang over event 7.
        SingleData::mapdata = std::make_shared<MapInfoModel>();
        // The ids differ from the list positions, so a dialog that stored a row instead of an
        // event id would fail the cases that choose event 7.
        for (int id : {3, 7}) {
            MapElementModel e;
            e.Id = id;
            e.Name = "Ev" + std::to_string(id);
            SingleData::mapdata->MapEventList.push_back(e);
        }
    }
};

// An untouched model must show usable defaults: a waiting bubble at speed 2 with its background
// on. The window position is preset too, although the bubble page does not use it yet.
TEST_F(DialogUIControllerTest, ANewTextOpensAsAWaitingBubbleOverTheHero) {
    auto* dialog = Open<DialogUIController>(CommandRecord(DialogModel{}));
    const View& v = *dialog->view;
    EXPECT_EQ(v.m_c1->SelectedIndex(), 1) << "bubble page";
    EXPECT_TRUE(v.m_miniCheck->Selected());
    EXPECT_EQ(v.m_eventID->SelectedId(), 0) << "the hero";
    EXPECT_TRUE(v.m_pass->Selected());
    EXPECT_EQ(v.m_speed->value, 2);
    EXPECT_TRUE(v.m_bgCheck->Selected());
    EXPECT_EQ(v.m_showPos->SelectedId(), 3) << "a switch to the window starts at the bottom";
    EXPECT_EQ(v.m_eventID->Items().size(), 4u) << "this event, the hero and the map's two";
}

// Each case opens a record, changes the controls, confirms, and expects the
// stored record (or the unchanged positions a mode does not write).
TEST_F(DialogUIControllerTest, ConfirmStoresWhatTheControlsShow) {
    struct Case {
        const char* name;
        DialogModel in;
        std::function<void(View&)> edit;
        DialogModel out;
    };
    const std::vector<Case> cases = {
        {"new text typed", DialogModel{}, [](View& v) { v.m_content->setText("Hi"); },
         Text(0, 0, 1, 2, "Hi")},
        {"window in the middle, no wait, round trip", Text(6, 3, 0, 4, "w"), [](View&) {},
         Text(6, 3, 0, 4, "w")},
        {"bubble that does not wait", Text(4, 7, 1, 2, "b"), [](View&) {}, Text(4, 7, 1, 2, "b")},
        {"three lines joined without spaces", DialogModel{},
         [](View& v) { v.m_content->setText("one\ntwo\r\nthree"); },
         Text(0, 0, 1, 2, "onetwothree")},
        {"window to bubble keeps the background flag", Text(1, 0, 0, 2, "x"),
         [](View& v) {
             // The press turns the window at place 1 into a bubble, so place becomes 0. The
             // background flag stays 0 because nothing here touches its box.
             Press(v.m_miniCheck);
             v.m_eventID->SelectId(7);
         },
         Text(0, 7, 0, 2, "x")},
        {"bubble to window keeps the actor", Text(0, 7, 1, 2, "x"),
         [](View& v) {
             // Place goes from 0 to 5: position 1 plus 4, because the third line clears the wait
             // box. The actor 7 is kept although a window does not show it, so switching back
             // would not lose it.
             Press(v.m_miniCheck);
             v.m_showPos->SelectId(1);
             Press(v.m_pass);
             Press(v.m_bgCheck);
         },
         Text(5, 7, 0, 2, "x")},
        {"a damaged speed is clamped to the slider's range", Text(3, 0, 1, 99, "s"), [](View&) {},
         Text(3, 0, 1, 10, "s")},
        {"a bubble over an event no longer on the map keeps it", Text(0, 42, 1, 2, "g"),
         [](View&) {}, Text(0, 42, 1, 2, "g")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto* dialog = Open<DialogUIController>(CommandRecord(c.in));
        c.edit(*dialog->view);
        Confirm(dialog);
        // Null when nothing was delivered or the record is of another type; the assertion then
        // ends the test instead of reading through it.
        const auto* out = Result<DialogModel>();
        ASSERT_NE(out, nullptr);
        EXPECT_EQ(out->place, c.out.place);
        EXPECT_EQ(out->targetID, c.out.targetID);
        EXPECT_EQ(out->showBg, c.out.showBg);
        EXPECT_EQ(out->speed, c.out.speed);
        // The two fallbacks differ on purpose: if both contents were missing, "?" against "!"
        // still fails, so an absent text cannot pass as a match.
        EXPECT_EQ(out->content.value_or("?"), c.out.content.value_or("!"));
    }
}

// Place 6 is read as 2 + 4: the window at position 2, with the wait box off.
TEST_F(DialogUIControllerTest, AStoredWindowOpensOnItsPositionAndWaitBox) {
    auto* dialog = Open<DialogUIController>(CommandRecord(Text(6, 0, 0, 2, "w")));
    const View& v = *dialog->view;
    EXPECT_EQ(v.m_c1->SelectedIndex(), 0) << "window page";
    EXPECT_FALSE(v.m_miniCheck->Selected());
    EXPECT_EQ(v.m_showPos->SelectedId(), 2);
    EXPECT_FALSE(v.m_pass->Selected());
    EXPECT_FALSE(v.m_bgCheck->Selected());
    EXPECT_EQ(v.m_content->text(), "w");
}

TEST_F(DialogUIControllerTest, AnEmptyTextIsRefusedAndTheDialogStays) {
    auto* dialog = Open<DialogUIController>(CommandRecord(Text(0, 0, 1, 2, "old")));
    // Line breaks are dropped when the text is stored, so two of them alone count as empty.
    dialog->view->m_content->setText("\n\n");
    Confirm(dialog);
    EXPECT_EQ(toasts_, std::vector<std::string>{EventConst::EmptyNoSave});
    EXPECT_TRUE(StillOpen(dialog));
    EXPECT_EQ(delivered_, 0);
    input_.Back();
    app_.Step(6);
    // Emptying the text is an edit too: the key asks before it drops it.
    Answer(true);
    app_.Step(6);
    // Leaving by the back key still calls the callback once, but without a record, so the count
    // and the result have to be checked separately.
    EXPECT_EQ(delivered_, 1);
    EXPECT_FALSE(result_) << "back hands nothing";
    EXPECT_EQ(toasts_.size(), 1u) << "asking what the controls write says nothing";
}

TEST_F(DialogUIControllerTest, TheBackKeyAsksBeforeItDropsAnEditAndLeavesAtOnceWithout) {
    auto* dialog = Open<DialogUIController>(CommandRecord(Text(0, 0, 1, 2, "old")));
    input_.Back();
    app_.Step(6);
    EXPECT_EQ(OpenQuestion(), nullptr) << "nothing changed: nothing to ask";
    EXPECT_FALSE(StillOpen(dialog));
    EXPECT_EQ(delivered_, 1);

    // Opening sets delivered_ back to 0, so the counts below start afresh and do not include the
    // first dialog.
    dialog = Open<DialogUIController>(CommandRecord(Text(0, 0, 1, 2, "old")));
    dialog->view->m_content->setText("new words");
    input_.Back();
    app_.Step(6);
    ASSERT_NE(OpenQuestion(), nullptr);
    ASSERT_TRUE(OpenQuestion()->model);
    EXPECT_EQ(OpenQuestion()->model->tittle, EventConst::DiscardEdits);
    Answer(false);
    app_.Step(6);
    EXPECT_TRUE(StillOpen(dialog)) << "staying keeps the dialog";
    EXPECT_EQ(dialog->view->m_content->text(), "new words");
    // Neither the question nor the refusal may reach the callback while the dialog stays open.
    EXPECT_EQ(delivered_, 0);

    app_.Step(12);  // the back key's throttle
    input_.Back();
    app_.Step(6);
    ASSERT_NE(OpenQuestion(), nullptr);
    app_.Step(12);
    input_.Back();  // a second back answers the question, not the dialog
    app_.Step(6);
    EXPECT_EQ(OpenQuestion(), nullptr);
    EXPECT_TRUE(StillOpen(dialog));

    // Waits out the throttle again; a press that came too early would be swallowed and no question
    // would open.
    app_.Step(12);
    input_.Back();
    app_.Step(6);
    Answer(true);
    app_.Step(6);
    EXPECT_FALSE(StillOpen(dialog));
    EXPECT_EQ(delivered_, 1);
    EXPECT_FALSE(result_) << "discarding hands nothing back";
}

}  // namespace
