// The base of the game screens: layers by kind, the data and result slots,
// binding to the controller while entered, the pop-up's dimmer and defaults.
#include "screens/base/GameBaseUICtrl.h"

#include <gtest/gtest.h>

#include "screens/ScreenFixture.h"
#include "ui/Image.h"

namespace {

using screentest::ScreenTest;

// Records what the base class does to a screen: the data it had on entry and how often the menu
// button reached it.
struct PlainScreen : GameBaseUICtrl {
    ScreenData seen;
    int menus = 0;
    void OnInit() override {
        // The view is made before the base OnInit runs, here and in PopScreen, so the base finds
        // it ready.
        mview = std::make_shared<ui::Component>();
        mview->SetSize(720, 1280);
        GameBaseUICtrl::OnInit();
    }
    void OnEnter() override {
        // Copied before the base entry, because data is empty once that has run.
        seen = data;
        GameBaseUICtrl::OnEnter();
    }
    void MenuClick() override { ++menus; }
};

struct PopScreen : GameBaseUICtrl {
    void OnInit() override {
        // Set before the base OnInit, so the kind is known when the base handles the view; this
        // one ends up under the pop-up root.
        uiType = UIType::Pop;
        mview = std::make_shared<ui::Component>();
        mview->SetSize(400, 300);
        GameBaseUICtrl::OnInit();
    }
};

using GameBaseTest = ScreenTest;

TEST_F(GameBaseTest, AScreenIsBoundWhileEnteredAndHandsItsResultBack) {
    std::optional<std::string> result;
    // Runs when the screen is popped with a result; until then result stays empty.
    auto* s = GameBaseUICtrl::CreateK<PlainScreen>(std::string("input"), [&](const ScreenData& d) {
        if (const auto* t = d.Get<std::string>("test")) result = *t;
    });
    EXPECT_EQ(s->Object()->Name(), engine::FullTypeName<PlainScreen>());
    StateManager::Instance()->Push(s);
    Frames(1);
    ASSERT_TRUE(s->isRunning());
    ASSERT_NE(s->seen.Get<std::string>("test"), nullptr);
    EXPECT_FALSE(s->data.has_value()) << "entry clears data";
    EXPECT_EQ(s->mview->Parent(), UIRoot::NormalRoot());
    GameInputUICtrl::Inst()->MenuClick();
    EXPECT_EQ(s->menus, 1);

    // Any state pushed on top makes the screen leave: its view is detached and the controller no
    // longer calls it, so the count stays at 1.
    StateManager::Instance()->Push(UState::Create("cover"));
    Frames(1);
    EXPECT_FALSE(s->isRunning());
    EXPECT_EQ(s->mview->Parent(), nullptr);
    GameInputUICtrl::Inst()->MenuClick();
    EXPECT_EQ(s->menus, 1) << "unbound while below another screen";

    StateManager::Instance()->Pop();
    Frames(1);
    EXPECT_TRUE(s->isRunning());
    GameInputUICtrl::Inst()->MenuClick();
    EXPECT_EQ(s->menus, 2) << "bound again";

    // The data slot works both ways: it brought the input in, and what it holds at the pop goes to
    // the callback given at creation.
    s->SetData(std::string("done"));
    StateManager::Instance()->Pop();
    Frames(1);
    EXPECT_EQ(result, "done");
}

TEST_F(GameBaseTest, APopUpSitsOnADimmerThatClosesItAndShortcutsAnswerUnavailable) {
    auto* parent = GameBaseUICtrl::CreateK<PlainScreen>();
    StateManager::Instance()->Push(parent);
    Frames(1);
    auto* pop = GameBaseUICtrl::CreateK<PopScreen>();
    // A child is entered within AddChild, so no frame is stepped before the checks.
    parent->AddChild(pop);
    ASSERT_TRUE(pop->isRunning());
    ASSERT_NE(pop->mview, nullptr);
    EXPECT_EQ(pop->mview->Parent(), UIRoot::PopupRoot());
    auto* dimmer = dynamic_cast<ui::Graph*>(pop->mview->GetChildAt(0));
    ASSERT_NE(dimmer, nullptr);
    EXPECT_FLOAT_EQ(dimmer->Alpha(), 0.7f);
    // The dimmer has to cover at least the whole 720 x 1280 portrait root, or taps near the edge
    // would miss it.
    EXPECT_GE(dimmer->Width(), 720);
    EXPECT_GE(dimmer->Height(), 1280);

    pop->TriaClick();
    pop->QuadClick();
    EXPECT_EQ(toasts, (std::vector<std::string>{"不可用", "不可用"}));

    // The 400 x 300 view centred on 720 x 1280 spans x 160 to 560 and y 490 to 790, so this point
    // hits only the dimmer.
    Tap({10, 10});  // outside the centred view
    Frames(1);
    EXPECT_TRUE(parent->children().empty());
    EXPECT_TRUE(parent->isRunning());
}

}  // namespace
