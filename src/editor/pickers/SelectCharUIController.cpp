/*
 * Lists the character images of a folder, shows the chosen one enlarged and lets a tap choose a
 * cell in it. OnInit wires the view and calls LoadData, which reads the input Info, fills the rows
 * and hands the starting row to PickImg. PickImg sizes the sheet and the frame; ChooseAt later
 * divides a tap by that frame size to get selectno, and PlaceFrame turns selectno back into a
 * position. The path and the cell number in selectno go out together through ConfirmPick.
 */
#include "editor/pickers/SelectCharUIController.h"

#include <any>
#include <cmath>

#include "data/Config.h"
#include "data/EventConst.h"
#include "data/SingleData.h"
#include "frame/PopupManager.h"
#include "services/bridges/GetGallery.h"
#include "services/images/GM.h"
#include "services/images/TilesetImages.h"
#include "ui/Event.h"
#include "ui/List.h"
#include "ui/Loader.h"
#include "ui/Texture.h"

namespace {

// View units per picture pixel. Scaling a tileset by this makes one tile exactly TileViewWidth
// wide, which TileColumns relies on when it divides the loader's width.
constexpr float kTileScale =
    static_cast<float>(Config::TileViewWidth) / static_cast<float>(Config::TilePixelWidth);

ui::TextureRegion Whole(std::shared_ptr<engine::Texture> image) {
    return ui::TextureRegion::Whole(ui::Texture::FromEngine(std::move(image), true));
}

}  // namespace

void SelectCharUIController::OnInit() {
    uiType = UIType::Normal;
    view_ = EventEditor::UI_CharacterPanel::CreateInstance();
    // An empty component stands in when the view can't be created, so the base OnInit still has an
    // mview to work with.
    mview =
        view_ ? std::static_pointer_cast<ui::Component>(view_) : std::make_shared<ui::Component>();
    BaseController::OnInit();
    setTitle(EventConst::SelectChar);
    if (!view_) return;
    ui::List* list = view_->m_valueList;
    list->itemRenderer =
        ui::Delegate<int, ui::Object*>::Method(this, &SelectCharUIController::ItemRender);
    list->SetVirtual();
    list->AddListener(ui::Events::kClickItem,
                      ui::EventCallback::Method(this, &SelectCharUIController::ClickItem));
    // Must be read before LoadData: that call can end in PickImg moving the loader to 0 for a
    // tileset, and the layout's own position would be lost for character sheets.
    sheetX_ = view_->m_selectcom->m_loader->X();
    LoadData();
    view_->m_selectcom->m_loader->SetTouchable(true);
    view_->m_selectcom->m_loader->OnClick(
        ui::EventCallback::Method(this, &SelectCharUIController::SelectRoleClick));
    Parts parts;
    parts.bar = view_->m_top;
    parts.list = view_->m_valueList;
    parts.importBtn = view_->m_importBtn;
    parts.paintBtn = view_->m_CreateBtn;
    BindFileParts(parts);
}

void SelectCharUIController::OnDispose() {
    FilePicker::OnDispose();
    view_.reset();
}

void SelectCharUIController::OpenSystemPicker() {
    GetGallery::Gallery(true);
}

void SelectCharUIController::LoadData() {
    // Without an Info in data, model_ keeps its defaults: type 0, so no map-tiles row, and cell 0.
    if (const Info* info = data.Get<Info>("SelectCharUIController")) model_ = *info;
    ListFolder(model_.rootpath, {Config::imageExt.begin(), Config::imageExt.end()});
    if (model_.type == 1) {
        const int tileset = SingleData::mapdata ? SingleData::mapdata->TileID : 0;
        if (auto record = SingleData::GetTile(tileset))
            ntex_ = TilesetImages::TextureOf(record->texture());
        // A picture narrower than one tile has no whole tile in a row, so
        // there is nothing to choose: the row is left out. Without a picture
        // at all the row stays, showing nothing.
        if (!ntex_ || ntex_->Width() >= Config::TilePixelWidth)
            rows_->emplace_back(EventConst::MapTiles);
    }
    // Row 0 is the fallback when no row carries the stored path; with duplicates the first match
    // wins.
    int selected = 0;
    for (std::size_t i = 0; i < rows_->size(); ++i)
        if ((*rows_)[i].file == model_.selectpath) {
            selected = static_cast<int>(i);
            break;
        }
    // Set before PickImg, which places the frame from selectno.
    selectno = model_.index;
    if (view_) {
        view_->m_valueList->SetNumItems(static_cast<int>(rows_->size()));
        view_->m_valueList->SetSelectedIndex(selected);
    }
    PickImg(selected);
}

