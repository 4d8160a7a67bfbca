/*
 * Tests a dialog that edits several small commands stored as three numbers: a kind, which is also
 * the page shown, and two values whose meaning depends on the kind. The fixture fills the shared
 * variable, common event and animation lists, then each test opens a record, changes controls
 * through the view and confirms. Accepted records are compared number by number. Refused ones must
 * raise a toast, keep the dialog open and deliver no result after Back.
 */
#include "editor/events/dialogs/SleepUIController.h"

#include <functional>

#include "data/EventConst.h"
#include "editor/events/dialogs/EngineDialogFixture.h"
#include "editor/pickers/ValueUIController.h"

namespace {

using enginedialogtest::EngineDialogTest;
using View = EventEditor::UI_SleepPanel;

MoreModel More(std::vector<int> parm) {
    MoreModel m;
    m.parm = std::move(parm);
    return m;
}

class SleepUIControllerTest : public EngineDialogTest {
  protected:
    void SetUp() override {
        EngineDialogTest::SetUp();
        SingleData::variables = std::make_shared<std::vector<std::string>>(
            std::vector<std::string>{"v0", "v1", "v2", "v3"});
        SingleData::comeves = std::make_shared<RecordList<CommonEvModel>>();
        // The ids are not consecutive, so a common event's id 6 can't be confused with its index
        // 1.
        for (int id : {1, 6}) {
            CommonEvModel c;
            c.id = id;
            c.name = "common" + std::to_string(id);
            SingleData::comeves->push_back(c);
        }
        SingleData::animations = std::make_shared<RecordList<AnimationModel>>();
        for (int id : {10, 11}) {
            AnimationModel a;
            a.id = id;
            a.name = "ani" + std::to_string(id);
            SingleData::animations->push_back(a);
        }
    }
    // Ties a variable to the button directly, as a finished choice, without going through a picker
    // page.
    static void PickVariable(ui::Object* button, int index) {
        ValueUIController::Bind(button, SingleData::variables, index);
    }
    static std::string ButtonText(ui::Object* button) { return button ? button->Text() : "none"; }
};

TEST_F(SleepUIControllerTest, ANewRecordConfirmedAtOnceWaitsOneFrame) {
    auto* dialog = Open<SleepUIController>(CommandRecord(MoreModel{}));
    Confirm(dialog);
    const auto* out = Result<MoreModel>();
    ASSERT_NE(out, nullptr);
    // A wait of 0 frames is not produced: a new record confirmed untouched gets 1.
    EXPECT_EQ(out->parm, (std::vector<int>{0, 1, 0}));
}

// Each case opens a record, changes the page's controls, confirms and expects
// the stored list: positions the kind does not use keep what they held.
TEST_F(SleepUIControllerTest, EachKindWritesItsOwnPositions) {
    struct Case {
        const char* name;
        std::vector<int> in;
        std::function<void(View&)> edit;
        std::vector<int> out;
    };
    const std::vector<Case> cases = {
        {"wait frames typed past the top",
         {0, 5, 8},
         [](View& v) { v.m_sleepTimeInput->SetValue(20000); },
         {0, 9999, 8}},
        {"a wait switched to stop keeps its frames",
         {0, 40, 0},
         [](View& v) { v.m_c1->SetSelectedIndex(3); },
         {3, 40, 0}},
        {"common event by id",
         {0, 1, 0},
         [](View& v) {
             v.m_c1->SetSelectedIndex(1);
             // Chosen by id, and the id is what gets stored, so 6 and not the index 1.
             v.m_combtn->SelectId(6);
         },
         {1, 6, 0}},
        {"a new record switched to common events takes the first one",
         {0, 1, 0},
         [](View& v) { v.m_c1->SetSelectedIndex(1); },
         {1, 1, 0}},
        {"an event deleted since stays the animation's target",
         {2, 42, 10},
         [](View&) {},
         {2, 42, 10}},
        {"animation on this event",
         {0, 1, 0},
         [](View& v) {
             // Pressing this control changes to the animation page. The target -1 goes to the
             // second position, and index 1 of the animation list is stored as its id, 11.
             Press(v.m_n12);
             v.m_eventdrop->SelectId(-1);
             v.m_anidrop->SetSelectedIndex(1);
         },
         {2, -1, 11}},
        {"number into a variable",
         {0, 1, 0},
         [](View& v) {
             v.m_c1->SetSelectedIndex(4);
             // A variable is stored by its index in the list, here 3 for v3.
             PickVariable(v.m_valueBtn, 3);
         },
         {4, 3, 0}},
        {"event id given, typed below the bottom",
         {0, 9, 0},
         [](View& v) {
             v.m_c1->SetSelectedIndex(5);
             // The lowest event id is 1, so a typed 0 is raised to it.
             v.m_dele->m_valueInput->SetValue(0);
         },
         {5, 1, 0}},
        {"event id from a variable",
         {5, 30, 0},
         [](View& v) {
             // The third number tells where the id comes from: 0 for one typed in, 1 for a
             // variable, 2 for the original. With 1 the second number is a variable index, so the
             // 30 is replaced by 2.
             Press(v.m_dele->m_n27);
             PickVariable(v.m_dele->m_valueBtn, 2);
         },
         {5, 2, 1}},
        {"the original id keeps the value position",
         {5, 30, 0},
         [](View& v) { Press(v.m_dele->m_n28); },
         {5, 30, 2}},
        {"tap into a variable, its y",
         {0, 1, 0},
         [](View& v) {
             Press(v.m_n16);
             PickVariable(v.m_touBtn, 1);
             // The second number is the variable that receives the tap, the third which part of it
             // is stored; 2 is its y.
             v.m_toudrop->SelectId(2);
         },
         {6, 1, 2}},
        {"leave the loop", {4, 2, 0}, [](View& v) { v.m_c1->SetSelectedIndex(7); }, {7, 2, 0}},
        {"a short record is padded", {3}, [](View&) {}, {3, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto* dialog = Open<SleepUIController>(CommandRecord(More(c.in)));
        c.edit(*dialog->view);
        Confirm(dialog);
        const auto* out = Result<MoreModel>();
        ASSERT_NE(out, nullptr);
        EXPECT_EQ(out->parm, c.out);
    }
}

TEST_F(SleepUIControllerTest, ReopeningShowsTheStoredPage) {
    // Kind 6 reads the 2 as a variable index, shown as v2, and the 1 as an id in the drop-down.
    auto* tap = Open<SleepUIController>(CommandRecord(More({6, 2, 1})));
    EXPECT_EQ(tap->view->m_c1->SelectedIndex(), 6);
    EXPECT_EQ(ButtonText(tap->view->m_touBtn), "v2");
    EXPECT_EQ(tap->view->m_toudrop->SelectedId(), 1);
    // Each dialog is left with Back and given some frames to close before the next one opens.
    input_.Back();
    app_.Step(6);
    auto* id = Open<SleepUIController>(CommandRecord(More({5, 3, 2})));
    // The third number, 2, selects the inner page, and the matching radio button has to agree with
    // it.
    EXPECT_EQ(id->view->m_dele->m_c1->SelectedIndex(), 2);
    EXPECT_TRUE(id->view->m_dele->m_n28->Selected());
    input_.Back();
    app_.Step(6);
    auto* ani = Open<SleepUIController>(CommandRecord(More({2, 0, 11})));
    EXPECT_EQ(ani->view->m_eventdrop->SelectedId(), 0);
    EXPECT_EQ(ani->view->m_anidrop->SelectedId(), 11);
}

TEST_F(SleepUIControllerTest, AMissingVariableOrAnEmptyListIsRefused) {
    struct Case {
        const char* name;
        std::vector<int> in;
        std::function<void(View&)> edit;
        std::string toast;
        bool emptyLists = false;
    };
    const std::vector<Case> cases = {
        {"number input",
         {0, 1, 0},
         [](View& v) { v.m_c1->SetSelectedIndex(4); },
         EventConst::PleaseSelectValueId},
        {"id from a variable",
         {0, 0, 0},
         [](View& v) {
             v.m_c1->SetSelectedIndex(5);
             Press(v.m_dele->m_n27);
         },
         EventConst::PleaseSelectValueId},
        {"tap", {6, 99, 0}, [](View&) {}, EventConst::PleaseSelectValueId},
        {"a common event deleted since", {1, 99, 0}, [](View&) {}, EventConst::SelectCantEmpty},
        {"no common event", {1, 0, 0}, [](View&) {}, EventConst::SelectCantEmpty, true},
        {"no animation", {2, 0, 0}, [](View&) {}, EventConst::SelectCantEmpty, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The toasts are compared as a whole list, so those of the case before must not remain.
        toasts_.clear();
        // The lists are replaced before the dialog opens and are not filled again, so the cases
        // that need them stand first. One becomes an empty list and the other null, and both must
        // be refused alike.
        if (c.emptyLists) {
            SingleData::comeves = std::make_shared<RecordList<CommonEvModel>>();
            SingleData::animations = nullptr;
        }
        auto* dialog = Open<SleepUIController>(CommandRecord(More(c.in)));
        c.edit(*dialog->view);
        Confirm(dialog);
        // Exactly one toast is expected per refusal. In the case with common event 99 the list has
        // records, but none with that id, so no other event is put in its place.
        EXPECT_EQ(toasts_, std::vector<std::string>{c.toast});
        EXPECT_TRUE(StillOpen(dialog));
        input_.Back();
        app_.Step(6);
        // Controls changed since the record was shown: the key asks first.
        if (OpenQuestion()) {
            Answer(true);
            app_.Step(6);
        }
        // Leaving with Back delivers once, without a result, so the caller can tell that the edit
        // was dropped.
        EXPECT_EQ(delivered_, 1);
        EXPECT_FALSE(result_);
    }
}

}  // namespace
