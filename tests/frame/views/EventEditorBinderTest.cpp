#include "frame/views/EventEditorBinder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>

#include "engine/Resources.h"
#include "frame/views/EventEditorViews.h"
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
    EXPECT_EQ(UI_TopBar::CreateInstance(), nullptr);
    EventEditorBinder::BindAll();
    EXPECT_NE(UI_TopBar::CreateInstance(), nullptr);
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
