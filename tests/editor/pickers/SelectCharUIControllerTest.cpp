#include "editor/pickers/SelectCharUIController.h"

#include <gtest/gtest.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include "data/MapStores.h"
#include "editor/EditorTestSupport.h"
#include "engine/Window.h"
#include "services/images/TilesetImages.h"
#include "ui/Loader.h"

namespace {

using namespace editortest;
using Info = SelectCharUIController::Info;

// The sheets are pictures on the GPU: these tests need a (hidden) window.
class CharacterPickerTest : public EditorScreenTest {
  protected:
    void SetUp() override {
        EditorScreenTest::SetUp();
#if defined(__SANITIZE_ADDRESS__)
        __lsan_disable();
#endif
        engine::WindowOptions o;
        o.width = 720;
        o.height = 1280;
        o.hidden = true;
        o.vsync = false;
        std::string error;
        window_ = engine::Window::Open(o, &error);
        if (!window_) GTEST_SKIP() << "no GL window: " << error;
        window_->AttachTo(app_);
        TilesetImages::Install();
        const auto project = OpenTemplateProject();
        EventDataServer map;
        map.InitData(std::any((project / "data" / "map1.json").string()));
        SingleData::mapdata = map.Data;
        Host();
    }
    void TearDown() override {
        TilesetsModel::SetImages(nullptr);
        EditorScreenTest::TearDown();
        window_.reset();
#if defined(__SANITIZE_ADDRESS__)
        __lsan_enable();
#endif
    }
    SelectCharUIController* Open(Info info) {
        got_.reset();
        closed_ = false;
        picker_ =
            BaseController::CreateK<SelectCharUIController>(info, [this](const ScreenData& d) {
                closed_ = true;
                if (const Info* r = d.Holds<Info>() ? d.Get<Info>() : nullptr) got_ = *r;
            });
        host_->AddChild(picker_);
        app_.Step(4);
        return picker_;
    }
    int RowOf(const std::string& file) const {
        const auto& rows = picker_->Rows();
        for (std::size_t i = 0; i < rows.size(); ++i)
            if (rows[i] == file) return static_cast<int>(i);
        ADD_FAILURE() << file << " is not listed";
        return 0;
    }
    void Pick(const std::string& file) {
        ui::List* list = picker_->View()->m_valueList;
        const int row = RowOf(file);
        list->ScrollToView(row);
        list->RefreshVirtualList();
        TapRow(list, row);
    }
    // The frame's cell: its offset from the sheet in frame sizes.
    std::pair<int, int> FrameCell() const {
        auto* com = picker_->View()->m_selectcom;
        return {int((com->m_box->X() - com->m_loader->X()) / com->m_box->Width() + 0.5f),
                int((com->m_box->Y() - com->m_loader->Y()) / com->m_box->Height() + 0.5f)};
    }
    void TapCell(int column, int row) {
        auto* box = picker_->View()->m_selectcom->m_box;
        picker_->ChooseAt((column + 0.5f) * box->Width(), (row + 0.5f) * box->Height());
    }
    void Confirm() {
        Click(picker_->View()->m_top->m_com_btn);
    }

    std::unique_ptr<engine::Window> window_;
    SelectCharUIController* picker_ = nullptr;
    std::optional<Info> got_;
    bool closed_ = false;
};

TEST_F(CharacterPickerTest, AnUnlistedSheetSelectsTheNoneRowAndKeepsTheCell) {
    Open(Info(Config::CharacterLibFolder(), "nope.png", 7, 0));
    EXPECT_EQ(picker_->View()->m_valueList->SelectedIndex(), 0);
    Pick("Slime.png");
    EXPECT_EQ(FrameCell(), (std::pair<int, int>{3, 1})) << "cell 7: row 1, column 3";
    TapCell(2, 1);
    Confirm();
    ASSERT_TRUE(got_);
    EXPECT_EQ(got_->selectpath, "Slime.png");
    EXPECT_EQ(got_->index, 6);
}

TEST_F(CharacterPickerTest, ACellBeyondTheSheetFallsBackToTheFirst) {
    Open(Info(Config::CharacterLibFolder(), "Hero.png", 20, 0));
    EXPECT_EQ(picker_->View()->m_valueList->SelectedIndex(), RowOf("Hero.png"));
    Confirm();
    ASSERT_TRUE(got_);
    EXPECT_EQ(got_->index, 0);
    EXPECT_NE(picker_->Rows().back(), "[地图元件]") << "type 0 lists sheets only";
}

TEST_F(CharacterPickerTest, TheMapTilesRowChoosesATileOfTheMapsTileset) {
    Open(Info(Config::CharacterLibFolder(), "[地图元件]", 19, 1));
    const int tiles = RowOf("[地图元件]");
    EXPECT_EQ(tiles, int(picker_->Rows().size()) - 1);
    EXPECT_EQ(picker_->View()->m_valueList->SelectedIndex(), tiles);
    EXPECT_EQ(FrameCell(), (std::pair<int, int>{3, 2})) << "tile 19 of 8 a row";
    TapCell(1, 2);
    Confirm();
    ASSERT_TRUE(got_);
    EXPECT_EQ(got_->selectpath, "[地图元件]");
    EXPECT_EQ(got_->index, 17);
}

TEST_F(CharacterPickerTest, TheNoneRowHandsBackAnEmptyPathAndBackHandsBackNothing) {
    Open(Info(Config::CharacterLibFolder(), "", 5, 1));
    Confirm();
    ASSERT_TRUE(got_);
    EXPECT_EQ(got_->selectpath, "");
    EXPECT_EQ(got_->index, 5);
    Open(Info(Config::CharacterLibFolder(), "Hero.png", 2, 1));
    Click(picker_->View()->m_top->m_back_btn);
    EXPECT_TRUE(closed_);
    EXPECT_FALSE(got_);
}

}  // namespace
