// Buttons, texts, inputs, groups, events, transitions, relations and pop-ups
// as a tool's script drives them: each answers the script, a disposed object
// answers nothing, a callback's error stays the tool's, and a closed tool's
// callbacks never run.
#include <SDL2/SDL_keycode.h>
#include <gtest/gtest.h>
#include <lua5.1/lua.hpp>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "../ProjectsTestSupport.h"
#include "ScriptTestSupport.h"
#include "engine/Image.h"
#include "engine/Resources.h"
#include "engine/Window.h"
#include "projects/tools/LuaBindings.h"
#include "support/DriverWindow.h"
#include "support/ExpectedWarnings.h"
#include "ui/Button.h"
#include "ui/Ease.h"
#include "ui/Input.h"
#include "ui/List.h"
#include "ui/Root.h"
#include "ui/TextField.h"
#include "ui/Timers.h"
#include "ui/Transition.h"

namespace {

using namespace projecttest;

// Drives the user interface the way a tool's script does, with synthetic touches, text and keys,
// and without a window. Each test gives the script a panel on the stage, lets it build widgets
// there, then feeds events through ui::Root and reads the results back as strings through Global
// or Run. Listeners run inside the call that delivers the event, so results can be read straight
// afterwards, while transitions need Frames to move time on. The last part of several tests closes
// the session and repeats the event, which must then change nothing. Root, timers, tweens and the
// resource folder are shared by the whole process, so TearDown puts them back.
class LuaWidgetBindingsTest : public scripttest::ScriptTest<ProjectFolderTest> {
  protected:
    // The screen is set to 720 x 1280, at which one screen pixel is one root unit, so tests can
    // give touches in the same numbers the scripts use for placing objects.
    void SetUp() override {
        ScriptTest::SetUp();
        engine::Resources::SetFolder(fs::path(VELLOMAR_SHIPPED_ASSETS_DIR));
        ui::Root::Inst().SetScreenSize(720, 1280);
        Install();
        // The tool's screen: a panel on the stage, as the tool runner gives it.
        panel_ = std::make_shared<ui::Component>();
        panel_->SetSize(720, 1280);
        ui::Root::Inst().NormalLayer()->AddChild(panel_);
        // Makes the panel a global in the script's environment, which is how the scripts below
        // reach the stage.
        SetGlobal("panel", panel_);
    }
    // The order matters. The session closes while the stage still exists, so that it can take off
    // its listeners and pop-ups, and the panel is let go before the root is reset. The base's
    // tear-down comes last.
    void TearDown() override {
        LuaBindings::Close(session_);
        panel_.reset();
        ui::Root::Reset();
        ui::Timers::Reset();
        ui::ResetUiTweens();
        engine::Resources::SetFolder(std::nullopt);
        ScriptTest::TearDown();
    }
    // Positions are in screen pixels and the id tells fingers apart. HandleInput handles the event
    // before it returns, so no frame is needed between a touch and the check that follows.
    static void Touch(ui::InputEvent::Type type, float x, float y, int id = 0) {
        ui::InputEvent e;
        e.type = type;
        e.touchId = id;
        e.screen = {x, y};
        ui::Root::Inst().HandleInput(e);
    }
    // A begin and an end at the same spot with the same id make a click on whatever lies there.
    static void Tap(float x, float y, int id = 0) {
        Touch(ui::InputEvent::Type::TouchBegin, x, y, id);
        Touch(ui::InputEvent::Type::TouchEnd, x, y, id);
    }
    // The whole string travels as one text event, so an input reports it as a single edit, however
    // many letters it has. An input must have the focus to receive it.
    static void Type(const std::string& text) {
        ui::InputEvent e;
        e.type = ui::InputEvent::Type::Text;
        e.text = text;
        ui::Root::Inst().HandleInput(e);
    }
    static void Key(int key) {
        ui::InputEvent e;
        e.type = ui::InputEvent::Type::KeyDown;
        e.key = key;
        ui::Root::Inst().HandleInput(e);
    }
    // Moves only the timers of the user interface, without stepping the app. At the default step,
    // 60 rounds are one second.
    static void Frames(int n, float dt = 1.f / 60) {
        for (int i = 0; i < n; ++i) ui::Root::Inst().UpdateTimers(dt);
    }

    // The test's own share of the panel, next to the stage's. It lets a test look at the panel
    // from C++ and is given up in TearDown.
    std::shared_ptr<ui::Component> panel_;
};

TEST_F(LuaWidgetBindingsTest, ButtonsKeepTheirTitleSelectionAndSwitch) {
    // Each button gets the same treatment in a different mode. The check button is clicked once
    // enabled and once disabled, the radio button twice, and the last one is used after its
    // disposal, where calls must be harmless and questions get an empty answer.
    const auto got = Run(R"(
        local plain = UI.Button(100, 40, "Go")
        plain:SetText("Stop")
        local check = UI.Button(100, 40, "Grid", "check")
        local radio = UI.Button(100, 40, "Pen", "radio")
        local clicks = 0
        check:OnClick(function() clicks = clicks + 1 end)
        check:FireClick()
        local checked = check:IsSelected()
        check:SetEnabled(false)
        check:FireClick()
        local whileDisabled = check:IsSelected()
        radio:FireClick()
        radio:FireClick()
        plain:SetGrayed(true)
        plain:SetSelected(true)
        local dead = UI.Button(10, 10, "x", "check")
        dead:Dispose()
        dead:SetSelected(true)
        return {title = plain:GetText(), mode = check:GetMode(), checked = checked,
                whileDisabled = whileDisabled, enabled = check:IsEnabled(), clicks = clicks,
                radio = radio:IsSelected(), grayed = plain:IsGrayed(),
                plainSelected = plain:IsSelected(), deadMode = dead:GetMode(),
                deadSelected = dead:IsSelected(), deadEnabled = dead:IsEnabled()})",
                         {"title", "mode", "checked", "whileDisabled", "enabled", "clicks", "radio",
                          "grayed", "plainSelected", "deadMode", "deadSelected", "deadEnabled"});
    ASSERT_FALSE(got.count("error")) << got.at("error");
    EXPECT_EQ(got.at("title"), "Stop");
    EXPECT_EQ(got.at("mode"), "check");
    EXPECT_EQ(got.at("checked"), "true") << "a click flips a check button";
    EXPECT_EQ(got.at("whileDisabled"), "true") << "a disabled button ignores clicks";
    EXPECT_EQ(got.at("enabled"), "false");
    // The second FireClick comes while the button is disabled and must neither flip it nor reach
    // the script's function.
    EXPECT_EQ(got.at("clicks"), "1");
    EXPECT_EQ(got.at("radio"), "true") << "a second click leaves a radio button selected";
    EXPECT_EQ(got.at("grayed"), "true");
    EXPECT_EQ(got.at("plainSelected"), "false") << "a common button has no selected state";
    EXPECT_EQ(got.at("deadMode"), "nil");
    EXPECT_EQ(got.at("deadSelected"), "false");
    EXPECT_EQ(got.at("deadEnabled"), "false");
}

