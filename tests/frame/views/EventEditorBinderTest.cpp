/*
 * Loads the editor package into the process-wide package registry and checks it from two sides.
 * One side reads the parsed layouts and compares each with a written-out line of its kind,
 * controllers and elements, without creating any view. The other calls EventEditorBinder::BindAll,
 * creates views through CreateInstance and looks at their bound fields, at visibility and at
 * sizes. The refusal tests bind first, then put an edited copy of the package in place of the real
 * one and expect a null view together with a telling LastError. Packages, extensions, the root and
 * the name-checking switch are static state, so what a test changes there has to be put back.
 */
#include "frame/views/EventEditorBinder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "frame/views/widgets/UI_FileChooser.h"
#include "engine/Resources.h"
#include "frame/views/EventEditorViews.h"
#include "support/ExpectedWarnings.h"
#include "support/ViewBindingCheck.h"
#include "ui/Root.h"

namespace {

using namespace EventEditor;
namespace fs = std::filesystem;

// Each test starts with the real package loaded but no view class bound. BindAll is left to the
// tests because one of them needs the unbound state, and the tests that only read layouts do
// without it.
class EventEditorBinderTest : public ::testing::Test {
  protected:
    // A fatal failure here makes gtest skip the test's body, so the tests can take the package as
    // loaded.
    void SetUp() override {
        Reset();
        auto r = ui::Package::AddPackage(PackageFolder().string());
        ASSERT_TRUE(r) << r.error;
    }
    void TearDown() override { Reset(); }
    // Runs before and after each test. The run before matters as well: another suite in the same
    // program may have left its own packages, class bindings or root behind.
    static void Reset() {
        ui::Package::RemoveAllPackages();
        ui::Package::ClearPackageItemExtensions();
        ui::Root::Reset();
    }
    static fs::path PackageFolder() { return engine::Resources::Folder() / "UI/EventEditor"; }

