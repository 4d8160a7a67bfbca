/*
 * Opens the career page and works through its pop-ups for stat curves, EXP parameters and
 * equipment permissions, then checks the in-memory record or the saved file. A pop-up is found
 * with Pop after the click that opens it, confirmed with its button or cancelled by a click on its
 * backdrop, and given a few frames to finish. Open sets page_, which Panel, Pop and EquiRow all
 * depend on. File checks follow ClosePage.
 */
#include "editor/database/pages/CareerUIController.h"

#include <gtest/gtest.h>

#include "data/DatabaseStores.h"
#include "editor/database/AttrPopUIController.h"
#include "editor/database/DatabasePageTestSupport.h"
#include "editor/database/ExpPopUIController.h"

namespace {

using namespace editortest;

constexpr int kCareerPage = 2;

class CareerPageTest : public DatabasePageTest {
  protected:
    CareerUIController* Open() {
        OpenPage(kCareerPage);
        page_ = CurrentAs<CareerUIController>();
        return page_;
    }
    EventEditor::UI_CareerPanel* Panel() const { return page_->view.get(); }
    std::string CareersFile() const { return (project_ / "data" / "careers.json").string(); }
    // The open pop-up of type T among the page's children.
    template <class T>
    T* Pop() const {
        // The type alone is not enough: a child that is not running is passed over, so a pop-up
        // that has already ended is never mistaken for the open one.
        for (UState* child : page_->children())
            if (auto* t = dynamic_cast<T*>(child); t && t->isRunning()) return t;
        return nullptr;
    }
    // The backdrop is the first child of the pop-up's view; clicking it cancels.
    static ui::Object* Backdrop(BaseController* pop) { return pop->mview->GetChildAt(0); }
    std::string EquiRow(int index) const {
        ui::List* rows = Panel()->m_skilllist;
        // An item's index need not be its position among the list's children, so it is converted
        // first. The text joins both columns, and the type column starts with the row number
        // counted from 1, as in "7足部" for index 6.
        auto* row = dynamic_cast<EventEditor::UI_EquipmentItem*>(
            rows->GetChildAt(rows->ItemIndexToChildIndex(index)));
        return row ? row->m_type->Text() + "|" + row->m_name->Text() : "<no row>";
    }

