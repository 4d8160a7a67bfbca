#include "editor/database/BehaveUIController.h"

#include <gtest/gtest.h>

#include <optional>

#include "data/DatabaseModels.h"
#include "data/EventConst.h"
#include "editor/EditorTestSupport.h"
#include "mapengine/Cameras.h"
#include "mapengine/MapGrid.h"

namespace {

using namespace editortest;
using Entry = BehaveUIController::Entry;

class BehavePopTest : public EditorScreenTest {
  protected:
    void SetUp() override {
        EditorScreenTest::SetUp();
        Host();
        main_ = engine::SceneObject::Create("Main Camera")->AddComponent<engine::Camera>();
        main_->isMain = true;
        *SingleData::switches = {"door", "gate"};
        pop_ = BehaveUIController::Create([this](const ScreenData& r) {
            ++calls_;
            result_.reset();
            if (auto* e = r.Get<Entry>()) result_ = *e;
        });
    }
    void TearDown() override {
        if (pop_) pop_->Release();
        EditorScreenTest::TearDown();
    }
    void Open(Entry entry) {
        pop_->Open(host_, std::move(entry));
        app_.Step(4);
    }
    void Confirm() {
        Click(pop_->View()->m_confirm);
        app_.Step(2);
    }
    // The range view's local point in the middle of a cell.
    ui::Vec2 PointOf(int x, int y) const {
        ui::Object* v = pop_->View()->m_rangev;
        const float w = v->Width(), h = v->Height();
        const float side = 2 * BehaveUIController::kRangeViewSize;
        const float u = 0.5f + static_cast<float>(x) / (side * w / h);
        const float fv = 0.5f + static_cast<float>(y) / side;
        return {u * w, (1 - fv) * h};
    }

    engine::Camera* main_ = nullptr;
    BehaveUIController* pop_ = nullptr;
    std::optional<Entry> result_;
    int calls_ = 0;
};

TEST_F(BehavePopTest, ANewEntryConfirmedAtOnceIsUnchanged) {
    Open(BehaveUIController::NewEntry());
    Confirm();
    EXPECT_EQ(calls_, 1);
    ASSERT_TRUE(result_);
    EXPECT_EQ(*result_, (Entry{0, 0, 10, 10, 0, 0, 0, 0}));
    // Closed, not disposed: it opens again for the next entry.
    EXPECT_FALSE(pop_->isDispose());
    EXPECT_FALSE(pop_->isRunning());
}

TEST_F(BehavePopTest, DraggingARectangleInTheRangeViewStoresItsCorners) {
    Open({2, 2, 30, 40, 0, 0, 1, 1});
    pop_->OpenRange();
    ASSERT_TRUE(pop_->RangeOpen());
    pop_->TouchAt(PointOf(2, 1), true);
    pop_->TouchAt(PointOf(0, 2), false);
    pop_->TouchAt(PointOf(-1, 3), false);
    Confirm();
    // The range view closes, the pop-up stays open.
    EXPECT_FALSE(pop_->RangeOpen());
    EXPECT_TRUE(pop_->isRunning());
    EXPECT_EQ(pop_->View()->m_range->Text(), "-1,1,4,3");
    Confirm();
    ASSERT_TRUE(result_);
    EXPECT_EQ(*result_, (Entry{2, 2, 30, 40, -1, 1, 4, 3}));
}

TEST_F(BehavePopTest, TouchesMapToCellsAroundTheEnemy) {
    struct Case {
        float u, v, aspect;
        BehaveUIController::Cell cell;
    };
    const Case cases[] = {
        {0.5f, 0.5f, 1, {0, 0}},
        // Half a cell off the centre is the next cell.
        {0.5f + 0.51f / 14, 0.5f, 1, {1, 0}},
        {0.5f - 0.49f / 14, 0.5f - 0.49f / 14, 1, {0, 0}},
        // The edges reach rows -7 and 7, and as many columns as the shape allows.
        {0.5f, 1.0f, 1, {0, 7}},
        {0.5f, 0.0f, 1, {0, -7}},
        {1.0f, 0.5f, 1.2f, {8, 0}},
        // Outside the view is its edge.
        {-3.0f, 4.0f, 1, {-7, 7}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.u) + "," + std::to_string(c.v));
        EXPECT_EQ(BehaveUIController::CellAt(c.u, c.v, c.aspect), c.cell);
    }
}