TEST_F(LuaWidgetBindingsTest, TextFormatsChangeOnlyWhatTheScriptNamesAndStayBounded) {
    // Formats are given in two steps so that the second can be seen to keep what it does not
    // mention: size, colour and bold come from the first, italic and valign from the second.
    const auto got = Run(R"(
        local t = UI.Text("Layers")
        local w1 = t:GetTextSize()
        t:SetFormat({size = 48, color = {255, 0, 0}, bold = true, align = "center"})
        local w2 = t:GetTextSize()
        t:SetFormat({italic = true, valign = "bottom", align = "sideways"})
        local f = t:GetFormat()
        local huge = UI.Text("x")
        huge:SetFontSize(1e9)
        huge:SetFormat({size = 0/0})
        local b = UI.Button(100, 40, "Go")
        b:SetFormat({size = 30})
        b:SetBold(true)
        local bf = b:GetFormat()
        local gone = UI.Text("y")
        gone:Dispose()
        return {grows = w2 > w1, size = f.size, r = f.color[1], g = f.color[2], a = f.color[4],
                bold = f.bold, italic = f.italic, align = f.align, valign = f.valign,
                huge = huge:GetFormat().size, buttonSize = bf.size, buttonBold = bf.bold,
                graph = tostring(UI.Graph(1, 1):GetFormat()), gone = tostring(gone:GetFormat())})",
                         {"grows", "size", "r", "g", "a", "bold", "italic", "align", "valign",
                          "huge", "buttonSize", "buttonBold", "graph", "gone"});
    ASSERT_FALSE(got.count("error")) << got.at("error");
    EXPECT_EQ(got.at("grows"), "true") << "a larger font lays out wider";
    EXPECT_EQ(got.at("size"), "48");
    EXPECT_EQ(got.at("r"), "255");
    EXPECT_EQ(got.at("g"), "0");
    // The colour was given as three numbers, and the fourth, its opacity, comes back as 255.
    EXPECT_EQ(got.at("a"), "255");
    EXPECT_EQ(got.at("bold"), "true") << "a later change keeps the earlier ones";
    EXPECT_EQ(got.at("italic"), "true");
    // The earlier call had set "center", so an unknown word does not leave the alignment alone but
    // sets it back to left.
    EXPECT_EQ(got.at("align"), "left") << "an unknown alignment is the plain one";
    EXPECT_EQ(got.at("valign"), "bottom");
    // A size of 1e9 is cut to 400, and the 0/0 that follows does not disturb it.
    EXPECT_EQ(got.at("huge"), "400");
    EXPECT_EQ(got.at("buttonSize"), "30") << "a button's format is its title's";
    EXPECT_EQ(got.at("buttonBold"), "true");
    // A plain shape has no text and so no format. It answers nil, just as a disposed text does.
    EXPECT_EQ(got.at("graph"), "nil");
    EXPECT_EQ(got.at("gone"), "nil");
}

TEST_F(LuaWidgetBindingsTest, ARichTextsLinkReachesTheScriptWithItsTarget) {
    // Two functions listen to the same link, and the second one fails. The first one's result must
    // stand, and the error must end up in the session and not in the code that delivered the
    // touch.
    ASSERT_EQ(Do(R"(
        local rich = UI.RichText("[size=60][url=open:layers]LAYERS[/url][/size]", 600, 100)
        panel:AddChild(rich)
        rich:OnClickLink(function(target) opened = target end)
        rich:OnClickLink(function() error("the tool's own mistake") end))"),
              "");
    Tap(20, 30);
    EXPECT_EQ(Global("opened"), "open:layers");
    EXPECT_NE(session_->lastError.find("the tool's own mistake"), std::string::npos);

    // The old answer is cleared first. Otherwise the text left from the first tap would hide
    // whether the second tap reached the script.
    ASSERT_EQ(Do("opened = nil"), "");
    LuaBindings::Close(session_);
    Tap(20, 30);
    EXPECT_EQ(Global("opened"), "nil") << "a closed tool's callbacks do not run";
}

