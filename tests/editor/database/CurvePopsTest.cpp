/*
 * Drives two pop-ups through their widgets on a host screen: one edits per-level stat curves, the
 * other an experience table built from three parameters. A test opens a pop-up with OpenAttr or
 * OpenExp, which clears the stored result and steps the app until the screen is up, then acts on
 * its controls. Confirming runs the callback, which copies the returned data into the fixture.
 * Cancelling is a click on the backdrop, after which the stored result must still be empty.
 */
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "data/DatabaseModels.h"
#include "editor/EditorTestSupport.h"
#include "editor/database/AttrPopUIController.h"
#include "editor/database/ExpPopUIController.h"

namespace {

using namespace editortest;

class CurvePopsTest : public EditorScreenTest {
  protected:
    void SetUp() override {
        EditorScreenTest::SetUp();
        Host();
    }
    // Five curves, one per page, holding the same value throughout. Level L sits at index L - 1,
    // so the default 99 entries cover levels 1 to 99.
    static AttrPopUIController::Curves Flat(int value, std::size_t levels = 99) {
        return AttrPopUIController::Curves(5, std::vector<int>(levels, value));
    }
    AttrPopUIController* OpenAttr(int select, AttrPopUIController::Curves curves) {
        // Cleared on opening, because a test may open the pop-up more than once and an earlier
        // result would satisfy the later check.
        attrResult_.reset();
        attrCalls_ = 0;
        attr_ = AttrPopUIController::Open(host_, {select, std::move(curves)},
                                          [this](const ScreenData& r) {
                                              ++attrCalls_;
                                              // The call is counted before the payload is looked
                                              // at, so a cancel that calls back without curves
                                              // still shows in attrCalls_ while attrResult_ stays
                                              // empty.
                                              if (auto* c = r.Get<AttrPopUIController::Curves>())
                                                  attrResult_ = *c;
                                          });
        app_.Step(4);
        return attr_;
    }
    ExpPopUIController* OpenExp(std::vector<int> exps) {
        expResult_.reset();
        exp_ = ExpPopUIController::Open(host_, std::move(exps), [this](const ScreenData& r) {
            if (auto* e = r.Get<std::vector<int>>()) expResult_ = *e;
        });
        app_.Step(4);
        return exp_;
    }
    // Picks the quick-set item at `position` the way the user does.
    void PickFast(int position) {
        auto* fast = attr_->View()->m_fast;
        // The choice has to be in place before the changed event announces it.
        fast->SetSelectedIndex(position);
        fast->DispatchEvent(ui::Events::kChanged);
    }
    // Takes the first child of the pop-up's view as the area whose click cancels, or null when
    // there is no view.
    static ui::Object* Backdrop(BaseController* pop) {
        return pop->mview ? pop->mview->GetChildAt(0) : nullptr;
    }