    // A copy of the editor package whose layout `file` the edit changes, added
    // in place of the real one.
    void AddEditedCopy(const std::string& file, const std::function<void(nlohmann::json&)>& edit) {
        // The folder carries the running test's name, so tests do not overwrite each other's
        // copies. A test can hold one edited copy at a time, since a second call would delete the
        // folder of the first.
        fs::path dir = fs::path(VELLOMAR_TEST_OUTPUT_DIR) / "edited-packages" /
                       ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // An earlier run leaves its copy behind, and fs::copy without an overwrite option throws
        // on a file that already exists.
        fs::remove_all(dir);
        // Only the parent is made here. fs::copy creates the last folder itself, but not the ones
        // above it.
        fs::create_directories(dir.parent_path());
        fs::copy(PackageFolder(), dir, fs::copy_options::recursive);
        // The temporary stream closes at the end of this statement, before the same file is opened
        // for writing. A missing or malformed file makes parse throw, which gtest reports as a
        // failure of the test.
        nlohmann::json j = nlohmann::json::parse(std::ifstream(dir / file));
        edit(j);
        // The temporary stream is flushed and closed when the statement ends, so AddPackage below
        // reads the complete new text.
        std::ofstream(dir / file, std::ios::trunc) << j.dump(1);
        // The copy has the same package name as the one SetUp loaded, which is not removed first.
        // The tests count on later CreateInstance calls building from the copy.
        auto r = ui::Package::AddPackage(dir.string());
        ASSERT_TRUE(r) << r.error;
    }
};

// Name checking is asserted before the views are examined: with it off, binding goes by position
// alone and two exchanged elements would go unnoticed. Each fault becomes a failure of its own, so
// one run lists them all.
TEST_F(EventEditorBinderTest, EveryComponentBuildsAsItsViewClassWithEveryElementBound) {
    EventEditorBinder::BindAll();
    ASSERT_TRUE(ui::Bind::CheckingNames());
    const ui::Package* package = ui::Package::GetByName(kPackageName);
    ASSERT_NE(package, nullptr);
    for (const std::string& fault : viewcheck::CheckPackageViews(*package)) ADD_FAILURE() << fault;
}

// The elements screens reach the shared widgets, bars and buttons by: names,
// classes and order, controllers first. A layout that drifts from them would
// still generate a class, so this is where the drift shows.
TEST_F(EventEditorBinderTest, SharedComponentsHoldTheElementsTheScreensRelyOn) {
    // Each value is the line that the loop below builds: the kind and a colon, then controllers,
    // elements and transitions in layout order. Elements such as n3 are listed too, because
    // binding goes by position and an extra or missing one shifts all that follow.
    const std::map<std::string, std::string> expected = {
        {"SliderInput", "button: n3 graph, title input, n4 image, n5 image"},
        {"AddSubInput", "button: n3 graph, subBtn IconButton, addBtn IconButton, title input"},
        {"textBGLBtn", "button: n3 graph, title text"},
        {"Input", "button: title input, n4 graph"},
        {"MultiLineInput", "button: n3 graph, title input"},
        {"NumInput", "button: title input, n4 graph"},
        {"selectBtn", "button: button ctrl, n3 graph, title text, n5 text, n6 graph, n8 graph"},
        {"DropdownList",
         "comboBox: button ctrl, n1 graph, n3 graph, title text, n6 image, n7 image"},
        {"TopBar", "component: back_btn BackButton, com_btn CompleteButton, title text, n58 image"},
        {"SimpleBar", "component: back_btn BackButton, title text, n56 image"},
        {"MoreBar",
         "component: c1 ctrl, n59 MaskBtn, moreList list, n61 graph, n44 image, com_btn "
         "BackButton, title text, n58 DropButton"},
        {"BackButton", "button: button ctrl, n0 image, n1 image"},
        {"CompleteButton", "button: button ctrl, n0 image, n1 image"},
        {"DropButton", "button: button ctrl, n1 image, n2 image"},
        {"MaskBtn", "button: maskBtn graph"},
        {"TrashButton", "button: button ctrl, n0 image, n1 image"},
        {"SetButton", "button: button ctrl, n0 image, n1 image"},
        {"RunButton", "button: button ctrl, n0 image, n1 image"},
        {"PlusBtn", "button: button ctrl, n17 image, n18 image"},
        {"IconButton", "button: icon loader"},
        {"RingtextBtn", "button: button ctrl, title text, icon loader"},
        {"textBtn", "button: button ctrl, title text"},
        {"textBGBtn", "button: n3 graph, title text"},
        {"GreenBtn", "button: button ctrl, n3 graph, title text"},
        {"RedBtn", "button: button ctrl, n3 graph, title text"},
        {"OrangeBtn", "button: button ctrl, n3 graph, title text"},
        {"OrangeTextBtn", "button: button ctrl, title text"},
        {"WhiteBGBtn", "button: button ctrl, n5 graph, title text, n3 image"},
        {"CheckBtn", "button: button ctrl, n1 graph, n4 image, title text"},
        {"TextCheckBtn", "button: button ctrl, title text, n6 graph"},
        {"BGCheckBtn", "button: button ctrl, n8 graph, n6 graph, title text"},
        {"RadioBtn", "button: button ctrl, n1 image, n5 image, title text"},
        {"NormalSwitch", "button: button ctrl, n1 graph, n2 graph, n3 text, n4 text"},
        {"PopupSetting_item", "button: button ctrl, n2 graph, title text, n4 graph"},
        {"BGList_popup", "component: n1 graph, list list"},
        {"BGList_item", "button: button ctrl, n2 graph, n1 graph, title text"},
        {"CanEquiIten",
         "button: button ctrl, weapondrop DropdownList, n33 image, title text, n35 image"},
    };
    const ui::Package* p = ui::Package::GetByName(kPackageName);
    ASSERT_NE(p, nullptr);
    // Both tables are indexed by the number of the enum value, so their order has to be that of
    // the enums. A new enum value in the middle needs its word at the same place here.
    static const char* kinds[] = {"component", "button", "comboBox", "progressBar", "label"};
    static const char* types[] = {"graph",  "image", "text",      "richtext", "input",
                                  "loader", "list",  "component", "group"};
    for (auto& [component, elements] : expected) {
        const ui::PackageItem* item = p->ItemByName(component);
        ASSERT_NE(item, nullptr) << component;
        const ui::ComponentLayout& l = *item->layout;
        // For BackButton this starts as "button:", the controller makes it "button: button ctrl",
        // and the two images complete "button: button ctrl, n0 image, n1 image".
        std::string got = std::string(kinds[int(l.kind)]) + ":";
        const char* sep = " ";
        // The comma operator makes the append and the change of separator one loop body. The first
        // part is joined with a space and each later one with a comma, whichever of the three
        // loops adds it.
        for (auto& c : l.controllers) got += sep + c.name + " ctrl", sep = ", ";
        for (auto& e : l.children) {
            std::string cls = types[int(e.type)];
            // A nested component is written as the name of the package item its src leads to, so
            // pointing an element at another button class shows up even when its own name stays. A
            // src that leads nowhere gives "?", which matches no expected line.
            if (e.type == ui::ElementType::Component) {
                const ui::PackageItem* nested = p->ItemBySrc(e.src, ui::PackageItemType::Component);
                cls = nested ? nested->name : "?";
            }
            got += sep + e.name + " " + cls, sep = ", ";
        }
        // None of the expected lines holds a transition, so adding one to any of these layouts
        // fails the comparison.
        for (auto& t : l.transitions) got += sep + t.name + " transition", sep = ", ";
        EXPECT_EQ(got, elements) << component;
    }
}

// Looks through a view into the fields of the views nested in it. Those have to be filled by the
// time the outer CreateInstance returns, since a screen uses them straight away.
TEST_F(EventEditorBinderTest, ANestedViewIsBoundWhenItsPanelsCreateInstanceReturns) {
    EventEditorBinder::BindAll();
    auto bar = UI_TopBar::CreateInstance();
    ASSERT_NE(bar, nullptr) << ui::Package::LastError();
    ASSERT_NE(bar->m_back_btn, nullptr);
    EXPECT_NE(bar->m_back_btn->m_n1, nullptr);
    EXPECT_EQ(bar->m_back_btn->m_button, bar->m_back_btn->GetController("button"));
    auto dialog = UI_DialogPopup::CreateInstance();
    ASSERT_NE(dialog, nullptr);
    ASSERT_NE(dialog->m_cancelBtn, nullptr);
    // The caption is "Cancel". Reading it through the nested button's own title field shows that
    // the field leads to the element which holds the text given in the dialog.
    EXPECT_EQ(dialog->m_cancelBtn->m_title->Text(), "取消");
    auto wait = UI_WaitPopup::CreateInstance();
    ASSERT_NE(wait, nullptr);
    EXPECT_NE(wait->m_n1->m_t1, nullptr);
}

// The address a view class carries must equal the one the loaded package gives for the component's
// name. Only addresses are compared, so no binding is needed.
TEST_F(EventEditorBinderTest, ViewClassAddressesAreThePackageItems) {
    EXPECT_EQ(UI_TopBar::URL(), ui::Package::GetItemUrl(kPackageName, "TopBar"));
    EXPECT_EQ(UI_Popup::URL(), ui::Package::GetItemUrl(kPackageName, "Popup"));
    EXPECT_EQ(UI_InputDialog::URL(), ui::Package::GetItemUrl(kPackageName, "InputDialog"));
}

TEST_F(EventEditorBinderTest, WithoutTheBinderAViewIsAPlainObjectAndCreateInstanceRefusesIt) {
    // Static storage lets the sink lambda use the list without capturing it. The list then also
    // outlives a single run of the test, which is why it is cleared first.
    static std::vector<std::string> logged;
    logged.clear();
    engine::Log::SetSink([](std::string_view line) { logged.emplace_back(line); });
    engine::Log::SetEnabled(true);
    // The one warning announced here is the refused CreateInstance on the next line. The second
    // call, after BindAll, must add none.
    support::ExpectWarnings(1);
    EXPECT_EQ(UI_TopBar::CreateInstance(), nullptr);
    // This has to be an ASSERT, because the next lines read logged[0], which does not exist in an
    // empty list.
    ASSERT_EQ(logged.size(), 1u) << "the refusal says why";
    EXPECT_NE(logged[0].find("TopBar"), std::string::npos) << logged[0];
    EXPECT_NE(logged[0].find("UI_TopBar"), std::string::npos) << logged[0];
    // Binding works after the package was loaded and after a refused attempt: the same call now
    // gives a view, and the log still holds its single line.
    EventEditorBinder::BindAll();
    EXPECT_NE(UI_TopBar::CreateInstance(), nullptr);
    EXPECT_EQ(logged.size(), 1u);
    // The sink and the switch belong to the whole process. Set back, they keep later tests from
    // writing into this test's list.
    engine::Log::SetSink(nullptr);
    engine::Log::SetEnabled(false);
}

// Takes one component out of the package's item list and checks that only its own view becomes
// null. With all packages gone, a class that was built a moment before gives null as well.
TEST_F(EventEditorBinderTest, AComponentThePackageLacksGivesNull) {
    EventEditorBinder::BindAll();
    AddEditedCopy("package.json", [](nlohmann::json& p) {
        auto& items = p["items"];
        // The list is edited through a reference, so the removal reaches the document that is
        // written back. Erasing invalidates the iterator, so the loop has to end right there.
        for (auto it = items.begin(); it != items.end(); ++it)
            if ((*it)["name"] == "Popup") {
                items.erase(it);
                break;
            }
    });
    EXPECT_EQ(UI_Popup::CreateInstance(), nullptr);
    EXPECT_NE(UI_DialogPopup::CreateInstance(), nullptr);
    ui::Package::RemoveAllPackages();
    EXPECT_EQ(UI_DialogPopup::CreateInstance(), nullptr);
}

// A package whose layout lacks an element the class was generated from (an
// older or edited copy) refuses the view with the file and the element named,
// once, so no screen is handed a null field; the views holding no such layout
// still build.
TEST_F(EventEditorBinderTest, ALayoutLackingAnElementRefusesTheViewNamingTheFileAndTheElement) {
    support::ExpectWarnings(1);
    EventEditorBinder::BindAll();
    // Children count from 0: back_btn, com_btn, title, n58. Removing number 3, the last, leaves
    // the positions of the others as they were, so the missing element is the only difference the
    // binding can meet.
    AddEditedCopy("TopBar.json", [](nlohmann::json& l) { l["children"].erase(3); });
    EXPECT_EQ(UI_TopBar::CreateInstance(), nullptr);
    const std::string& error = ui::Package::LastError();
    EXPECT_NE(error.find("TopBar.json"), std::string::npos) << error;
    EXPECT_NE(error.find("element 3 (n58) is missing"), std::string::npos) << error;
    EXPECT_NE(UI_DialogPopup::CreateInstance(), nullptr);
}

// A logic class that goes on building after its fields are bound (the file
// chooser wires its list and buttons) stops where they were not: the view is
// refused, not built on a null field (here the open button).
TEST_F(EventEditorBinderTest, ALogicClassWhoseLayoutLacksAnElementIsRefusedBeforeItUsesIt) {
    support::ExpectWarnings(1);
    EventEditorBinder::BindAll();
    // The position is the one the expected message names, element 14 or openBtn. If the chooser's
    // layout gains or loses an element before it, both numbers have to change together.
    AddEditedCopy("FileChooser.json", [](nlohmann::json& l) { l["children"].erase(14); });
    EXPECT_EQ(UI_FileChooser::CreateInstance(), nullptr);
    EXPECT_NE(ui::Package::LastError().find("element 14 (openBtn) is missing"), std::string::npos)
        << ui::Package::LastError();
}

// Position 2 gets an image that is also called "title". The name check alone would accept it, so
// the refusal has to come from the element's class.
TEST_F(EventEditorBinderTest, AnElementOfAnotherClassAtABoundPositionFails) {
    support::ExpectWarnings(1);
    EventEditorBinder::BindAll();
    AddEditedCopy("TopBar.json", [](nlohmann::json& l) {
        // The braced pairs become a JSON object whose first key gives the element's kind and its
        // value the name: an image called title, in the place where TopBar has its text.
        l["children"][2] = {{"image", "title"}, {"src", "bar_shadow"}};
    });
    EXPECT_EQ(UI_TopBar::CreateInstance(), nullptr);
    EXPECT_NE(ui::Package::LastError().find("title"), std::string::npos)
        << ui::Package::LastError();
    // The dialogs holding no bar still build.
    EXPECT_NE(UI_DialogPopup::CreateInstance(), nullptr);
}

// Both buttons are of one class, so the class check cannot tell them apart after the swap and only
// the comparison of names can. The second half turns that comparison off and shows what binding by
// position then gives.
TEST_F(EventEditorBinderTest, TwoElementsOfOneKindThatChangedPlacesAreCaughtByName) {
    support::ExpectWarnings(1);
    EventEditorBinder::BindAll();
    AddEditedCopy("DialogPopup.json", [](nlohmann::json& l) {
        std::swap(l["children"][2], l["children"][3]);  // confirmBtn and cancelBtn
    });
    EXPECT_EQ(UI_DialogPopup::CreateInstance(), nullptr);
    EXPECT_NE(ui::Package::LastError().find("cancelBtn"), std::string::npos)
        << ui::Package::LastError();
    // The running program binds by position alone.
    ui::Bind::CheckNames(false);
    // With names unchecked the same layout builds, and the field for the confirm button holds the
    // element found at its position, which is now cancelBtn.
    auto dialog = UI_DialogPopup::CreateInstance();
    // Turned on again before the ASSERT, so that leaving the test early cannot carry the relaxed
    // mode into the tests after it.
    ui::Bind::CheckNames(true);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->m_confirmBtn->name, "cancelBtn");
}

