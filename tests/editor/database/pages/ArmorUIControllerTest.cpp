/*
 * Runs the armor page as a user would: it is opened from the database screen, edited through its
 * widgets and closed, and then the armor file is read again and compared. Open stores the
 * controller in page_, which View and the tests rely on, so it has to come first. Form edits are
 * checked in the file after ClosePage, while a picked icon is checked in the shared in-memory list
 * with the page still open.
 */
#include "editor/database/pages/ArmorUIController.h"

#include <gtest/gtest.h>

#include <functional>

#include "data/DatabaseStores.h"
#include "editor/database/DatabasePageTestSupport.h"
#include "editor/database/pages/FormTestSupport.h"
#include "editor/pickers/SelectIconUIController.h"
#include "support/ExpectedWarnings.h"

namespace {

using namespace editortest;
using formtest::Type;
using Panel = EventEditor::UI_ArmorPanel;

constexpr int kArmorPage = 7;

class ArmorPageTest : public DatabasePageTest {
  protected:
    ArmorUIController* Open() {
        page_ = dynamic_cast<ArmorUIController*>(OpenPage(kArmorPage));
        return page_;
    }
    Panel& View() { return *page_->view; }
    // A store that cannot be read yields an empty list, so callers check the size before they
    // index into it.
    RecordList<ArmorModel> Saved() {
        auto store = Reread<ArmorDataServer>(Config::ArmorPath());
        return store.model ? store.model->armors : RecordList<ArmorModel>{};
    }
    ArmorUIController* page_ = nullptr;
};

TEST_F(ArmorPageTest, EditsReachTheFileThroughTheStore) {
    struct Case {
        const char* what;
        int row;
        std::function<void(Panel&)> edit;
        std::function<void(const ArmorModel&)> check;
    };
    // The cases run on one project without a reset between them, so each edits a row of its own
    // and cannot pass on the result of an earlier one.
    const Case cases[] = {
        {"defence typed past its bound", 0, [](Panel& p) { Type(p.m_defend, "-1200"); },
         [](const ArmorModel& a) { EXPECT_EQ(a.parm[2], -999); }},
        {"worn as an accessory", 1, [](Panel& p) { p.m_part->SetValue("4"); },
         [](const ArmorModel& a) { EXPECT_EQ(a.part, 4); }},
        {"description and price", 2,
         [](Panel& p) {
             p.m_describe->setText("Light");
             Type(p.m_price, "2000000");
         },
         [](const ArmorModel& a) {
             EXPECT_EQ(a.describe, "Light");
             EXPECT_EQ(a.prince, 999999);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NE(Open(), nullptr);
        TapRow(View().m_list, c.row);
        // Makes sure the tap really changed the row; otherwise the edit would go to another record
        // and the check below would mislead.
        ASSERT_EQ(page_->lastIndex, c.row);
        c.edit(View());
        ClosePage();
        const auto saved = Saved();
        ASSERT_GT(saved.size(), std::size_t(c.row));
        c.check(saved[std::size_t(c.row)]);
    }
}

TEST_F(ArmorPageTest, TheFirstPartIsListedBeforeAnyRecordAndAnAddedArmorShowsIt) {
    Open();
    // No row has been tapped yet, so the entries must come from opening the page and not from
    // showing a record.
    EXPECT_EQ(View().m_part->Items(), EventConst::armorname);
    Click(View().m_addbtn);
    // The new record is appended, so its row is the old count, which is the new size minus one.
    const int added = int(SingleData::armors->size()) - 1;
    TapRow(View().m_list, added);
    EXPECT_EQ(View().m_part->Text(), "头部");
    EXPECT_EQ(View().m_life->text(), "1");
    EXPECT_EQ(View().m_price->text(), "1");
    ClosePage();
    const auto saved = Saved();
    ASSERT_EQ(int(saved.size()), added + 1);
    EXPECT_EQ(saved.back().parm, (std::vector<int>{1, 0, 0, 0, 0}));
    EXPECT_EQ(saved.back().prince, 1);
}

TEST_F(ArmorPageTest, APickedIconIsStoredAtOnceAndACancelKeepsIt) {
    // Without a window the picker cannot decode the icon sheet, and says so.
    support::AllowWarnings();
    Open();
    page_->ClickLoader();
    auto* picker = dynamic_cast<SelectIconUIController*>(page_->children().back());
    ASSERT_NE(picker, nullptr);
    app_.Step(3);
    picker->index = 21;
    Click(picker->View()->m_top->m_com_btn);
    app_.Step(3);
    // The page is still open here, so the icon cannot have come from the write-back on closing.
    EXPECT_EQ((*SingleData::armors)[0].icon, 21);

    page_->ClickLoader();
    picker = dynamic_cast<SelectIconUIController*>(page_->children().back());
    ASSERT_NE(picker, nullptr);
    app_.Step(3);
    // Index 3 is selected but left with the back button, so the 21 from the first round has to
    // survive.
    picker->index = 3;
    Click(picker->View()->m_top->m_back_btn);
    app_.Step(3);
    EXPECT_EQ((*SingleData::armors)[0].icon, 21);
}

}  // namespace
