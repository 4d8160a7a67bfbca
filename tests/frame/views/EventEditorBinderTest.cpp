#include "frame/views/EventEditorBinder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>

#include "engine/Log.h"
#include "engine/Resources.h"
#include "frame/views/EventEditorViews.h"
#include "support/ExpectedWarnings.h"
#include "support/ViewBindingCheck.h"
#include "ui/Root.h"

namespace {

using namespace EventEditor;
namespace fs = std::filesystem;

class EventEditorBinderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Reset();
        auto r = ui::Package::AddPackage(PackageFolder().string());
        ASSERT_TRUE(r) << r.error;
    }
    void TearDown() override { Reset(); }
    static void Reset() {
        ui::Package::RemoveAllPackages();
        ui::Package::ClearPackageItemExtensions();
        ui::Root::Reset();
    }
    static fs::path PackageFolder() { return engine::Resources::Folder() / "UI/EventEditor"; }

    // A copy of the editor package whose layout `file` the edit changes, added
    // in place of the real one.
    void AddEditedCopy(const std::string& file, const std::function<void(nlohmann::json&)>& edit) {
        fs::path dir = fs::path(VELLOMAR_TEST_OUTPUT_DIR) / "edited-packages" /
                       ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(dir);
        fs::create_directories(dir.parent_path());
        fs::copy(PackageFolder(), dir, fs::copy_options::recursive);
        nlohmann::json j = nlohmann::json::parse(std::ifstream(dir / file));
        edit(j);
        std::ofstream(dir / file, std::ios::trunc) << j.dump(1);
        auto r = ui::Package::AddPackage(dir.string());
        ASSERT_TRUE(r) << r.error;
    }
};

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
    static const char* kinds[] = {"component", "button", "comboBox", "progressBar", "label"};
    static const char* types[] = {"graph",  "image", "text",      "richtext", "input",
                                  "loader", "list",  "component", "group"};
    for (auto& [component, elements] : expected) {
        const ui::PackageItem* item = p->ItemByName(component);
        ASSERT_NE(item, nullptr) << component;
        const ui::ComponentLayout& l = *item->layout;
        std::string got = std::string(kinds[int(l.kind)]) + ":";
        const char* sep = " ";
        for (auto& c : l.controllers) got += sep + c.name + " ctrl", sep = ", ";
        for (auto& e : l.children) {
            std::string cls = types[int(e.type)];
            if (e.type == ui::ElementType::Component) {
                const ui::PackageItem* nested = p->ItemBySrc(e.src, ui::PackageItemType::Component);
                cls = nested ? nested->name : "?";
            }
            got += sep + e.name + " " + cls, sep = ", ";
        }
        for (auto& t : l.transitions) got += sep + t.name + " transition", sep = ", ";
        EXPECT_EQ(got, elements) << component;
    }
}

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
    EXPECT_EQ(dialog->m_cancelBtn->m_title->Text(), "取消");
    auto wait = UI_WaitPopup::CreateInstance();
    ASSERT_NE(wait, nullptr);
    EXPECT_NE(wait->m_n1->m_t1, nullptr);
}

TEST_F(EventEditorBinderTest, ViewClassAddressesAreThePackageItems) {
    EXPECT_EQ(UI_TopBar::URL(), ui::Package::GetItemUrl(kPackageName, "TopBar"));
    EXPECT_EQ(UI_Popup::URL(), ui::Package::GetItemUrl(kPackageName, "Popup"));
    EXPECT_EQ(UI_InputDialog::URL(), ui::Package::GetItemUrl(kPackageName, "InputDialog"));
}

TEST_F(EventEditorBinderTest, WithoutTheBinderAViewIsAPlainObjectAndCreateInstanceRefusesIt) {
    static std::vector<std::string> logged;
    logged.clear();
    engine::Log::SetSink([](std::string_view line) { logged.emplace_back(line); });
    engine::Log::SetEnabled(true);
    support::ExpectWarnings(1);
    EXPECT_EQ(UI_TopBar::CreateInstance(), nullptr);
    ASSERT_EQ(logged.size(), 1u) << "the refusal says why";
    EXPECT_NE(logged[0].find("TopBar"), std::string::npos) << logged[0];
    EXPECT_NE(logged[0].find("UI_TopBar"), std::string::npos) << logged[0];
    EventEditorBinder::BindAll();
    EXPECT_NE(UI_TopBar::CreateInstance(), nullptr);
    EXPECT_EQ(logged.size(), 1u);
    engine::Log::SetSink(nullptr);
    engine::Log::SetEnabled(false);
}

TEST_F(EventEditorBinderTest, AComponentThePackageLacksGivesNull) {
    EventEditorBinder::BindAll();
    AddEditedCopy("package.json", [](nlohmann::json& p) {
        auto& items = p["items"];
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

TEST_F(EventEditorBinderTest, AMissingTrailingElementLeavesItsFieldNull) {
    EventEditorBinder::BindAll();
    AddEditedCopy("TopBar.json", [](nlohmann::json& l) { l["children"].erase(3); });
    auto bar = UI_TopBar::CreateInstance();
    ASSERT_NE(bar, nullptr) << ui::Package::LastError();
    EXPECT_EQ(bar->m_n58, nullptr);
    EXPECT_NE(bar->m_title, nullptr);
    EXPECT_NE(bar->m_com_btn, nullptr);
}

TEST_F(EventEditorBinderTest, AnElementOfAnotherClassAtABoundPositionFails) {
    support::ExpectWarnings(1);
    EventEditorBinder::BindAll();
    AddEditedCopy("TopBar.json", [](nlohmann::json& l) {
        l["children"][2] = {{"image", "title"}, {"src", "bar_shadow"}};
    });
    EXPECT_EQ(UI_TopBar::CreateInstance(), nullptr);
    EXPECT_NE(ui::Package::LastError().find("title"), std::string::npos)
        << ui::Package::LastError();
    // The dialogs holding no bar still build.
    EXPECT_NE(UI_DialogPopup::CreateInstance(), nullptr);
}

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
    auto dialog = UI_DialogPopup::CreateInstance();
    ui::Bind::CheckNames(true);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->m_confirmBtn->name, "cancelBtn");
}

}  // namespace