// One line per layout: its kind, controllers, then each element's name and class
// (a nested component by its name, a list by the row component it makes).
std::string Describe(const ui::Package& p, const ui::PackageItem& item) {
    static const char* kinds[] = {"component", "button", "comboBox", "progressBar", "label"};
    static const char* types[] = {"graph",  "image", "text",      "richtext", "input",
                                  "loader", "list",  "component", "group"};
    const ui::ComponentLayout& l = *item.layout;
    std::string got = std::string(kinds[int(l.kind)]) + ":";
    const char* sep = " ";
    for (auto& c : l.controllers) got += sep + c.name + " ctrl", sep = ", ";
    for (auto& e : l.children) {
        std::string cls = types[int(e.type)];
        if (e.type == ui::ElementType::Component) {
            const ui::PackageItem* nested = p.ItemBySrc(e.src, ui::PackageItemType::Component);
            cls = nested ? nested->name : "?";
        } else if (e.type == ui::ElementType::List && !e.list.defaultItem.empty()) {
            // A list that names no default item stays plain "list". Otherwise the row is added in
            // brackets, as in "imageList list(SelectListItem)" for SelectListPopup, and an address
            // that leads to no item gives "list(?)".
            const ui::PackageItem* row = ui::Package::ItemByUrl(e.list.defaultItem);
            cls += "(" + (row ? row->name : std::string("?")) + ")";
        }
        got += sep + e.name + " " + cls, sep = ", ";
    }
    return got;
}

