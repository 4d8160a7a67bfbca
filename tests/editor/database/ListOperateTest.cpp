#include "editor/database/ListOperate.h"

#include <gtest/gtest.h>

#include "editor/EditorTestSupport.h"

namespace {

using namespace editortest;

class ListOperateTest : public EditorScreenTest {
  protected:
    void SetUp() override {
        EditorScreenTest::SetUp();
        Host();
        ListOperateStatic::Release();
        panel_ = EventEditor::UI_ComEventPanel::CreateInstance();
        ASSERT_NE(panel_, nullptr);
        ui::Root::Inst().NormalLayer()->AddChild(panel_);
    }
    void TearDown() override {
        editor_.reset();
        panel_->Dispose();
        panel_.reset();
        EditorScreenTest::TearDown();
    }
    void Make(int count) {
        events_ = std::make_shared<std::vector<CommonEvModel>>();
        for (int i = 0; i < count; ++i) {
            CommonEvModel e;
            e.id = i;
            e.name = "ev" + std::to_string(i);
            events_->push_back(e);
        }
        editor_ = std::make_unique<ListOperate<CommonEvModel>>(
            panel_->m_list, panel_->m_addbtn, panel_->m_subbtn, panel_->m_name->m_title,
            [this] { ++clicks_; }, [this] { ++refreshes_; });
        editor_->Init(events_);
    }
    std::vector<int> Ids() const {
        std::vector<int> ids;
        for (const auto& e : *events_) ids.push_back(e.id);
        return ids;
    }
    std::shared_ptr<EventEditor::UI_ComEventPanel> panel_;
    std::shared_ptr<std::vector<CommonEvModel>> events_;
    std::unique_ptr<ListOperate<CommonEvModel>> editor_;
    int clicks_ = 0, refreshes_ = 0;
};

TEST_F(ListOperateTest, AddingAppendsARecordWhoseIdIsItsPositionUpTo200) {
    Make(2);
    TapRow(panel_->m_list, 1);
    Click(panel_->m_addbtn);
    EXPECT_EQ(Ids(), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(panel_->m_list->NumItems(), 3);
    EXPECT_EQ(panel_->m_list->SelectedIndex(), 1) << "the selection does not move";
    EXPECT_EQ(toasts_, Names({"添加成功"}));
    events_->resize(200);
    toasts_.clear();
    Click(panel_->m_addbtn);
    EXPECT_EQ(events_->size(), 200u);
    EXPECT_EQ(toasts_, Names({"已达最大值"}));
}

TEST_F(ListOperateTest, DeletingTakesTheLastRecordAskingTheFirstTimeAndKeepsOne) {
    Make(3);
    TapRow(panel_->m_list, 2);
    const int clicksBefore = clicks_;
    Click(panel_->m_subbtn);
    EXPECT_EQ(events_->size(), 3u) << "the first time asks";
    Answer(true);
    EXPECT_EQ(Ids(), (std::vector<int>{0, 1}));
    EXPECT_EQ(panel_->m_list->SelectedIndex(), 1) << "the row before the removed one";
    EXPECT_EQ(ListOperateStatic::itemindex[0], 1);
    EXPECT_GT(clicks_, clicksBefore) << "the page shows the new selection";
    Click(panel_->m_subbtn);
    EXPECT_EQ(Ids(), (std::vector<int>{0}));
    EXPECT_EQ(toasts_, Names({"成功"}));
    Click(panel_->m_subbtn);
    EXPECT_EQ(Ids(), (std::vector<int>{0}));
    EXPECT_EQ(toasts_, Names({"成功", "至少保留1个"}));
}

TEST_F(ListOperateTest, RowsShowNumberAndNameAndTheFieldRenames) {
    Make(2);
    EXPECT_EQ(panel_->m_list->GetChildAt(0)->Text(), "01:ev0");
    TapRow(panel_->m_list, 1);
    panel_->m_name->m_title->SetText("Sunset");
    panel_->m_name->m_title->DispatchEvent(ui::Events::kFocusOut);
    EXPECT_EQ((*events_)[1].name, std::optional<std::string>("Sunset"));
    EXPECT_EQ(panel_->m_list->GetChildAt(panel_->m_list->ItemIndexToChildIndex(1))->Text(),
              "02:Sunset");
}

}  // namespace
