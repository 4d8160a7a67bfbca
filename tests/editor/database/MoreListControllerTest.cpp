/*
 * Opens database pages by index, switches between them through the page list in their bar, and
 * checks titles, the stored page number and what has reached the disk. The chosen page is kept in
 * the preferences under MoreListController::kSettingKey. Edits change the SingleData table at
 * once, but the file is expected to follow when the page is switched away, so the tests compare
 * the two.
 */
#include "editor/database/MoreListController.h"

#include <gtest/gtest.h>

#include "data/EventStores.h"
#include "editor/database/DatabasePageTestSupport.h"
#include "editor/database/pages/ComEventUIController.h"

namespace {

using namespace editortest;

constexpr int kComEventPage = 8;

class MoreListControllerTest : public DatabasePageTest {
  protected:
    // Reads the file through a new store instead of looking at SingleData::comeves, so it shows
    // what was really saved. The result is empty when no model could be read.
    RecordList<CommonEvModel> SavedEvents() {
        auto store = Reread<CommonEvDataServer>(Config::CommonEvPath());
        return store.model ? store.model->CommonevList : RecordList<CommonEvModel>{};
    }
};

TEST_F(MoreListControllerTest, EveryRowOpensATitledPageThatSwitchesOnAndCloses) {
    // Rows whose page is not built yet must open safely too.
    for (int index = 0; index < MoreListController::kPageCount; ++index) {
        SCOPED_TRACE(index);
        auto* page = dynamic_cast<BaseController*>(OpenPage(index));
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->title(), std::optional<std::string>(EventConst::titlestring[index]));
        ASSERT_NE(Bar(), nullptr);
        EXPECT_EQ(Bar()->m_moreList->NumItems(), MoreListController::kPageCount);
        EXPECT_EQ(Bar()->m_moreList->SelectedIndex(), index);
        EXPECT_EQ(Bar()->m_c1->SelectedIndex(), 0) << "the page list starts closed";
        // Wraps from the last row to the first, so over the whole loop each page is opened
        // directly once and reached by a switch once.
        const int next = (index + 1) % MoreListController::kPageCount;
        SwitchTo(next);
        auto* switched = dynamic_cast<BaseController*>(Current());
        ASSERT_NE(switched, nullptr);
        EXPECT_NE(switched, page);
        EXPECT_EQ(switched->title(), std::optional<std::string>(EventConst::titlestring[next]));
        ClosePage();
        // After a switch, closing must still end at the host, with the earlier page not left in
        // between.
        EXPECT_EQ(Current(), host_);
    }
}

TEST_F(MoreListControllerTest, ASwitchStoresThePageAndSavesTheOldTable) {
    auto* page = dynamic_cast<ComEventUIController*>(OpenPage(kComEventPage));
    ASSERT_NE(page, nullptr);
    TapRow(page->view->m_list, 1);
    page->view->m_name->setText("Renamed");
    page->view->m_name->m_title->DispatchEvent(ui::Events::kFocusOut);
    Click(page->view->m_addbtn);
    // The added record makes the sizes differ while the file is behind. Without this check, equal
    // sizes after the switch would not show that the switch did the saving.
    ASSERT_NE(SavedEvents().size(), SingleData::comeves->size()) << "not written yet";
    SwitchTo(1);
    EXPECT_EQ(ConfigState::Preferences().GetInt(MoreListController::kSettingKey, -1), 1);
    EXPECT_NE(dynamic_cast<BaseController*>(Current()), nullptr);
    EXPECT_NE(Current(), page);
    const RecordList<CommonEvModel> saved = SavedEvents();
    ASSERT_EQ(saved.size(), SingleData::comeves->size());
    EXPECT_EQ(saved[1].name, std::optional<std::string>("Renamed"));
    // The next opening starts on the page chosen last.
    ClosePage();
    EXPECT_EQ(MoreListController::Setting(), 1);
}

TEST_F(MoreListControllerTest, ChoosingTheCurrentPageChangesNothing) {
    UState* page = OpenPage(kComEventPage);
    // A mark that differs from the current page, 8: if choosing that page stored it again, the 3
    // would be gone.
    ConfigState::Preferences().SetInt(MoreListController::kSettingKey, 3);
    SwitchTo(kComEventPage);
    EXPECT_EQ(Current(), page);
    EXPECT_EQ(ConfigState::Preferences().GetInt(MoreListController::kSettingKey, -1), 3);
    EXPECT_EQ(Bar()->m_c1->SelectedIndex(), 0) << "the list closes";
}

TEST_F(MoreListControllerTest, AReopenedPageWiresItsCachedPanelOnce) {
    // The panel is the same object on every opening; handlers of an earlier
    // opening must not act again.
    for (int round = 0; round < 2; ++round) {
        auto* page = dynamic_cast<ComEventUIController*>(OpenPage(kComEventPage));
        ASSERT_NE(page, nullptr);
        // Taken anew in each round because the table keeps the record added in the round before. A
        // handler left from the first opening would add two records in the second round and show
        // two toasts.
        const std::size_t before = SingleData::comeves->size();
        toasts_.clear();
        Click(page->view->m_addbtn);
        EXPECT_EQ(SingleData::comeves->size(), before + 1) << "round " << round;
        EXPECT_EQ(toasts_, Names({"添加成功"}));
        SwitchTo(0);
        ClosePage();
    }
}

TEST_F(MoreListControllerTest, AnOutOfRangeStoredPageOpensTheFirst) {
    ConfigState::Preferences().SetInt(MoreListController::kSettingKey, 42);
    MoreListController::SwitchOpen();
    app_.Step(6);
    auto* page = dynamic_cast<BaseController*>(Current());
    ASSERT_NE(page, nullptr);
    // The title identifies the page: the stored 42 is past the last row, so row 0 must have
    // opened.
    EXPECT_EQ(page->title(), std::optional<std::string>(EventConst::titlestring[0]));
}

}  // namespace
