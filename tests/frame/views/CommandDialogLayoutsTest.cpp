// The command dialogs of the event editor and the value widgets on their pages:
// the elements their controllers reach (names, classes, order), and what the
// layouts do on their own — tabs turning the kind page, pages showing only
// their own controls, the map dialogs leaving the preview open to touches.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>

#include "engine/Resources.h"
#include "frame/views/EventEditorBinder.h"
#include "frame/views/EventEditorViews.h"
#include "ui/Root.h"

namespace {

using namespace EventEditor;

class CommandDialogLayoutsTest : public ::testing::Test {
  protected:
    // The package is loaded from the real resource folder, so these tests check the shipped layout
    // data. BindAll must run before any CreateInstance, or the components would not be built as
    // their typed view classes. A failed assertion here keeps the test body from running.
    void SetUp() override {
        Reset();
        auto r = ui::Package::AddPackage((engine::Resources::Folder() / "UI/EventEditor").string());
        ASSERT_TRUE(r) << r.error;
        EventEditorBinder::BindAll();
        package = ui::Package::GetByName(kPackageName);
        ASSERT_NE(package, nullptr);
    }
    void TearDown() override { Reset(); }
    // Packages, the class bindings and the root are static state shared by the whole test process.
    // Clearing them both before and after each test keeps a leftover from another test from
    // changing the result.
    static void Reset() {
        ui::Package::RemoveAllPackages();
        ui::Package::ClearPackageItemExtensions();
        ui::Root::Reset();
    }

    // "kind: name class, ..." with the controllers first, as the view classes
    // declare their fields.
    std::vector<std::string> Elements(const std::string& component, std::string* kind) const {
        // Indexed by the numeric value of the layout's kind, so the order of these words must
        // follow the enum. A value inserted in the middle of the enum shifts every later name.
        static const char* kinds[] = {"component", "button", "comboBox", "progressBar", "label"};
        // The same rule holds here for the element types: the position in the array is the enum
        // value.
        static const char* types[] = {"graph",  "image", "text",      "richtext", "input",
                                      "loader", "list",  "component", "group"};
        std::vector<std::string> out;
        const ui::PackageItem* item = package->ItemByName(component);
        // An unknown component gives an empty list and leaves kind untouched. Joined then returns
        // just ":", which fails the comparison without a null access.
        if (!item || !item->layout) return out;
        const ui::ComponentLayout& l = *item->layout;
        if (kind) *kind = kinds[int(l.kind)];
        for (auto& c : l.controllers) out.push_back(c.name + " ctrl");
        for (auto& e : l.children) {
            std::string cls = types[int(e.type)];
            // A nested component is listed under the name of the component it instantiates, so
            // "top TopBar" appears and not "top component". That is how a swapped class is noticed
            // even when the element keeps its name.
            if (e.type == ui::ElementType::Component) {
                const ui::PackageItem* n =
                    package->ItemBySrc(e.src, ui::PackageItemType::Component);
                // A source id that finds no component in this package gives "?", which matches no
                // expected class and so shows up as a failure.
                cls = n ? n->name : "?";
            }
            out.push_back(e.name + " " + cls);
        }
        return out;
    }
    std::string Joined(const std::string& component) const {
        std::string kind;
        auto els = Elements(component, &kind);
        std::string s = kind + ":";
        const char* sep = " ";
        // The comma operator appends first and changes the separator afterwards. The first element
        // follows a space and later ones a comma, as in "button: button ctrl, title text".
        for (auto& e : els) s += sep + e, sep = ", ";
        return s;
    }