TEST_F(LuaWidgetBindingsTest, TextInputsTakeTypingUpToTheirLimitAndReportEdits) {
    // The functions and the input are kept as globals because the checks come in later scripts.
    // RequestFocus is needed, since typed text and keys go to the input that has the focus.
    ASSERT_EQ(Do(R"(
        name = UI.TextInput(300, 50)
        panel:AddChild(name)
        name:SetPrompt("Sheet name")
        name:SetMaxLength(5)
        edits = {}
        name:OnTextChanged(function(text) edits[#edits + 1] = text end)
        name:OnSubmit(function(text) submitted = text end)
        name:RequestFocus()
        prompt = name:GetPrompt())"),
              "");
    // "tiles" fills the limit of 5, so "extra" finds no room and changes nothing. Backspace leaves
    // "tile", and Return submits it. That makes two edits, "tiles" and "tile".
    Type("tiles");
    Type("extra");
    Key(SDLK_BACKSPACE);
    Key(SDLK_RETURN);
    EXPECT_EQ(Global("prompt"), "Sheet name");
    EXPECT_EQ(Global("submitted"), "tile") << "the limit cut the typing; Enter submits";
    // Global reads plain values as strings, so the length of the table and its first entry are
    // copied into globals by the script.
    ASSERT_EQ(Do("count = #edits first = edits[1] text = name:GetText()"), "");
    EXPECT_EQ(Global("count"), "2") << "typing past the limit is no edit";
    EXPECT_EQ(Global("first"), "tiles");
    EXPECT_EQ(Global("text"), "tile");

    // A read-only input ignores typing; a script's text is not cut.
    ASSERT_EQ(Do("name:SetEditable(false) name:SetText('longer text') limit = name:GetMaxLength()"),
              "");
    Type("zz");
    EXPECT_EQ(Global("limit"), "5");
    ASSERT_EQ(Do("text = name:GetText()"), "");
    EXPECT_EQ(Global("text"), "longer text");

    ASSERT_EQ(Do("name:Dispose() name:SetPrompt('x') gone = name:GetPrompt()"), "");
    // A disposed input answers with an empty text here, not with nil.
    EXPECT_EQ(Global("gone"), "");
}

TEST_F(LuaWidgetBindingsTest, AGroupsVisibilityMovesItsMembersAndItsEndFreesThem) {
    // The first AddMember comes before the group has a parent, so the two are not yet siblings and
    // it is refused. The same call succeeds once both are in the panel. b never joins and serves
    // as the control.
    const auto got = Run(R"(
        local a, b = UI.Graph(10, 10), UI.Graph(10, 10)
        local elsewhere = UI.Graph(10, 10)
        panel:AddChild(a)
        panel:AddChild(b)
        local g = UI.Group()
        local loose = g:AddMember(a)
        panel:AddChild(g)
        local joined = g:AddMember(a)
        local outside = g:AddMember(elsewhere)
        local itself = g:AddMember(g)
        g:SetVisible(false)
        local aShown, bShown, aVisible = a:IsShown(), b:IsShown(), a:IsVisible()
        local same = a:GetGroup() ~= nil
        g:SetVisible(true)
        local back = a:IsShown()
        g:SetVisible(false)
        g:Dispose()
        return {loose = loose, joined = joined, outside = outside, itself = itself,
                aShown = aShown, bShown = bShown, aVisible = aVisible, same = same,
                back = back, freed = a:IsShown(), group = tostring(a:GetGroup())})",
                         {"loose", "joined", "outside", "itself", "aShown", "bShown", "aVisible",
                          "same", "back", "freed", "group"});
    ASSERT_FALSE(got.count("error")) << got.at("error");
    EXPECT_EQ(got.at("loose"), "false") << "a group takes members beside it only";
    EXPECT_EQ(got.at("joined"), "true");
    EXPECT_EQ(got.at("outside"), "false");
    EXPECT_EQ(got.at("itself"), "false");
    // IsShown takes the group into account, while IsVisible gives the object's own flag. Hiding
    // the group changes the first and leaves the second.
    EXPECT_EQ(got.at("aShown"), "false");
    EXPECT_EQ(got.at("bShown"), "true");
    EXPECT_EQ(got.at("aVisible"), "true") << "the member's own flag is untouched";
    EXPECT_EQ(got.at("same"), "true");
    EXPECT_EQ(got.at("back"), "true");
    // The group is disposed while it is hidden. If its hold on the member remained, the member
    // would stay out of sight with nothing left that could show it.
    EXPECT_EQ(got.at("freed"), "true") << "a disposed group hides nothing";
    EXPECT_EQ(got.at("group"), "nil");
}

// Objects of the tool's own package point at their group and their radio
// controller without owning them; a script disposing one of those must not
// leave the others pointing at freed memory (the sanitizer build catches it).
TEST_F(LuaWidgetBindingsTest, DisposingAPackagesGroupOrRadioButtonLeavesNothingDangling) {
    auto group = std::make_shared<ui::Group>();
    group->name = "group";
    auto member = std::make_shared<ui::Graph>();
    member->SetSize(10, 10);
    panel_->AddChild(group);
    panel_->AddChild(member);
    // The member keeps a plain pointer to the group, not a share in it. Disposing the group must
    // therefore clear this pointer.
    member->SetGroup(group.get());
    // The controller is owned by the panel and handed out as a plain pointer, so it stays usable
    // here after the radio button is gone.
    ui::Controller* tabs = panel_->AddController("tabs");
    tabs->AddPage("pen");
    tabs->AddPage("fill");
    tabs->SetSelectedIndexSilently(0);
    auto radio = ui::MakeTextRow(100, 40);
    radio->name = "pen";
    radio->SetMode(ui::ButtonMode::Radio);
    panel_->AddChild(radio);
    radio->SetRelatedController(tabs, tabs->PageId(0));
    // Weak pointers watch the two objects without keeping them alive. The test gives up its own
    // shares next, so after the script's Dispose nothing may hold them any longer.
    std::weak_ptr<ui::Object> groupLife = group, radioLife = radio;
    group.reset();
    radio.reset();

    // The lookups leave only temporary handles in the script, and these must not keep the disposed
    // objects alive.
    ASSERT_EQ(Do("panel:GetChild('group'):Dispose() panel:GetChild('pen'):Dispose()"), "");
    EXPECT_TRUE(groupLife.expired());
    EXPECT_TRUE(radioLife.expired());
    EXPECT_EQ(member->GetGroup(), nullptr);
    // The member never had its own flag changed, so once the group is gone it must count as
    // visible.
    EXPECT_TRUE(member->InternalVisible());
    // Page 0 belonged to the disposed radio button. Changing the page now would follow any tie
    // still left between the controller and that button.
    tabs->SetSelectedIndex(1);
    EXPECT_EQ(tabs->SelectedPage(), "fill");
}

// The same ties, when the script moves the object out of the component
// that owns its group and controller and that component then goes.
TEST_F(LuaWidgetBindingsTest, MovingAnObjectOutOfItsParentTakesNoPointerIntoItAlong) {
    auto sheet = std::make_shared<ui::Component>();
    sheet->name = "sheet";
    panel_->AddChild(sheet);
    auto group = std::make_shared<ui::Group>();
    auto member = std::make_shared<ui::Graph>();
    member->name = "member";
    member->SetSize(10, 10);
    sheet->AddChild(group);
    sheet->AddChild(member);
    // Both ties lead into sheet: the group is its child and the controller belongs to it. The
    // script moves the member and the button to the panel, and sheet then goes with what it owns.
    member->SetGroup(group.get());
    ui::Controller* tabs = sheet->AddController("tabs");
    tabs->AddPage("pen");
    tabs->AddPage("fill");
    auto radio = ui::MakeTextRow(100, 40);
    radio->name = "pen";
    radio->SetMode(ui::ButtonMode::Radio);
    sheet->AddChild(radio);
    radio->SetRelatedController(tabs, tabs->PageId(0));
    // member and radio stay held by the test, while sheet and the group are let go, so the
    // script's Dispose really ends them.
    std::weak_ptr<ui::Object> sheetLife = sheet;
    group.reset();
    sheet.reset();

    // The moves come before the Dispose, otherwise the two objects would go with sheet. Putting
    // panel into its own child inner would close a ring, and the call has to leave both in place
    // without an error.
    ASSERT_EQ(Do(R"(
        local sheet = panel:GetChild("sheet")
        local member, pen = sheet:GetChild("member"), sheet:GetChild("pen")
        panel:AddChild(member)
        panel:AddChild(pen)
        sheet:Dispose()
        -- An object put into its own subtree stays where it was.
        local inner = UI.Component(10, 10)
        panel:AddChild(inner)
        inner:AddChild(panel)
        pen:SetSelected(false)
        pen:FireClick())"),
              "");
    EXPECT_TRUE(sheetLife.expired());
    EXPECT_EQ(member->GetGroup(), nullptr);
    EXPECT_TRUE(member->InternalVisible());
    // With no controller left, the button handles its own selection. The script clears it and
    // clicks once, and it must be selected again.
    EXPECT_EQ(radio->relatedController, nullptr);
    EXPECT_TRUE(radio->Selected());
    EXPECT_EQ(panel_->Parent(), ui::Root::Inst().NormalLayer())
        << "the tool's screen kept its place";
}

TEST_F(LuaWidgetBindingsTest, ScriptListenersGetTheEventsContextAndCanStopIt) {
    // outer stands at 100, 200 and inner at 50, 50 inside it, so inner begins at 150, 250 on the
    // stage. stopper is a global because taking a listener off again needs the very same function.
    ASSERT_EQ(Do(R"(
        local outer = UI.Component(400, 400)
        panel:AddChild(outer)
        outer:SetXY(100, 200)
        local inner = UI.Graph(100, 100)
        outer:AddChild(inner)
        inner:SetXY(50, 50)
        inner:AddEventListener(UI.Events.TouchBegin, function(ctx)
            began = ctx.type .. " " .. ctx.x .. "," .. ctx.y .. " " .. ctx.rootX .. "," ..
                    ctx.rootY .. " #" .. ctx.touchId
        end)
        stops = 0
        function stopper(ctx) stops = stops + 1 ctx:StopPropagation() end
        inner:AddEventListener(UI.Events.Click, stopper)
        inner:AddEventListener(UI.Events.Click, stopper)
        outerClicks = 0
        outer:AddEventListener(UI.Events.Click, function(ctx)
            outerClicks = outerClicks + 1
            outerAt = ctx.x .. "," .. ctx.y
            fromInner = ctx.initiator ~= nil and select(3, ctx.initiator:GetBounds())
        end)
        outer:AddEventListener(UI.Events.Click, function() error("the tool's own mistake") end)
        inner_ = inner)"),
              "");
    Tap(160, 260, 3);
    // A tap at 160, 260 is 10, 10 from the corner of inner. The touch id 3 is passed through
    // unchanged.
    EXPECT_EQ(Global("began"), "onTouchBegin 10,10 160,260 #3")
        << "the position in the object's space and in the root's";
    EXPECT_EQ(Global("stops"), "1") << "the same function added twice is one listener";
    EXPECT_EQ(Global("outerClicks"), "0") << "the click stopped at the inner object";
    // outer also has a listener that raises an error. An empty lastError shows that the stopped
    // click did not reach that one either.
    EXPECT_TRUE(session_->lastError.empty());

    // With the stopper gone, the same tap travels up to outer, where both of its listeners run,
    // the failing one included.
    ASSERT_EQ(Do("inner_:RemoveEventListener(UI.Events.Click, stopper)"), "");
    Tap(160, 260);
    EXPECT_EQ(Global("stops"), "1");
    EXPECT_EQ(Global("outerClicks"), "1");
    // The position is worked out again for the object whose listener runs: 160 - 100 and 260 - 200
    // give 60, 60.
    EXPECT_EQ(Global("outerAt"), "60,60");
    // The third value of GetBounds is the width, which is 100 for inner and 400 for outer, so the
    // number tells which of the two the event names.
    EXPECT_EQ(Global("fromInner"), "100") << "the initiator is the inner object";
    EXPECT_NE(session_->lastError.find("the tool's own mistake"), std::string::npos);

    LuaBindings::Close(session_);
    Tap(160, 260);
    EXPECT_EQ(Global("outerClicks"), "1") << "a closed tool's listeners do not run";
}

TEST_F(LuaWidgetBindingsTest, AClosedToolLeavesNoListenerOnAnObjectThatOutlivesIt) {
    // An object of the program the tool was handed: it stays when the tool goes.
    auto box = std::make_shared<ui::Graph>();
    SetGlobal("box", box);
    // Adds the same function twice, removes it once and adds it again, so the record of what to
    // take off at the close must keep step with the object. The listener for TouchBegin is a
    // nameless function that the script itself could not remove later.
    ASSERT_EQ(Do(R"(
        function f() end
        box:AddEventListener(UI.Events.Click, f)
        box:AddEventListener(UI.Events.Click, f)
        box:AddEventListener(UI.Events.TouchBegin, function() end)
        box:RemoveEventListener(UI.Events.Click, f)
        box:AddEventListener(UI.Events.Click, f))"),
              "");
    EXPECT_TRUE(box->HasListener(ui::Events::kClick)) << "added again after its removal";
    EXPECT_TRUE(box->HasListener(ui::Events::kTouchBegin));

    LuaBindings::Close(session_);
    // The object is still alive in the test's hands, so a listener left on it would go on calling
    // into a closed session.
    for (std::string_view type : {ui::Events::kClick, ui::Events::kTouchBegin})
        EXPECT_FALSE(box->HasListener(type)) << type << ": the closed tool's listener is off";
}

TEST_F(LuaWidgetBindingsTest, AnEventsDataReachesTheScriptWhenItIsATextOrANumber) {
    auto box = std::make_shared<ui::Graph>();
    SetGlobal("box", box);
    // The event type is a free text here and need not be one of the names in UI.Events.
    ASSERT_EQ(Do("box:AddEventListener('valuechang', function(ctx) got = ctx.data end)"), "");
    // std::any hands its value back only under the exact type it was stored with, so int, float
    // and double each need a row. The first text is a std::string on purpose, since a bare literal
    // would be stored as a pointer to characters.
    const struct {
        std::any data;
        std::string seen;
    } cases[] = {
        {std::string("layer 2"), "layer 2"}, {42, "42"},          {1.5f, "1.5"}, {2.25, "2.25"},
        {std::vector<int>{1}, "nil"},        {std::any(), "nil"},
    };
    for (const auto& c : cases) {
        // Clears the answer of the row before. Without it the vector and the empty value, which
        // must read as nil, would still show 2.25.
        ASSERT_EQ(Do("got = nil"), "");
        box->DispatchEvent("valuechang", c.data);
        EXPECT_EQ(Global("got"), c.seen) << c.seen;
    }
    // An empty type, one of 100 letters and a listener that is no function raise errors, as these
    // are mistakes in the script. A disposed object is no such mistake, so that call goes through.
    const auto got = Run(R"(
        local empty = pcall(box.AddEventListener, box, "", function() end)
        local long = pcall(box.AddEventListener, box, string.rep("x", 100), function() end)
        local noFunction = pcall(box.AddEventListener, box, "onClick", 5)
        box:Dispose()
        local gone = pcall(box.AddEventListener, box, "onClick", function() end)
        return {empty = empty, long = long, noFunction = noFunction, gone = gone,
                click = UI.Events.Click, link = UI.Events.ClickLink})",
                         {"empty", "long", "noFunction", "gone", "click", "link"});
    ASSERT_FALSE(got.count("error")) << got.at("error");
    EXPECT_EQ(got.at("empty"), "false");
    EXPECT_EQ(got.at("long"), "false");
    EXPECT_EQ(got.at("noFunction"), "false");
    EXPECT_EQ(got.at("gone"), "true") << "a disposed object takes the call and answers nothing";
    EXPECT_EQ(got.at("click"), std::string(ui::Events::kClick));
    EXPECT_EQ(got.at("link"), std::string(ui::Events::kClickLink));
}

