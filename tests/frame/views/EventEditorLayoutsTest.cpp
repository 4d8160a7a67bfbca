// The event editors' layouts do part of the screens' work themselves: property
// buttons open their pop-ups, radio buttons set the trigger, the edit-mode
// buttons turn the mode, the number/variable toggles swap the inputs, and a
// command row's indent carries its colour bar and text. A layout that drifts
// breaks a screen without any code changing, so these are checked here; the
// last test draws the screens filled with rows, for a person to look at.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include "data/SingleData.h"
#include "engine/App.h"
#include "engine/Resources.h"
#include "engine/Window.h"
#include "frame/views/EventEditorBinder.h"
#include "frame/views/EventEditorViews.h"
#include "support/EditorShotWindow.h"
#include "ui/Root.h"
#include "ui/Timers.h"

namespace {

using namespace EventEditor;

// Unlike a test that examines binding itself, every test here needs real view classes, so SetUp
// loads the package and binds them too. The views run without their screens' code: whatever a
// click changes comes from the layout.
class EventEditorLayoutsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Reset();
        auto r = ui::Package::AddPackage((engine::Resources::Folder() / "UI/EventEditor").string());
        ASSERT_TRUE(r) << r.error;
        EventEditorBinder::BindAll();
    }
    void TearDown() override { Reset(); }
    // These three are static and outlast a test. Clearing them on both sides keeps bindings and
    // root from passing between tests or in from another suite.
    static void Reset() {
        ui::Package::RemoveAllPackages();
        ui::Package::ClearPackageItemExtensions();
        ui::Root::Reset();
    }
    template <class T>
    static std::shared_ptr<T> Make() {
        // ASSERT can only be used in functions returning void, so a failed creation is recorded
        // with EXPECT and null is returned. The caller has to check the result before using it.
        auto v = T::CreateInstance();
        EXPECT_NE(v, nullptr) << ui::Package::LastError();
        return v;
    }
};

// Asks whether the object is shown in effect, not only whether its own flag is set, so pages and
// groups count. Null counts as not shown.
bool Shown(const ui::Object* o) {
    return o && o->InternalVisible();
}

// Page 0 of c1 is the resting state and pages 1 to 6 each open one pop-up. Every opening is
// followed by a click on the mask, so each button starts from the closed state.
TEST_F(EventEditorLayoutsTest, PropertyButtonsOpenTheirPopUpAndTheMaskClosesIt) {
    auto panel = Make<UI_EventPanel>();
    ASSERT_NE(panel, nullptr);
    struct Page {
        int page;
        ui::Object* popUp;
    };
    // The numbers are pages of c1. Code that opens a pop-up by setting the page uses the same
    // ones, so reordering the pages in the layout breaks that code.
    const std::vector<Page> pages = {{1, panel->m_colliderOption}, {2, panel->m_appearOption},
                                     {3, panel->m_eventlayer},     {4, panel->m_optionPop},
                                     {5, panel->m_moreOption},     {6, panel->m_moveOpeate}};
    // Checks the whole panel and not just the expected pop-up. For page 4 that means mask, menu
    // card and optionPop shown and the other five pop-ups hidden; for page 0 all of them are
    // hidden.
    auto expectOnly = [&](int page) {
        EXPECT_EQ(panel->m_c1->SelectedIndex(), page);
        EXPECT_EQ(Shown(panel->m_n38), page != 0) << "mask on page " << page;
        EXPECT_EQ(Shown(panel->m_n66), page == 4) << "menu card on page " << page;
        for (const Page& p : pages) EXPECT_EQ(Shown(p.popUp), p.page == page) << p.page;
    };
    expectOnly(0);
    struct Opener {
        ui::Button* button;
        int page;
    };
    // FireClick stands for the user's click and goes through the button's own link to the
    // controller. Pages 3 and 4 have no such button and are set directly further down.
    for (const Opener& o : std::vector<Opener>{{panel->m_doEventBtn, 1},
                                               {panel->m_appearBtn, 2},
                                               {panel->m_morebtn, 5},
                                               {panel->m_moveBtn, 6}}) {
        o.button->FireClick();
        expectOnly(o.page);
        panel->m_n38->FireClick();
        expectOnly(0);
    }
    // The page panel and the command menu are opened by code.
    for (int page : {3, 4}) {
        // The mask must bring back page 0 no matter whether a button or code opened the pop-up.
        panel->m_c1->SetSelectedIndex(page);
        expectOnly(page);
        panel->m_n38->FireClick();
        expectOnly(0);
    }
    EXPECT_FALSE(Shown(panel->m_dummy)) << "the floating row shows only while dragging";
}