    CareerUIController* page_ = nullptr;
};

TEST_F(CareerPageTest, EditsThroughThePopUpsReachTheFileWhenThePageCloses) {
    ASSERT_NE(Open(), nullptr);
    EXPECT_EQ(Panel()->m_expBtn->Text(), "20,25,30");
    // Stat curves: the agility row, quick-set with the first slope.
    TapRow(Panel()->m_attrlist, 3);
    auto* attr = Pop<AttrPopUIController>();
    ASSERT_NE(attr, nullptr);
    EXPECT_EQ(attr->Page(), 3);
    auto* fast = attr->View()->m_fast;
    // The test raises the change event itself after setting the index, so the pop-up's handler
    // runs as it would after a user's choice. The EXP value below is handled in the same way.
    fast->SetSelectedIndex(0);
    fast->DispatchEvent(ui::Events::kChanged);
    Click(attr->View()->m_confirmBtn);
    app_.Step(3);
    // EXP parameters.
    Click(Panel()->m_expBtn);
    auto* exp = Pop<ExpPopUIController>();
    ASSERT_NE(exp, nullptr);
    exp->View()->m_adda->SetValue(44);
    exp->View()->m_adda->ValueChange.Call();
    Click(exp->View()->m_confirmBtn);
    app_.Step(3);
    // Only the middle number changes, since m_adda edits the second of the three parameters.
    EXPECT_EQ(Panel()->m_expBtn->Text(), "20,44,30");
    // A permission: feet (row 3), the first armor of that part.
    Click(Panel()->m_addskill);
    auto* equi = Pop<CanEquiUIController>();
    ASSERT_NE(equi, nullptr);
    equi->View()->m_list->SetSelectedIndex(3);
    Click(equi->View()->m_confirm);
    app_.Step(3);
    EXPECT_EQ(EquiRow(6), "7足部|Travel Boots");
    ClosePage();

    auto store = Reread<CareerDataServer>(CareersFile());
    ASSERT_TRUE(store.model);
    const CareerModel& career = store.model->careers.at(0);
    // The quick-set curve starts at 3 and ends at 297, which is 99 times 3. It belongs to
    // param[3], the same index as the tapped row.
    EXPECT_EQ(career.param[3].front(), 3);
    EXPECT_EQ(career.param[3].back(), 297);
    EXPECT_EQ(career.exps, (std::vector<int>{20, 44, 30}));
    ASSERT_EQ(career.equis.size(), 7u);
    EXPECT_EQ(career.equis[6].type, 3);
    EXPECT_EQ(career.equis[6].id, 3);
}

TEST_F(CareerPageTest, ShortStatListsAreShownPaddedAndStoredAsTheyWere) {
    (*SingleData::careers)[0].param[1] = {7, 8, 9};
    ASSERT_NE(Open(), nullptr);
    // The padding lives in the canvas only: positions 0 to 2 show the stored values and 3 to 98
    // the pad value, while the record keeps three entries. Closing without an edit must not write
    // the padded list to the file.
    DrawData* canvas = page_->Canvas(1);
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(canvas->ValueAt(2), 9);
    EXPECT_EQ(canvas->ValueAt(3), DrawData::kPadValue);
    EXPECT_EQ(canvas->ValueAt(98), DrawData::kPadValue);
    EXPECT_EQ((*SingleData::careers)[0].param[1], (std::vector<int>{7, 8, 9}));
    ClosePage();
    auto store = Reread<CareerDataServer>(CareersFile());
    ASSERT_TRUE(store.model);
    EXPECT_EQ(store.model->careers.at(0).param[1], (std::vector<int>{7, 8, 9}));
}

TEST_F(CareerPageTest, CancellingAPopUpChangesNothing) {
    ASSERT_NE(Open(), nullptr);
    // A copy, not a reference, so that later changes to the record would show up in the
    // comparison.
    const CareerModel before = (*SingleData::careers)[0];
    TapRow(Panel()->m_attrlist, 0);
    auto* attr = Pop<AttrPopUIController>();
    ASSERT_NE(attr, nullptr);
    // The curve is really changed inside the pop-up before it is cancelled; without this the test
    // would pass even if a cancel stored its values.
    attr->FastSet(4);
    Click(Backdrop(attr));
    app_.Step(3);
    Click(Panel()->m_expBtn);
    auto* exp = Pop<ExpPopUIController>();
    ASSERT_NE(exp, nullptr);
    exp->View()->m_base->SetValue(50);
    exp->View()->m_base->ValueChange.Call();
    Click(Backdrop(exp));
    app_.Step(3);
    EXPECT_EQ((*SingleData::careers)[0].param, before.param);
    EXPECT_EQ((*SingleData::careers)[0].exps, before.exps);
}

TEST_F(CareerPageTest, PermissionRowsNameTheirRecordsAndCanBeEditedOrRemoved) {
    auto& equis = (*SingleData::careers)[0].equis;
    // Each entry is a type and an id. Type 0 looks the id up among the weapons and the others
    // among the armors, so {0, 1} and {3, 3} name different kinds of record. No armor has the id
    // 42.
    equis = {{0, 1}, {3, 3}, {2, 42}};
    ASSERT_NE(Open(), nullptr);
    EXPECT_EQ(EquiRow(0), "1武器|Hand Axe");
    EXPECT_EQ(EquiRow(1), "2足部|Travel Boots");
    // A deleted armor reads as none; the entry stays.
    EXPECT_EQ(EquiRow(2), "3身体|无");
    // Edit the feet entry: the pop-up opens on its slot; confirming without
    // touching the box stores the slot's first armor.
    TapRow(Panel()->m_skilllist, 1);
    ASSERT_TRUE(ui::Root::Inst().IsPopupShown(Panel()->m_edit));
    TapRow(Panel()->m_edit->m_optionPop, 0);
    EXPECT_FALSE(ui::Root::Inst().IsPopupShown(Panel()->m_edit));
    auto* equi = Pop<CanEquiUIController>();
    ASSERT_NE(equi, nullptr);
    EXPECT_EQ(equi->View()->m_list->SelectedIndex(), 3);
    equi->View()->m_list->SetSelectedIndex(0);
    Click(equi->View()->m_confirm);
    app_.Step(3);
    EXPECT_EQ(equis[1].type, 0);
    EXPECT_EQ(equis[1].id, 0);
    // Remove the first entry.
    TapRow(Panel()->m_skilllist, 0);
    TapRow(Panel()->m_edit->m_optionPop, 1);
    // The edited entry moves up to row 0, so its label now starts with 1, and its name is that of
    // weapon 0, which the confirmation stored.
    ASSERT_EQ(equis.size(), 2u);
    EXPECT_EQ(EquiRow(0), "1武器|Short Sword");
    EXPECT_EQ(Panel()->m_skilllist->NumItems(), 2);
}

TEST_F(CareerPageTest, APermissionForAKindWithoutRecordsIsRefused) {
    // With no weapons left, confirming the pop-up on the slot it opens with has no record to
    // store. The permission count has to stay the same.
    SingleData::weapons->clear();
    ASSERT_NE(Open(), nullptr);
    const auto before = (*SingleData::careers)[0].equis.size();
    Click(Panel()->m_addskill);
    auto* equi = Pop<CanEquiUIController>();
    ASSERT_NE(equi, nullptr);
    Click(equi->View()->m_confirm);
    app_.Step(3);
    EXPECT_NE(OpenQuestion(), nullptr) << "the dialog tells why";
    EXPECT_EQ((*SingleData::careers)[0].equis.size(), before);
}

TEST_F(CareerPageTest, ANewCareersExpButtonReadsTheDefaults) {
    ASSERT_NE(Open(), nullptr);
    Click(Panel()->m_addbtn);
    // The new career is appended, so its row is the last one.
    const int last = static_cast<int>(SingleData::careers->size()) - 1;
    TapRow(Panel()->m_list, last);
    EXPECT_EQ(Panel()->m_expBtn->Text(), "10,10,10");
    EXPECT_EQ(Panel()->m_skilllist->NumItems(), 0);
    // Reopening the page builds fresh stat rows with fresh canvases.
    ClosePage();
    ASSERT_NE(Open(), nullptr);
    // Five rows, not ten: a second opening must not add its stat rows to those of the first.
    EXPECT_EQ(Panel()->m_attrlist->NumItems(), 5);
    EXPECT_NE(page_->Canvas(0), nullptr);
}

}  // namespace