TEST_F(LuaWidgetBindingsTest, AListsProviderPicksEachRowsItemAndFallsBackToTheDefault) {
    // Loads the package that the address returned for row 0 points into. The rows after it get by
    // without one.
    auto added = ui::Package::AddPackage(std::string(VELLOMAR_FIXTURES_DIR) + "/ui/GenCheck");
    ASSERT_TRUE(added) << added.error;
    // Each row gets another kind of answer: an address from the package, a text that is no such
    // address, an error and a number. Rows count from 0, and the last three must still get an
    // item.
    const auto got = Run(R"(
        local list = UI.List(300, 600)
        asked = {}
        list:SetItemProvider(function(i)
            asked[#asked + 1] = i
            if i == 0 then return "ui://genchk01r1" end
            if i == 1 then return "/etc/passwd" end
            if i == 2 then error("no kind for this row") end
            return 7
        end)
        list:SetNumItems(4)
        local kinds = {}
        for i = 0, 3 do kinds[#kinds + 1] = list:GetChildAt(i):GetText() end
        return {asked = table.concat(asked, ","), kinds = table.concat(kinds, ","),
                n = list:NumChildren()})",
                         {"asked", "kinds", "n"});
    // Packages are global, so they are removed before the first ASSERT can end the test. The texts
    // of the rows were already copied into the results.
    ui::Package::RemoveAllPackages();
    ASSERT_FALSE(got.count("error")) << got.at("error");
    // The provider is asked once for each row and in order, and the error at row 2 does not keep
    // row 3 from being asked.
    EXPECT_EQ(got.at("asked"), "0,1,2,3");
    EXPECT_EQ(got.at("n"), "4");
    EXPECT_EQ(got.at("kinds"), "row,,,") << "the package's row, then default rows";
    EXPECT_NE(session_->lastError.find("no kind for this row"), std::string::npos);
}

// The tool's package gives its panels transitions; here one made in code.
TEST_F(LuaWidgetBindingsTest, TransitionsPlayStopAndCallTheScriptBackOnce) {
    auto sheet = std::make_shared<ui::Component>();
    sheet->name = "sheet";
    sheet->SetSize(100, 100);
    panel_->AddChild(sheet);
    // The component owns the transition, so this pointer is good only while sheet is. The single
    // step fades the opacity from 0 to 1 in half a second.
    ui::Transition* fade = sheet->AddTransition("fade");
    ui::TransitionItem item;
    item.action = ui::TransitionAction::Alpha;
    item.tween = true;
    item.duration = 0.5f;
    item.start.f[0] = 0;
    item.end.f[0] = 1;
    fade->AddItem(item);
    // The arguments after the function are the number of passes and the delay, so the whole run
    // takes 0.25 + 2 * 0.5 = 1.25 s.
    ASSERT_EQ(Do(R"(
        sheet = panel:GetChild("sheet")
        fade = sheet:GetTransition("fade")
        missing = tostring(sheet:GetTransition("none"))
        done = 0
        fade:Play(function() done = done + 1 end, 2, 0.25)
        playing = fade:IsPlaying())"),
              "");
    EXPECT_EQ(Global("missing"), "nil");
    EXPECT_EQ(Global("playing"), "true");
    Frames(60);  // 1 s: the delay and the first pass
    // One second in, the second pass is only half done. The callback belongs to the end of all
    // passes, so it must not have run yet.
    EXPECT_EQ(Global("done"), "0") << "two passes";
    // Half a second more brings the time to 1.5 s, past the end at 1.25 s, so the callback has run
    // exactly once.
    Frames(30);
    EXPECT_EQ(Global("done"), "1");
    ASSERT_EQ(Do("playing = fade:IsPlaying()"), "");
    EXPECT_EQ(Global("playing"), "false");

    // Stop ends at the last values; the callback runs only when asked.
    ASSERT_EQ(Do(R"(
        fade:Play(function() done = done + 10 end)
        fade:Stop()
        fade:Play(function() error("the tool's own mistake") end)
        fade:Stop(true, true))"),
              "");
    EXPECT_FLOAT_EQ(sheet->Alpha(), 1);
    EXPECT_EQ(Global("done"), "1");
    EXPECT_NE(session_->lastError.find("the tool's own mistake"), std::string::npos);

    // A delay of 1e300 s would never pass if taken as it is. The wait below covers 600 * 0.1 = 60
    // s, and the script's function must stay silent through it, as the session is closed.
    ASSERT_EQ(Do("fade:Play(function() late = 'called' end, 1, 1e300)"), "");
    LuaBindings::Close(session_);
    Frames(600, 1.f / 10);  // the delay is capped, and past it
    EXPECT_EQ(Global("late"), "nil") << "a closed tool is not called back";

    // Disposing sheet ends the transition it owns. The script's handle outlives it, and calls on
    // that handle must do nothing and answer false.
    sheet->Dispose();
    ASSERT_EQ(Do("fade:Play() gone = fade:IsPlaying()"), "");
    EXPECT_EQ(Global("gone"), "false");
}

TEST_F(LuaWidgetBindingsTest, RelationsTieAnObjectToItsParentOrASiblingOnly) {
    // label starts at x 60, 10 to the right of anchor's edge at 50, and the first relation keeps
    // that gap. stranger sits in the panel and not in box, so it is neither parent nor sibling,
    // and 99 is no relation type.
    const auto got =
        Run(R"(
        local box = UI.Component(300, 300)
        panel:AddChild(box)
        local anchor, label, bar = UI.Graph(50, 50), UI.Graph(10, 10), UI.Graph(300, 5)
        box:AddChild(anchor)
        box:AddChild(label)
        box:AddChild(bar)
        label:SetXY(60, 0)
        local beside = label:AddRelation(anchor, UI.RelationType.Left_Right)
        local wide = bar:AddRelation(box, UI.RelationType.Width)
        local stranger = UI.Graph(5, 5)
        panel:AddChild(stranger)
        local far = label:AddRelation(stranger, UI.RelationType.Left_Left)
        local bad = label:AddRelation(anchor, 99)
        local selfTie = label:AddRelation(label, UI.RelationType.Width)
        anchor:SetXY(10, 0)
        anchor:SetSize(70, 50)
        local movedX = label:GetBounds()
        box:SetSize(400, 300)
        local _, _, barW = bar:GetBounds()
        label:RemoveRelation(anchor)
        anchor:SetXY(100, 0)
        local keptX = label:GetBounds()
        anchor:Dispose()
        anchor:SetXY(0, 0)
        return {beside = beside, wide = wide, far = far, bad = bad, selfTie = selfTie,
                movedX = movedX, barW = barW, keptX = keptX,
                gone = label:AddRelation(anchor, UI.RelationType.Width)})",
            {"beside", "wide", "far", "bad", "selfTie", "movedX", "barW", "keptX", "gone"});
    ASSERT_FALSE(got.count("error")) << got.at("error");
    EXPECT_EQ(got.at("beside"), "true");
    EXPECT_EQ(got.at("wide"), "true");
    EXPECT_EQ(got.at("far"), "false") << "a target outside the parent is refused";
    EXPECT_EQ(got.at("bad"), "false");
    EXPECT_EQ(got.at("selfTie"), "false");
    // anchor moves from 0 to 10 and widens from 50 to 70, so its right edge goes from 50 to 80,
    // and label follows from 60 to 90.
    EXPECT_EQ(got.at("movedX"), "90") << "moved 10 with the anchor, 20 with its width";
    // bar is tied to the width of its parent, which grows from 300 to 400.
    EXPECT_EQ(got.at("barW"), "400");
    // The relation was removed before anchor moved to 100, so label stays where it was.
    EXPECT_EQ(got.at("keptX"), "90");
    EXPECT_EQ(got.at("gone"), "false");
}

