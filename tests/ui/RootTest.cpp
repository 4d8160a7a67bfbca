/*
 * Drives the UI root from the outside: screen and design sizes go in through its setters, touches
 * go in through HandleInput by way of the inherited Down, Move, Up and Tap, and the tests count
 * the events that come back from boxes on its layers. Time passes only when Frames runs the timers
 * or, once the root is attached to an engine app, when that app steps. The root is a singleton
 * shared by the tests, which the fixture resets around each one. Listeners capture test locals by
 * reference, so touches must be sent while those locals live.
 */
#include "ui/Root.h"

#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "engine/App.h"
#include "engine/Input.h"
#include "engine/InputInjector.h"
#include "engine/StateDump.h"
#include "ui/Image.h"
#include "ui/Loader.h"
#include "ui/TextField.h"

using namespace ui;

namespace {

class RootTest : public uitest::UiTest {
  protected:
    // Draws the rectangle before placing it, then parents it to the given component or, with null,
    // to the normal layer, so x and y are in that parent's space. The returned pointer is a second
    // owner: a test may drop it and the parent still keeps the box.
    std::shared_ptr<Graph> AddBox(float x, float y, float w, float h, Component* parent = nullptr) {
        auto g = std::make_shared<Graph>();
        g->DrawRect(w, h, 0, {}, {0, 200, 0, 255});
        g->SetXY(x, y);
        (parent ? parent : root().NormalLayer())->AddChild(g);
        return g;
    }
};

// The scale is the smaller of screen/design per axis, and the root is the screen divided by it.
// For 1080 x 1620 the factors are 1.5 and 1.266, so the root is 1080 / 1.266 = 853.33 wide and
// 1280 high, and half the surplus over 720 gives the side margin of 66.67.
TEST_F(RootTest, ContentScalingKeepsTheSmallerFactorAndCentresTheDesignArea) {
    struct Case {
        int w, h;
        float rootW, rootH, marginX, marginY;
    } cases[] = {
        {720, 1600, 720, 1600, 0, 160},          // a tall phone: 160 px above and below
        {1080, 1620, 853.33f, 1280, 66.67f, 0},  // wider than the design: margins at the sides
        {1440, 2560, 720, 1280, 0, 0},           // the design shape at twice the size
    };
    for (const Case& c : cases) {
        root().SetScreenSize(c.w, c.h);
        root().SetContentScale(720, 1280);
        EXPECT_NEAR(root().Width(), c.rootW, 0.01) << c.w << "x" << c.h;
        EXPECT_NEAR(root().Height(), c.rootH, 0.01) << c.w << "x" << c.h;
        EXPECT_NEAR(root().Margin().x, c.marginX, 0.01) << c.w << "x" << c.h;
        EXPECT_NEAR(root().Margin().y, c.marginY, 0.01) << c.w << "x" << c.h;
        EXPECT_EQ(root().NormalLayer()->Height(), root().Height());
    }
    // Landscape design on a landscape screen.
    root().SetScreenSize(1600, 720);
    // Factors are 1.25 and 1, so the root stays 1600 wide and the margin is (1600 - 1280) / 2 =
    // 160.
    root().SetContentScale(1280, 720);
    EXPECT_NEAR(root().Margin().x, 160, 0.01);
}

TEST_F(RootTest, TouchesArriveInDesignUnits) {
    // The design size given by the fixture stays in force, so a new screen size alone changes the
    // scale: 1440 / 720 = 2.
    root().SetScreenSize(1440, 2560);  // scale 2
    auto b = AddBox(100, 100, 50, 50);
    int clicks = 0;
    b->OnClick([&](EventContext& c) {
        ++clicks;
        EXPECT_NEAR(c.Input().position.x, 110, 1e-3);
    });
    // Screen 220 over scale 2 is design 110, inside the box's 100 to 150. Taken unscaled, 220
    // would miss it.
    Tap(220, 220);
    EXPECT_EQ(clicks, 1);
}

// Move and end events follow the capture taken on touch begin, while a click also needs the
// release to land on the box. The two rules are tested with the same listeners, so the counts add
// up over both touches.
TEST_F(RootTest, ClickNeedsTheReleaseOnTheTargetAndCaptureKeepsMovesComing) {
    auto b = AddBox(0, 0, 100, 100);
    int clicks = 0, moves = 0, ends = 0;
    b->OnClick([&](EventContext&) { ++clicks; });
    b->AddListener(Events::kTouchBegin, [](EventContext& c) { c.CaptureTouch(); });
    b->AddListener(Events::kTouchMove, [&](EventContext&) { ++moves; });
    b->AddListener(Events::kTouchEnd, [&](EventContext&) { ++ends; });
    Down(50, 50);
    Move(300, 300);  // far outside: still delivered, the touch is captured
    Up(300, 300);
    EXPECT_EQ(moves, 1);
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(clicks, 0);
    // Press and release both land on the box, and the 10 px move between them does not spoil the
    // click.
    Down(50, 50);
    Move(60, 60);
    Up(60, 60);
    EXPECT_EQ(clicks, 1);
}

TEST_F(RootTest, GlobalTouchSwitchStopsEveryTouch) {
    auto b = AddBox(0, 0, 100, 100);
    int clicks = 0;
    b->OnClick([&](EventContext&) { ++clicks; });
    // With the switch off, neither half of the tap reaches the box. No half-finished press may
    // stay behind either, as the next tap has to count exactly once.
    root().SetTouchEnabled(false);
    Tap(10, 10);
    EXPECT_EQ(clicks, 0);
    root().SetTouchEnabled(true);
    Tap(10, 10);
    EXPECT_EQ(clicks, 1);
}

TEST_F(RootTest, LongPressFiresOnceWhenHeldStill) {
    auto b = AddBox(0, 0, 100, 100);
    int presses = 0;
    b->AddListener(Events::kLongPress, [&](EventContext&) { ++presses; });
    Down(10, 10);
    Frames(30);  // 0.5 s
    EXPECT_EQ(presses, 0);
    // The hold is now 90 frames, or 1.5 s, so the event is due somewhere after 0.5 s and by 1.5 s.
    // The count of one also shows that holding on does not repeat it.
    Frames(60);
    EXPECT_EQ(presses, 1);
    Up(10, 10);
    Down(10, 10);
    Move(60, 10);  // moved away: no long press
    Frames(90);
    EXPECT_EQ(presses, 1);
}

TEST_F(RootTest, PopupClosesOnATouchElsewhereNotOnItself) {
    auto anchor = AddBox(100, 100, 200, 50);
    auto popup = std::make_shared<Component>();
    popup->SetSize(200, 300);
    // The component has no content to hit, so being opaque is what lets its 200 x 300 area take
    // the tap at (150, 200) instead of passing it to what lies behind.
    popup->SetOpaque(true);
    // The pop-up goes to the anchor's lower edge, 100 + 50 = 150. Below it, 150 + 300 still fits
    // in the 1280 high root.
    root().ShowPopup(popup, anchor.get());
    EXPECT_EQ(popup->Parent(), root().PopupLayer());
    EXPECT_EQ(popup->Y(), 150);  // just below the target
    Tap(150, 200);               // inside the pop-up
    EXPECT_TRUE(root().IsPopupShown(popup.get()));
    Tap(600, 1000);
    EXPECT_FALSE(root().IsPopupShown(popup.get()));
    EXPECT_EQ(popup->Parent(), nullptr);
}

TEST_F(RootTest, PopupNearTheBottomOpensUpward) {
    auto anchor = AddBox(100, 1200, 200, 50);
    auto popup = std::make_shared<Component>();
    popup->SetSize(200, 300);
    // Opening downward would reach 1250 + 300 = 1550, past the root's 1280, so the pop-up ends at
    // the anchor's top instead: 1200 - 300 = 900.
    root().ShowPopup(popup, anchor.get());
    EXPECT_EQ(popup->Y(), 900);
}

TEST_F(RootTest, ProxyDragDropsOnTheFirstListeningComponentAndEndsOnce) {
    auto source = AddBox(0, 0, 100, 100);
    auto zoneParent = std::make_shared<Component>();
    zoneParent->SetSize(720, 400);
    zoneParent->SetXY(0, 600);
    root().NormalLayer()->AddChild(zoneParent);
    // This box covers the drop point but has no drop listener. The drop has to climb from it to
    // zoneParent, which spans y 600 to 1000.
    auto zone = AddBox(0, 0, 300, 300, zoneParent.get());
    std::vector<std::string> drops;
    int ends = 0;
    zoneParent->AddListener(Events::kDrop, [&](EventContext& c) {
        drops.push_back(std::any_cast<std::string>(c.data));
    });
    source->AddListener(Events::kTouchBegin, [&](EventContext& c) {
        // The payload is built as a std::string because std::any_cast in the drop handler throws
        // unless the stored type matches exactly; a bare literal in a std::any would be a const
        // char*.
        root().StartProxyDrag(source.get(), "", std::string("payload"), c.Input().touchId);
    });
    root().DragProxy()->AddListener(Events::kDragEnd, [&](EventContext&) { ++ends; });
    Down(50, 50);
    EXPECT_TRUE(root().IsDragging(root().DragProxy()));
    Move(100, 700);
    // The proxy sits exactly at the finger, with no offset kept from where the source was grabbed.
    EXPECT_EQ(root().DragProxy()->XY(), (Vec2{100, 700}));
    Up(100, 700);
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(drops, (std::vector<std::string>{"payload"}));
    EXPECT_EQ(root().DragProxy()->Parent(), nullptr);
}

TEST_F(RootTest, CancelledTouchStillEndsTheDragWithoutADrop) {
    auto source = AddBox(0, 0, 100, 100);
    auto zone = AddBox(0, 600, 300, 300);
    int drops = 0, ends = 0;
    bool cancelledSeen = false;
    zone->AddListener(Events::kDrop, [&](EventContext&) { ++drops; });
    source->SetDraggable(true);
    source->AddListener(Events::kDragEnd, [&](EventContext& c) {
        ++ends;
        cancelledSeen = c.Input().cancelled;
    });
    Down(50, 50, 3);
    source->StartDrag(3);
    // The finger is now over the zone, so an ordinary release here would drop. That makes the zero
    // drops after the cancel meaningful.
    Move(60, 700, 3);
    root().HandleInput(Ev(InputEvent::Type::TouchCancel, 0, 0, 3));
    EXPECT_EQ(ends, 1);
    EXPECT_TRUE(cancelledSeen);
    EXPECT_EQ(drops, 0);
    EXPECT_FALSE(root().IsDragging(source.get()));
    Up(60, 700, 3);  // a late release changes nothing
    EXPECT_EQ(ends, 1);
}

TEST_F(RootTest, DraggedObjectRemovedFromStageGetsItsEnd) {
    auto source = AddBox(0, 0, 100, 100);
    int ends = 0;
    source->AddListener(Events::kDragEnd, [&](EventContext&) { ++ends; });
    Down(10, 10);
    source->StartDrag();
    // The local pointer keeps the box alive, so its listener can still be called. The drag has to
    // end here by itself, since no release follows.
    source->RemoveFromParent();
    EXPECT_EQ(ends, 1);
}

TEST_F(RootTest, DraggableObjectFollowsTheFingerPastTheThreshold) {
    auto card = AddBox(100, 100, 100, 100);
    card->SetDraggable(true);
    int starts = 0, clicks = 0;
    card->AddListener(Events::kDragStart, [&](EventContext&) { ++starts; });
    card->OnClick([&](EventContext&) { ++clicks; });
    Down(150, 150);
    Move(155, 152);  // under 10 px: still a press
    EXPECT_EQ(starts, 0);
    // The finger is (20, 40) from where it went down, and the card takes the whole distance once
    // the threshold is passed, not just the part beyond it: 100 + 20 and 100 + 40.
    Move(170, 190);
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(card->XY(), (Vec2{120, 140}));  // moved with the finger from where it went down
    Move(250, 300);
    EXPECT_EQ(card->XY(), (Vec2{200, 250}));
    Up(250, 300);
    EXPECT_EQ(clicks, 0);  // a drag is not a click
    EXPECT_FALSE(card->Dragging());
}

TEST_F(RootTest, AFocusOutThatClosesTheTouchedViewIsSafe) {
    auto in = std::make_shared<TextInput>();
    in->SetSize(200, 40);
    root().NormalLayer()->AddChild(in);
    auto other = AddBox(0, 500, 200, 200);
    Object* raw = other.get();
    // Only the raw pointer is kept, so Dispose during the focus-out can really free the box while
    // the root is still handling the touch that hit it. A reference held here would hide a stale
    // pointer.
    other.reset();
    in->AddListener(Events::kFocusOut, [raw](EventContext&) { raw->Dispose(); });
    int clicks = 0;
    raw->OnClick([&](EventContext&) { ++clicks; });
    Tap(10, 10);   // focus the input
    Tap(10, 600);  // the touch on the box takes the focus away, which releases the box
    EXPECT_EQ(clicks, 0);
}

TEST_F(RootTest, ButtonSoundIsSettableAndClearable) {
    std::vector<std::string> played;
    root().soundPlayer = [&](const std::string& s, float) { played.push_back(s); };
    root().SetButtonSound("click");
    root().PlayButtonSound();
    // Clearing has to stop the player from being called at all; a call with an empty name would
    // add a second entry to the list.
    root().ClearButtonSound();
    root().PlayButtonSound();
    EXPECT_EQ(played, (std::vector<std::string>{"click"}));
}

TEST_F(RootTest, AttachedToTheAppTouchesActInTheUiInputPhase) {
    engine::App app;
    app.GetClock().SetFixedFrameTime(1.0 / 60);
    // The window has the design size, so the scale is 1 and injected pixels equal design units, as
    // the dump lines below expect.
    app.GetInput().SetWindowSize(720, 1280);
    root().Attach(app);
    auto b = AddBox(0, 0, 200, 200);
    std::vector<std::string> order;
    app.AddHook(engine::Phase::UiTimers, [&] { order.push_back("timers"); });
    b->OnClick([&](EventContext&) {
        order.push_back("click");
        EXPECT_EQ(app.CurrentPhase(), engine::Phase::UiInput);
    });
    engine::InputInjector inj(app);
    inj.TouchDown(0, 20, 20);
    inj.TouchUp(0, 20, 20);
    // Both touches are queued before the first step, so the click can come only from inside the
    // app's own frame, in its input phase.
    app.Step(2);
    b->name = "box";
    AddBox(300, 300, 10, 10)->name = "plain";
    std::string dump = app.GetStateDump().Section("ui");
    EXPECT_NE(dump.find("NormalLayer:\n  box\n  plain\n"), std::string::npos) << dump;
    EXPECT_NE(dump.find("scale 1.000 root 720x1280"), std::string::npos) << dump;
    // What reacts to a tap is listed at its centre; a plain box is not.
    EXPECT_NE(dump.find("target 100 100 box\n"), std::string::npos) << dump;
    // Searches again from one character after the first hit, so finding nothing proves there is a
    // single target line.
    EXPECT_EQ(dump.find("target", dump.find("target") + 1), std::string::npos) << dump;
    // The app is a local and the root outlives it until TearDown, so the link is cut while both
    // still exist.
    root().Detach();
    EXPECT_FALSE(app.GetStateDump().Has("ui"));
    // An assertion that stops the test, because order[0] is read below.
    ASSERT_GE(order.size(), 2u);
    EXPECT_EQ(std::count(order.begin(), order.end(), "click"), 1);
    EXPECT_EQ(order[0], "timers");  // the timers of the frame ran before the press
}

// A bar swipe: the bar's touch begin adds listeners to the stage (the root)
// that follow the finger wherever it goes, and a touch on no object reads as
// a touch off the interface.
TEST_F(RootTest, StageListenersAddedOnATouchBeginFollowThatTouch) {
    auto bar = AddBox(0, 0, 720, 100);
    int moves = 0, ends = 0;
    // The callbacks are kept in variables so that the same ones can be handed to RemoveListener
    // later.
    EventCallback onMove = [&](EventContext&) { ++moves; };
    EventCallback onEnd = [&](EventContext&) { ++ends; };
    bar->AddListener(Events::kTouchBegin, [&](EventContext&) {
        root().AddListener(Events::kTouchMove, onMove);
        root().AddListener(Events::kTouchEnd, onEnd);
    });
    Down(100, 50);
    EXPECT_EQ(root().TouchTarget(), bar.get());
    Move(100, 300);  // off the bar
    Move(100, 600);
    Up(100, 600);
    EXPECT_EQ(moves, 2);
    EXPECT_EQ(ends, 1);
    // The stage is not tied to the bar's touch, so listeners put on it stay until taken off by
    // hand.
    root().RemoveListener(Events::kTouchMove, onMove);
    root().RemoveListener(Events::kTouchEnd, onEnd);

    Down(300, 900);  // nothing there
    Object* target = root().TouchTarget();
    // The message reads target->name only when the check fails, and a null target passes it, so
    // null is never followed.
    EXPECT_TRUE(target == nullptr || target == &root()) << target->name;
    Up(300, 900);
    EXPECT_EQ(moves, 2);
}

}  // namespace