// The database pages, the pickers and their rows and pop-ups are bound by
// position by screens that show, hide and fill these elements; a row list
// pointing at the wrong row component still builds, so it is pinned here too.
TEST_F(EventEditorBinderTest, DatabasePagesAndPickersHoldTheElementsAndRowsTheirScreensUse) {
    // The lines have the form Describe returns, and the order in them is the order of binding. A
    // deliberate change to a layout therefore needs its line here changed too, with the new
    // element at the same place.
    const std::map<std::string, std::string> expected = {
        {"DropWButton", "component: button ctrl, n1 image, n2 image"},
        {"EditPop", "component: bg MaskBtn, n2 graph, copy RingtextBtn, paste RingtextBtn"},
        {"SEquiPop",
         "component: n0 graph, freeze CheckBtn, comfirm OrangeTextBtn, title text, EquiDrop "
         "DropdownList"},
        {"SEquiItem", "button: button ctrl, n7 graph, n9 graph, name text, type text, lock image"},
        {"SelectListPopup", "component: n6 graph, imageList list(SelectListItem), n13 image"},
        {"SelectListItem", "button: button ctrl, n6 graph, title text"},
        {"TagTitle", "button: button ctrl, n5 graph, n3 graph, title text"},
        {"WeaponPanel",
         "component: c1 ctrl, n0 graph, list list(BGList_item), name Input, n6 text, addbtn "
         "GreenBtn, subbtn RedBtn, n52 image, loader loader, n18 text, type DropdownList, n69 "
         "text, price SliderInput, n71 text, describe MultiLineInput, n73 graph, n74 text, n75 "
         "text, n76 text, n77 text, n78 text, life SliderInput, attack SliderInput, defend "
         "SliderInput, agility SliderInput, interval SliderInput, n91 text, variance "
         "SliderInput, n89 text, luck SliderInput, n86 text, n50 text, aniLeft textBGLBtn, n92 "
         "text, aniUp textBGLBtn, n94 text, aniDown textBGLBtn, n15 text, distance "
         "SliderInput, n99 text, width SliderInput, n96 group, n97 text, bullet textBGLBtn, "
         "focus BGCheckBtn, n102 text, empty textBGLBtn, n104 text, firea textBGLBtn, n106 "
         "group, top MoreBar"},
        {"SyCheckBtn", "button: button ctrl, n1 graph, n4 image, title text"},
        {"SelectIconPanel", "component: n4 graph, top TopBar, selectcom SelectChar"},
        {"FileBar",
         "component: n44 image, back_btn BackButton, com_btn CompleteButton, title text, "
         "trash_btn TrashButton"},
        {"SelectImgItem",
         "button: button ctrl, c1 ctrl, n4 image, n6 graph, title text, n7 image, n8 image"},
        {"PaintButton", "button: button ctrl, n2 graph, n0 image"},
        {"SelectFileItemS",
         "button: button ctrl, c1 ctrl, n9 graph, title text, n10 image, n11 image, n7 image"},
        {"SelectChar", "component: loader loader, box graph"},
        {"SelectImagePanel",
         "component: n6 graph, top FileBar, imageList list(SelectImgItem), n7 text, imgLoader "
         "loader, importBtn OrangeBtn, CreateBtn PaintButton, tip text"},
        {"CharacterPanel",
         "component: n4 graph, top FileBar, selectcom SelectChar, valueList "
         "list(SelectFileItemS), importBtn OrangeBtn, CreateBtn PaintButton, n12 image"},
        {"SystemItem",
         "button: button ctrl, n15 graph, n19 graph, title text, content text, n18 graph"},
        {"SystemPanel",
         "component: n1 graph, n17 text, n12 text, roleId DropdownList, tittleName Input, "
         "releaseBtn OrangeBtn, packagename textBtn, version textBtn, n37 graph, drop "
         "DropWButton, droplist list(BGList_item), n42 text, list list(SystemItem), show "
         "list(SyCheckBtn), n49 text, quabtn ShortCutBtn, tribtn ShortCutBtn, dataver text, "
         "n57 image, n58 image, top MoreBar"},
        {"RolePanel",
         "component: n1 graph, list list(BGList_item), addbtn GreenBtn, subbtn RedBtn, career "
         "DropdownList, n22 text, n24 text, n25 text, startLevel SliderInput, maxLevel "
         "SliderInput, equilist list(SEquiItem), n32 graph, name Input, descript "
         "MultiLineInput, n11 image, loader loader, n16 text, n17 text, n30 text, top MoreBar"},
        {"ShortCutBtn",
         "button: c1 ctrl, n50 image, icon loader, title text, lock image, disable image"},
        {"ShortCutPop",
         "component: n0 graph, list list(CanEquiIten), confirm OrangeTextBtn, freeze CheckBtn, "
         "n14 text"},
    };
    const ui::Package* p = ui::Package::GetByName(kPackageName);
    ASSERT_NE(p, nullptr);
    for (auto& [component, elements] : expected) {
        const ui::PackageItem* item = p->ItemByName(component);
        // Describe reads the item without checking it, so a missing component ends the test here.
        // A differing line is only noted, and the remaining components are still compared.
        ASSERT_NE(item, nullptr) << component;
        EXPECT_EQ(Describe(*p, *item), elements) << component;
    }
}

