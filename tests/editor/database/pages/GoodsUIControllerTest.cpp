/*
 * Drives the goods page through its real widgets and checks what reaches the goods file. A test
 * opens the page, picks a row, edits widgets and closes the page; only then does it reread the
 * file through a fresh store, so ClosePage() has to come before Saved(). Some tests first change
 * SingleData directly, to confront the page with a record or a common event that was not there
 * before.
 */
#include "editor/database/pages/GoodsUIController.h"

#include <gtest/gtest.h>

#include <functional>

#include "data/DatabaseStores.h"
#include "editor/database/DatabasePageTestSupport.h"
#include "editor/database/pages/FormTestSupport.h"
#include "editor/pickers/SelectAudioUIController.h"

namespace {

using namespace editortest;
using formtest::Type;
using Panel = EventEditor::UI_GoodsPanel;

constexpr int kGoodsPage = 5;

class GoodsPageTest : public DatabasePageTest {
  protected:
    GoodsUIController* Open() {
        page_ = dynamic_cast<GoodsUIController*>(OpenPage(kGoodsPage));
        return page_;
    }
    Panel& View() { return *page_->view; }
    // Reads from disk rather than from SingleData, so it shows only what has been written. A store
    // without a model gives an empty list, so check the size before indexing.
    RecordList<GoodsModel> Saved() {
        auto store = Reread<GoodsDataServer>(Config::GoodsPath());
        return store.model ? store.model->goodslist : RecordList<GoodsModel>{};
    }
    GoodsUIController* page_ = nullptr;
};

TEST_F(GoodsPageTest, EditsReachTheFileThroughTheStore) {
    struct Case {
        const char* what;
        int row;
        std::function<void(Panel&)> edit;
        std::function<void(const GoodsModel&)> check;
    };
    // Each row edits a different record. 150 percent must come back as 100, and ticking the shop
    // box stores a price of -1 rather than 0.
    const Case cases[] = {
        {"150 percent", 0, [](Panel& p) { Type(p.m_HPPercent, "150"); },
         [](const GoodsModel& g) { EXPECT_EQ(g.hpper, 100); }},
        {"no price of its own", 1, [](Panel& p) { p.m_shopCheck->SetSelected(true); },
         [](const GoodsModel& g) { EXPECT_EQ(g.prince, -1); }},
        {"a common event and a stat", 2,
         [](Panel& p) {
             p.m_eventid->SelectId(1);
             p.m_upType->SetValue("2");
             Type(p.m_upCount, "3");
         },
         [](const GoodsModel& g) {
             EXPECT_EQ(g.eventid, 1);
             EXPECT_EQ(g.up, 2);
             EXPECT_EQ(g.upcount, 3);
         }},
        {"kept in the inventory", 3, [](Panel& p) { p.m_useupCheck->SetSelected(false); },
         [](const GoodsModel& g) { EXPECT_EQ(g.useup, 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NE(Open(), nullptr);
        TapRow(View().m_list, c.row);
        // Guards the edit: if the tap had not selected the row, the widgets would still belong to
        // another record and the check would blame the wrong field.
        ASSERT_EQ(page_->lastIndex, c.row);
        c.edit(View());
        ClosePage();
        const auto saved = Saved();
        ASSERT_GT(saved.size(), std::size_t(c.row));
        c.check(saved[std::size_t(c.row)]);
    }
}

TEST_F(GoodsPageTest, AStatTheComboCannotShowKeepsTheCommonEventOfTheSameRecord) {
    (*SingleData::items)[0].up = 8;
    (*SingleData::items)[0].eventid = 2;
    // Nothing is edited between opening and closing. The round trip alone turns the stat 8 into 0,
    // and the common event 2 must survive it.
    Open();
    ClosePage();
    const auto saved = Saved();
    ASSERT_FALSE(saved.empty());
    EXPECT_EQ(saved[0].up, 0);
    EXPECT_EQ(saved[0].eventid, 2);
}

TEST_F(GoodsPageTest, EntryListsTheCommonEventsAsTheyAreNow) {
    Open();
    const std::size_t listed = View().m_eventid->Items().size();
    ClosePage();
    CommonEvModel added;
    // The id equals the index the record gets from the push_back below, so the goods record can
    // refer to it.
    added.id = int(SingleData::comeves->size());
    added.name = "Added";
    SingleData::comeves->push_back(added);
    (*SingleData::items)[0].eventid = added.id;
    Open();
    EXPECT_EQ(View().m_eventid->Items().size(), listed + 1);
    EXPECT_EQ(View().m_eventid->Text(), "Added");
}

TEST_F(GoodsPageTest, TheSoundButtonPicksASoundEffectOrNone) {
    Open();
    ASSERT_EQ((*SingleData::items)[0].audio, "Heal.wav");
    page_->ClickAudio();
    auto* picker = dynamic_cast<SelectAudioUIController*>(page_->children().back());
    ASSERT_NE(picker, nullptr);
    app_.Step(3);
    ASSERT_FALSE(picker->Rows().empty());
    // Row 0 is the none row, so an index of 1 or more means that a real sound is selected.
    EXPECT_EQ(picker->View()->m_imageList->SelectedIndex() >= 1, true)
        << "the stored sound is preselected";
    TapRow(picker->View()->m_imageList, 0);  // the none row
    Click(picker->View()->m_top->m_com_btn);
    app_.Step(3);
    EXPECT_EQ(View().m_audio->Text(), "无");
    ClosePage();
    // The none row is stored as no value at all, not as the text the button shows.
    EXPECT_EQ(Saved()[0].audio, std::nullopt);
}

}  // namespace
