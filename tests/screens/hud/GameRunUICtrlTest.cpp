// The HUD: its text-box queue, typing and confirmation, the self-closing timer,
// choices, number input, variable references and bubble texts, bubble
// placement, the run state, pictures, indicators and the dialogue link rule.
#include "screens/hud/GameRunUICtrl.h"

#include <gtest/gtest.h>

#include "engine/AppServices.h"
#include "frame/PopupManager.h"
#include "screens/GameScreens.h"
#include "screens/ScreenFixture.h"
#include "screens/items/GameGoodsUICtrl.h"
#include "support/ExpectedWarnings.h"
#include "ui/Loader.h"
#include "ui/TextField.h"

namespace {

using screentest::ScreenTest;

// Starts each test with a HUD that is already running. The inherited world_ records what the HUD
// asks of the game world in its calls list, so a test can look there for an effect that leaves no
// trace on the screen.
class HudTest : public ScreenTest {
  protected:
    void SetUp() override {
        ScreenTest::SetUp();
        hud = StartHud();
        // A fatal failure in SetUp keeps the test body from running, so the tests can use
        // hud->view without checking it again.
        ASSERT_NE(hud->view, nullptr);
    }
    std::string DialogText() const { return hud->view->m_dialog->m_title->Text(); }
    GameRunUICtrl* hud = nullptr;
};

TEST_F(HudTest, ANewGameStartsOnTheStartCellWithTheWorldRunning) {
    EXPECT_EQ(hud->Object()->Name(), "GameRunUICtrl");
    ASSERT_NE(GameSession::Current(), nullptr);
    EXPECT_EQ(&GameSession::Current()->hud, hud);
    ASSERT_NE(hud->eventmanager, nullptr);
    ASSERT_NE(SingleData::archve, nullptr);
    EXPECT_EQ(SingleData::archve->mapID, 1);
    EXPECT_EQ(SingleData::mapdata->GetIndex(world_.hero->pos), 9);
    EXPECT_EQ(world_.heroInput, GameInputUICtrl::Existing());
    Frames(1);
    EXPECT_EQ(GameRunUICtrl::isRun, 2);
    // The page tells which box shows. As the tests here use it, 0 is none, 1 and 2 are a
    // self-closing bubble and dialogue box, 3 and 4 the same two waiting for confirmation, 5 is
    // the choice list and 6 the number input.
    EXPECT_EQ(hud->Page(), 0);
}

TEST_F(HudTest, FireCompletesTypingFirstAndConfirmsSecondThenTheNextBoxShows) {
    int confirmed = 0;
    // The first argument picks the place from TextBoxPanel::POSITION, the second shows or hides
    // m_n1, and the number after the text is the typing speed, where 0 shows the text at once. The
    // last one makes the box wait for a confirmation instead of closing by itself.
    hud->ShowDialog(
        2, true, "Hello there", 2, [&] { ++confirmed; }, true);
    hud->ShowDialog(
        0, false, "Second", 0, [&] { confirmed += 10; }, true);
    EXPECT_EQ(GameRunUICtrl::isRun, 1);
    EXPECT_EQ(hud->Page(), 4);
    // The box on screen stays in the queue until it is confirmed, so two calls give a size of 2
    // although one box shows.
    EXPECT_EQ(hud->Boxes().Queue().Size(), 2u);
    EXPECT_EQ(hud->view->m_dialog->Y(), TextBoxPanel::POSITION[2].y);
    EXPECT_TRUE(hud->view->m_dialog->m_n1->Visible());
    // 2 x 0.02 s a character: five frames of 1/60 s type two of eleven.
    Frames(5);
    ASSERT_TRUE(hud->Boxes().DialogueTyping()->IsTyping());
    EXPECT_LT(hud->Boxes().DialogueTyping()->Shown(), hud->Boxes().DialogueTyping()->Total());
    GameInputUICtrl::Inst()->FireClick();
    EXPECT_FALSE(hud->Boxes().DialogueTyping()->IsTyping());
    EXPECT_EQ(confirmed, 0) << "the first fire only completes the text";
    EXPECT_EQ(hud->Boxes().Queue().Size(), 2u);
    GameInputUICtrl::Inst()->FireClick();
    EXPECT_EQ(confirmed, 1);
    // The next box takes over within the same click, without a frame in between, and brings its
    // own place and m_n1 setting with it.
    ASSERT_EQ(hud->Boxes().Queue().Size(), 1u);
    EXPECT_EQ(DialogText(), "Second");
    EXPECT_EQ(hud->view->m_dialog->Y(), TextBoxPanel::POSITION[0].y);
    EXPECT_FALSE(hud->view->m_dialog->m_n1->Visible());
    GameInputUICtrl::Inst()->FireClick();  // no typing: confirms at once
    // The first callback added 1 and the second 10, so 11 means that each ran exactly once.
    EXPECT_EQ(confirmed, 11);
    EXPECT_EQ(hud->Page(), 0);
    EXPECT_EQ(GameRunUICtrl::isRun, 1) << "until the next frame";
    Frames(1);
    EXPECT_EQ(GameRunUICtrl::isRun, 2);
}

TEST_F(HudTest, ABoxQueuedByACallbackShowsAfterTheConfirmedOne) {
    std::vector<int> order;
    // While a callback runs, its box is still at the front of the queue. A box queued from there
    // goes behind it, and must neither be shown too early nor be removed in its place.
    hud->ShowDialog(
        1, true, "first", 0,
        [&] {
            order.push_back(1);
            hud->ShowDialog(
                1, true, "queued by the callback", 0, [&] { order.push_back(2); }, true);
            EXPECT_EQ(hud->Boxes().Queue().Size(), 2u) << "waits behind the box being confirmed";
        },
        true);
    hud->FireClick();
    EXPECT_EQ(DialogText(), "queued by the callback");
    hud->FireClick();
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
}

// A self-closing box closes 1.3 s (and a frame) after its typing ended, or
// after it showed when it does not type; frames of 1/60 s.
TEST_F(HudTest, SelfClosingBoxesCloseAfterTheirTypingEnds) {
    // The wait of 1.3 s is 78 frames. Without typing the box must still show after 76 and be gone
    // after 82, which leaves room for rounding and the extra frame. Typing puts 10 x 0.04 s = 0.4
    // s in front, so 24 frames are added to both limits.
    struct Case {
        const char* what;
        bool bubble;
        int speed;
        int openAt;    // frames after which the box still shows
        int closedBy;  // frames after which it is gone
    } cases[] = {
        {"a bubble without typing", true, 0, 76, 82},
        {"a dialogue box without typing", false, 0, 76, 82},
        // Ten characters at 2 x 0.02 s: typed after 24 frames, closed 78 frames later.
        {"a typing dialogue box", false, 2, 24 + 76, 24 + 84},
        {"a typing bubble", true, 2, 24 + 76, 24 + 84},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.bubble)
            hud->ShowMini(core::Vec2{100, 600}, "0123456789", c.speed, nullptr, false);
        else
            hud->ShowDialog(1, true, "0123456789", c.speed, std::function<void(int)>(), false);
        EXPECT_EQ(hud->Page(), c.bubble ? 1 : 2);
        Frames(c.openAt);
        EXPECT_EQ(hud->Boxes().Queue().Size(), 1u);
        Frames(c.closedBy - c.openAt);
        EXPECT_TRUE(hud->Boxes().Queue().Empty());
        // The run state goes back to 2 only on a frame after the box has closed, so one passes
        // before the next case.
        Frames(1);
    }
}

