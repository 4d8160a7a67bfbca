#include "frame/views/EventEditorBinder.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "engine/Log.h"
#include "engine/Resources.h"
#include "frame/views/EventEditorViews.h"
#include "support/ExpectedWarnings.h"
#include "ui/Root.h"

namespace {

using namespace EventEditor;

class EventEditorBinderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ui::Root::Reset();
        ui::Package::RemoveAllPackages();
        ui::Package::ClearPackageItemExtensions();
        auto r = ui::Package::AddPackage((engine::Resources::Folder() / "UI/EventEditor").string());
        ASSERT_TRUE(r) << r.error;
    }
    void TearDown() override {
        ui::Package::RemoveAllPackages();
        ui::Package::ClearPackageItemExtensions();
        ui::Root::Reset();
    }
};

// Builds T by its own CreateInstance and checks every field bound.
template <class T>
std::function<std::string()> Check(std::function<bool(T&)> fieldsBound) {
    return [fieldsBound] {
        auto v = T::CreateInstance();
        if (!v) return std::string("not built as its class: ") + ui::Package::LastError();
        bool ok = fieldsBound(*v);
        v->Dispose();
        return ok ? std::string() : std::string("a field is unbound");
    };
}

TEST_F(EventEditorBinderTest, EveryComponentBuildsAsItsViewClassWithEveryFieldBound) {
    EventEditorBinder::BindAll();
    const std::map<std::string, std::function<std::string()>> checks = {
        {"textBtn", Check<UI_textBtn>([](auto& v) { return v.m_button && v.m_title; })},
        {"BackButton",
         Check<UI_BackButton>([](auto& v) { return v.m_button && v.m_n0 && v.m_n1; })},
        {"CompleteButton",
         Check<UI_CompleteButton>([](auto& v) { return v.m_button && v.m_n0 && v.m_n1; })},
        {"TopBar", Check<UI_TopBar>([](auto& v) {
             // Nested components arrive as their own classes, already bound.
             return v.m_back_btn && v.m_back_btn->m_n1 && v.m_com_btn && v.m_com_btn->m_n0 &&
                    v.m_title && v.m_n58;
         })},
        {"DialogPopup", Check<UI_DialogPopup>([](auto& v) {
             return v.m_n21 && v.m_title && v.m_confirmBtn && v.m_confirmBtn->m_title &&
                    v.m_cancelBtn && v.m_cancelBtn->m_title;
         })},
        {"InputDialog", Check<UI_InputDialog>([](auto& v) {
             return v.m_n3 && v.m_confirmBtn && v.m_title && v.m_nameInput && v.m_n7;
         })},
        {"Popup", Check<UI_Popup>([](auto& v) { return v.m_n1 && v.m_title; })},
        {"BBSPopup", Check<UI_BBSPopup>([](auto& v) {
             return v.m_n21 && v.m_title && v.m_confirmBtn && v.m_top;
         })},
        {"WaitSlider", Check<UI_WaitSlider>([](auto& v) { return v.m_n1 && v.m_n2 && v.m_t1; })},
        {"WaitPopup", Check<UI_WaitPopup>(
                          [](auto& v) { return v.m_n0 && v.m_n1 && v.m_n1->m_t1 && v.m_title; })},
        {"ProgressBar",
         Check<UI_ProgressBar>([](auto& v) { return v.m_n0 && v.m_bar && v.m_text; })},
        {"ProgressPopup", Check<UI_ProgressPopup>([](auto& v) {
             return v.m_n0 && v.m_progress && v.m_progress->m_bar && v.m_title;
         })},
    };
    // Every component the package holds has a view class, and each binds.
    int components = 0;
    for (auto& item : ui::Package::GetByName(kPackageName)->Items()) {
        if (item->type != ui::PackageItemType::Component) continue;
        ++components;
        auto it = checks.find(item->name);
        ASSERT_NE(it, checks.end()) << item->name << " has no view class";
        EXPECT_EQ(it->second(), "") << item->name;
        // The registered address is the item's own.
        EXPECT_EQ(ui::Package::GetItemUrl(kPackageName, item->name).substr(0, 13), "ui://glvlvwg8");
    }
    EXPECT_EQ(components, static_cast<int>(checks.size()));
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
    ui::Package::RemoveAllPackages();
    EXPECT_EQ(UI_DialogPopup::CreateInstance(), nullptr);
}

}  // namespace
