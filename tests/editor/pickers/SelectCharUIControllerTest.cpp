/*
 * Runs the character sheet picker through a real UI host: a test opens it with an Info naming a
 * folder, a file, a cell and a type, taps rows and cells, and looks at what the close callback
 * received. The fixture keeps that answer in got_, and Open clears it first, so a test can open
 * the picker more than once. A cell index counts row by row, four cells a row on a sheet and eight
 * tiles a row on the map's tileset, so the same tap means another index on another row of the
 * list.
 */
#include "editor/pickers/SelectCharUIController.h"

#include <gtest/gtest.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include "editor/pickers/PickerTestSupport.h"
#include "ui/Loader.h"

namespace {

using namespace editortest;
namespace fs = std::filesystem;
using Info = SelectCharUIController::Info;

class CharacterPickerTest : public pickertest::PickerTest {
  protected:
    // The answer of an earlier picker is cleared before the new one exists, so got_ and closed_
    // speak only of the latest opening. The callback captures the fixture and writes into it.
    SelectCharUIController* Open(Info info) {
        got_.reset();
        closed_ = false;
        picker_ =
            BaseController::CreateK<SelectCharUIController>(info, [this](const ScreenData& d) {
                closed_ = true;
                // Leaving without a choice closes the picker with data that holds no Info; got_
                // then stays empty while closed_ turns true.
                if (const Info* r = d.Holds<Info>() ? d.Get<Info>() : nullptr) got_ = *r;
            });
        host_->AddChild(picker_);
        app_.Step(4);
        return picker_;
    }
    int RowOf(const std::string& file) const {
        const auto& rows = picker_->Rows();
        for (std::size_t i = 0; i < rows.size(); ++i)
            if (rows[i].file == file) return static_cast<int>(i);
        // The failure is not fatal, so the search still has to return something: row 0 keeps the
        // caller's index within the list.
        ADD_FAILURE() << file << " is not listed";
        return 0;
    }
    void Pick(const std::string& file) {
        ui::List* list = picker_->View()->m_valueList;
        const int row = RowOf(file);
        // A virtual list has item objects only for rows in view, so the row is scrolled in and the
        // list refreshed before the tap looks for its item.
        list->ScrollToView(row);
        list->RefreshVirtualList();
        TapRow(list, row);
    }
    // The frame's cell: its offset from the sheet in frame sizes.
    std::pair<int, int> FrameCell() const {
        auto* com = picker_->View()->m_selectcom;
        // Adding a half before the cut to int rounds to the nearest cell, so an offset of 2.999
        // frames counts as column 3 and not 2.
        return {int((com->m_box->X() - com->m_loader->X()) / com->m_box->Width() + 0.5f),
                int((com->m_box->Y() - com->m_loader->Y()) / com->m_box->Height() + 0.5f)};
    }
    void TapCell(int column, int row) {
        auto* box = picker_->View()->m_selectcom->m_box;
        // Aims at the middle of the cell, away from borders: column 2, row 1 becomes 2.5 frame
        // widths and 1.5 frame heights from the sheet's corner.
        picker_->ChooseAt((column + 0.5f) * box->Width(), (row + 0.5f) * box->Height());
    }
    void Confirm() { Click(picker_->View()->m_top->m_com_btn); }

