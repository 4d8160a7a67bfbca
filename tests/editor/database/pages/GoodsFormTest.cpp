/*
 * Checks how a goods record is shown in the panel and read back from it, using a bare panel
 * without the page around it. The fixture names three common events, sets the input bounds and
 * fills the event combo before a test calls Show. Show changes just the widgets, and edits reach
 * the record when Read is called, field by field, so one unreadable combo must not spoil the rest.
 * The no-price box takes precedence over the price input.
 */
#include "editor/database/pages/GoodsForm.h"

#include <gtest/gtest.h>

#include "editor/EditorTestSupport.h"
#include "editor/database/pages/FormTestSupport.h"

namespace {

using namespace editortest;
using formtest::Type;

class GoodsFormTest : public EditorScreenTest {
  protected:
    void SetUp() override {
        EditorScreenTest::SetUp();
        // Events 0 to 2 exist, so the ids 5 and 7 used below stand for deleted ones. The list has
        // to be in place before FillEvents.
        SingleData::comeves = formtest::Named<CommonEvModel>("Event", 3);
        view_ = EventEditor::UI_GoodsPanel::CreateInstance();
        ASSERT_TRUE(view_);
        GoodsForm::SetBounds(*view_);
        GoodsForm::FillEvents(*view_);
    }
    void TearDown() override {
        // The panel goes before the base tear-down, not later with the fixture object.
        view_.reset();
        EditorScreenTest::TearDown();
    }
    // The numbers all differ, so a value read into the wrong field shows up in a check.
    static GoodsModel Potion() {
        GoodsModel g;
        g.prince = 50;
        g.eventid = 2;
        g.useup = 1;
        g.hpper = 20;
        g.hpcount = 30;
        g.up = 3;
        g.upcount = 4;
        g.audio = "drink";
        return g;
    }
    std::shared_ptr<EventEditor::UI_GoodsPanel> view_;
};

// Each combo answers for its own field only.
TEST_F(GoodsFormTest, AnUnreadableComboResetsOnlyItsOwnField) {
    struct Case {
        const char* what;
        int up, eventid;
        int storedUp, storedEvent;
    };
    // An unreadable up falls back to 0 and an unreadable eventid to -1. With up 9 and event 2 the
    // record ends as 0 and 2, so the good field survives the bad one.
    const Case cases[] = {
        {"both readable", 3, 2, 3, 2},
        {"a stat the combo does not list", 9, 2, 0, 2},
        {"a common event that no longer exists", 3, 5, 3, -1},
        {"both unreadable", -4, 7, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GoodsModel goods = Potion();
        goods.up = c.up;
        goods.eventid = c.eventid;
        GoodsForm::Show(*view_, goods);
        // An event the combo cannot name leaves it without a selection.
        if (c.eventid >= int(SingleData::comeves->size())) view_->m_eventid->SetSelectedIndex(-1);
        GoodsForm::Read(*view_, goods);
        EXPECT_EQ(goods.up, c.storedUp);
        EXPECT_EQ(goods.eventid, c.storedEvent);
        EXPECT_EQ(goods.upcount, 4) << "read on after the combos";
    }
}

TEST_F(GoodsFormTest, AMissingCommonEventShowsNone) {
    GoodsModel goods = Potion();
    goods.eventid = 5;
    GoodsForm::Show(*view_, goods);
    EXPECT_EQ(view_->m_eventid->Text(), "无");
    // Show must not repair the record: the stale id stays until Read runs.
    EXPECT_EQ(goods.eventid, 5) << "shown, not stored";
    goods.eventid = 1;
    GoodsForm::Show(*view_, goods);
    EXPECT_EQ(view_->m_eventid->Text(), "Event1");
}

TEST_F(GoodsFormTest, NumbersAndBoxesAreWrittenBackAsShown) {
    GoodsModel goods = Potion();
    GoodsForm::Show(*view_, goods);
    Type(view_->m_HPPercent, "150");
    // The clamp happens when the input loses focus, so 100 is on screen before Read is called.
    EXPECT_EQ(view_->m_HPPercent->text(), "100");
    // 12345 is cut to the limit of 9999, and 7.8 below loses its fraction and becomes 7.
    Type(view_->m_HPCount, "12345");
    Type(view_->m_upCount, "7.8");
    view_->m_useupCheck->SetSelected(false);
    view_->m_upType->SetValue("5");
    // The value "-1" is the combo's none entry, and the empty path below is how the audio button
    // says none.
    view_->m_eventid->SetValue("-1");
    view_->m_audio->setApath(std::nullopt);
    GoodsForm::Read(*view_, goods);
    EXPECT_EQ(goods.hpper, 100);
    EXPECT_EQ(goods.hpcount, 9999);
    EXPECT_EQ(goods.upcount, 7);
    EXPECT_EQ(goods.useup, 0);
    EXPECT_EQ(goods.up, 5);
    EXPECT_EQ(goods.eventid, -1);
    EXPECT_EQ(goods.audio, std::nullopt);
    EXPECT_EQ(goods.prince, 50);
}

TEST_F(GoodsFormTest, TheNoPriceBoxStoresMinusOneAndUncheckingShowsOne) {
    GoodsModel goods = Potion();
    GoodsForm::Show(*view_, goods);
    // The price input still holds 50 at this point, so the -1 can come from the box alone.
    view_->m_shopCheck->SetSelected(true);
    GoodsForm::Read(*view_, goods);
    EXPECT_EQ(goods.prince, -1) << "whatever the price input shows";

    GoodsForm::Show(*view_, goods);
    EXPECT_TRUE(view_->m_shopCheck->Selected());
    EXPECT_EQ(view_->m_c1->SelectedIndex(), 1) << "the price greys out";
    // Unticking acts at once and puts 1 into the input in place of the -1, so the following Read
    // stores a valid price.
    view_->m_shopCheck->SetSelected(false);
    EXPECT_EQ(view_->m_price->text(), "1");
    GoodsForm::Read(*view_, goods);
    EXPECT_EQ(goods.prince, 1);
}

TEST_F(GoodsFormTest, NewGoodsShowNoEventUsedUpAndPriceOne) {
    GoodsModel added;
    GoodsForm::Show(*view_, added);
    EXPECT_EQ(view_->m_eventid->Text(), "无");
    EXPECT_TRUE(view_->m_useupCheck->Selected());
    EXPECT_FALSE(view_->m_shopCheck->Selected());
    EXPECT_EQ(view_->m_price->text(), "1");
    EXPECT_EQ(view_->m_audio->Text(), "无");
    // Reading the untouched form has to give the same defaults that were shown, with none stored
    // as -1 for the event and 0 for up.
    GoodsForm::Read(*view_, added);
    EXPECT_EQ(added.prince, 1);
    EXPECT_EQ(added.eventid, -1);
    EXPECT_EQ(added.up, 0);
    EXPECT_EQ(added.useup, 1);
}

}  // namespace