TEST_F(EventEditorLayoutsTest, EachTriggerRadioSetsItsTriggerAndFollowsIt) {
    auto pop = Make<UI_DoEventPop>();
    ASSERT_NE(pop, nullptr);
    // Ordered by trigger number, not by element name: trigger 0 is n17, 1 is n14, 2 is n13, 3 is
    // n15 and 4 is n16. The index into this list is the page the radio has to set.
    const std::vector<ui::Button*> radios = {pop->m_n17, pop->m_n14, pop->m_n13, pop->m_n15,
                                             pop->m_n16};
    // The order is mixed on purpose of coverage: trigger 0 is clicked while page 4 is up, so its
    // button has to change the page and cannot pass merely because 0 was there from the start.
    for (int trigger : {3, 1, 4, 0, 2}) {
        radios[trigger]->FireClick();
        EXPECT_EQ(pop->m_c1->SelectedIndex(), trigger);
    }
    // The other direction, needed when a stored event is shown: code sets the page, and exactly
    // the radio of that page must be selected while the other four are not.
    for (int trigger = 0; trigger < 5; ++trigger) {
        pop->m_c1->SetSelectedIndex(trigger);
        for (int r = 0; r < 5; ++r)
            EXPECT_EQ(radios[r]->Selected(), r == trigger) << "trigger " << trigger;
    }
}

// Each mode has an "on" and an "off" button that replace each other, so the check looks at all
// four after every click.
TEST_F(EventEditorLayoutsTest, EditModeButtonsTurnTheModeAndShowItsWayBack) {
    auto group = Make<UI_ChangeComanndGroup>();
    ASSERT_NE(group, nullptr);
    struct Step {
        ui::Button* click;
        int mode;  // 0 off, 1 range selection, 2 drag-move
    };
    // In mode 1 the expected picture is n60 hidden, n64 shown, n49 shown and n63 hidden. The
    // button that starts moving thus stays reachable during range selection, and the other way
    // round.
    auto check = [&](int mode) {
        EXPECT_EQ(group->m_c3->SelectedIndex(), mode);
        EXPECT_EQ(Shown(group->m_n60), mode != 1) << mode;  // select on
        EXPECT_EQ(Shown(group->m_n64), mode == 1) << mode;  // select off
        EXPECT_EQ(Shown(group->m_n49), mode != 2) << mode;  // move on
        EXPECT_EQ(Shown(group->m_n63), mode == 2) << mode;  // move off
    };
    check(0);
    // Every button is clicked in a mode that shows it. The second step goes from selection
    // straight to moving without passing through off; the last two leave selection by its own
    // button.
    for (const Step& s : std::vector<Step>{{group->m_n60, 1},
                                           {group->m_n49, 2},
                                           {group->m_n63, 0},
                                           {group->m_n60, 1},
                                           {group->m_n64, 0}}) {
        s.click->FireClick();
        check(s.mode);
    }
}