TEST_F(HudTest, AChoiceListSizesToItsRowsAndTheStickAndFirePickARow) {
    std::vector<int> picked;
    hud->ShowOption(std::vector<std::string>{"Yes", "No", "Maybe"},
                    [&](int row) { picked.push_back(row); });
    EXPECT_EQ(hud->Page(), 5);
    ui::List& list = *hud->view->m_option->m_n3;
    // Three rows make the list 240 high, 80 a row, and the panel m_n1 behind it is 20 higher.
    EXPECT_EQ(list.Height(), 240);
    EXPECT_EQ(hud->view->m_option->m_n1->Height(), 260);
    ASSERT_EQ(list.NumItems(), 3);
    EXPECT_EQ(list.SelectedIndex(), 0);
    auto* row2 = dynamic_cast<RunUI::UI_OptionItem*>(list.GetChildAt(2));
    ASSERT_NE(row2, nullptr);
    EXPECT_EQ(row2->m_title->Text(), "Maybe");
    // DOWN and RIGHT go one row on, UP and LEFT one row back, and NONE stays. The ends hold
    // instead of wrapping round: the second DOWN at row 2 stays on 2, and the second LEFT at row 0
    // stays on 0. The last step leaves row 1 for the pick below.
    struct Step {
        InputType dir;
        int row;
    } steps[] = {{InputType::DOWN, 1}, {InputType::RIGHT, 2}, {InputType::DOWN, 2},
                 {InputType::NONE, 2}, {InputType::UP, 1},    {InputType::LEFT, 0},
                 {InputType::LEFT, 0}, {InputType::DOWN, 1}};
    for (const Step& s : steps) {
        hud->MoveInput(s.dir);
        EXPECT_EQ(list.SelectedIndex(), s.row);
    }
    EXPECT_EQ(world_.heroInput, nullptr) << "the hero does not walk while choosing";
    hud->FireClick();
    EXPECT_EQ(picked, (std::vector<int>{1}));
    EXPECT_EQ(hud->Page(), 0);
}