TEST_F(BehavePopTest, ConfirmingTheRangeViewUntouchedKeepsTheStoredRectangle) {
    Open({0, 2, 10, 10, -2, -1, 3, 2});
    pop_->OpenRange();
    // The frame frames the stored cells from their top-left corner.
    engine::SceneObject* frame = pop_->Frame();
    ASSERT_NE(frame, nullptr);
    const engine::Vec3 centre = Config::PreviewPos;
    EXPECT_FLOAT_EQ(frame->Position().x - centre.x, -2.5f);
    EXPECT_FLOAT_EQ(frame->Position().y - centre.y, 0.5f);
    EXPECT_FLOAT_EQ(frame->LocalScale().x, 3);
    EXPECT_FLOAT_EQ(frame->LocalScale().y, 2);
    Confirm();
    Confirm();
    ASSERT_TRUE(result_);
    EXPECT_EQ(*result_, (Entry{0, 2, 10, 10, -2, -1, 3, 2}));
}

TEST_F(BehavePopTest, TheBackdropClosesTheRangeViewAndGivesTheCameraBack) {
    Open({0, 2, 10, 10, 0, 0, 1, 1});
    pop_->OpenRange();
    EXPECT_FALSE(main_->Enabled());
    ASSERT_NE(Cameras::mini(), nullptr);
    EXPECT_TRUE(Cameras::mini()->Enabled());
    EXPECT_TRUE(pop_->Grid()->Object()->ActiveSelf());
    pop_->TouchAt(PointOf(3, 3), true);
    Click(pop_->mview->GetChildAt(0));
    app_.Step(2);
    EXPECT_EQ(calls_, 1);
    EXPECT_FALSE(result_);
    EXPECT_TRUE(main_->Enabled());
    EXPECT_FALSE(Cameras::mini()->Enabled());
    EXPECT_EQ(Cameras::mini()->targetTexture, nullptr);
    EXPECT_FALSE(pop_->Grid()->Object()->ActiveSelf());
}

TEST_F(BehavePopTest, ConfirmingWritesOnlyTheShownConditionsPositions) {
    struct Case {
        const char* name;
        Entry entry;
        int page;  // the condition page chosen before confirming
        Entry expected;
    };
    const Case cases[] = {
        // A range entry switched to HP: [4] and [5] from the HP widgets, [6]
        // and [7] kept.
        {"range to HP", {3, 2, 20, 30, 4, 5, 6, 7}, 1, {3, 1, 20, 30, 50, 0, 6, 7}},
        // A switch entry stores the button's index; another page stores 0 there.
        {"switch kept", {1, 3, 20, 30, 1, 5, 6, 7}, 3, {1, 3, 20, 30, 1, 5, 6, 7}},
        {"HP to switch", {1, 1, 20, 30, 9, 1, 6, 7}, 3, {1, 3, 20, 30, 0, 1, 6, 7}},
        {"always", {4, 1, 20, 30, 9, 1, 6, 7}, 0, {4, 0, 20, 30, 9, 1, 6, 7}},
        // A short entry from a damaged file: its missing positions read as 0,
        // and the sliders' lowest value 1 is what they store.
        {"short entry", {3, 0}, 0, {3, 0, 1, 1, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Open(c.entry);
        pop_->View()->m_c1->SetSelectedIndex(c.page);
        if (c.page == 1) pop_->View()->m_hpvalue->SetValue(50);
        if (c.page == 1) pop_->View()->m_condition->SetSelected(false);
        Confirm();
        ASSERT_TRUE(result_);
        EXPECT_EQ(*result_, c.expected);
    }
}

TEST_F(BehavePopTest, EachOpeningShowsItsOwnEntry) {
    Open({2, 1, 35, 45, 60, 1, 0, 0});
    auto* v = pop_->View();
    EXPECT_EQ(v->m_c1->SelectedIndex(), 1);
    EXPECT_EQ(v->m_behave->SelectedId(), 2);
    EXPECT_EQ(static_cast<int>(v->m_hpvalue->value), 60);
    EXPECT_TRUE(v->m_condition->Selected());
    v->m_probability->SetValue(99);
    Confirm();
    Open({5, 3, 12, 13, 1, 0, 0, 0});
    EXPECT_EQ(v->m_c1->SelectedIndex(), 3);
    EXPECT_EQ(v->m_behave->SelectedId(), 5);
    EXPECT_EQ(static_cast<int>(v->m_probability->value), 12);
    EXPECT_EQ(static_cast<int>(v->m_time->value), 13);
    EXPECT_EQ(v->m_switch->Text(), "gate");
}

TEST_F(BehavePopTest, ASwitchOutsideTheProjectsListIsShownSafelyAndKept) {
    EnemyModel enemy;
    enemy.behave = {{2, 3, 40, 10, 7, 0, 0, 0}};
    // The enemy page's row names no switch for it.
    EXPECT_EQ(enemy.BehaveName(0), "40攻击 开关[]");
    Open(enemy.behave[0]);
    EXPECT_EQ(pop_->View()->m_switch->Text(), EventConst::selectSwitch);
    Confirm();
    ASSERT_TRUE(result_);
    EXPECT_EQ((*result_)[4], 7);
}

}  // namespace