// The weapon page shows a close-combat and a ranged section; code that hides a
// section by its group must hide exactly that section's widgets.
TEST_F(EventEditorBinderTest, EachWeaponTypeGroupHidesOnlyItsOwnSection) {
    EventEditorBinder::BindAll();
    auto page = UI_WeaponPanel::CreateInstance();
    ASSERT_NE(page, nullptr) << ui::Package::LastError();
    // The widgets that must vanish with group n96. The list after it belongs to n106, and the
    // shared ones must stay visible whichever of the two is hidden.
    const std::vector<ui::Object*> close = {page->m_n86,    page->m_n50,   page->m_aniLeft,
                                            page->m_n92,    page->m_aniUp, page->m_n94,
                                            page->m_aniDown};
    const std::vector<ui::Object*> ranged = {page->m_n97,  page->m_bullet, page->m_focus,
                                             page->m_n102, page->m_empty,  page->m_n104,
                                             page->m_firea};
    const std::vector<ui::Object*> shared = {page->m_distance, page->m_width, page->m_price,
                                             page->m_type};
    // Each case pairs a group with its own section and the opposite one. The lists are held by
    // reference and are locals of the test, so they outlive the loop.
    struct Case {
        ui::Object* group;
        const std::vector<ui::Object*>& hidden;
        const std::vector<ui::Object*>& kept;
    };
    for (const Case& c : {Case{page->m_n96, close, ranged}, Case{page->m_n106, ranged, close}}) {
        // The widgets have to be visible beforehand, otherwise finding them hidden after the next
        // line would say nothing about the group.
        for (ui::Object* o : c.hidden) EXPECT_TRUE(o->InternalVisible()) << o->name;
        // Only the group is switched, never the widgets. They are read with InternalVisible
        // because the question is whether the group's state reaches them.
        c.group->SetVisible(false);
        for (ui::Object* o : c.hidden) EXPECT_FALSE(o->InternalVisible()) << o->name;
        for (ui::Object* o : c.kept) EXPECT_TRUE(o->InternalVisible()) << o->name;
        for (ui::Object* o : shared) EXPECT_TRUE(o->InternalVisible()) << o->name;
        // The second case expects the first section among the widgets that stay visible, so its
        // group has to be shown again before the loop goes on.
        c.group->SetVisible(true);
    }
}

