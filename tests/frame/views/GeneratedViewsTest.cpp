// The generator at work on two packages: the editor's and a small one of the
// tests, generated into a namespace, binder and logic folder of its own.
#include <gtest/gtest.h>

#include <fstream>
#include <type_traits>

#include "engine/Resources.h"
#include "frame/views/EventEditorBinder.h"
#include "frame/views/EventEditorViews.h"
#include "frame/views/gencheck/GenCheckBinder.h"
#include "gencheck/GenCheckViews.h"
#include "support/ViewBindingCheck.h"
#include "ui/Root.h"

namespace {

// Elements take their toolkit class, nested components of the package their
// view class, another package's component the plain component class.
static_assert(std::is_same_v<decltype(GenCheck::UI_Panel::m_c1), ui::Controller*>);
static_assert(std::is_same_v<decltype(GenCheck::UI_Panel::m_top), GenCheck::UI_Row*>);
static_assert(std::is_same_v<decltype(GenCheck::UI_Panel::m_rows), ui::List*>);
static_assert(std::is_same_v<decltype(GenCheck::UI_Panel::m_counter), GenCheck::UI_Counter*>);
static_assert(std::is_same_v<decltype(GenCheck::UI_Panel::m_back), ui::Component*>);
static_assert(std::is_same_v<decltype(GenCheck::UI_Panel::m_g), ui::Group*>);
// A name starting with a digit still makes a field: the field is "m_" + name.
static_assert(std::is_same_v<decltype(GenCheck::UI_Panel::m_2), ui::Graph*>);
static_assert(std::is_same_v<decltype(GenCheck::UI_Panel::m_t0), ui::Transition*>);
static_assert(std::is_same_v<decltype(GenCheck::UI_Row::m_icon), ui::Loader*>);
static_assert(std::is_base_of_v<ui::Button, GenCheck::UI_Row>);
static_assert(std::is_base_of_v<GenCheck::UI_CounterView, GenCheck::UI_Counter>);
static_assert(std::is_base_of_v<ui::ComboBox, EventEditor::UI_DropdownList>);
static_assert(std::is_base_of_v<ui::ProgressBar, EventEditor::UI_ProgressBar>);

class GeneratedViewsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Reset();
        auto editor =
            ui::Package::AddPackage((engine::Resources::Folder() / "UI/EventEditor").string());
        ASSERT_TRUE(editor) << editor.error;
        auto check = ui::Package::AddPackage(VELLOMAR_FIXTURES_DIR "/ui/GenCheck");
        ASSERT_TRUE(check) << check.error;
        EventEditorBinder::BindAll();
        GenCheckBinder::BindAll();
    }
    void TearDown() override { Reset(); }
    static void Reset() {
        ui::Package::RemoveAllPackages();
        ui::Package::ClearPackageItemExtensions();
        ui::Root::Reset();
    }
};

TEST_F(GeneratedViewsTest, EveryComponentOfEveryPackageBindsEveryElement) {
    for (const char* name : {EventEditor::kPackageName, GenCheck::kPackageName}) {
        const ui::Package* p = ui::Package::GetByName(name);
        ASSERT_NE(p, nullptr) << name;
        for (const std::string& fault : viewcheck::CheckPackageViews(*p))
            ADD_FAILURE() << name << ": " << fault;
    }
}

TEST_F(GeneratedViewsTest, ALogicClassAddsToItsFieldsAndIsBuiltWhereverItIsNested) {
    auto panel = GenCheck::UI_Panel::CreateInstance();
    ASSERT_NE(panel, nullptr) << ui::Package::LastError();
    ASSERT_NE(panel->m_counter, nullptr);
    panel->m_counter->FireClick();
    panel->m_counter->FireClick();
    EXPECT_EQ(panel->m_counter->clicks, 2);
    EXPECT_EQ(panel->m_counter->m_title->Text(), "2");
    // A component of the other package arrives as that package's view class.
    EXPECT_NE(dynamic_cast<EventEditor::UI_BackButton*>(panel->m_back), nullptr);
    // List rows made from the default item are bound views too.
    auto* row = dynamic_cast<GenCheck::UI_Row*>(panel->m_rows->AddItemFromPool());
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->m_title->Text(), "row");
    EXPECT_EQ(GenCheck::UI_Counter::URL(), "ui://genchk01c1");
}

TEST_F(GeneratedViewsTest, AGeneratedHeaderSaysWhatItWasGeneratedFrom) {
    struct Case {
        const char* header;
        const char* from;
    } cases[] = {
        {"/frame/views/EventEditorViews.h", "// Generated from assets/UI/EventEditor/ "},
        {"/gencheck/GenCheckViews.h", "// Generated from tests/fixtures/ui/GenCheck/ "},
    };
    for (const Case& c : cases) {
        std::ifstream f(std::string(VELLOMAR_GENERATED_DIR) + c.header);
        std::string first;
        std::getline(f, first);
        EXPECT_EQ(first.rfind(c.from, 0), 0u) << c.header << ": " << first;
    }
}

}  // namespace