TEST_F(LuaWidgetBindingsTest, PopupsAreTheToolsOwnAndCloseWithTheTool) {
    // placed and panel already have a parent, and showing them would tear them out of it, so both
    // are refused. The menu has none. Showing it a second time is allowed and still answers true.
    ASSERT_EQ(Do(R"(
        menu = UI.Component(200, 120)
        menu:AddChild(UI.Graph(200, 120, 40, 40, 40))
        button = UI.Button(100, 40, "Brush")
        panel:AddChild(button)
        button:SetXY(50, 300)
        local placed = UI.Component(10, 10)
        panel:AddChild(placed)
        shownPlaced = UI.ShowPopup(placed)
        shownPanel = UI.ShowPopup(panel)
        shownMenu = UI.ShowPopup(menu, button)
        again = UI.ShowPopup(menu, button)
        shown = UI.IsPopupShown(menu)
        local x, y = menu:GetBounds()
        at = x .. "," .. y)"),
              "");
    EXPECT_EQ(Global("shownPlaced"), "false") << "an object placed elsewhere stays there";
    EXPECT_EQ(Global("shownPanel"), "false") << "the tool's screen is not a pop-up";
    EXPECT_EQ(Global("shownMenu"), "true");
    EXPECT_EQ(Global("again"), "true");
    EXPECT_EQ(Global("shown"), "true");
    // The button stands at 50, 300 and is 40 high, so the menu opens with its corner at 50, 340.
    EXPECT_EQ(Global("at"), "50,340") << "below its button";
    EXPECT_EQ(panel_->Parent(), ui::Root::Inst().NormalLayer());

    // A program's pop-up is not the script's to hide.
    auto programs = std::make_shared<ui::Component>();
    programs->SetSize(10, 10);
    // This pop-up is opened by the program through the root, so it does not count as one of the
    // tool's, even though the script is handed the object.
    ui::Root::Inst().ShowPopup(programs);
    SetGlobal("programs", programs);
    // Hiding the program's pop-up raises no error and has no effect, while hiding the menu works
    // in the same script.
    ASSERT_EQ(Do("UI.HidePopup(programs) UI.HidePopup(menu) hidden = not UI.IsPopupShown(menu)"),
              "");
    EXPECT_EQ(Global("hidden"), "true");
    EXPECT_TRUE(ui::Root::Inst().IsPopupShown(programs.get()));

    // The menu is shown once more, this time without a button, so that there is something open for
    // Close to take away.
    ASSERT_EQ(Do("UI.ShowPopup(menu)"), "");
    LuaBindings::Close(session_);
    ASSERT_EQ(Do("left = UI.IsPopupShown(menu)"), "");
    EXPECT_EQ(Global("left"), "false") << "the tool's pop-up closed with it";
    EXPECT_TRUE(ui::Root::Inst().IsPopupShown(programs.get()));
}

