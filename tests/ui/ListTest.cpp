#include "ui/List.h"

#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "ui/Image.h"
#include "ui/ScrollPane.h"
#include "ui/TextField.h"

using namespace ui;

namespace {

class ListTest : public uitest::UiTest {
  protected:
    std::shared_ptr<List> MakeList(float w, float h) {
        auto l = std::make_shared<List>();
        l->SetSize(w, h);
        root().NormalLayer()->AddChild(l);
        return l;
    }
};

// Rows are 60 high (the plain text row).
TEST_F(ListTest, VirtualListBindsOnlyVisibleRowsAndKeepsSelectionInTheData) {
    auto list = MakeList(720, 600);  // ten rows in view
    list->SetVirtual();
    std::vector<int> rendered;
    list->itemRenderer = [&](int i, Object* row) {
        rendered.push_back(i);
        row->SetText("row " + std::to_string(i));
    };
    list->SetNumItems(10000);
    EXPECT_LE(list->NumChildren(), 10 + 2);
    EXPECT_EQ(list->GetScrollPane()->ContentSize().y, 600000);

    list->AddSelection(3);
    EXPECT_TRUE(list->IsSelected(3));
    auto* row3 = dynamic_cast<Button*>(list->GetChildAt(list->ItemIndexToChildIndex(3)));
    ASSERT_NE(row3, nullptr);
    EXPECT_TRUE(row3->Selected());

    // Far away: row 3 is not bound, the rows shown are the new ones and none is selected.
    list->GetScrollPane()->SetPosY(300000);
    EXPECT_LE(list->NumChildren(), 12);
    EXPECT_EQ(list->ItemIndexToChildIndex(3), -1);
    for (int ci = 0; ci < list->NumChildren(); ++ci) {
        int idx = list->ChildIndexToItemIndex(ci);
        EXPECT_GE(idx, 5000);
        EXPECT_LE(idx, 5011);
        EXPECT_EQ(list->GetChildAt(ci)->Text(), "row " + std::to_string(idx));
        EXPECT_FALSE(static_cast<Button*>(list->GetChildAt(ci))->Selected());
        EXPECT_EQ(list->GetChildAt(ci)->Y(), idx * 60.f);
    }
    EXPECT_TRUE(list->IsSelected(3));

    list->ScrollToView(3);
    ASSERT_GE(list->ItemIndexToChildIndex(3), 0);
    EXPECT_TRUE(static_cast<Button*>(list->GetChildAt(list->ItemIndexToChildIndex(3)))->Selected());
    EXPECT_EQ(list->GetSelection(), std::vector<int>{3});
    EXPECT_EQ(list->NumLines(), 10000);
}

TEST_F(ListTest, ClickingARowSelectsItAndReportsTheRow) {
    auto list = MakeList(720, 600);
    list->SetNumItems(5);
    Object* clicked = nullptr;
    list->AddListener(Events::kClickItem,
                      [&](EventContext& c) { clicked = std::any_cast<Object*>(c.data); });
    Tap(100, 130);  // row 2
    EXPECT_EQ(clicked, list->GetChildAt(2));
    EXPECT_EQ(list->SelectedIndex(), 2);
    Tap(100, 10);
    EXPECT_EQ(list->GetSelection(), std::vector<int>{0});

    list->selectionMode = SelectionMode::Multiple;
    Tap(100, 250);
    EXPECT_EQ(list->GetSelection(), (std::vector<int>{0, 4}));
    list->selectionMode = SelectionMode::None;
    list->ClearSelection();
    Tap(100, 250);
    EXPECT_TRUE(list->GetSelection().empty());
}

TEST_F(ListTest, DraggingPastTheThresholdScrollsAndCancelsTheClick) {
    auto list = MakeList(720, 300);
    list->SetNumItems(20);
    int clicks = 0;
    list->AddListener(Events::kClickItem, [&](EventContext&) { ++clicks; });
    Down(100, 200);
    Move(100, 195);  // 5 px on a touch screen: under the 10 px threshold
    EXPECT_EQ(list->GetScrollPane()->PosY(), 0);
    Move(100, 150);
    Move(100, 100);
    Up(100, 100);
    EXPECT_EQ(list->GetScrollPane()->PosY(), 50);
    EXPECT_EQ(clicks, 0);
    // A mouse starts dragging at 5 px.
    Down(100, 200, 0, true);
    Move(100, 194, 0, true);
    EXPECT_TRUE(list->GetScrollPane()->IsDragged());
    Up(100, 194, 0, true);
}

// The command list picks a row up from its scroll event: from then on the
// finger drags the floating row and the list stays where it is.
TEST_F(ListTest, ADragStartedFromTheScrollEventTakesTheFingerFromTheList) {
    auto list = MakeList(720, 300);
    list->SetNumItems(20);
    list->SetXY(0, 100);
    auto floating = std::make_shared<Graph>();
    floating->DrawRect(720, 60, 0, {}, {0, 200, 0, 255});
    floating->SetVisible(false);
    root().NormalLayer()->AddChild(floating);
    int moves = 0, ends = 0;
    floating->AddListener(Events::kDragMove, [&](EventContext&) { ++moves; });
    floating->AddListener(Events::kDragEnd, [&](EventContext&) { ++ends; });
    list->AddListener(Events::kScroll, [&](EventContext&) {
        if (floating->Dragging()) return;
        floating->SetVisible(true);
        floating->StartDrag(1);
    });
    Down(600, 300);
    Move(600, 280);  // past the threshold: the list starts scrolling
    Move(600, 270);  // the first scroll: the handler starts the drag
    ASSERT_TRUE(floating->Dragging());
    float held = list->GetScrollPane()->PosY();
    Move(600, 200);
    Move(600, 150);
    EXPECT_EQ(list->GetScrollPane()->PosY(), held);
    EXPECT_GE(moves, 2);
    Up(600, 150);
    EXPECT_EQ(ends, 1);
    Frames(30);  // no fling either
    EXPECT_EQ(list->GetScrollPane()->PosY(), held);
}

TEST_F(ListTest, TouchScrollingCanBeSwitchedOffAndTheWheelStillScrolls) {
    auto list = MakeList(720, 300);
    list->SetNumItems(20);
    list->GetScrollPane()->touchEffect = false;
    Down(100, 200);
    Move(100, 100);
    Up(100, 100);
    EXPECT_EQ(list->GetScrollPane()->PosY(), 0);
    ui::InputEvent w = Ev(InputEvent::Type::Wheel, 100, 100);
    w.wheel = 1;
    root().HandleInput(w);
    EXPECT_EQ(list->GetScrollPane()->PosY(), 60);
}

TEST_F(ListTest, PoolReusesRowsAndFlowLayoutWraps) {
    auto list = MakeList(300, 600);
    list->autoResizeItem = false;
    list->SetLayout(ListLayoutType::FlowHorizontal);
    list->defaultItem = "";
    for (int i = 0; i < 5; ++i) list->AddItemFromPool()->SetSize(100, 50);
    list->EnsureBoundsCorrect();
    EXPECT_EQ(list->GetChildAt(3)->XY(), (Vec2{0, 50}));  // three in a line
    EXPECT_EQ(list->NumLines(), 2);
    Object* first = list->GetChildAt(0);
    list->RemoveChildrenToPool();
    EXPECT_EQ(list->PoolSize(), 5);
    EXPECT_EQ(list->AddItemFromPool(), first);
}

TEST_F(ListTest, ComboBoxFiresChangedOnRePickAndReadsNullForUnknownValues) {
    auto combo = std::make_shared<ComboBox>();
    combo->SetSize(300, 50);
    root().NormalLayer()->AddChild(combo);
    combo->SetItems({"Fire", "Ice", "Wind"});
    combo->SetValues({"1", "2", "3"});
    combo->SetSelectedIndex(1);
    EXPECT_EQ(combo->Value(), std::optional<std::string>("2"));
    int changes = 0;
    combo->AddListener(Events::kChanged, [&](EventContext&) { ++changes; });

    Tap(10, 10);  // opens the pop-up below the box
    ASSERT_TRUE(root().IsPopupShown(combo->Dropdown()));
    Object* ice = combo->DropdownList()->GetChildAt(1);
    Vec2 p = ice->LocalToGlobal({5, 5});
    Tap(p.x, p.y);  // the item already selected
    EXPECT_EQ(changes, 1);
    EXPECT_FALSE(root().IsPopupShown(combo->Dropdown()));
    EXPECT_EQ(combo->Text(), "Ice");

    Tap(10, 10);
    Object* wind = combo->DropdownList()->GetChildAt(2);
    p = wind->LocalToGlobal({5, 5});
    Tap(p.x, p.y);
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(combo->Value(), std::optional<std::string>("3"));

    Tap(10, 10);  // open
    Tap(10, 10);  // a second tap on the box closes it
    EXPECT_FALSE(root().IsPopupShown(combo->Dropdown()));
    EXPECT_EQ(changes, 2);

    combo->SetValue("99");
    EXPECT_EQ(combo->SelectedIndex(), -1);
    EXPECT_EQ(combo->Value(), std::nullopt);
    EXPECT_EQ(combo->Text(), "");
}

}  // namespace

