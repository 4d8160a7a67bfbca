/*
 * Puts an ArmorModel on a bare panel with ArmorForm::Show, optionally types into the widgets, then
 * calls ArmorForm::Read and checks what lands in the model. Show has to run before Read, because
 * Read takes its values from the widgets that Show filled. The fixture creates a fresh panel for
 * each test and wires it with ArmorForm::SetUp.
 */
#include "editor/database/pages/ArmorForm.h"

#include <gtest/gtest.h>

#include "editor/EditorTestSupport.h"
#include "editor/database/pages/FormTestSupport.h"

namespace {

using namespace editortest;
using formtest::Type;

class ArmorFormTest : public EditorScreenTest {
  protected:
    void SetUp() override {
        EditorScreenTest::SetUp();
        view_ = EventEditor::UI_ArmorPanel::CreateInstance();
        ASSERT_TRUE(view_);
        ArmorForm::SetUp(*view_);
    }
    void TearDown() override {
        view_.reset();
        EditorScreenTest::TearDown();
    }
    std::shared_ptr<EventEditor::UI_ArmorPanel> view_;
};

TEST_F(ArmorFormTest, ShownRecordsAreRepairedClampedAndStoredAsShown) {
    struct Case {
        const char* what;
        std::vector<int> parm;
        int part, price;
        std::vector<int> stored;
        const char* partShown;
        int storedPrice;
    };
    // A list of the wrong length is replaced as a whole, not padded: {5, 6, 7, 8} comes back as
    // {1, 0, 0, 0, 0}. A full list keeps its values and is only clamped, so 1000 becomes 999. The
    // price is held to at least 1 and at most 999999.
    const Case cases[] = {
        {"a new armor", {}, 1, 0, {1, 0, 0, 0, 0}, "头部", 1},
        {"four values are too few", {5, 6, 7, 8}, 2, 10, {1, 0, 0, 0, 0}, "身体", 10},
        {"out of bounds", {1000, -1000, 3, 4, 5}, 4, 2000000, {999, -999, 3, 4, 5}, "饰品", 999999},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ArmorModel armor;
        armor.parm = c.parm;
        armor.part = c.part;
        armor.prince = c.price;
        ArmorForm::Show(*view_, armor);
        EXPECT_EQ(view_->m_part->Text(), c.partShown);
        ArmorForm::Read(*view_, armor);
        EXPECT_EQ(armor.parm, c.stored);
        EXPECT_EQ(armor.part, c.part);
        EXPECT_EQ(armor.prince, c.storedPrice);
    }
}

TEST_F(ArmorFormTest, TypedBonusesAndAChosenPartAreWrittenBack) {
    ArmorModel armor;
    armor.parm = {1, 2, 3, 4, 5};
    ArmorForm::Show(*view_, armor);
    // The bound applies while typing, so the text already reads -999 before Read runs. The
    // fraction of 12.9 is dropped, not rounded, and 12 is stored.
    Type(view_->m_defend, "-1200");
    EXPECT_EQ(view_->m_defend->text(), "-999");
    Type(view_->m_luck, "12.9");
    view_->m_part->SetValue("4");
    view_->m_describe->setText("Heavy");
    ArmorForm::Read(*view_, armor);
    EXPECT_EQ(armor.parm, (std::vector<int>{1, 2, -999, 4, 12}));
    EXPECT_EQ(armor.part, 4) << "饰品";
    EXPECT_EQ(armor.describe, "Heavy");
}

TEST_F(ArmorFormTest, APartNoEntryStandsForIsKept) {
    ArmorModel armor;
    armor.parm = {1, 0, 0, 0, 0};
    // No entry matches 7, so the box shows empty text, and Read must not take that as a choice and
    // overwrite the part.
    armor.part = 7;
    ArmorForm::Show(*view_, armor);
    EXPECT_EQ(view_->m_part->Text(), "");
    ArmorForm::Read(*view_, armor);
    EXPECT_EQ(armor.part, 7);
}

}  // namespace