TEST_F(HudTest, ATapOnAChoiceRowPicksIt) {
    int picked = -1;
    hud->ShowOption(std::vector<std::string>{"a", "b", "c"}, [&](int row) { picked = row; });
    Frames(1);
    ui::List& list = *hud->view->m_option->m_n3;
    ui::Object* row = list.GetChildAt(2);
    ASSERT_NE(row, nullptr);
    // A tap both selects and confirms, so no fire follows it. The point is converted from the
    // row's own coordinates to global ones, which Tap needs.
    Tap(row->LocalToGlobal({10, 10}));
    EXPECT_EQ(picked, 2);
}

TEST_F(HudTest, NumberInputAcceptsNineDigitsAndRefusesWhatItCannotRead) {
    // There are two kinds of refusal. A number with more than nine digits leaves the text as typed
    // and brings a toast; a text that is no number sets the field to "0" without one. The limit is
    // one of digits and not of the int range: 1000000000 would fit an int and is still refused. A
    // sign does not count as a digit.
    struct Case {
        const char* typed;
        bool accepted;
        int number;
        const char* fieldAfter;  // when refused
        bool toast;
    } cases[] = {
        {"999999999", true, 999999999, "", false},
        {"-42", true, -42, "", false},
        {"+7", true, 7, "", false},
        {"1000000000", false, 0, "1000000000", true},
        {"-1000000000", false, 0, "-1000000000", true},
        {"99999999999999999999", false, 0, "99999999999999999999", true},
        {"12ab", false, 0, "0", false},
        {"abc", false, 0, "0", false},
        {"", false, 0, "0", false},
        // One sign at most.
        {"+-5", false, 0, "0", false},
        {"-+5", false, 0, "0", false},
        {"--5", false, 0, "0", false},
        {"++5", false, 0, "0", false},
        {"+", false, 0, "0", false},
        {"-", false, 0, "0", false},
        {" 5", false, 0, "0", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        std::optional<int> entered;
        // An optional tells a callback that never ran from one that was given 0.
        hud->ShowInputText([&](int n) { entered = n; });
        ASSERT_EQ(hud->Page(), 6);
        ui::TextInput* field = hud->view->m_input->m_title;
        EXPECT_EQ(field->Text(), "");
        field->SetText(c.typed);
        hud->Boxes().Confirm();
        if (c.accepted) {
            EXPECT_EQ(entered, c.number);
            EXPECT_EQ(hud->Page(), 0);
            continue;
        }
        EXPECT_FALSE(entered);
        EXPECT_EQ(hud->Page(), 6) << "the box stays";
        EXPECT_EQ(field->Text(), c.fieldAfter);
        // Compares two truth values, so an unexpected toast fails the case just as a missing one
        // does.
        EXPECT_EQ(LastToast() == "超出可输入范围", c.toast);
        toasts.clear();
        // The refused box must still work: a valid number now goes through and closes it, which
        // also clears the screen for the next case.
        field->SetText("1");
        hud->Boxes().Confirm();
        EXPECT_EQ(entered, 1);
    }
}

TEST_F(HudTest, VariableReferencesAreReplacedByTheirValuesCountingFromOne) {
    // A reference counts from 1 and the vector from 0, so [v3] reads variables[2], which is 30.
    SingleData::archve->variables = {10, 20, 30};
    // A reference that names no variable, or is not complete, stays in the text as it was written.
    // Only the innermost brackets form a reference, so "[[v1]]" keeps its outer pair. The index is
    // the number less one, so the smallest int would leave the int range if it were not sorted out
    // first.
    struct Case {
        const char* text;
        const char* parsed;
    } cases[] = {
        {"[v3]", "30"},
        {"gold: [V1] and [v2]!", "gold: 10 and 20!"},
        {"[v4] [v0] [v-1]", "[v4] [v0] [v-1]"},
        // Numbers at the ends of an int name no variable.
        {"[v-2147483648] [v2147483647]", "[v-2147483648] [v2147483647]"},
        {"[v99999999999]", "[v99999999999]"},
        {"[x1] [] [v] [vx] [v1", "[x1] [] [v] [vx] [v1"},
        {"[[v1]]", "[10]"},
        {"a ] b [v2", "a ] b [v2"},
    };
    for (const Case& c : cases) EXPECT_EQ(TextBoxPanel::Parse(c.text), c.parsed) << c.text;
}

TEST_F(HudTest, BubbleTextsHoldTwoLinesOfElevenUnitsAndNeverSplitAnEmoji) {
    const std::string smile = "\xF0\x9F\x98\x80";  // U+1F600, two 16-bit units
    // The limit counts 16-bit units, not bytes: a Chinese character here takes three bytes in
    // UTF-8 but one unit, so eleven of them fill the first line just as eleven letters do.
    struct Case {
        std::string text, clamped;
    } cases[] = {
        {"short", "short"},
        {"abcdefghijk", "abcdefghijk"},
        {"abcdefghijkl", "abcdefghijk\nl"},
        {std::string(30, 'x'), std::string(11, 'x') + "\n" + std::string(11, 'x')},
        {"一二三四五六七八九十一二三", "一二三四五六七八九十一\n二三"},
        // The emoji takes units 11 and 12: it stays whole on the first line.
        {"abcdefghij" + smile + "xyz", "abcdefghij" + smile + "\nxyz"},
        // The emoji would take units 22 and 23: it is left out rather than cut.
        {std::string(21, 'a') + smile + "b", std::string(11, 'a') + "\n" + std::string(10, 'a')},
    };
    for (const Case& c : cases) EXPECT_EQ(TextBoxPanel::Clamp(c.text), c.clamped) << c.text;
}

TEST_F(HudTest, ABubbleSpeaksAboveItsPointAndKeepsOnScreen) {
    RunUI::UI_MiniDialog& mini = *hud->view->m_mini;
    // The size is read from the view, so the expected places below follow the layout of the
    // bubble.
    const float w = mini.Width(), h = mini.Height();
    // The bubble's lower edge lies 18 above the point. In the left half its left edge starts at
    // the point, with the tail at 0. In the right half its right edge ends there, and the tail
    // moves to w - 23. A place outside the left or upper edge is held at 0.
    struct Case {
        const char* what;
        core::Vec2 point;
        float x, y, tail;
    } cases[] = {
        {"left half", {100, 600}, 100, 600 - (h + 18), 0},
        {"right half ends at the speaker", {600, 600}, 600 - w, 600 - (h + 18), w - 23},
        {"left of the screen", {-50, 600}, 0, 600 - (h + 18), 0},
        {"near the top", {100, 40}, 100, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        hud->ShowMini(c.point, "hi", 0, nullptr, true);
        EXPECT_EQ(hud->Page(), 3);
        EXPECT_EQ(mini.X(), c.x);
        EXPECT_EQ(mini.Y(), c.y);
        EXPECT_EQ(mini.m_n4->X(), c.tail);
        // Closes the bubble, so that the next one shows at once instead of waiting in the queue
        // with the old place still on screen.
        hud->Boxes().Confirm();
    }
    // From the runtime: a world point through the camera, y flipped.
    hud->ShowMini(core::Vec3{2, 8, 0}, "hi", 0, true);
    // A world unit is 100 pixels here: x 2 gives 200, and y 8 gives 800 from the bottom, which is
    // 1280 - 800 = 480 from the top.
    EXPECT_EQ(mini.X(), 200);
    EXPECT_EQ(mini.Y(), (1280 - 800) - (h + 18));
}

TEST_F(HudTest, TheRunStateFollowsBoxesFramesAndScreens) {
    Frames(1);
    EXPECT_EQ(GameRunUICtrl::isRun, 2);
    hud->ShowInputText([](int) {});
    // Opening a box stops the world at once, without a frame. The way back to 2 needs one, as the
    // check after the confirmation shows.
    EXPECT_EQ(GameRunUICtrl::isRun, 1);
    Frames(3);
    EXPECT_EQ(GameRunUICtrl::isRun, 1) << "the world stands while a box shows";
    hud->view->m_input->m_title->SetText("5");
    hud->Boxes().Confirm();
    Frames(1);
    EXPECT_EQ(GameRunUICtrl::isRun, 2);
    bool opened = false;
    // A hook takes the place of the real menu, so nothing is pushed here. That the state still
    // drops to 0 shows that MenuClick itself stops the world.
    GameRunUICtrl::screens.menu = [&] { opened = true; };
    hud->MenuClick();
    EXPECT_TRUE(opened);
    EXPECT_EQ(GameRunUICtrl::isRun, 0);
}

TEST_F(HudTest, FireMenuAndShortcutsWaitForTheBoxAndTheRunsWait) {
    SingleData::archve->btnsc = {ButtonBind{1, 0, 0}, ButtonBind{3, 0, 0}};
    int menus = 0;
    GameRunUICtrl::screens.menu = [&] { ++menus; };
    // The empty function gives the confirmation nothing to call; it only closes the box.
    hud->ShowDialog(1, true, "box", 0, std::function<void(int)>(), true);
    hud->MenuClick();
    hud->TriaClick();
    EXPECT_EQ(menus, 0);
    // The world logs a "fire" when the shortcut gets through. None may be there while the box
    // shows; the same click after the box has closed adds it, so it was the box that held the
    // first one back.
    EXPECT_TRUE(world_.calls.empty() ||
                std::find(world_.calls.begin(), world_.calls.end(), "fire") == world_.calls.end());
    hud->FireClick();
    hud->TriaClick();
    EXPECT_NE(std::find(world_.calls.begin(), world_.calls.end(), "fire"), world_.calls.end());
    hud->MenuClick();
    EXPECT_EQ(menus, 1);
}

TEST_F(HudTest, PicturesShowAnimateAndHide) {
    // The missing file is reported to the player by a toast only, so no warning is expected.
    support::ExpectWarnings(0);
    hud->ShowImage(3, "no-such-file.png", 10, 20, 100, 100, {0.5f, 0.5f}, 0);
    EXPECT_EQ(LastToast(), "图片不存在");
    EXPECT_EQ(hud->Picture(3), nullptr);
    hud->AniImage(4, 1.f, 1.f, 1.f, 1.f, 0.f, 1.f);  // never shown: nothing
    EXPECT_EQ(hud->Picture(4), nullptr);

    auto texture = std::make_shared<ui::Texture>(40, 20);
    // Scales are given in percent: 50 and 200 become 0.5 and 2. The last number is the rotation in
    // degrees.
    hud->ShowImage(3, texture, 100, 200, 50, 200, {0.5f, 0.5f}, 30);
    ui::Loader* pic = hud->Picture(3);
    ASSERT_NE(pic, nullptr);
    EXPECT_TRUE(pic->Visible());
    EXPECT_EQ(pic->ScaleX(), 0.5f);
    EXPECT_EQ(pic->ScaleY(), 2.f);
    EXPECT_EQ(pic->X(), 100);
    EXPECT_EQ(pic->Y(), 200);
    EXPECT_EQ(pic->Rotation(), 30);
    hud->AniImage(3, 300, 400, 100, 100, 1.0f, {0.5f, 0.5f}, 90);
    // The move takes one second, or 60 frames. After 30 the picture must be on its way, and after
    // 70 it must rest exactly on the target and not run past it.
    Frames(30);
    EXPECT_GT(pic->X(), 100);
    EXPECT_LT(pic->X(), 300);
    Frames(40);
    EXPECT_FLOAT_EQ(pic->X(), 300);
    EXPECT_FLOAT_EQ(pic->Y(), 400);
    EXPECT_FLOAT_EQ(pic->ScaleX(), 1);
    EXPECT_FLOAT_EQ(pic->Rotation(), 90);
    // Hiding keeps the loader, so pic stays valid and the next ShowImage with the same number must
    // bring back the same object.
    hud->HideImage(3);
    EXPECT_FALSE(pic->Visible());
    hud->ShowImage(3, texture, 0, 0, 100, 100, {0, 0}, 0);
    EXPECT_TRUE(pic->Visible());
    EXPECT_EQ(hud->Picture(3), pic) << "one loader per picture id";
    hud->HideAllImg();
    EXPECT_FALSE(pic->Visible());
    // Each number is a loader of its own: only the editor's 0 to 200 are shown.
    for (int number : {-1, 201, 2147483647, -2147483647 - 1}) {
        hud->ShowImage(number, texture, 0, 0, 100, 100, {0, 0}, 0);
        hud->ShowImage(number, "no-such-file.png", 0, 0, 100, 100, {0, 0}, 0);
        EXPECT_EQ(hud->Picture(number), nullptr) << number;
    }
    hud->ShowImage(200, texture, 0, 0, 100, 100, {0, 0}, 0);
    EXPECT_NE(hud->Picture(200), nullptr);
}

TEST_F(HudTest, TheHeroIndicatorsShowHpNameAndLevel) {
    hud->SetHp(30, 120);
    // The bar runs from 0 to 100: 30 of 120 is 25.
    EXPECT_DOUBLE_EQ(hud->view->m_hp->Value(), 25);
    EXPECT_EQ(hud->view->m_value->Text(), "30/120");
    // Levels count from 0 inside the game and from 1 on screen, so 0 reads "lv.1" and, further
    // down, 2 reads "lv.3".
    hud->SetLevel(0);
    EXPECT_EQ(hud->view->m_level->Text(), "lv.1");
    hud->SetName("Aria");
    EXPECT_EQ(hud->view->m_name->Text(), "Aria");
    hud->ShowInfo(false);
    EXPECT_FALSE(hud->view->m_info->Visible());
    EXPECT_FALSE(hud->view->m_hppanel->Visible());
    hud->ShowTimer("01:30");
    EXPECT_TRUE(hud->view->m_timer->Visible());
    EXPECT_EQ(hud->view->m_timer->Text(), "01:30");
    hud->HideTimer();
    EXPECT_FALSE(hud->view->m_timer->Visible());
}

TEST_F(HudTest, FightersShowBarsIndicatorsAndStackingRewardsOnTheHud) {
    FighterHud* fighters = world_.fighterHud;
    ASSERT_NE(fighters, nullptr) << "the world is given the fighters' view before its actors";
    ui::Component* layer = hud->view->m_hppanel;
    // The layer may already hold other children, so the counts are compared with this number and
    // not with fixed ones.
    const int before = layer->NumChildren();
    std::unique_ptr<HpBar> bar = fighters->AddHpBar("ui://0z0cjbc5sk17");
    ASSERT_NE(bar, nullptr);
    ASSERT_EQ(layer->NumChildren(), before + 1);
    // A new bar is added last, so the last child is the view behind the handle just returned.
    auto* view = dynamic_cast<RunUI::UI_HpBar*>(layer->GetChildAt(layer->NumChildren() - 1));
    ASSERT_NE(view, nullptr);
    EXPECT_LT(view->X() + view->Width(), 0) << "off screen until its enemy places it";
    EXPECT_EQ(view->m_bar->Url(), "ui://0z0cjbc5sk17");
    bar->SetValue(40);
    bar->SetPosition({120, 300});
    EXPECT_DOUBLE_EQ(view->Value(), 40);
    EXPECT_EQ(view->X(), 120);
    EXPECT_EQ(view->Y(), 300);
    EXPECT_GT(bar->Width(), 0);
    bar->SetVisible(false);
    EXPECT_FALSE(view->Visible());
    // The handle owns the bar on screen: destroying it takes the view out of the layer, so view
    // must not be used from here on.
    bar.reset();
    EXPECT_EQ(layer->NumChildren(), before) << "the bar leaves with its enemy";

    // Every camp's fill is a picture of the package.
    for (const std::string& fill : Config::url) {
        std::unique_ptr<HpBar> camp = fighters->AddHpBar(fill);
        ASSERT_NE(camp, nullptr);
        auto* shown = dynamic_cast<RunUI::UI_HpBar*>(layer->GetChildAt(layer->NumChildren() - 1));
        ASSERT_NE(shown, nullptr);
        EXPECT_TRUE(shown->m_bar->GetTexture()) << fill;
    }

    fighters->SetLevel(2);
    fighters->SetHp(5, 20);
    fighters->SetName("Aren");
    EXPECT_EQ(hud->view->m_level->Text(), "lv.3");
    EXPECT_EQ(hud->view->m_value->Text(), "5/20");
    EXPECT_EQ(hud->view->m_name->Text(), "Aren");

    // Rewards stack: the first toast is still shown when the second comes.
    fighters->StackMessage("Gold:8 Exp:5");
    fighters->StackMessage("Potion *1");
    ASSERT_GE(toasts.size(), 2u);
    EXPECT_EQ(toasts[toasts.size() - 2], "Gold:8 Exp:5");
    EXPECT_EQ(toasts.back(), "Potion *1");
    int shown = 0;
    // The list holds weak pointers, so a toast that is already gone gives null and counts as 0.
    for (const auto& weak : PopupManager::Inst()->popupList) shown += weak.lock() ? 1 : 0;
    EXPECT_EQ(shown, 2);

    // World y grows upward, panel y downward.
    const core::Vec2 low = fighters->GetHpPos({3, 4, 0}), high = fighters->GetHpPos({3, 5, 0});
    EXPECT_FLOAT_EQ(low.x, high.x);
    EXPECT_GT(low.y, high.y);
}

TEST_F(HudTest, GoodsUsedFromTheBagActOnTheHero) {
    // Install sets the useGood hook, which the bag calls to act on the hero; it has to come before
    // the hook is used.
    GameScreens::Install();
    ASSERT_TRUE(GameGoodsUICtrl::useGood);
    GoodsModel potion;
    potion.id = 4;
    // The good's id must reach the world unchanged: id 4 is logged as "use 4".
    EXPECT_EQ(GameGoodsUICtrl::useGood(potion), 1);
    EXPECT_NE(std::find(world_.calls.begin(), world_.calls.end(), "use 4"), world_.calls.end());
}

// Game content names a link's address: only http and https reach the browser.
TEST_F(HudTest, ALinkInDialogueOpensOnlyHttpAndHttps) {
    std::vector<std::string> opened;
    // Collects the addresses instead of opening a browser. The function holds a reference to the
    // local list, so it has to be taken out again before the test ends.
    engine::SetUrlOpener([&](const char* url) {
        opened.emplace_back(url);
        return 0;
    });
    struct Case {
        const char* target;
        bool opens;
    } cases[] = {
        {"https://example.com/help", true}, {"http://example.com", true},
        {"file:///etc/passwd", false},      {"javascript:alert(1)", false},
        {"/home/user/.ssh/id_rsa", false},  {"ftp://example.com", false},
    };
    int refused = 0;
    // The expected number of warnings has to be known before the clicks. Four of the six targets
    // are refused, and each refusal logs one.
    for (const Case& c : cases) refused += c.opens ? 0 : 1;
    support::ExpectWarnings(refused);
    for (const Case& c : cases) {
        opened.clear();
        ui::EventContext ctx;
        ctx.data = std::string(c.target);
        // Sends the event that a click on a link causes, with the target as its data, so no link
        // has to be laid out and hit.
        hud->view->m_dialog->m_title->BubbleEvent(ui::Events::kClickLink, ctx);
        EXPECT_EQ(opened.size(), c.opens ? 1u : 0u) << c.target;
    }
    engine::SetUrlOpener(nullptr);
}

TEST_F(HudTest, ASecondGameRunStartsWithAFreshSession) {
    GameSession* first = GameSession::Current();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->events, hud->eventmanager.get());
    EXPECT_EQ(first->hero, nullptr) << "the test world has no hero controller";
    // Stays unconfirmed on purpose: the second run must start with an empty queue although this
    // box was still open.
    hud->ShowDialog(1, true, "left over", 0, std::function<void()>(), true);
    hud->OpenTitle();
    Frames(1);
    EXPECT_EQ(GameSession::Current(), nullptr) << "nothing of the finished run is reachable";
    // With no session there is no camera to convert through, and the call answers with the zero
    // point instead of failing.
    EXPECT_EQ(GameRunUICtrl::GetUiPos({1, 1, 0}), (core::Vec2{0, 0}));

    GameRunUICtrl* second = StartHud();
    GameSession* session = GameSession::Current();
    ASSERT_NE(session, nullptr);
    EXPECT_EQ(&session->hud, second);
    EXPECT_EQ(session->events, second->eventmanager.get());
    EXPECT_TRUE(second->Boxes().Queue().Empty()) << "no box of the first run";
    Frames(1);
    EXPECT_EQ(GameRunUICtrl::isRun, 2);
}

TEST_F(HudTest, LeavingForAnotherScreenAndComingBackKeepsTheScene) {
    auto texture = std::make_shared<ui::Texture>(8, 8);
    hud->ShowImage(1, texture, 5, 5, 100, 100, {0, 0}, 0);
    // Kept to compare after the return: the same address shows that the HUD resumed its events and
    // did not build them anew.
    EventManager* evm = hud->eventmanager.get();
    StateManager::Instance()->Push(UState::Create("cover"));
    Frames(2);
    EXPECT_FALSE(hud->isRunning());
    EXPECT_EQ(GameRunUICtrl::isRun, 0);
    // Covering the HUD takes the input away from the hero, so keys meant for the other screen
    // cannot move him.
    EXPECT_EQ(world_.heroInput, nullptr);
    EXPECT_NE(std::find(world_.calls.begin(), world_.calls.end(), "bullets paused"),
              world_.calls.end());
    StateManager::Instance()->Pop();
    Frames(2);
    EXPECT_TRUE(hud->isRunning());
    EXPECT_EQ(hud->eventmanager.get(), evm);
    ASSERT_NE(hud->Picture(1), nullptr);
    EXPECT_TRUE(hud->Picture(1)->Visible());
    EXPECT_EQ(GameRunUICtrl::isRun, 2);
}

}  // namespace