TEST_F(LuaWidgetBindingsTest, TheTouchPositionOnTheStageIsInRootUnits) {
    // The stage keeps its own units when the screen is larger, so at twice the size a position in
    // pixels has to be halved.
    ui::Root::Inst().SetScreenSize(1440, 2560);  // twice the design size
    Touch(ui::InputEvent::Type::TouchBegin, 200, 400, 2);
    Touch(ui::InputEvent::Type::TouchMove, 300, 500, 2);
    // Runs while the finger is still down, as the third result says whether it is. No touch with
    // the id 5 ever began.
    const auto got = Run(R"(
        local x, y, down = UI.TouchPosition(2)
        local _, _, other = UI.TouchPosition(5)
        return {at = x .. "," .. y, down = down, other = other})",
                         {"at", "down", "other"});
    // The touch is ended before the first ASSERT, so a failure does not leave a finger on the
    // stage.
    Touch(ui::InputEvent::Type::TouchEnd, 300, 500, 2);
    ASSERT_FALSE(got.count("error")) << got.at("error");
    // The later position counts: 300 / 2 = 150 and 500 / 2 = 250.
    EXPECT_EQ(got.at("at"), "150,250");
    EXPECT_EQ(got.at("down"), "true");
    EXPECT_EQ(got.at("other"), "false");
}