// The toggle of a value widget flips between the number and the variable page,
// and follows the page that code sets when it shows a stored command.
TEST_F(EventEditorLayoutsTest, TheNumberVariableToggleSwapsTheInputs) {
    auto ascv = Make<UI_ASCV>();
    auto sscv = Make<UI_SSCV>();
    auto escv = Make<UI_ESCV>();
    auto iscv = Make<UI_ISCV>();
    auto cond = Make<UI_Component2>();
    ASSERT_TRUE(ascv && sscv && escv && iscv && cond);
    struct Widget {
        const char* name;
        ui::Controller* page;
        ui::Button* toggle;
        ui::Object* number;
        ui::Object* variable;
    };
    // One row per widget with the controller, the toggle and the two inputs it swaps. Component2
    // has the same behaviour under other element names, which is why the fields are listed instead
    // of being derived.
    const std::vector<Widget> widgets = {
        {"ASCV", ascv->m_c1, ascv->m_n1, ascv->m_valueInput, ascv->m_valueBtn},
        {"SSCV", sscv->m_c1, sscv->m_n1, sscv->m_valueInput, sscv->m_valueBtn},
        {"ESCV", escv->m_c1, escv->m_n1, escv->m_valueInput, escv->m_valueBtn},
        {"ISCV", iscv->m_c1, iscv->m_n1, iscv->m_valueInput, iscv->m_valueBtn},
        {"Component2", cond->m_c1, cond->m_n82, cond->m_input, cond->m_btn2},
    };
    for (const Widget& w : widgets) {
        SCOPED_TRACE(w.name);
        EXPECT_EQ(w.page->SelectedIndex(), 0);
        EXPECT_TRUE(Shown(w.number));
        EXPECT_FALSE(Shown(w.variable));
        // A click has to change three things together: the page, the toggle's own selected state
        // and which input is visible.
        w.toggle->FireClick();
        EXPECT_EQ(w.page->SelectedIndex(), 1);
        EXPECT_TRUE(w.toggle->Selected());
        EXPECT_FALSE(Shown(w.number));
        EXPECT_TRUE(Shown(w.variable));
        w.toggle->FireClick();  // unchecked: back to the number
        EXPECT_EQ(w.page->SelectedIndex(), 0);
        EXPECT_FALSE(w.toggle->Selected());
        EXPECT_TRUE(Shown(w.number));
        EXPECT_FALSE(Shown(w.variable));
        // Sets both pages from code without a click. Coming back to page 0 must also release the
        // toggle, or a widget reused for a stored number would still look switched to a variable.
        w.page->SetSelectedIndex(1);
        w.page->SetSelectedIndex(0);
        EXPECT_FALSE(w.toggle->Selected());
        EXPECT_TRUE(Shown(w.number));
        EXPECT_FALSE(Shown(w.variable));
        // Each widget is left on the variable page, so the checks after the loop find Component2
        // in that state and show that its tested variable and comparison stay visible there.
        w.page->SetSelectedIndex(1);
        EXPECT_TRUE(w.toggle->Selected()) << "a stored variable source shows the toggle on";
    }
    // The tested variable of a condition is always there.
    EXPECT_TRUE(Shown(cond->m_btn1));
    EXPECT_TRUE(Shown(cond->m_odrop));
}

TEST_F(EventEditorLayoutsTest, EachOperandSourceShowsItsOwnControls) {
    auto var = Make<UI_Component1>();
    ASSERT_NE(var, nullptr);
    // The names serve as keys into the sets below and as text in a failure message. An element
    // added to the widget goes unchecked until it is listed here.
    const std::vector<std::pair<const char*, ui::Object*>> parts = {
        {"valueInput1", var->m_valueInput1}, {"valueInput2", var->m_valueInput2},
        {"valueDrop1", var->m_valueDrop1},   {"valueDrop2", var->m_valueDrop2},
        {"valueBtn2", var->m_valueBtn2},     {"valueBtn3", var->m_valueBtn3}};
    // number, variable, random, goods held, event position, game data, actor
    // attribute, random between variables
    const std::vector<std::set<std::string>> shown = {
        {"valueInput1", "valueDrop2"},  {"valueBtn2", "valueDrop2"},
        {"valueInput1", "valueInput2"}, {"valueDrop1"},
        {"valueDrop1", "valueDrop2"},   {"valueDrop1"},
        {"valueDrop1", "valueDrop2"},   {"valueBtn2", "valueBtn3"}};
    // Keeps the table and the layout in step: a ninth page would otherwise never be visited, and
    // with fewer pages the loop would set one that does not exist.
    ASSERT_EQ(var->m_c1->PageCount(), int(shown.size()));
    for (int page = 0; page < int(shown.size()); ++page) {
        var->m_c1->SetSelectedIndex(page);
        // Each part must be shown exactly when its name is in the page's set. On page 2 that means
        // valueInput1 and valueInput2 are shown and the other four parts hidden.
        for (auto& [name, part] : parts)
            EXPECT_EQ(Shown(part), shown[page].count(name) == 1) << name << " on page " << page;
        // The controls have different classes, and a braced list needs one common type, hence the
        // casts to the base. These three stay on every page, the source chooser among them, so the
        // user can always switch back.
        for (ui::Object* always : {static_cast<ui::Object*>(var->m_valueBtn),
                                   static_cast<ui::Object*>(var->m_OperateDrop),
                                   static_cast<ui::Object*>(var->m_typeDrop)})
            EXPECT_TRUE(Shown(always)) << "page " << page;
    }
}