    const ui::Package* package = nullptr;
};

// Components whose whole element list the dialogs rely on: every element, in
// order, nothing else.
TEST_F(CommandDialogLayoutsTest, DialogsWithAFixedElementListHoldExactlyIt) {
    // The strings are compared whole, so the order counts as much as the names and classes. After
    // a deliberate layout change, update the entry here together with the view class, whose fields
    // follow the same order.
    const std::map<std::string, std::string> expected = {
        {"VariablePanel",
         "component: c1 ctrl, n21 image, top TopBar, singleCheck NormalSwitch, SingleDrop "
         "DropdownList, n37 group, timer SSCV, switchCheck NormalSwitch, switchBtn textBGLBtn, n36 "
         "group, goodDrop DropdownList, goods ASCV, n52 group, weaponDrop DropdownList, weapon "
         "ASCV, n65 group, armorDrop DropdownList, armor ASCV, n83 group, gold ASCV, roleSelect "
         "DropdownList, var Component1, n32 TextSwitch, n33 TextSwitch, n34 TextSwitch, n38 "
         "TextSwitch, n45 TextSwitch, n58 TextSwitch, n79 TextSwitch, n59 TextSwitch, n55 "
         "TextSwitch"},
        {"DecidePanel",
         "component: c1 ctrl, n21 image, top TopBar, elseBtn CheckBtn, var Component2, switchCheck "
         "NormalSwitch, switchBtn textBGLBtn, n36 group, singlesCheck NormalSwitch, singleDrop "
         "DropdownList, n37 group, roleSelect DropdownList, n32 TextSwitch, n33 TextSwitch, n34 "
         "TextSwitch, n39 TextSwitch, n47 TextSwitch, n53 TextSwitch, n55 TextSwitch, n56 "
         "TextSwitch, n77 TextSwitch, timer ESCV, item ISCV, weapon ISCV, armor ISCV, gold ESCV"},
        {"AttrPanel",
         "component: c1 ctrl, n21 image, top TopBar, nodrop DropdownList, wdrop PointDrop, rdrop "
         "DropdownList, n52 group, n32 TextSwitch, n33 TextSwitch, n34 TextSwitch, n39 "
         "TextSwitch, n47 TextSwitch, n55 TextSwitch, exp ASCV, lv ASCV, pow ASCV, pdrop "
         "DropdownList, n1 group, n95 TextSwitch, ibtn textBGBtn, edrop DropdownList, hp ASCV"},
        {"DialogPanel",
         "component: c1 ctrl, n13 image, top TopBar, miniCheck DialogSwitch, eventID DropdownList, "
         "showPos DropdownList, content MultiLineInput, pass BGCheckBtn, n15 text, n16 text, speed "
         "SliderInput, n19 text, bgCheck BGCheckBtn"},
        {"DialogSwitch", "button: button ctrl, n1 graph, n2 graph, n3 text, n4 text"},
        {"OptionPanel", "component: n13 image, optionList list, top TopBar, n14 text"},
        {"OptionItem", "button: button ctrl, title text, content input, n7 graph"},
        {"SysEvnPanel", "component: n0 image, top SimpleBar, n3 list"},
        {"AudioPanel",
         "component: c1 ctrl, n6 graph, selectBtn selectBtn, stopBtn textBGBtn, preBtn PlayBtn, "
         "top TopBar, n7 graph, n8 list, continueBtn textBGBtn"},
        {"PlayBtn", "button: button ctrl, n28 image, n29 image"},
        {"ASCV",
         "component: c1 ctrl, valueInput SliderInput, n1 TRCheckBtn, valueBtn textBGLBtn, addsub "
         "TextCheckBtn"},
        {"SSCV",
         "component: c1 ctrl, valueInput SliderInput, n1 TRCheckBtn, valueBtn textBGLBtn, switch "
         "NormalSwitch"},
        {"ESCV",
         "component: c1 ctrl, valueInput SliderInput, n1 TRCheckBtn, valueBtn textBGLBtn, compare "
         "TextCheckBtn"},
        {"ISCV",
         "component: c1 ctrl, typeDrop DropdownList, optionDrop PointDrop, valueBtn textBGLBtn, "
         "valueInput SliderInput, n1 TRCheckBtn"},
        {"Component1",
         "component: c1 ctrl, valueInput1 SliderInput, valueInput2 SliderInput, valueDrop1 "
         "DropdownList, valueBtn textBGLBtn, OperateDrop DropdownList, typeDrop PointDrop, "
         "valueDrop2 PointDrop, valueBtn2 textBGLBtn, valueBtn3 textBGLBtn"},
        {"Component2",
         "component: c1 ctrl, odrop PointDrop, btn1 textBGLBtn, input SliderInput, n82 TRCheckBtn, "
         "btn2 textBGLBtn"},
        {"Component3",
         "component: c1 ctrl, valueBtn textBGLBtn, n25 text, valueODrop PointDrop, valueInput "
         "SliderInput, n26 TextSwitch, n27 TextSwitch, n28 TextSwitch, n29 text"},
        {"PointDrop", "comboBox: button ctrl, title text, n4 image"},
        {"TRCheckBtn", "button: button ctrl, title text, n6 graph"},
        {"TextSwitch", "button: button ctrl, title text"},
    };
    // A mismatch does not stop the loop, so one run reports each component that differs.
    for (auto& [component, elements] : expected) EXPECT_EQ(Joined(component), elements);
}

// Components that the Parts name only some elements of: those are there with
// their classes; the rest of the layout is free.
TEST_F(CommandDialogLayoutsTest, DialogsHoldTheElementsTheirControllersReach) {
    // Each entry is the full "name class" text that Elements produces. Renaming an element or
    // changing its class breaks the match, while extra elements and a different order do not.
    const std::map<std::string, std::vector<std::string>> required = {
        {"MovePanel",
         {"c1 ctrl", "c2 ctrl", "top TopBar", "eventID DropdownList", "eventList list",
          "movelist list", "drop list", "loop CheckBtn", "waitover CheckBtn", "ignore CheckBtn",
          "delete RedBtn", "jumppop JumpMove", "sleeppop SleepMove", "n29 HandleBtn", "n50 bgbtn"}},
        {"JumpMove",
         {"c1 ctrl", "x SliderInput", "y SliderInput", "XBtn textBGLBtn", "YBtn textBGLBtn",
          "confirm textBGBtn"}},
        {"SleepMove", {"time SliderInput", "confirm textBGBtn"}},
        {"JumpPanel",
         {"c1 ctrl", "c2 ctrl", "c3 ctrl", "top TopBar", "eventdrop DropdownList", "check CheckBtn",
          "tempdrop DropdownList", "list list", "mapIDBtn textBGLBtn", "XBtn textBGLBtn",
          "YBtn textBGLBtn", "n7 RadioBtn", "n8 RadioBtn", "x TextSwitch", "y TextSwitch"}},
        {"ImagePanel",
         {"c1 ctrl",
          "pc ctrl",
          "sc ctrl",
          "rc ctrl",
          "nc ctrl",
          "top TopBar",
          "selectBtn selectBtn",
          "loader loader",
          "No AddSubInput",
          "posx SliderInput",
          "posy SliderInput",
          "scalex SliderInput",
          "scaley SliderInput",
          "rot SliderInput",
          "timer SliderInput",
          "anc DropdownList",
          "novBtn textBGLBtn",
          "pxBtn textBGLBtn",
          "pyBtn textBGLBtn",
          "sxBtn textBGLBtn",
          "syBtn textBGLBtn",
          "rBtn textBGLBtn",
          "rs TextCheckBtn",
          "ps TextCheckBtn",
          "ss TextCheckBtn",
          "n68 TRCheckBtn",
          "n36 list"}},
        {"PicturePanel",
         {"c1 ctrl", "c2 ctrl", "top TopBar", "eventID DropdownList", "scaleLevel DropdownList",
          "weather DropdownList", "waitRadio CheckBtn", "slider1 SliderInput",
          "slider2 SliderInput", "slider3 SliderInput", "slider4 SliderInput",
          "slider5 SliderInput", "xInput Input", "yInput Input", "n24 RadioBtn", "n25 RadioBtn",
          "n18 list"}},
        {"SleepPanel",
         {"c1 ctrl", "top TopBar", "sleepTimeInput SliderInput", "combtn DropdownList",
          "eventdrop DropdownList", "anidrop DropdownList", "toudrop DropdownList",
          "valueBtn textBGLBtn", "touBtn textBGLBtn", "dele Component3"}},
        {"ShopPop",
         {"list list", "princecheck CheckBtn", "prince SliderInput", "confirm OrangeTextBtn"}},
        {"MoveItem", {"button ctrl", "title text"}},
        {"MoveIcon", {"icon loader"}},
        {"ImageSwitchItem", {"button ctrl", "title text"}},
        {"HandleBtn", {"button ctrl"}},
        {"bgbtn", {"button ctrl"}},
    };
    for (auto& [component, names] : required) {
        std::string kind;
        auto els = Elements(component, &kind);
        // An empty list means the component is missing or has no elements. Stopping here gives one
        // clear message in place of one for each required name.
        ASSERT_FALSE(els.empty()) << component;
        // Only membership matters in this test, so the order that Elements returns is dropped.
        std::set<std::string> have(els.begin(), els.end());
        for (auto& n : names) EXPECT_TRUE(have.count(n)) << component << " lacks " << n;
    }
    // The sleep panel switches its eight kinds with tab buttons.
    auto sleep = Elements("SleepPanel", nullptr);
    // The space before the class name makes the whole class match, so a class that merely ends in
    // the same letters is not counted.
    EXPECT_EQ(std::count_if(sleep.begin(), sleep.end(),
                            [](const std::string& e) { return e.ends_with(" TextSwitch"); }),
              8);
}

// Every tab of a tabbed dialog turns the kind page to its own, and a page
// shows its own controls and none of another kind.
TEST_F(CommandDialogLayoutsTest, TabsTurnTheKindPageAndEachPageShowsOnlyItsControls) {
    auto v = UI_VariablePanel::CreateInstance();
    ASSERT_NE(v, nullptr) << ui::Package::LastError();
    // The position in this array is the page the tab must select, so the order is that of the
    // pages and not of the element numbers: n79 opens page 6 and n59 page 7.
    UI_TextSwitch* vtabs[] = {v->m_n32, v->m_n33, v->m_n34, v->m_n38, v->m_n45,
                              v->m_n58, v->m_n79, v->m_n59, v->m_n55};
    // What only the page of that kind shows.
    ui::Object* vpage[] = {v->m_var,    v->m_switchBtn, v->m_SingleDrop, v->m_timer,     v->m_goods,
                           v->m_weapon, v->m_armor,     v->m_gold,       v->m_roleSelect};
    // Counting down means page 0 is reached by a click from page 1. A tab 0 that did nothing would
    // be caught, which could be missed if the dialog already stood on page 0 at the start.
    for (int k = 8; k >= 0; --k) {
        vtabs[k]->FireClick(false);
        // The visibility checks below are only meaningful on the right page, so a wrong index ends
        // the test.
        ASSERT_EQ(v->m_c1->SelectedIndex(), k);
        for (int other = 0; other < 9; ++other)
            EXPECT_EQ(vpage[other]->InternalVisible(), other == k)
                << "variable page " << k << ", control of page " << other;
        // The tabs act as one radio group: after a click exactly the clicked tab is selected, and
        // the former one is released.
        for (int other = 0; other < 9; ++other) EXPECT_EQ(vtabs[other]->Selected(), other == k);
    }

    auto d = UI_DecidePanel::CreateInstance();
    ASSERT_NE(d, nullptr) << ui::Package::LastError();
    UI_TextSwitch* dtabs[] = {d->m_n32, d->m_n33, d->m_n34, d->m_n39, d->m_n47,
                              d->m_n53, d->m_n55, d->m_n56, d->m_n77};
    // Same arrangement as above: entry k is a control that page k alone shows. The loop checks
    // each control on each page, so a control left visible on a foreign page is found as well as
    // one missing from its own.
    ui::Object* dpage[] = {d->m_var,    d->m_switchBtn, d->m_singleDrop, d->m_timer,     d->m_item,
                           d->m_weapon, d->m_armor,     d->m_gold,       d->m_roleSelect};
    for (int k = 0; k < 9; ++k) {
        dtabs[k]->FireClick(false);
        ASSERT_EQ(d->m_c1->SelectedIndex(), k);
        for (int other = 0; other < 9; ++other)
            EXPECT_EQ(dpage[other]->InternalVisible(), other == k) << "branch page " << k;
        EXPECT_TRUE(d->m_elseBtn->InternalVisible()) << "the otherwise box is on every page";
    }

    auto a = UI_AttrPanel::CreateInstance();
    ASSERT_NE(a, nullptr) << ui::Package::LastError();
    UI_TextSwitch* atabs[] = {a->m_n32, a->m_n33, a->m_n34, a->m_n39, a->m_n47, a->m_n55, a->m_n95};
    // Page 5 has no control that belongs to it alone, so its entry is null and is skipped in the
    // loop. The check of the actor chooser below covers that page.
    ui::Object* apage[] = {a->m_hp, a->m_exp, a->m_lv, a->m_pow, a->m_nodrop, nullptr, a->m_ibtn};
    for (int k = 0; k < 7; ++k) {
        atabs[k]->FireClick(false);
        ASSERT_EQ(a->m_c1->SelectedIndex(), k);
        for (int other = 0; other < 7; ++other)
            if (apage[other]) {
                EXPECT_EQ(apage[other]->InternalVisible(), other == k) << "attribute page " << k;
            }
        // The actor chooser serves the HP and the recovery pages, one row apart.
        EXPECT_EQ(a->m_edrop->InternalVisible(), k == 0 || k == 5) << "attribute page " << k;
    }
    // The chooser is one object that the layout moves when the page changes. Its position
    // therefore has to be read while page 0 is showing, before switching to page 5.
    atabs[0]->FireClick(false);
    const float hpRow = a->m_edrop->Y();
    atabs[5]->FireClick(false);
    EXPECT_LT(a->m_edrop->Y(), hpRow) << "alone on its page, the actor chooser is the first row";
    // On page 0 the first row belongs to the HP value and the chooser sits below it. On page 5 the
    // chooser must move up to exactly that row.
    EXPECT_EQ(a->m_edrop->Y(), a->m_hp->Y());

    auto s = UI_SleepPanel::CreateInstance();
    ASSERT_NE(s, nullptr) << ui::Package::LastError();
    // Pages 3 and 7 have no entry of their own, so for them only the selected index is checked,
    // along with the other pages' controls being hidden.
    ui::Object* spage[] = {s->m_sleepTimeInput, s->m_combtn, s->m_anidrop, nullptr,
                           s->m_valueBtn,       s->m_dele,   s->m_touBtn,  nullptr};
    std::vector<ui::Button*> stabs;
    // The tabs are found by class in child order, not by field name. That order has to be the page
    // order, since stabs[k] is expected to open page k.
    for (int i = 0; i < s->NumChildren(); ++i)
        if (auto* t = dynamic_cast<UI_TextSwitch*>(s->GetChildAt(i))) stabs.push_back(t);
    // The loop below indexes up to 7, so a shorter list has to stop the test here.
    ASSERT_EQ(stabs.size(), 8u);
    for (int k = 0; k < 8; ++k) {
        stabs[k]->FireClick(false);
        ASSERT_EQ(s->m_c1->SelectedIndex(), k);
        for (int other = 0; other < 8; ++other)
            if (spage[other]) {
                EXPECT_EQ(spage[other]->InternalVisible(), other == k) << "more page " << k;
            }
    }
}

// One toggle flips its page both ways: a value's source between number and
// variable, the text's window and bubble, a picture group's constants and
// variables. Code reads only the pages.
TEST_F(CommandDialogLayoutsTest, TogglesFlipTheirPageBothWays) {
    auto asc = UI_ASCV::CreateInstance();
    auto cmp = UI_Component2::CreateInstance();
    auto dlg = UI_DialogPanel::CreateInstance();
    auto img = UI_ImagePanel::CreateInstance();
    // The table below reads fields of these four views, so a failed creation must end the test
    // before that.
    ASSERT_TRUE(asc && cmp && dlg && img) << ui::Package::LastError();
    // Each row ties one toggle to one page controller and to a control for either side. Seven rows
    // share four views; the picture rows each use their own controller, so flipping one group must
    // leave the others on page 0.
    struct Case {
        const char* what;
        ui::Button* toggle;
        ui::Controller* page;
        ui::Object* offOnly;  // shown on the off page alone
        ui::Object* onOnly;   // shown on the on page alone
    } cases[] = {
        {"amount", asc->m_n1, asc->m_c1, asc->m_valueInput, asc->m_valueBtn},
        {"variable condition", cmp->m_n82, cmp->m_c1, cmp->m_input, cmp->m_btn2},
        {"text mode", dlg->m_miniCheck, dlg->m_c1, dlg->m_showPos, dlg->m_eventID},
        {"picture number", img->m_n68, img->m_nc, img->m_No, img->m_novBtn},
        {"picture position", img->m_ps, img->m_pc, img->m_posy, img->m_pyBtn},
        {"picture scale", img->m_ss, img->m_sc, img->m_scalex, img->m_sxBtn},
        {"picture rotation", img->m_rs, img->m_rc, img->m_rot, img->m_rBtn},
    };
    for (const Case& c : cases) {
        // The checks that follow assume the off page as the start. From page 1 the same clicks
        // would give the opposite results.
        ASSERT_EQ(c.page->SelectedIndex(), 0) << c.what;
        EXPECT_TRUE(c.offOnly->InternalVisible() && !c.onOnly->InternalVisible()) << c.what;
        // The first click must go to page 1 and the second back to 0. A button that only selects,
        // as a radio button does, would pass the first half and fail the second.
        c.toggle->FireClick(false);
        EXPECT_EQ(c.page->SelectedIndex(), 1) << c.what;
        EXPECT_TRUE(!c.offOnly->InternalVisible() && c.onOnly->InternalVisible()) << c.what;
        c.toggle->FireClick(false);
        EXPECT_EQ(c.page->SelectedIndex(), 0) << c.what;
        EXPECT_TRUE(c.offOnly->InternalVisible() && !c.onOnly->InternalVisible()) << c.what;
        // So far the toggle drove the page; here the page is set directly and the toggle must
        // follow. Otherwise the button would show the wrong side for a loaded value.
        c.page->SetSelectedIndex(1);  // a stored record shown by its dialog
        EXPECT_TRUE(c.toggle->Selected()) << c.what;
        // Returns the view to its off page, so that it is left as it was found.
        c.page->SetSelectedIndex(0);
    }
    EXPECT_FALSE(dlg->m_bgCheck->InternalVisible() && dlg->m_c1->SelectedIndex() == 1);
}

// The route pop-ups' page switches, the screen-effect sliders that move to
// the rows of their page, and the transfer dialog's two modes.
TEST_F(CommandDialogLayoutsTest, SwitchesInsideTheMapDialogsWorkThroughTheLayout) {
    auto j = UI_JumpMove::CreateInstance();
    ASSERT_NE(j, nullptr) << ui::Package::LastError();
    // One row for each page: page 0 offers two sliders, page 1 two variable buttons, and page 2 a
    // single button. The confirm button is expected on all three.
    struct Case {
        int page;
        bool x, y, xBtn, yBtn;
    } cases[] = {{0, true, true, false, false},
                 {1, false, false, true, true},
                 {2, false, false, true, false}};
    for (const Case& c : cases) {
        // The page is set through the controller because the pop-up holds no tabs in its required
        // elements; the layout alone decides what is shown.
        j->m_c1->SetSelectedIndex(c.page);
        EXPECT_EQ(j->m_x->InternalVisible(), c.x) << c.page;
        EXPECT_EQ(j->m_y->InternalVisible(), c.y) << c.page;
        EXPECT_EQ(j->m_XBtn->InternalVisible(), c.xBtn) << c.page;
        EXPECT_EQ(j->m_YBtn->InternalVisible(), c.yBtn) << c.page;
        EXPECT_TRUE(j->m_confirm->InternalVisible());
    }

    auto p = UI_PicturePanel::CreateInstance();
    ASSERT_NE(p, nullptr) << ui::Package::LastError();
    p->m_c1->SetSelectedIndex(3);  // tone: four sliders, one a row
    // These two heights are the yardstick for the later pages. They are read on the page that
    // shows four sliders in a column, before any of them is moved.
    const float row0 = p->m_slider1->Y(), row1 = p->m_slider2->Y();
    EXPECT_LT(row0, row1);
    EXPECT_LT(row1, p->m_slider3->Y());
    EXPECT_LT(p->m_slider3->Y(), p->m_slider4->Y());
    // Sliders are reused between kinds and not duplicated. Slider 1 is hidden here, so slider 2
    // moves from the second row to the first and slider 3 from the third to the second, leaving no
    // gap.
    p->m_c1->SetSelectedIndex(5);  // shake: speed, strength and smoothing fill the first rows
    EXPECT_FALSE(p->m_slider1->InternalVisible());
    EXPECT_EQ(p->m_slider2->Y(), row0);
    EXPECT_EQ(p->m_slider3->Y(), row1);
    p->m_c1->SetSelectedIndex(6);  // weather: the chooser, then the power
    EXPECT_TRUE(p->m_weather->InternalVisible());
    EXPECT_FALSE(p->m_slider2->InternalVisible());
    EXPECT_FALSE(p->m_slider4->InternalVisible());
    // Slider 3 stays in the second row, as on the shake page, because the weather chooser stands
    // above it.
    EXPECT_EQ(p->m_slider3->Y(), row1);
    EXPECT_TRUE(p->m_slider5->InternalVisible()) << "every kind has a duration";
    p->m_c1->SetSelectedIndex(2);  // move camera: actor or map position
    // The second radio button is clicked first and the first one after it, so both clicks cause a
    // real change of page: 0 to 1, then back to 0.
    p->m_n25->FireClick(false);
    EXPECT_EQ(p->m_c2->SelectedIndex(), 1);
    EXPECT_TRUE(p->m_xInput->InternalVisible());
    p->m_n24->FireClick(false);
    EXPECT_EQ(p->m_c2->SelectedIndex(), 0);

    auto t = UI_JumpPanel::CreateInstance();
    ASSERT_NE(t, nullptr) << ui::Package::LastError();
    // From here the steps build on each other: c1 stays on the variable page until n7 is clicked,
    // and c2 keeps its value until it is set again. Moving a step changes what the later checks
    // see.
    t->m_n8->FireClick(false);
    EXPECT_EQ(t->m_c1->SelectedIndex(), 1);
    EXPECT_TRUE(t->m_XBtn->InternalVisible());
    EXPECT_FALSE(t->m_list->InternalVisible()) << "no map is picked from variables";
    // The two tabs turn a third controller, which matters only within the variable page. With the
    // second tab the X button alone remains; the next click brings the Y button back.
    t->m_y->FireClick(false);
    EXPECT_EQ(t->m_c3->SelectedIndex(), 1);
    EXPECT_FALSE(t->m_YBtn->InternalVisible()) << "one variable holds the whole cell";
    t->m_x->FireClick(false);
    EXPECT_TRUE(t->m_YBtn->InternalVisible());
    // Visibility here depends on two controllers at once: c1 is still on the variable page, yet
    // the map button must disappear because c2 has changed.
    t->m_c2->SetSelectedIndex(1);
    EXPECT_FALSE(t->m_mapIDBtn->InternalVisible()) << "only the hero changes maps";
    t->m_n7->FireClick(false);
    EXPECT_EQ(t->m_c1->SelectedIndex(), 0);
    EXPECT_FALSE(t->m_XBtn->InternalVisible());
    // The list needs both conditions, c1 on page 0 and c2 on page 0. The click above restored the
    // first and this restores the second.
    t->m_c2->SetSelectedIndex(0);
    EXPECT_TRUE(t->m_list->InternalVisible()) << "the hero's destination map is chosen in the list";

    auto m = UI_MovePanel::CreateInstance();
    ASSERT_NE(m, nullptr) << ui::Package::LastError();
    // Nothing in this test fills the lists, so the 25 children must come from the layout itself.
    // Code that relies on cell positions would break if the layout held fewer.
    EXPECT_EQ(m->m_movelist->NumChildren(), 25) << "the grid's cells are the layout's";
    EXPECT_EQ(m->m_drop->NumChildren(), 5) << "five levels of speed or frequency";
    // Starting point for the handle test: the sheet is up and the bar is hidden. If the sheet were
    // already lowered, the next check would pass without the handle doing anything.
    ASSERT_TRUE(m->m_eventList->InternalVisible());
    EXPECT_FALSE(m->m_n50->InternalVisible());
    m->m_n29->FireClick(false);  // the handle lowers the sheet: the whole map shows
    EXPECT_FALSE(m->m_eventList->InternalVisible());
    EXPECT_FALSE(m->m_movelist->InternalVisible());
    EXPECT_TRUE(m->m_n50->InternalVisible());
    // The bar is the only way back once the sheet is down, so it must be visible exactly then and
    // must reverse what the handle did.
    m->m_n50->FireClick(false);  // and the bar left at the bottom raises it again
    EXPECT_TRUE(m->m_movelist->InternalVisible());
    // Each of these three pages opens one overlay, and the other two must be closed. Going through
    // them in turn also checks that leaving a page closes its overlay.
    for (int page = 1; page <= 3; ++page) {
        m->m_c1->SetSelectedIndex(page);
        EXPECT_EQ(m->m_jumppop->InternalVisible(), page == 1);
        EXPECT_EQ(m->m_sleeppop->InternalVisible(), page == 2);
        EXPECT_EQ(m->m_drop->InternalVisible(), page == 3);
    }
}

// The move-route, transfer and screen-effect dialogs show the map through a
// camera behind the interface: a touch on the preview must reach the scene,
// while the bar and the controls below it keep theirs.
TEST_F(CommandDialogLayoutsTest, MapDialogsLeaveThePreviewOpenToTouches) {
    auto move = UI_MovePanel::CreateInstance();
    auto jump = UI_JumpPanel::CreateInstance();
    auto pic = UI_PicturePanel::CreateInstance();
    ASSERT_TRUE(move && jump && pic) << ui::Package::LastError();
    // The table borrows plain pointers; the views created above own the panels and outlive the
    // loop. The name is there only to label failures.
    struct Case {
        ui::Component* panel;
        const char* name;
    } cases[] = {{move.get(), "MovePanel"}, {jump.get(), "JumpPanel"}, {pic.get(), "PicturePanel"}};
    for (const Case& c : cases) {
        // The area is looked up by name in the layout, so renaming that element makes this test
        // fail at once.
        ui::Object* map = c.panel->GetChild("mapArea");
        ASSERT_NE(map, nullptr) << c.name;
        EXPECT_GE(map->Height(), 480) << c.name << ": a preview worth panning";
        EXPECT_EQ(map->Width(), 720) << c.name;
        // A point at mid height and 200 to the right of the centre. For an area 720 wide that
        // starts at x 0 this is 360 + 200 = 560.
        const ui::Vec2 inside{map->X() + map->Width() / 2 + 200, map->Y() + map->Height() / 2};
        // HitTest returns the element that would take the touch. Null means that the interface
        // lets it through to the scene, which needs the panel's own background not to be touchable
        // there.
        EXPECT_EQ(c.panel->HitTest(inside), nullptr) << c.name << ": the preview swallows a touch";
        // The opposite check: x 360 is the middle of the 720 width, and near the top a touch has
        // to be caught. A panel that ignored touches altogether would pass the preview check but
        // fail here.
        EXPECT_NE(c.panel->HitTest({360, 56}), nullptr) << c.name << ": the title bar";
        // Measured from the bottom edge of the area, 60 below it, so the check still holds when a
        // layout makes the preview taller.
        EXPECT_NE(c.panel->HitTest({360, map->Y() + map->Height() + 60}), nullptr)
            << c.name << ": the controls under the preview";
    }
    // Picking from variables shows no map: the page covers the empty preview.
    jump->m_c1->SetSelectedIndex(1);
    // This has to come after the loop: with the variable page open the panel catches touches, so
    // the loop's null hit would no longer hold for the transfer dialog.
    EXPECT_NE(jump->HitTest({560, 600}), nullptr);
}

}  // namespace