bool SelectCharUIController::MapTilesRow(int index) const {
    return model_.type == 1 && index > 0 && index < static_cast<int>(rows_->size()) &&
           (*rows_)[static_cast<std::size_t>(index)].file == EventConst::MapTiles;
}

// Row 0 and the map-tiles row stand for no file in the folder, so trash mode must not mark them
// for deletion.
bool SelectCharUIController::CanMark(int index) const {
    return index > 0 && !MapTilesRow(index);
}

// Reads the loader's current width, so the result is meaningful once PickImg has sized the loader
// for the tileset. A picture 8 tiles wide gives 8; a leftover part of a tile at the right is cut
// off. Returns 0 without a picture or view, which callers treat as "no grid".
int SelectCharUIController::TileColumns() const {
    if (!ntex_ || !view_) return 0;
    return static_cast<int>(std::trunc(view_->m_selectcom->m_loader->Width())) /
           Config::TileViewWidth;
}

// Cells are numbered row by row from the top left: with 4 columns, selectno 6 lands in column 2,
// row 1. The loader's position is added because the frame is placed beside the loader, not inside
// it. Callers check view_ first; the test on columns also prevents a division by zero.
void SelectCharUIController::PlaceFrame(int columns) {
    auto* com = view_->m_selectcom;
    ui::Loader* loader = com->m_loader;
    ui::Graph* box = com->m_box;
    if (!loader || !box || columns <= 0) return;
    box->SetXY(loader->X() + box->Width() * static_cast<float>(selectno % columns),
               loader->Y() + box->Height() * static_cast<float>(selectno / columns));
}

// Shows the picture for a row and fits the frame to its grid. shown_ is stored first because
// ChooseAt needs it to tell a tileset's column count from a character sheet's.
void SelectCharUIController::PickImg(int index) {
    shown_ = index;
    if (!view_) return;
    auto* com = view_->m_selectcom;
    ui::Loader* loader = com->m_loader;
    ui::Graph* box = com->m_box;
    if (!loader || !box) return;
    if (index <= 0 || index >= static_cast<int>(rows_->size())) {
        loader->SetUrl("");
        return;
    }
    if (MapTilesRow(index)) {
        if (!ntex_) {
            loader->SetUrl("");
            return;
        }
        loader->SetTexture(Whole(ntex_));
        // A tileset is as wide as the sheet area (90 design pixels a tile):
        // it starts at the area's left edge so every column shows.
        loader->SetX(0);
        loader->SetSize(static_cast<float>(ntex_->Width()) * kTileScale,
                        static_cast<float>(ntex_->Height()) * kTileScale);
        // The frame is one eighth of the area's width and square: 90 on an area 720 wide. ChooseAt
        // uses this size as the tile size, so it has to agree with the scaled tiles. The frame is
        // sized before PlaceFrame, which multiplies by it.
        const float side = com->Width() * 0.125f;
        box->SetSize(side, side);
        PlaceFrame(TileColumns());
        return;
    }
    // A character sheet has 4 by 4 cells, numbered 0 to 15. A number carried over from a tileset,
    // such as 37, goes back to the first cell. The tileset branch has returned by now, so its
    // larger numbers are kept.
    if (selectno >= 16) selectno = 0;
    auto sheet = GM::Texture(model_.rootpath + (*rows_)[static_cast<std::size_t>(index)].file);
    if (!sheet) {
        loader->SetUrl("");
        return;
    }
    loader->SetTexture(Whole(sheet));
    // Undoes the shift to 0 that a tileset shown earlier may have left.
    loader->SetX(sheetX_);
    loader->SetSize(static_cast<float>(sheet->Width()) * 2,
                    static_cast<float>(sheet->Height()) * 2);
    // Taken from the loader after it was resized: a 128 by 192 sheet is shown at 256 by 384,
    // giving a 64 by 96 frame.
    box->SetSize(loader->Width() / 4, loader->Height() / 4);
    PlaceFrame(4);
}