// The pickers' rows show a marker by the page of `c1` (none, unmarked, marked)
// and the shortcut button its lock by the binding's `freeze`.
TEST_F(EventEditorBinderTest, PickerRowMarkersAndTheShortcutLockFollowTheirControllerPage) {
    EventEditorBinder::BindAll();
    auto img = UI_SelectImgItem::CreateInstance();
    auto file = UI_SelectFileItemS::CreateInstance();
    auto shortcut = UI_ShortCutBtn::CreateInstance();
    ASSERT_TRUE(img && file && shortcut) << ui::Package::LastError();
    // The two row classes have no common type for these fields and number their markers
    // differently, n7 and n8 against n10 and n11. The struct lets one loop check both.
    struct Row {
        ui::Controller* c1;
        ui::Object *unmarked, *marked;
    };
    for (const Row& r :
         {Row{img->m_c1, img->m_n7, img->m_n8}, Row{file->m_c1, file->m_n10, file->m_n11}}) {
        // Rows are pages and columns are the unmarked and the marked picture. Page 0 shows
        // neither, page 1 gives {true, false} and page 2 gives {false, true}, so the two are never
        // on together.
        const bool shows[3][2] = {{false, false}, {true, false}, {false, true}};
        for (int page = 0; page < 3; ++page) {
            r.c1->SetSelectedIndex(page);
            EXPECT_EQ(r.unmarked->InternalVisible(), shows[page][0])
                << r.unmarked->name << " page " << page;
            EXPECT_EQ(r.marked->InternalVisible(), shows[page][1])
                << r.marked->name << " page " << page;
        }
    }
    // On the first page the lock is hidden. Page 1 brings up the lock but must leave the separate
    // disable picture hidden.
    EXPECT_FALSE(shortcut->m_lock->InternalVisible());
    shortcut->m_c1->SetSelectedIndex(1);
    EXPECT_TRUE(shortcut->m_lock->InternalVisible());
    EXPECT_FALSE(shortcut->m_disable->InternalVisible());
}