TEST_F(EventEditorLayoutsTest, ACommandRowsIndentCarriesItsBarAndText) {
    auto row = Make<UI_CommandItem>();
    ASSERT_NE(row, nullptr);
    // The positions are taken before the indent is set, so the checks measure the shift and do not
    // depend on where the layout places the parts.
    const float bar = row->m_n11->X(), title = row->m_title->X(), plus = row->m_n9->X();
    // One level of indent is 20 wide, so level 3 makes the placeholder 60 wide. The colour bar,
    // the title and the plus sign must each move by exactly 60.
    row->m_placeholder->SetSize(3 * 20, row->m_placeholder->Height());
    EXPECT_FLOAT_EQ(row->m_n11->X(), bar + 60);
    EXPECT_FLOAT_EQ(row->m_title->X(), title + 60);
    EXPECT_FLOAT_EQ(row->m_n9->X(), plus + 60);
    EXPECT_FALSE(Shown(row->m_line)) << "the insertion mark shows only while moving";
    struct Look {
        int page;
        bool command;
    };
    // Page 1 is the row for adding a command and page 0 an ordinary command. Taking page 1 first
    // means the second round also proves that going back restores the title and the bar.
    for (const Look& l : std::vector<Look>{{1, false}, {0, true}}) {
        row->m_c1->SetSelectedIndex(l.page);
        EXPECT_EQ(Shown(row->m_title), l.command);
        EXPECT_EQ(Shown(row->m_n11), l.command);
        EXPECT_EQ(Shown(row->m_n9), !l.command);
        EXPECT_EQ(Shown(row->m_n8), !l.command);
    }
    // The selected look is the button page code sets, not a click.
    EXPECT_FALSE(Shown(row->m_n13));
    // Page 1 of the button controller is the selected look. Before it is set, n13 must be hidden.
    row->m_button->SetSelectedIndex(1);
    EXPECT_TRUE(Shown(row->m_n13));
}

TEST_F(EventEditorLayoutsTest, ShopTabsChooseTheKindAndTheMaskClosesTheLineMenu) {
    auto shop = Make<UI_ShopPanel>();
    ASSERT_NE(shop, nullptr);
    // The index of a tab is the page of c1 it sets. Starting with 2 makes the later click on tab 0
    // a real change of page.
    const std::vector<ui::Button*> tabs = {shop->m_n4, shop->m_n5, shop->m_n6};
    for (int sele : {2, 0, 1}) {
        tabs[sele]->FireClick();
        EXPECT_EQ(shop->m_c1->SelectedIndex(), sele);
        for (int t = 0; t < 3; ++t) EXPECT_EQ(tabs[t]->Selected(), t == sele);
    }
    shop->m_c1->SetSelectedIndex(2);  // a stored "sell only" shop
    EXPECT_TRUE(tabs[2]->Selected());
    EXPECT_FALSE(Shown(shop->m_optionpop));
    // c2 is separate from the tabs' controller: page 1 shows the line menu with its mask, and
    // clicking the mask must set it back to 0 and hide both.
    shop->m_c2->SetSelectedIndex(1);
    EXPECT_TRUE(Shown(shop->m_optionpop));
    EXPECT_TRUE(Shown(shop->m_mask));
    shop->m_mask->FireClick();
    EXPECT_EQ(shop->m_c2->SelectedIndex(), 0);
    EXPECT_FALSE(Shown(shop->m_optionpop));
    EXPECT_FALSE(Shown(shop->m_mask));
}

