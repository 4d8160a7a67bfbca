/*
 * Opens the icon picker on a given icon number, taps points on the sheet and checks the number
 * handed to its callback. Icons count from 0, sixteen a row, and the sheet is scaled to a fixed
 * width, so a tap is turned into a column and a row by the side of the scaled frame. The tests
 * write or remove the icon sheet before opening.
 */
#include "editor/pickers/SelectIconUIController.h"

#include <gtest/gtest.h>

#include "editor/pickers/PickerTestSupport.h"
#include "ui/Loader.h"

namespace {

using namespace pickertest;

class IconPickerTest : public PickerTest {
  protected:
    SelectIconUIController* Open(int icon) {
        // The count tells a callback given nothing from one that was never called; got_ is empty
        // in both cases.
        calls_ = 0;
        got_.reset();
        picker_ = SelectIconUIController::Open(icon, [this](std::optional<int> picked) {
            ++calls_;
            got_ = picked;
        });
        app_.Step(4);
        return picker_;
    }
    // The frame's icon: its offset from the sheet in frame sizes.
    std::pair<int, int> FrameCell() const {
        auto* com = picker_->View()->m_selectcom;
        return {int((com->m_box->X() - com->m_loader->X()) / com->m_box->Width() + 0.5f),
                int((com->m_box->Y() - com->m_loader->Y()) / com->m_box->Height() + 0.5f)};
    }
    SelectIconUIController* picker_ = nullptr;
    int calls_ = 0;
    std::optional<int> got_;
};

TEST_F(IconPickerTest, TheSheetIsShownOneAndAHalfScreensWideSixteenIconsARow) {
    // 256 pixels hold sixteen icons of 16. Scaled to a width of 1080 the factor is 4.21875, so 512
    // becomes 2160 and an icon's side 1080 / 16 = 67.5.
    WritePng(Config::ItemIconPath(), 256, 512);
    Open(35);
    auto* com = picker_->View()->m_selectcom;
    EXPECT_FLOAT_EQ(com->m_loader->Width(), 1080.f);
    EXPECT_FLOAT_EQ(com->m_loader->Height(), 2160.f);
    EXPECT_FLOAT_EQ(com->m_box->Width(), 67.5f);
    EXPECT_FLOAT_EQ(com->m_box->Height(), 67.5f);
    EXPECT_EQ(FrameCell(), (std::pair<int, int>{3, 2})) << "35: the fourth icon of the third row";
    Click(picker_->View()->m_top->m_com_btn);
    EXPECT_EQ(got_, 35) << "confirming without a tap hands the input back";
}

TEST_F(IconPickerTest, ATapChoosesTheIconUnderTheFinger) {
    WritePng(Config::ItemIconPath(), 256, 512);
    struct Case {
        float x, y;
        int expected;
    };
    const float side = 67.5f;
    // The second point lies in column 15, row 2: 2 * 16 + 15 = 47. The third is column 0, row 31:
    // 496. The last two fall left and right of the sheet and leave the 9 it was opened with.
    for (const Case& c : {Case{side * 1.5f, side * 0.5f, 1}, Case{side * 15.9f, side * 2.1f, 47},
                          Case{side * 0.1f, side * 31.5f, 496}, Case{-4.f, 10.f, 9},
                          Case{side * 16.5f, side * 1.f, 9}}) {
        SCOPED_TRACE(c.expected);
        Open(9);
        picker_->ChooseAt(c.x, c.y);
        EXPECT_EQ(picker_->index, c.expected);
        Click(picker_->View()->m_top->m_com_btn);
        EXPECT_EQ(got_, c.expected);
    }
}

TEST_F(IconPickerTest, WithoutASheetNothingIsShownAndTheInputComesBack) {
    std::filesystem::remove(Config::ItemIconPath());
    Open(12);
    const auto* loader = picker_->View()->m_selectcom->m_loader;
    EXPECT_FALSE(loader->GetTexture()) << "no sheet is shown";
    picker_->ChooseAt(10, 10);
    Click(picker_->View()->m_top->m_com_btn);
    EXPECT_EQ(got_, 12);

    Open(12);
    Click(picker_->View()->m_top->m_back_btn);
    EXPECT_EQ(calls_, 1);
    EXPECT_FALSE(got_) << "back hands back nothing";
}

}  // namespace