// Turns a point into a cell number by dividing by the frame size. With 4 columns and a 64 by 96
// frame, the point (150, 100) is column 2, row 1, so selectno becomes 6. Negative points are
// refused up front, since the cast rounds toward zero and would put -0.5 in cell 0.
void SelectCharUIController::ChooseAt(float x, float y) {
    if (!view_) return;
    ui::Graph* box = view_->m_selectcom->m_box;
    const float a = box->Width(), b = box->Height();
    if (a <= 0 || b <= 0 || x < 0 || y < 0) return;
    const int columns = MapTilesRow(shown_) ? TileColumns() : 4;
    if (columns <= 0) return;
    selectno = static_cast<int>(x / a) + static_cast<int>(y / b) * columns;
    PlaceFrame(columns);
}

void SelectCharUIController::SelectRoleClick(ui::EventContext& ctx) {
    if (!ctx.HasInput() || !view_) return;
    ui::Loader* loader = view_->m_selectcom->m_loader;
    const ui::Vec2 local = loader->GlobalToLocal(ctx.Input().position);
    ChooseAt(local.x, local.y);
}

// Text, index and mark are set on each call, because a row object of a virtual list can be reused
// for another index.
void SelectCharUIController::ItemRender(int index, ui::Object* row) {
    if (!row || index < 0 || index >= static_cast<int>(rows_->size())) return;
    row->SetText((*rows_)[static_cast<std::size_t>(index)].file);
    row->data = index;
    if (auto* item = dynamic_cast<EventEditor::UI_SelectFileItemS*>(row); item)
        item->m_c1->SetSelectedIndex(MarkPage(index));
}

void SelectCharUIController::ClickItem(ui::EventContext& ctx) {
    if (!view_) return;
    const int index = view_->m_valueList->SelectedIndex();
    // In trash mode a tap also flips the row's mark. Just the tapped row is updated, and the
    // pointer form of any_cast yields null instead of throwing when the event carries no row. The
    // picture is shown in either mode.
    if (InTrash() && FlipMark(index)) {
        auto* const* row = std::any_cast<ui::Object*>(&ctx.data);
        if (auto* item = row ? dynamic_cast<EventEditor::UI_SelectFileItemS*>(*row) : nullptr;
            item)
            item->m_c1->SetSelectedIndex(MarkPage(index));
    }
    PickImg(index);
}

void SelectCharUIController::AfterDelete() {
    if (!view_) return;
    ui::List* list = view_->m_valueList;
    list->SetNumItems(static_cast<int>(rows_->size()));
    // The old index may now be past the end: with row 5 selected and 5 rows left, selection falls
    // back to row 0. PickImg runs even when the index is unchanged, as another file may have moved
    // into that row.
    int selected = list->SelectedIndex();
    if (selected < 0 || selected >= static_cast<int>(rows_->size())) {
        selected = 0;
        list->SetSelectedIndex(0);
    }
    PickImg(selected);
}

void SelectCharUIController::ConfirmPick() {
    const int selected = view_ ? view_->m_valueList->SelectedIndex() : -1;
    if (selected < 0 || selected >= static_cast<int>(rows_->size())) {
        PopupManager::ShowMessage(EventConst::PleaseSelectImage, true);
        return;
    }
    // A fresh Info carries just the path and the cell; type and rootpath stay at their defaults.
    // It replaces the input in data before the base class confirms.
    Info result;
    result.selectpath = (*rows_)[static_cast<std::size_t>(selected)].file;
    result.index = selectno;
    data = result;
    BaseController::ClickConfirm();
}