// The shared fields are laid out at their own width; forms set them narrower or
// wider, and their arrows and texts must follow the field's right edge.
TEST_F(EventEditorBinderTest, ResizedSharedFieldsKeepTheirPartsInsideTheirEdges) {
    EventEditorBinder::BindAll();
    auto drop = UI_DropdownList::CreateInstance();
    auto slider = UI_SliderInput::CreateInstance();
    auto link = UI_textBGLBtn::CreateInstance();
    ASSERT_TRUE(drop && slider && link) << ui::Package::LastError();
    // The parts are direct children of the field, so X plus Width can be compared with the field's
    // width as it is.
    auto right = [](ui::Object* o) { return o->X() + o->Width(); };
    // Both widths are set on the same views, so the second round also shows that the parts move
    // outwards again after having been squeezed to 180.
    for (float w : {180.f, 480.f}) {
        drop->SetSize(w, 64);
        slider->SetSize(w, 64);
        link->SetSize(w, 64);
        // The fields are of different element classes, so a bare braced list would have no single
        // type. The vector of base pointers gives it one.
        for (ui::Object* o : std::vector<ui::Object*>{drop->m_n6, drop->m_n7, drop->m_title})
            EXPECT_LE(right(o), w) << o->name << " at " << w;
        // An upper limit alone would also pass for an arrow left in the middle. With both limits
        // its right edge lies above 116 and up to 180 at width 180, and above 416 and up to 480 at
        // width 480.
        EXPECT_GT(right(drop->m_n6), w - 64) << "the arrow stays at the right edge";
        EXPECT_LE(right(slider->m_n5), w) << w;
        EXPECT_GT(right(slider->m_n5), w - 48) << w;
        // The text has to end before n5 begins, so a long value cannot run under the picture at
        // either width.
        EXPECT_LE(right(slider->m_title), slider->m_n5->X()) << w;
        EXPECT_LE(slider->m_n5->Y() + slider->m_n5->Height(), 64.f) << w;
        EXPECT_LE(right(link->m_title), w) << w;
    }
}

}  // namespace