namespace {

TEST_F(ListTest, AFlingGlidesOnAfterTheRelease) {
    auto list = MakeList(720, 300);
    list->SetNumItems(100);
    Down(100, 280);
    for (int i = 1; i <= 5; ++i) {  // 40 px a frame upward
        Frames(1);
        Move(100, 280.f - 40 * i);
    }
    Up(100, 80);
    float atRelease = list->GetScrollPane()->PosY();
    EXPECT_NEAR(atRelease, 160, 1);  // the move that passed the threshold only started the scroll
    Frames(30);
    EXPECT_GT(list->GetScrollPane()->PosY(), atRelease + 100);
    // A slow drag stops where the finger stops.
    list->GetScrollPane()->SetPosY(0);
    Down(100, 280);
    for (int i = 1; i <= 20; ++i) {
        Frames(1);
        Move(100, 280.f - 2 * i);
    }
    Frames(10);  // held still before letting go
    Up(100, 240);
    float held = list->GetScrollPane()->PosY();
    Frames(30);
    EXPECT_EQ(list->GetScrollPane()->PosY(), held);
}

TEST_F(ListTest, AnimatedScrollToViewArrivesOverFrames) {
    auto list = MakeList(720, 300);
    list->SetVirtual();
    list->SetNumItems(100);
    list->ScrollToView(50, true, true);
    EXPECT_LT(list->GetScrollPane()->PosY(), 3000);
    Frames(30);
    EXPECT_EQ(list->GetScrollPane()->PosY(), 3000);
    EXPECT_GE(list->ItemIndexToChildIndex(50), 0);
}

}  // namespace