// A small tool screen built by a script, drawn headless for a person to look
// at: buttons in their states, formatted and rich text, an input showing its
// prompt, a hidden group and a pop-up beside its button.
class LuaWidgetBindingsShot : public ProjectScreenTest {
  protected:
    // The reference into the Lua state is emptied while that state still exists, and the reset
    // comes after it. When the test was skipped for want of a window, session_ is still empty
    // here, and Close is called with it all the same.
    void TearDown() override {
        LuaBindings::Close(session_);
        env_ = LuaRef();
        LuaManager::Reset();
        ProjectScreenTest::TearDown();
    }
    LuaRef env_;
    // Stays empty until the test has its window, since this fixture sets up Lua itself.
    std::shared_ptr<LuaBindings::Session> session_;
    // Outlives the fixture's tear-down, which frees the UI's textures.
    testsupport::DriverWindowPtr window_;
};

TEST_F(LuaWidgetBindingsShot, AToolScreenOfButtonsTextsAndAPopup) {
    std::string error;
    window_ = testsupport::OpenDriverWindow(false, &error);
    // A machine without OpenGL cannot draw the picture, so the test is skipped there and does not
    // fail.
    if (!window_) GTEST_SKIP() << "no GL window: " << error;
    window_->AttachTo(app_);
    LuaManager::Reset();
    env_ = LuaManager::Inst().NewEnvironment();
    session_ = std::make_shared<LuaBindings::Session>();
    LuaBindings::Install(env_, session_);
    auto panel = std::make_shared<ui::Component>();
    panel->SetSize(720, 1280);
    ui::Root::Inst().NormalLayer()->AddChild(panel);
    // Puts the panel into the environment by hand: PushObject leaves the object on top, setfield
    // stores it in the table below and takes it off, and the pop removes the table.
    lua_State* L = LuaManager::Inst().State();
    env_.Push(L);
    LuaBindings::PushObject(L, panel);
    lua_setfield(L, -2, "panel");
    lua_pop(L, 1);
    // The colours of hidden and menu are chosen to stand out from the pale background, because the
    // checks below tell them apart by single pixels. The buttons stand 80 apart from y 200, and
    // the last one is disabled and greyed.
    ASSERT_TRUE(LuaManager::Inst().DoString(R"(
        panel:AddChild(UI.Graph(720, 1280, 238, 242, 245))
        local title = UI.Text("Sheet painter")
        title:SetFormat({size = 44, bold = true, color = {30, 60, 120}})
        title:SetXY(40, 40)
        panel:AddChild(title)
        local rich = UI.RichText("Open [color=#cc2200][b]layers[/b][/color] or " ..
                                 "[url=help][u]help[/u][/url]", 640, 60)
        rich:SetFontSize(30)
        rich:SetXY(40, 120)
        panel:AddChild(rich)
        local y = 200
        for i, spec in ipairs({{"Grid", "check", true}, {"Pen", "radio", true},
                               {"Fill", "radio", false}, {"Clear", "common", false}}) do
            local b = UI.Button(300, 60, spec[1], spec[2])
            b:SetSelected(spec[3])
            b:SetXY(40, y)
            panel:AddChild(b)
            y = y + 80
            if spec[1] == "Clear" then b:SetEnabled(false) b:SetGrayed(true) end
        end
        local frame = UI.Graph(400, 56, 255, 255, 255)
        frame:SetXY(40, 540)
        panel:AddChild(frame)
        local name = UI.TextInput(380, 50)
        name:SetPrompt("Sheet name")
        name:SetFontSize(30)
        name:SetXY(50, 546)
        panel:AddChild(name)
        local hidden = UI.Graph(200, 200, 255, 0, 0)
        hidden:SetXY(420, 200)
        panel:AddChild(hidden)
        local group = UI.Group()
        panel:AddChild(group)
        group:AddMember(hidden)
        group:SetVisible(false)
        local brush = UI.Button(200, 60, "Brush")
        brush:SetXY(40, 640)
        panel:AddChild(brush)
        local menu = UI.Component(260, 180)
        menu:AddChild(UI.Graph(260, 180, 60, 70, 90))
        local item = UI.Text("Round 4 px")
        item:SetFormat({size = 28, color = {255, 255, 255}})
        item:SetXY(16, 16)
        menu:AddChild(item)
        UI.ShowPopup(menu, brush))",
                                            env_, &error))
        << error;
    // Gives the stage a few frames to lay out and draw the new objects before the picture is asked
    // for.
    app_.Step(3);
    const std::string path = std::string(VELLOMAR_TEST_OUTPUT_DIR) + "/lua-widgets.png";
    // A picture left by an earlier run is removed, so that it cannot be loaded in place of one
    // that was not taken.
    std::filesystem::remove(path);
    // The request is only noted here. The picture is taken while the next frame is drawn, so one
    // more step has to follow.
    window_->RequestScreenshot(path);
    app_.Step(1);
    ASSERT_TRUE(window_->ScreenshotTaken()) << window_->ScreenshotError();
    auto shot = engine::Image::Load(path);
    ASSERT_TRUE(shot);
    // Turns a row counted from the top, as scripts count, into one counted from the bottom, as the
    // image does: 0 becomes the last row, Height() - 1.
    auto at = [&](int x, int yFromTop) {
        return shot->PixelColor(x, shot->Height() - 1 - yFromTop);
    };
    // The hidden square would cover 420 to 620 and 200 to 400 with a red of 1.0, and this is its
    // middle. The background's red is 238 / 255, about 0.93, so 0.99 lies between the two.
    EXPECT_LT(at(520, 300).r, 0.99f) << "the hidden group's member is not drawn";
    // The button ends at y 640 + 60 = 700, so the menu covers 40 to 300 across and 700 to 880
    // down. The point is inside it, below its text, and must show the blue part of its fill, 90.
    EXPECT_NEAR(at(200, 860).b, 90 / 255.0f, 0.05f) << "the pop-up below its button";
}

}  // namespace
