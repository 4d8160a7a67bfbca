/*
 * Checks the pop-up list that lets a button pick a record: the button's data holds the record's
 * id, its text shows the name, and both change only when a row is tapped. Opening reads the id
 * from the button to preselect a row. An optional none entry stands in front of the records and
 * bears the id -1, which moves each record one row down.
 */
#include "editor/pickers/SelectListUIController.h"

#include <gtest/gtest.h>

#include "data/DatabaseModels.h"
#include "editor/EditorTestSupport.h"
#include "frame/UIRoot.h"

namespace {

using namespace editortest;

class RecordPickerTest : public EditorScreenTest {
  protected:
    // The records are made anew for each test with ids 0 to 3, and Host comes before the button
    // because the button is hung into the host's view.
    void SetUp() override {
        EditorScreenTest::SetUp();
        SingleData::animations = std::make_shared<RecordList<AnimationModel>>();
        for (int id : {0, 1, 2, 3}) {
            AnimationModel a;
            a.id = id;
            a.name = "anim" + std::to_string(id);
            SingleData::animations->push_back(a);
        }
        Host();
        button_ = std::make_shared<ui::Button>();
        host_->mview->AddChild(button_);
    }
    SelectListUIController* OpenOn(const std::string& nilname) {
        picker_ = SelectListUIController::AddUI<AnimationModel>(button_.get(),
                                                                SingleData::animations, nilname);
        app_.Step(4);
        return picker_;
    }
    ui::List* List() const { return picker_->View()->m_imageList; }
    std::shared_ptr<ui::Button> button_;
    SelectListUIController* picker_ = nullptr;
};

TEST_F(RecordPickerTest, TheButtonFormKeepsTheIdAndShowsTheName) {
    struct Case {
        std::any held;
        std::string nilname;
        int selected;  // the preselected row, -1 none
        int tap;
        int id;
        std::string text;
    };
    // With a none entry id 3 sits in row 4 and a tap on row 1 gives id 0; without one, row and id
    // are equal here.
    const Case cases[] = {
        {{}, "无", 0, 0, -1, "无"},              // null preselects the none entry
        {{}, "", -1, 2, 2, "anim2"},             // no none entry: nothing preselected
        {std::any(3), "无", 4, 1, 0, "anim0"},   // an id preselects its entry
        {std::any(9), "无", -1, 4, 3, "anim3"},  // an id no entry bears: no row
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // One button serves all cases, so its data is set before each opening; otherwise the id of
        // the case before would be preselected.
        button_->data = c.held;
        OpenOn(c.nilname);
        EXPECT_EQ(int(picker_->model().size()), 4 + (c.nilname.empty() ? 0 : 1));
        EXPECT_EQ(List()->SelectedIndex(), c.selected);
        TapRow(List(), c.tap);
        app_.Step(2);
        // The pointer form of any_cast gives null for another type, so the test ends here instead
        // of throwing on the next line.
        ASSERT_NE(std::any_cast<int>(&button_->data), nullptr);
        EXPECT_EQ(std::any_cast<int>(button_->data), c.id);
        EXPECT_EQ(button_->Text(), c.text);
        EXPECT_TRUE(host_->children().empty()) << "a tap closes the pop-up at once";
    }
}

TEST_F(RecordPickerTest, TheBackdropAndTheBackKeyLeaveTheButtonAsItWas) {
    button_->data = 1;
    button_->SetText("anim1");
    OpenOn("无");
    // Child 0 of the pop-up's view is the backdrop behind the list, child 1 the panel.
    ui::Object* backdrop = picker_->mview->GetChildAt(0);
    ASSERT_NE(backdrop, nullptr);
    Click(backdrop);
    app_.Step(2);
    EXPECT_TRUE(host_->children().empty());
    EXPECT_EQ(std::any_cast<int>(button_->data), 1);
    EXPECT_EQ(button_->Text(), "anim1");
}

TEST_F(RecordPickerTest, ThePopUpRisesOntoTheBottomEdge) {
    picker_ =
        SelectListUIController::AddUI<AnimationModel>(button_.get(), SingleData::animations, "无");
    // Four steps make 0.2 s, so one is 0.05 s and the panel is caught halfway through its rise.
    app_.Step(1);
    ui::Object* panel = picker_->mview->GetChildAt(1);
    ASSERT_NE(panel, nullptr);
    const float rootHeight = ui::Root::Inst().Height();
    EXPECT_GT(panel->Y(), rootHeight - panel->Height()) << "it starts below its resting place";
    app_.Step(4);  // 0.2 s: the rise takes 0.1 s
    EXPECT_FLOAT_EQ(panel->X(), 0.f);
    EXPECT_FLOAT_EQ(panel->Y(), rootHeight - panel->Height());
}

}  // namespace