// The template strip of the map editor scrolls sideways and the pass grid
// wraps: virtual mode must bind only what is in view in those layouts too.
TEST_F(ListTest, VirtualRowAndGridLayoutsBindOnlyWhatIsInView) {
    struct Case {
        ListLayoutType layout;
        float w, h;
        int maxBound;  // rows in view plus a spare line
        bool horizontal;
    };
    const Case cases[] = {
        {ListLayoutType::SingleRow, 720, 90, 8 + 2, true},
        {ListLayoutType::FlowHorizontal, 720, 600, 8 * (7 + 2), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.layout));
        auto list = MakeList(c.w, c.h);
        list->SetLayout(c.layout);
        list->autoResizeItem = false;
        for (int i = 0; i < 80; ++i) list->ReturnToPool(MakeTextRow(90, 90));
        list->SetVirtual();
        list->itemRenderer = [](int i, Object* row) { row->SetText(std::to_string(i)); };
        list->SetNumItems(1000);
        EXPECT_LE(list->NumChildren(), c.maxBound);
        EXPECT_GT(list->NumChildren(), 0);

        if (c.horizontal)
            list->GetScrollPane()->SetPosX(9000);  // item 100 at the left edge
        else
            list->GetScrollPane()->SetPosY(9000);  // line 100, items 800 on
        EXPECT_LE(list->NumChildren(), c.maxBound);
        int first = c.horizontal ? 100 : 800;
        for (int ci = 0; ci < list->NumChildren(); ++ci) {
            int idx = list->ChildIndexToItemIndex(ci);
            EXPECT_GE(idx, first);
            Object* row = list->GetChildAt(ci);
            EXPECT_EQ(row->Text(), std::to_string(idx));
            if (c.horizontal) {
                EXPECT_EQ(row->X(), idx * 90.f);
            } else {
                EXPECT_EQ(row->X(), (idx % 8) * 90.f);
                EXPECT_EQ(row->Y(), (idx / 8) * 90.f);
            }
        }

        // A tap on a bound row selects that row of the data.
        Object* clicked = nullptr;
        list->AddListener(Events::kClickItem,
                          [&](EventContext& e) { clicked = std::any_cast<Object*>(e.data); });
        Vec2 at = list->LocalToGlobal({list->Width() > 200 ? 95.f + 45 : 45.f, 45});
        if (!c.horizontal) at = list->LocalToGlobal({95 + 45, 45});
        Tap(at.x, at.y);
        ASSERT_NE(clicked, nullptr);
        int picked = list->ChildIndexToItemIndex(list->GetChildIndex(clicked));
        EXPECT_EQ(picked, first + 1);
        EXPECT_EQ(list->SelectedIndex(), first + 1);
        list->RemoveFromParent();
    }
}

// A layout may give a list no scrolling; made virtual, it still scrolls to
// reach the rows it does not bind.
TEST_F(ListTest, VirtualModeOnAListWithoutScrollingGivesItAPane) {
    auto list = MakeList(720, 600);
    list->SetOverflow(Overflow::Hidden);
    ASSERT_EQ(list->GetScrollPane(), nullptr);
    list->SetVirtual();
    list->itemRenderer = [](int i, Object* row) { row->SetText(std::to_string(i)); };
    list->SetNumItems(500);
    ASSERT_NE(list->GetScrollPane(), nullptr);
    EXPECT_LE(list->NumChildren(), 12);
    list->ScrollToView(400);
    EXPECT_GE(list->ItemIndexToChildIndex(400), 0);
    EXPECT_LE(list->NumChildren(), 12);
}