// The values a layout's choosers hand to code are stored in records as they
// are: each must be a value the record's field can hold.
TEST_F(EventEditorLayoutsTest, ChooserValuesAreValuesTheRecordsHold) {
    auto move = Make<UI_MovePop>();
    auto common = Make<UI_ComEventPanel>();
    auto var = Make<UI_Component1>();
    auto cond = Make<UI_Component2>();
    auto appear = Make<UI_AppearPop>();
    ASSERT_TRUE(move && common && var && cond && appear);
    struct Chooser {
        const char* name;
        ui::ComboBox* box;
        // Both ends belong to the range: 0 to 3 stands for four values.
        int min, max;
        std::string initial;  // the record's default, shown before code sets one
    };
    const std::vector<Chooser> choosers = {
        {"move type", move->m_type, 0, 3, "0"},
        {"move speed level", move->m_speed, 0, 4, "2"},
        {"move frequency level", move->m_frequency, 0, 4, "2"},
        {"common event trigger", common->m_eventTrigger, 0, 2, "0"},
        {"own switch", appear->m_singleSelect, 0, 3, "0"},
        {"operator", var->m_OperateDrop, 0, 5, "0"},
        {"operand source", var->m_typeDrop, 0, 7, "0"},
        {"comparison", cond->m_odrop, 0, 5, "0"},
    };
    for (const Chooser& c : choosers) {
        SCOPED_TRACE(c.name);
        const auto& values = c.box->Values();
        // Items are the texts the user sees and values what code receives, matched by position, so
        // the two lists have to be of equal length.
        ASSERT_EQ(values.size(), c.box->Items().size());
        std::set<int> seen;
        for (const std::string& v : values) {
            int n = std::stoi(v);
            // std::stoi stops at the first character that is no digit and ignores leading zeros,
            // so "2x" and "02" would both pass as 2. Turning the number back into text catches
            // them.
            EXPECT_EQ(std::to_string(n), v);
            EXPECT_GE(n, c.min);
            EXPECT_LE(n, c.max);
            seen.insert(n);
        }
        // All values lie within the range by now, so as many different ones as the range holds
        // means that none is missing. For the operator, 0 to 5, that is six.
        EXPECT_EQ(int(seen.size()), c.max - c.min + 1) << "every value offered once";
        // A box without a value gives "?", which equals none of the defaults, so the check fails
        // with a message instead of reading an empty optional.
        EXPECT_EQ(c.box->Value().value_or("?"), c.initial);
    }
}