    AttrPopUIController* attr_ = nullptr;
    ExpPopUIController* exp_ = nullptr;
    std::optional<AttrPopUIController::Curves> attrResult_;
    std::optional<std::vector<int>> expResult_;
    int attrCalls_ = 0;
};

TEST_F(CurvePopsTest, QuickSetMakesTheShownPageAStraightLine) {
    struct Case {
        const char* name;
        int page, item;
        int level1, level99;
        int shownAt99;  // what the value field shows at level 99
    };
    // A quick-set line is its slope times the level: slope 15 gives 15 at level 1 and 15 * 99 =
    // 1485 at level 99.
    const Case cases[] = {
        {"HP, first slope", 0, 0, 15, 1485, 1485},
        {"agility, first slope", 3, 0, 3, 297, 297},
        {"HP, steepest", 0, 4, 85, 8415, 8415},
        // Above the page's maximum: the list keeps it, the field shows it clamped.
        {"attack, steepest", 1, 4, 17, 1683, 999},
        {"luck, fourth", 4, 3, 12, 1188, 999},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OpenAttr(c.page, Flat(1));
        PickFast(c.item);
        const auto& curve = attr_->careerdata()[c.page];
        EXPECT_EQ(curve.front(), c.level1);
        EXPECT_EQ(curve.back(), c.level99);
        // Index 49 is level 50, so slope 15 must give 750 here; a curve with only its ends right
        // would fail.
        EXPECT_EQ(curve[49], c.level1 * 50);
        attr_->View()->m_level->SetValue(99);
        attr_->View()->m_level->ValueChange.Call();
        EXPECT_EQ(static_cast<int>(attr_->View()->m_value->value), c.shownAt99);
        // The other pages are untouched.
        for (int p = 0; p < 5; ++p) {
            if (p == c.page) continue;
            EXPECT_EQ(attr_->careerdata()[p], std::vector<int>(99, 1)) << "page " << p;
        }
        // Confirming also closes the pop-up, so the next case opens its own on the host again.
        Click(attr_->View()->m_confirmBtn);
        app_.Step(2);
        ASSERT_TRUE(attrResult_);
        // The curve is handed back unclamped: attack returns 1683 although its field showed 999.
        EXPECT_EQ((*attrResult_)[c.page].back(), c.level99);
    }
}

TEST_F(CurvePopsTest, PickingTheShownQuickSetAgainRestoresTheLineAfterEdits) {
    OpenAttr(0, Flat(1));
    PickFast(0);
    attr_->TouchAt({100, 100}, true);
    // Index 14 is level 15, which the line put at 15 * 15 = 225. If the touch left it there, the
    // second pick would have nothing to restore.
    ASSERT_NE(attr_->careerdata()[0][14], 15 * 15) << "the touch changed no column";
    // The list already shows item 0, so the handler must redraw the line even when the index does
    // not change.
    PickFast(0);
    for (int level = 1; level <= 99; ++level)
        EXPECT_EQ(attr_->careerdata()[0][level - 1], 15 * level) << "level " << level;
}

TEST_F(CurvePopsTest, CancellingHandsBackNothingAfterEditsAndPagesKeepTheirEdits) {
    OpenAttr(2, Flat(1));
    PickFast(1);
    // To the HP page and back through the tabs: the defence page keeps its edit.
    TapRow(attr_->View()->m_n1, 0);
    EXPECT_EQ(attr_->Page(), 0);
    EXPECT_EQ(attr_->curentMax(), 9999);
    TapRow(attr_->View()->m_n1, 2);
    EXPECT_EQ(attr_->Page(), 2);
    EXPECT_EQ(attr_->curentMax(), 999);
    // Index 9 is level 10, and the second item on this page climbs 5 a level, hence 50.
    EXPECT_EQ(attr_->careerdata()[2][9], 50);
    Click(Backdrop(attr_));
    app_.Step(2);
    // Cancelling still runs the callback once, with no curves in it.
    EXPECT_EQ(attrCalls_, 1);
    EXPECT_FALSE(attrResult_);
}

TEST_F(CurvePopsTest, ATouchSetsTheLevelAndValueFieldsAndTheColumn) {
    OpenAttr(1, Flat(1));
    ui::Graph* img = attr_->View()->m_img;
    // A column is x / w * 99, so aiming at 10.5 lands in the middle of column 10 and rounding
    // cannot pick a neighbour. y grows downwards, which makes h the bottom edge.
    const float w = img->Width(), h = img->Height();
    // Bottom edge of column 10 (level 11): the column becomes 0, the value
    // field shows its minimum.
    attr_->TouchAt({(10.5f / 99) * w, h}, true);
    EXPECT_EQ(attr_->careerdata()[1][10], 0);
    EXPECT_EQ(static_cast<int>(attr_->View()->m_level->value), 11);
    EXPECT_EQ(static_cast<int>(attr_->View()->m_value->value), 1);
    // Typing a value writes the shown level.
    attr_->View()->m_value->SetValue(321);
    attr_->View()->m_value->ValueChange.Call();
    EXPECT_EQ(attr_->careerdata()[1][10], 321);
}

TEST_F(CurvePopsTest, ShortCurvesAreEditedAsFullOnesPaddedWithTheLowestValue) {
    // Two curves are too short, two are empty and the fifth is absent, which covers the cases
    // padding has to handle.
    AttrPopUIController::Curves shortCurves = {{5, 6}, {7}, {}, {}};
    OpenAttr(0, shortCurves);
    ASSERT_EQ(attr_->careerdata().size(), 5u);
    for (const auto& curve : attr_->careerdata()) EXPECT_EQ(curve.size(), 99u);
    EXPECT_EQ(attr_->careerdata()[0][0], 5);
    EXPECT_EQ(attr_->careerdata()[0][1], 6);
    EXPECT_EQ(attr_->careerdata()[0][2], 1);
    EXPECT_EQ(attr_->careerdata()[4][98], 1);
    // A sixth list (no stat of ours) goes through untouched.
    AttrPopUIController::Curves six = Flat(2);
    six.push_back({4, 5});
    // Closes the first pop-up before another one is opened on the same host.
    Click(attr_->View()->m_confirmBtn);
    app_.Step(2);
    OpenAttr(0, six);
    Click(attr_->View()->m_confirmBtn);
    app_.Step(2);
    ASSERT_TRUE(attrResult_);
    ASSERT_EQ(attrResult_->size(), 6u);
    EXPECT_EQ((*attrResult_)[5], (std::vector<int>{4, 5}));
}

TEST_F(CurvePopsTest, TheExpTableListsEveryLevelFromZero) {
    OpenExp({10, 10, 10});
    ui::List* rows = exp_->View()->m_levellist;
    EXPECT_EQ(rows->NumItems(), 99);
    // The row number is turned into a child index before the lookup, and the cast gives null if
    // the row is of another type.
    auto* first =
        dynamic_cast<EventEditor::UI_ExpItem*>(rows->GetChildAt(rows->ItemIndexToChildIndex(0)));
    auto* second =
        dynamic_cast<EventEditor::UI_ExpItem*>(rows->GetChildAt(rows->ItemIndexToChildIndex(1)));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->m_level->Text(), "Lv1");
    EXPECT_EQ(first->m_value->Text(), "0");
    EXPECT_EQ(second->m_level->Text(), "Lv2");
    EXPECT_EQ(second->m_value->Text(), "10");
    // Index 98 is level 99; the last row must agree with the model's own formula.
    EXPECT_EQ(exp_->expviewdata()[98], CareerModel::ExpForLevel({10, 10, 10}, 99));
}