#include "support/AllocationCount.h"

namespace {

// Per-frame code allocates nothing in the steady state: the world running, and
// a box typing while pictures move.
TEST_F(HudTest, ASteadyFrameAllocatesNothing) {
    auto texture = std::make_shared<ui::Texture>(16, 16);
    for (int i = 0; i < 5; ++i) {
        hud->ShowImage(i, texture, i * 10, i * 10, 100, 100, {0.5f, 0.5f}, 0);
        // The animations last 100 s, so the five pictures are still moving in the measured frames
        // of both cases.
        hud->AniImage(i, 500, 500, 200, 200, 100.f, {0.5f, 0.5f}, 90);
    }
    struct Case {
        const char* what;
        std::function<void()> prepare;
    } cases[] = {
        {"running", [] {}},
        {"typing",
         [&] {
             // At 50 x 0.02 s a character, the 2000 letters keep the box typing through the
             // warm-up and the measurement.
             hud->ShowDialog(2, true, std::string(2000, 'a'), 50, std::function<void()>(), true);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.prepare();
        Frames(10);  // pools and lists reach their size
        // Read after the warm-up, so that only what the next 30 frames allocate is counted.
        const std::uint64_t before = allocationcount::Count();
        Frames(30);
        EXPECT_EQ(allocationcount::Count() - before, 0u);
    }
}

}  // namespace

namespace {

// Game content writes the dialogue: pictures in it come only from the UI
// packages ("ui://") and the emoji table, never from a file or the network.
TEST_F(HudTest, DialogueTextShowsOnlyPackagePicturesAndEmoji) {
    const std::string packaged = ui::Package::GetItemUrl("RunUI", "fire");
    // An empty address would show no picture, and the one case that must show one would then fail
    // for the wrong reason.
    ASSERT_FALSE(packaged.empty());
    // A picture file that exists: still not shown.
    const std::string file = std::string(VELLOMAR_SHIPPED_ASSETS_DIR) + "/UI/RunUI/Skin.png";
    struct Case {
        std::string text;
        bool picture;
    } cases[] = {
        {"[img]" + packaged + "[/img]", true},     {"[img]" + file + "[/img]", false},
        {"[img]file://" + file + "[/img]", false}, {"[img]https://example.com/a.png[/img]", false},
        {"[img]../../../etc/passwd[/img]", false},
    };
    ui::RichText* title = hud->view->m_dialog->m_title;
    for (const Case& c : cases) {
        hud->ShowDialog(1, true, c.text, 0, std::function<void()>(), true);
        // The text is nothing but the picture tag, so a width above 0 means that a picture was
        // shown.
        EXPECT_EQ(title->TextWidth() > 0, c.picture) << c.text;
        // Closes the box; otherwise the next text would wait in the queue, and the width would
        // still be that of this one.
        hud->Boxes().Confirm();
    }
}

}  // namespace