// Draws the editors filled with rows and with each pop-up open, into
// test-output/event-editor/<name>.png.
TEST(EventEditorScreensShotTest, TheEditorsFilledAndWithEachPopUpOpen) {
    // Not part of the fixture above, because the shot window brings its own package and root
    // setup. Where no GL window can be opened the test is skipped, not failed.
    std::string error;
    auto shots = testsupport::EditorShotWindow::Open(&error);
    if (!shots) GTEST_SKIP() << "no GL window: " << error;
    ASSERT_TRUE(shots->PackageAdded()) << shots->PackageError();
    const std::filesystem::path dir =
        std::filesystem::path(VELLOMAR_TEST_OUTPUT_DIR) / "event-editor";
    {
        // One page serves for all pictures. Each view is added to it, filled, captured and taken
        // off again, and the page itself goes at the end of this block, while the window is still
        // open.
        auto page = testsupport::EditorShotWindow::Page();
        ui::Root::Inst().NormalLayer()->AddChild(page);
        // A capture shows whatever is on the page at that moment. A view therefore has to be
        // filled before its shot and removed before the next view is added.
        auto shot = [&](const std::shared_ptr<ui::Component>&, const std::string& name) {
            shots->Capture(dir / (name + ".png"));
        };
        // The layer is the indent level, later multiplied by 20 as in the row test above: 0 stays
        // at the left edge and 1 moves in by 20.
        struct Line {
            const char* text;
            int layer;
            ui::Color32 colour;
        };
        const std::vector<Line> lines = {
            {"文字：你好，勇者！", 0, {255, 128, 0, 255}},
            {"分歧：开关[0001:开门] 为 开", 0, {255, 128, 0, 255}},
            {"变量：[0002:金币] += 100", 1, {255, 235, 4, 255}},
            {"声音：播放音效 door.ogg", 1, {255, 235, 4, 255}},
            {"除此之外", 0, {255, 128, 0, 255}},
            {"文字：门锁着。", 1, {255, 235, 4, 255}},
            {"分歧结束", 0, {255, 128, 0, 255}},
        };
        // The list creates its own row component. The cast gives null if that row is not bound as
        // UI_CommandItem, and the ASSERT then leaves this helper before the row's fields are used.
        auto fillCommands = [&](ui::List* list) {
            for (const Line& l : lines) {
                auto* row = dynamic_cast<UI_CommandItem*>(list->AddItemFromPool());
                ASSERT_NE(row, nullptr);
                row->m_title->SetText(l.text);
                row->m_placeholder->SetSize(float(l.layer * 20), row->m_placeholder->Height());
                row->m_n11->SetColor(l.colour);
            }
            // The last row is turned to page 1, the look for adding a command, so the pictures
            // show both kinds of row.
            auto* add = dynamic_cast<UI_CommandItem*>(list->AddItemFromPool());
            ASSERT_NE(add, nullptr);
            add->m_c1->SetSelectedIndex(1);
        };
        auto fillMenu = [](ui::List* list) {
            for (const char* t : {"插入", "编辑", "复制", "粘贴", "删除", "剪切"})
                list->AddItemFromPool()->SetText(t);
        };

        {
            auto panel = UI_EventPanel::CreateInstance();
            ASSERT_NE(panel, nullptr) << ui::Package::LastError();
            page->AddChild(panel);
            panel->m_top->m_title->SetText("宝箱");
            panel->m_top->m_c1->SetSelectedIndex(1);
            fillCommands(panel->m_eventList);
            auto* rows = dynamic_cast<UI_EventPageItem*>(
                panel->m_eventlayer->m_evenPageList->AddItemFromPool());
            ASSERT_NE(rows, nullptr);
            rows->SetText("子项 1");
            panel->m_eventlayer->m_evenPageList->AddItemFromPool()->SetText("子项 2");
            panel->m_eventlayer->m_evenPageList->SetSelectedIndex(0);
            fillMenu(panel->m_optionPop);
            // Page 2 is the drag-move mode, seen in the first picture only. It is set back to 0
            // before the pop-ups are drawn.
            panel->m_MultChange->m_c3->SetSelectedIndex(2);
            shot(panel, "EventPanel-list");
            panel->m_MultChange->m_c3->SetSelectedIndex(0);
            // Indexed by the page of c1. Page 0 opens nothing and keeps an empty place, so page 4
            // gives the file "EventPanel-menu".
            const char* names[] = {"", "trigger", "appear", "pages", "menu", "options", "move"};
            for (int p = 1; p <= 6; ++p) {
                panel->m_c1->SetSelectedIndex(p);
                shot(panel, std::string("EventPanel-") + names[p]);
            }
            panel->m_c1->SetSelectedIndex(6);
            // "3" is the last of the move types 0 to 3. No screen code runs here to react to it,
            // so the custom button is made visible by hand.
            panel->m_moveOpeate->m_type->SetValue("3");
            panel->m_moveOpeate->m_custom->SetVisible(true);
            shot(panel, "EventPanel-move-custom");
            // Taken off the page first, so the next view is drawn alone, and then disposed of.
            panel->RemoveFromParent();
            panel->Dispose();
        }
        {
            auto panel = UI_ComEventPanel::CreateInstance();
            ASSERT_NE(panel, nullptr) << ui::Package::LastError();
            page->AddChild(panel);
            panel->m_top->m_title->SetText("公共事件");
            for (const char* t : {"0001:开场", "0002:商人", "0003:战斗结束"})
                panel->m_list->AddItemFromPool()->SetText(t);
            panel->m_list->SetSelectedIndex(0);
            panel->m_name->m_title->SetText("开场");
            fillCommands(panel->m_commandList);
            fillMenu(panel->m_optionPop);
            shot(panel, "ComEventPanel-list");
            panel->m_c1->SetSelectedIndex(1);
            shot(panel, "ComEventPanel-menu");
            panel->RemoveFromParent();
            panel->Dispose();
        }
        {
            auto shop = UI_ShopPanel::CreateInstance();
            ASSERT_NE(shop, nullptr) << ui::Package::LastError();
            page->AddChild(shop);
            shop->m_top->m_title->SetText("商店");
            for (auto [name, price] : std::vector<std::pair<const char*, const char*>>{
                     {"回复药", "50"}, {"铁剑", "300"}, {"皮甲", "220"}}) {
                auto* row = dynamic_cast<UI_ShopItem*>(shop->m_goodList->AddItemFromPool());
                ASSERT_NE(row, nullptr);
                row->m_title->SetText(name);
                row->m_value->SetText(price);
            }
            for (const char* t : {"编辑", "删除"}) shop->m_optionpop->AddItemFromPool()->SetText(t);
            shot(shop, "ShopPanel-goods");
            shop->m_c2->SetSelectedIndex(1);
            shot(shop, "ShopPanel-menu");
            shop->RemoveFromParent();
            shop->Dispose();
        }
        {
            auto values = UI_ValuePanel::CreateInstance();
            ASSERT_NE(values, nullptr) << ui::Package::LastError();
            page->AddChild(values);
            values->m_top->m_title->SetText("选择变量");
            // The last entry has a number but no name, so the picture also shows how an unnamed
            // variable looks.
            for (const char* t : {"01:金币", "02:步数", "03:好感度", "04:"})
                values->m_valueList->AddItemFromPool()->SetText(t);
            values->m_valueList->SetSelectedIndex(1);
            shot(values, "ValuePanel-names");
            values->RemoveFromParent();
            values->Dispose();
        }
        {
            auto palette = UI_CommandOptionPop::CreateInstance();
            ASSERT_NE(palette, nullptr) << ui::Package::LastError();
            // Puts the pop-up's lower edge at 1280: with a height of 400, for example, it starts
            // at 880.
            palette->SetXY(0, 1280 - palette->Height());
            page->AddChild(palette);
            for (const char* t : {"文字", "选项", "变量", "分歧", "图片", "循环", "声音", "移动",
                                  "跳转", "系统", "画面", "属性", "商店", "更多"})
                palette->m_btnlist->AddItemFromPool()->SetText(t);
            shot(palette, "CommandOptionPop-entries");
            palette->RemoveFromParent();
            palette->Dispose();
        }
        {
            auto row = UI_Component1::CreateInstance();
            ASSERT_NE(row, nullptr) << ui::Package::LastError();
            row->SetXY(12, 40);
            page->AddChild(row);
            auto row2 = UI_ASCV::CreateInstance();
            ASSERT_NE(row2, nullptr);
            row2->SetXY(12, 360);
            // Page 1 is the variable page, the only one on which the button labelled on the next
            // line can be seen.
            row2->m_c1->SetSelectedIndex(1);
            row2->m_valueBtn->SetText("0006:钥匙数");
            page->AddChild(row2);
            // Page 7 takes a random value between two variables and shows valueBtn2 and valueBtn3.
            // Both widgets stay on the page together, so a single picture covers them.
            row->m_c1->SetSelectedIndex(7);
            shot(row, "ValueWidgets-variables");
            row->RemoveFromParent();
            row->Dispose();
            row2->RemoveFromParent();
            row2->Dispose();
        }
        page->RemoveFromParent();
        page->Dispose();
    }
}

}  // namespace