    SelectCharUIController* picker_ = nullptr;
    std::optional<Info> got_;
    bool closed_ = false;
};

TEST_F(CharacterPickerTest, AnUnlistedSheetSelectsTheNoneRowAndKeepsTheCell) {
    Open(Info(Config::CharacterLibFolder(), "nope.png", 7, 0));
    EXPECT_EQ(picker_->View()->m_valueList->SelectedIndex(), 0);
    Pick("Slime.png");
    EXPECT_EQ(FrameCell(), (std::pair<int, int>{3, 1})) << "cell 7: row 1, column 3";
    // Row 1, column 2 of four a row gives 1 * 4 + 2 = 6.
    TapCell(2, 1);
    Confirm();
    ASSERT_TRUE(got_);
    EXPECT_EQ(got_->selectpath, "Slime.png");
    EXPECT_EQ(got_->index, 6);
}

TEST_F(CharacterPickerTest, ACellBeyondTheSheetFallsBackToTheFirst) {
    // A sheet of 4 x 4 cells ends at index 15, so 20 has no cell and the picker starts on 0,
    // though the file itself is found and selected.
    Open(Info(Config::CharacterLibFolder(), "Hero.png", 20, 0));
    EXPECT_EQ(picker_->View()->m_valueList->SelectedIndex(), RowOf("Hero.png"));
    Confirm();
    ASSERT_TRUE(got_);
    EXPECT_EQ(got_->index, 0);
    EXPECT_NE(picker_->Rows().back().file, "[地图元件]") << "type 0 lists sheets only";
}

TEST_F(CharacterPickerTest, TheMapTilesRowChoosesATileOfTheMapsTileset) {
    Open(Info(Config::CharacterLibFolder(), "[地图元件]", 19, 1));
    const int tiles = RowOf("[地图元件]");
    EXPECT_EQ(tiles, int(picker_->Rows().size()) - 1);
    EXPECT_EQ(picker_->View()->m_valueList->SelectedIndex(), tiles);
    EXPECT_EQ(FrameCell(), (std::pair<int, int>{3, 2})) << "tile 19 of 8 a row";
    // Row 2, column 1 of eight a row gives 2 * 8 + 1 = 17.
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
    // Shows that the callback did run, so the empty got_ means an answer without a choice and not
    // a missing answer.
    EXPECT_TRUE(closed_);
    EXPECT_FALSE(got_);
}

TEST_F(CharacterPickerTest, ATilesetNarrowerThanOneTileGivesNoTilesRow) {
    // The map's tileset shows a picture 16 pixels wide: no whole tile in a row.
    WritePng(Config::TilesetLibFolder() + "narrow.png", 16, 64);
    TilesetsModel narrow;
    narrow.id = 900;
    narrow.path = "narrow.png";
    SingleData::tilesets->push_back(narrow);
    // The map is shared by the whole program, so its tileset id is kept to be put back on the last
    // line.
    const int before = SingleData::mapdata->TileID;
    SingleData::mapdata->TileID = 900;
    Open(Info(Config::CharacterLibFolder(), "[地图元件]", 3, 1));
    for (const auto& row : picker_->Rows()) EXPECT_NE(row.file, "[地图元件]");
    EXPECT_EQ(picker_->View()->m_valueList->SelectedIndex(), 0) << "the none row instead";
    Confirm();
    ASSERT_TRUE(got_);
    EXPECT_EQ(got_->selectpath, "");
    EXPECT_EQ(got_->index, 3) << "the stored tile is handed back unchanged";
    SingleData::mapdata->TileID = before;
}

TEST_F(CharacterPickerTest, TrashModeMarksSheetsOnlyAndDeletesThem) {
    const std::string folder = Config::CharacterLibFolder();
    WritePng(folder + "Extra.png", 128, 128);
    Open(Info(folder, "Extra.png", 0, 1));
    Click(picker_->View()->m_top->m_trash_btn);
    ASSERT_TRUE(picker_->InTrash());
    // Only the toasts of the two refused rows are to be counted, not one shown earlier.
    toasts_.clear();
    // The none row is the one with an empty file name.
    Pick("");
    Pick("[地图元件]");
    EXPECT_EQ(toasts_, (std::vector<std::string>{EventConst::CantDele, EventConst::CantDele}));
    EXPECT_FALSE(picker_->Rows()[0].trash);
    EXPECT_FALSE(picker_->Rows().back().trash);
    Pick("Extra.png");
    EXPECT_TRUE(picker_->Rows()[std::size_t(RowOf("Extra.png"))].trash);
    // The selection stands on the last row: after the deletion it is past the end.
    Pick("[地图元件]");
    const std::size_t before = picker_->Rows().size();
    Confirm();
    // Confirming in trash mode asks first; the file and its row go once the question is answered
    // with yes.
    Answer(true);
    EXPECT_FALSE(picker_->InTrash());
    EXPECT_FALSE(fs::exists(folder + "Extra.png"));
    EXPECT_EQ(picker_->Rows().size(), before - 1);
    // With six rows the selection would stand on 5, and after the deletion only 0 to 4 are left,
    // so the index must have been moved.
    const int selected = picker_->View()->m_valueList->SelectedIndex();
    EXPECT_GE(selected, 0) << "a selection lost with its row falls back to a row";
    EXPECT_LT(selected, int(picker_->Rows().size()));
}

TEST_F(CharacterPickerTest, ImportedSheetsStandAfterTheTilesRowAndChooseSheetCells) {
    const std::string device = Folder("device");
    WritePng(device + "Hero.png", 128, 128);  // the template project has a Hero.png
    Open(Info(Config::CharacterLibFolder(), "", 0, 1));
    // The gallery's answer has to be waiting before the import button asks for it.
    DesktopGalleryPlugin::QueueAnswer({device + "Hero.png"});
    Click(picker_->View()->m_importBtn);
    app_.Step(2);
    FinishImport();
    const auto& rows = picker_->Rows();
    ASSERT_GE(rows.size(), 3u);
    // The name was taken, so the copy got a suffix instead of replacing the project's own sheet.
    EXPECT_EQ(rows.back().file, "Hero_k.png");
    EXPECT_EQ(rows[rows.size() - 2].file, "[地图元件]");
    Pick("Hero_k.png");
    TapCell(3, 3);
    EXPECT_EQ(picker_->selectno, 15) << "a sheet's 4 x 4 grid, not the tiles";
    Pick("[地图元件]");
    // The grid follows the selected row: back on the tiles, row 1, column 5 gives 1 * 8 + 5 = 13,
    // where a sheet would count four a row.
    TapCell(5, 1);
    Confirm();
    ASSERT_TRUE(got_);
    EXPECT_EQ(got_->selectpath, "[地图元件]");
    EXPECT_EQ(got_->index, 13) << "tile 13 of 8 a row";
}

}  // namespace
