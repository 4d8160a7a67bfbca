/*
 * Feeds pointer input and direct setter calls to buttons, then compares the selected page name,
 * title text, icon or sound with what a player should see or hear. Input enters through the root,
 * so tests that tap or hover first put their buttons on the root's normal layer. The radio tests
 * add a second controller on the parent panel: a tap on a button changes its page, and a page
 * change selects or deselects the bound buttons. The last test builds a progress bar from a layout
 * and checks its text and fill width.
 */
#include "ui/Button.h"

#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "ui/Image.h"
#include "ui/Loader.h"
#include "ui/TextField.h"

using namespace ui;

namespace {

class ButtonTest : public uitest::UiTest {
  protected:
    // A button as a layout builds it: the "button" controller with the six pages,
    // a background shown on the down page and a "title".
    std::shared_ptr<Button> MakeButton(ButtonMode mode, float x, float y) {
        auto b = std::make_shared<Button>();
        b->SetSize(100, 40);
        b->SetXY(x, y);
        Controller* c = b->AddController("button");
        for (const char* p : {Button::kUp, Button::kDown, Button::kOver, Button::kSelectedOver,
                              Button::kDisabled, Button::kSelectedDisabled})
            c->AddPage(p);
        auto t = std::make_shared<TextField>();
        t->name = "title";
        b->AddChild(t);
        // Comes after the title is added, so that the child named "title" is there to be bound.
        b->BindParts();
        b->SetMode(mode);
        return b;
    }
    // Needs a button that already has its "button" controller, as MakeButton gives it.
    static std::string Page(Button& b) { return b.ButtonController()->SelectedPage(); }
};

TEST_F(ButtonTest, PressShowsTheDownPageAndReleaseTheUpPage) {
    auto b = MakeButton(ButtonMode::Common, 0, 0);
    root().NormalLayer()->AddChild(b);
    EXPECT_EQ(Page(*b), "up");
    // The button covers x 0 to 100 and y 0 to 40, so (10, 10) is inside it and (500, 500) is
    // outside.
    Down(10, 10);
    EXPECT_EQ(Page(*b), "down");
    Move(500, 500);  // leaving does not lift the press
    Up(500, 500);
    EXPECT_EQ(Page(*b), "up");
    b->SetEnabled(false);
    EXPECT_EQ(Page(*b), "disabled");
    int clicks = 0;
    b->OnClick([&](EventContext&) { ++clicks; });
    Tap(10, 10);
    EXPECT_EQ(Page(*b), "disabled");
}

TEST_F(ButtonTest, MouseOverShowsTheOverPages) {
    auto b = MakeButton(ButtonMode::Check, 0, 0);
    root().NormalLayer()->AddChild(b);
    // The lambda captures nothing, so root() and Ev must stay callable without the fixture's this.
    auto hover = [](float x, float y) {
        root().HandleInput(Ev(InputEvent::Type::Hover, x, y, 0, true));
    };
    hover(10, 10);
    EXPECT_EQ(Page(*b), "over");
    // The pointer has not moved since the hover, so the page has to change from the selection
    // alone.
    b->SetSelected(true);
    EXPECT_EQ(Page(*b), "selectedOver");
    hover(500, 500);
    EXPECT_EQ(Page(*b), "down");  // selected, pointer away
}

TEST_F(ButtonTest, CheckTogglesAndFiresChangedOnClickOnly) {
    auto b = MakeButton(ButtonMode::Check, 0, 0);
    root().NormalLayer()->AddChild(b);
    int changes = 0;
    b->AddListener(Events::kChanged, [&](EventContext&) { ++changes; });
    Tap(10, 10);
    EXPECT_TRUE(b->Selected());
    EXPECT_EQ(Page(*b), "down");
    Tap(10, 10);
    EXPECT_FALSE(b->Selected());
    b->SetSelected(true);  // from code: no event
    // The two taps make 2; an event from SetSelected would have made it 3.
    EXPECT_EQ(changes, 2);
    // The button is still selected here, which is why the page is "selectedDisabled" and not
    // "disabled".
    b->SetEnabled(false);
    EXPECT_EQ(Page(*b), "selectedDisabled");
}

TEST_F(ButtonTest, RadioGroupThroughARelatedController) {
    auto panel = std::make_shared<Component>();
    panel->SetSize(720, 200);
    Controller* tabs = panel->AddController("tabs");
    tabs->AddPage("first");
    tabs->AddPage("second");
    tabs->AddPage("third");
    std::vector<std::shared_ptr<Button>> radios;
    for (int i = 0; i < 3; ++i) {
        // Radios start at x 0, 120 and 240 and are 100 wide, so a tap at x 250 lands on the third,
        // which covers 240 to 340.
        auto r = MakeButton(ButtonMode::Radio, float(i * 120), 0);
        panel->AddChild(r);
        // Ties radio i to the id of page i, not to its index. From here on the radio counts as
        // selected while that page is the current one.
        r->SetRelatedController(tabs, tabs->PageId(i));
        radios.push_back(r);
    }
    root().NormalLayer()->AddChild(panel);
    EXPECT_TRUE(radios[0]->Selected());  // page 0 is selected at the start
    int pageChanges = 0;
    // Added after binding, so page changes during the setup would not be counted.
    tabs->OnChanged([&](EventContext&) { ++pageChanges; });

    Tap(250, 10);  // the third radio
    EXPECT_EQ(tabs->SelectedIndex(), 2);
    EXPECT_FALSE(radios[0]->Selected());
    EXPECT_TRUE(radios[2]->Selected());
    EXPECT_EQ(Page(*radios[2]), "down");
    EXPECT_EQ(Page(*radios[0]), "up");

    Tap(250, 10);  // again: a radio stays selected, no page change
    EXPECT_TRUE(radios[2]->Selected());
    // The first tap moved the page from 0 to 2 and counted 1; the second found page 2 already
    // current and added nothing.
    EXPECT_EQ(pageChanges, 1);

    tabs->SetSelectedIndex(1);  // the controller drives the buttons too
    EXPECT_TRUE(radios[1]->Selected());
    EXPECT_FALSE(radios[2]->Selected());
}

// Layer buttons of a tool bar: radios bound to a controller, each with an icon
// for chosen and one for not. The icon must follow the controller's page when
// the buttons are bound and when code changes the page, not only on a tap.
TEST_F(ButtonTest, ARelatedControllerSwapsTheSelectedIconAndTitle) {
    auto panel = std::make_shared<Component>();
    panel->SetSize(400, 40);
    Controller* layers = panel->AddController("layers");
    layers->AddPage("one");
    layers->AddPage("two");
    std::vector<std::shared_ptr<Button>> radios;
    // Plain pointers are enough because the icons live on as children of the buttons, which the
    // radios vector keeps alive.
    std::vector<Loader*> icons;
    for (int i = 0; i < 2; ++i) {
        auto r = MakeButton(ButtonMode::Radio, float(i * 120), 0);
        auto icon = std::make_shared<Loader>();
        icon->name = "icon";
        r->AddChild(icon);
        // MakeButton bound the parts before the icon existed, so they are bound again now that a
        // child named "icon" has joined.
        r->BindParts();
        const std::string n = std::to_string(i);
        // The selected variants are assigned as fields before the controller is bound, so they are
        // in place when binding selects the first radio.
        r->selectedIcon = "ui://test/on" + n;
        r->SetIcon("ui://test/off" + n);
        r->selectedTitle = "chosen";
        r->SetText("layer");
        panel->AddChild(r);
        // Page 0 is current, so this call already selects radio 0 and turns its icon from off0 to
        // on0, with no input at all.
        r->SetRelatedController(layers, layers->PageId(i));
        radios.push_back(r);
        icons.push_back(icon.get());
    }
    root().NormalLayer()->AddChild(panel);
    EXPECT_EQ(icons[0]->Icon(), "ui://test/on0");  // page 0 at binding
    EXPECT_EQ(icons[1]->Icon(), "ui://test/off1");
    EXPECT_EQ(radios[0]->TitleObject()->Text(), "chosen");

    // One page change must update both buttons: the first falls back to its normal icon and title
    // while the second takes its chosen ones.
    layers->SetSelectedIndex(1);
    EXPECT_EQ(icons[0]->Icon(), "ui://test/off0");
    EXPECT_EQ(icons[1]->Icon(), "ui://test/on1");
    EXPECT_EQ(radios[0]->TitleObject()->Text(), "layer");
    EXPECT_EQ(radios[1]->TitleObject()->Text(), "chosen");

    Tap(10, 10);  // a tap on the first goes back the same way
    EXPECT_EQ(layers->SelectedIndex(), 0);
    EXPECT_EQ(icons[0]->Icon(), "ui://test/on0");
    EXPECT_EQ(icons[1]->Icon(), "ui://test/off1");
}

TEST_F(ButtonTest, TitleAndSelectedTitle) {
    auto b = MakeButton(ButtonMode::Check, 0, 0);
    b->SetText("Off");
    b->selectedTitle = "On";
    EXPECT_EQ(b->TitleObject()->Text(), "Off");
    b->SetSelected(true);
    EXPECT_EQ(b->TitleObject()->Text(), "On");
    // Text() keeps answering with the normal title, even while the title object shows the selected
    // one.
    EXPECT_EQ(b->Text(), "Off");
}

TEST_F(ButtonTest, ClickPlaysItsOwnSoundOrTheRootsOne) {
    std::vector<std::string> played;
    // Stands in for audio output by recording the sound names in order; the second argument is
    // ignored.
    root().soundPlayer = [&](const std::string& s, float) { played.push_back(s); };
    root().SetButtonSound("click");
    auto a = MakeButton(ButtonMode::Common, 0, 0);
    // Lies at y 100 to 140, clear of the first button's 0 to 40, so the tap at y 110 reaches this
    // one alone.
    auto b = MakeButton(ButtonMode::Common, 0, 100);
    b->sound = "beep";
    root().NormalLayer()->AddChild(a);
    root().NormalLayer()->AddChild(b);
    Tap(10, 10);
    Tap(10, 110);
    root().ClearButtonSound();
    // The first button has no sound of its own and the root's was just cleared, so this third tap
    // must leave the record at two entries.
    Tap(10, 10);
    EXPECT_EQ(played, (std::vector<std::string>{"click", "beep"}));
}

TEST_F(ButtonTest, NestedButtonClickIsNotTheOuterButtons) {
    auto outer = MakeButton(ButtonMode::Check, 0, 0);
    outer->SetSize(400, 200);
    // The inner button covers x 10 to 110 and y 10 to 50. The tap at (20, 20) is therefore inside
    // both buttons, while (300, 150) is inside the outer one alone. The outer button is a Check,
    // so a click that wrongly reached it would show as a selection.
    auto inner = MakeButton(ButtonMode::Common, 10, 10);
    outer->AddChild(inner);
    root().NormalLayer()->AddChild(outer);
    Tap(20, 20);
    EXPECT_FALSE(outer->Selected());
    Tap(300, 150);
    EXPECT_TRUE(outer->Selected());
}

TEST_F(ButtonTest, ProgressBarShowsThePercentage) {
    auto bar = std::make_shared<ProgressBar>();
    auto title = std::make_shared<TextField>();
    title->name = "title";
    auto fill = std::make_shared<Graph>();
    fill->name = "bar";
    // Drawn at 200 wide, which is the width of a full bar in the checks below.
    fill->DrawRect(200, 10, 0, {}, {});
    bar->AddChild(title);
    bar->AddChild(fill);
    ComponentLayout l;
    l.width = 200, l.height = 20;
    l.progressBar.max = 200;
    l.progressBar.value = 50;
    // A value of 50 out of 200 is 25%, and 25% of the 200 wide fill is 50.
    bar->ConstructFromLayout(l);
    EXPECT_EQ(title->Text(), "25%");
    EXPECT_EQ(fill->Width(), 50);
    bar->SetValue(300);  // past the maximum: full, never more
    EXPECT_EQ(title->Text(), "100%");
    EXPECT_EQ(fill->Width(), 200);
}

}  // namespace