TEST_F(CurvePopsTest, ExpParametersOutsideTheSliderRangeStayUntilMoved) {
    OpenExp({5, 60, 30});
    // The sliders clamp what they show, 5 to 10 and 60 to 50, while the stored parameters keep
    // their values.
    EXPECT_EQ(static_cast<int>(exp_->View()->m_base->value), 10);
    EXPECT_EQ(static_cast<int>(exp_->View()->m_adda->value), 50);
    EXPECT_EQ(exp_->expdata(), (std::vector<int>{5, 60, 30}));
    // Moving one slider stores that one only.
    exp_->View()->m_addb->SetValue(44);
    exp_->View()->m_addb->ValueChange.Call();
    EXPECT_EQ(exp_->expdata(), (std::vector<int>{5, 60, 44}));
    // Index 20 is level 21. The table is computed from the stored 5 and 60, not from the 10 and 50
    // on the sliders.
    EXPECT_EQ(exp_->expviewdata()[20], CareerModel::ExpForLevel({5, 60, 44}, 21));
    Click(exp_->View()->m_confirmBtn);
    app_.Step(2);
    ASSERT_TRUE(expResult_);
    EXPECT_EQ(*expResult_, (std::vector<int>{5, 60, 44}));
}

TEST_F(CurvePopsTest, CancellingTheExpPopUpHandsBackNothing) {
    OpenExp({10, 10, 10});
    // Makes an edit first, so that cancelling has something to discard.
    exp_->View()->m_base->SetValue(30);
    exp_->View()->m_base->ValueChange.Call();
    Click(Backdrop(exp_));
    app_.Step(2);
    EXPECT_FALSE(expResult_);
}

}  // namespace
