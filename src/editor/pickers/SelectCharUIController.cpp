#include "editor/pickers/SelectCharUIController.h"

#include <any>
#include <cmath>

#include "data/Config.h"
#include "data/EventConst.h"
#include "data/SingleData.h"
#include "frame/PopupManager.h"
#include "services/bridges/SelectFile.h"
#include "services/images/GM.h"
#include "services/images/TilesetImages.h"
#include "ui/Event.h"
#include "ui/List.h"
#include "ui/Loader.h"
#include "ui/Texture.h"

namespace {

constexpr float kTileView = static_cast<float>(Config::TileViewWidth);
constexpr float kTileScale =
    static_cast<float>(Config::TileViewWidth) / static_cast<float>(Config::TilePixelWidth);

ui::TextureRegion Whole(std::shared_ptr<engine::Texture> image) {
    return ui::TextureRegion::Whole(ui::Texture::FromEngine(std::move(image), true));
}

}  // namespace

void SelectCharUIController::OnInit() {
    uiType = UIType::Normal;
    view_ = EventEditor::UI_CharacterPanel::CreateInstance();
    mview =
        view_ ? std::static_pointer_cast<ui::Component>(view_) : std::make_shared<ui::Component>();
    BaseController::OnInit();
    setTitle(EventConst::SelectChar);
    if (!view_) return;
    if (view_->m_top && view_->m_top->m_trash_btn) view_->m_top->m_trash_btn->SetVisible(false);
    if (view_->m_importBtn) view_->m_importBtn->SetVisible(false);
    if (view_->m_CreateBtn) view_->m_CreateBtn->SetVisible(false);
    if (ui::List* list = view_->m_valueList) {
        list->itemRenderer =
            ui::Delegate<int, ui::Object*>::Method(this, &SelectCharUIController::ItemRender);
        list->SetVirtual();
        list->AddListener(ui::Events::kClickItem,
                          ui::EventCallback::Method(this, &SelectCharUIController::ClickItem));
    }
    if (view_->m_selectcom && view_->m_selectcom->m_loader)
        sheetX_ = view_->m_selectcom->m_loader->X();
    LoadData();
    if (view_->m_selectcom && view_->m_selectcom->m_loader) {
        view_->m_selectcom->m_loader->SetTouchable(true);
        view_->m_selectcom->m_loader->OnClick(
            ui::EventCallback::Method(this, &SelectCharUIController::SelectRoleClick));
    }
}

void SelectCharUIController::OnDispose() {
    BaseController::OnDispose();
    view_.reset();
}

void SelectCharUIController::LoadData() {
    if (const Info* info = data.Get<Info>("SelectCharUIController")) model_ = *info;
    rows_.assign(1, "");
    const std::vector<std::string> ext(Config::imageExt.begin(), Config::imageExt.end());
    for (const auto& entry : SelectFile::GetFileNameList(model_.rootpath, ext))
        rows_.push_back(entry.file);
    if (model_.type == 1) {
        const int tileset = SingleData::mapdata ? SingleData::mapdata->TileID : 0;
        if (auto record = SingleData::GetTile(tileset))
            ntex_ = TilesetImages::TextureOf(record->texture());
        rows_.push_back(EventConst::MapTiles);
    }
    int selected = 0;
    for (std::size_t i = 0; i < rows_.size(); ++i)
        if (rows_[i] == model_.selectpath) {
            selected = static_cast<int>(i);
            break;
        }
    selectno = model_.index;
    if (view_ && view_->m_valueList) {
        view_->m_valueList->SetNumItems(static_cast<int>(rows_.size()));
        view_->m_valueList->SetSelectedIndex(selected);
    }
    PickImg(selected);
}

bool SelectCharUIController::MapTilesRow(int index) const {
    return index >= 0 && index < static_cast<int>(rows_.size()) &&
           rows_[static_cast<std::size_t>(index)] == EventConst::MapTiles && model_.type == 1 &&
           index == static_cast<int>(rows_.size()) - 1;
}

void SelectCharUIController::PlaceFrame(int columns) {
    auto* com = view_->m_selectcom;
    ui::Loader* loader = com->m_loader;
    ui::Graph* box = com->m_box;
    if (!loader || !box || columns <= 0) return;
    box->SetXY(loader->X() + box->Width() * static_cast<float>(selectno % columns),
               loader->Y() + box->Height() * static_cast<float>(selectno / columns));
}

void SelectCharUIController::PickImg(int index) {
    shown_ = index;
    if (!view_ || !view_->m_selectcom) return;
    auto* com = view_->m_selectcom;
    ui::Loader* loader = com->m_loader;
    ui::Graph* box = com->m_box;
    if (!loader || !box) return;
    if (index <= 0 || index >= static_cast<int>(rows_.size())) {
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
        const float side = com->Width() * 0.125f;
        box->SetSize(side, side);
        PlaceFrame(static_cast<int>(std::trunc(loader->Width())) / Config::TileViewWidth);
        return;
    }
    if (selectno >= 16) selectno = 0;
    auto sheet = GM::Texture(model_.rootpath + rows_[static_cast<std::size_t>(index)]);
    if (!sheet) {
        loader->SetUrl("");
        return;
    }
    loader->SetTexture(Whole(sheet));
    loader->SetX(sheetX_);
    loader->SetSize(static_cast<float>(sheet->Width()) * 2,
                    static_cast<float>(sheet->Height()) * 2);
    box->SetSize(loader->Width() / 4, loader->Height() / 4);
    PlaceFrame(4);
}

void SelectCharUIController::ChooseAt(float x, float y) {
    if (!view_ || !view_->m_selectcom || !view_->m_selectcom->m_box) return;
    ui::Graph* box = view_->m_selectcom->m_box;
    const float a = box->Width(), b = box->Height();
    if (a <= 0 || b <= 0 || x < 0 || y < 0) return;
    int columns = 4;
    if (MapTilesRow(shown_)) {
        columns = static_cast<int>(std::trunc(view_->m_selectcom->m_loader->Width())) /
                  static_cast<int>(kTileView);
        if (columns <= 0) return;
    }
    selectno = static_cast<int>(x / a) + static_cast<int>(y / b) * columns;
    PlaceFrame(columns);
}

void SelectCharUIController::SelectRoleClick(ui::EventContext& ctx) {
    if (!ctx.input || !view_ || !view_->m_selectcom) return;
    ui::Loader* loader = view_->m_selectcom->m_loader;
    const ui::Vec2 local = loader->GlobalToLocal(ctx.input->position);
    ChooseAt(local.x, local.y);
}

void SelectCharUIController::ItemRender(int index, ui::Object* row) {
    if (!row || index < 0 || index >= static_cast<int>(rows_.size())) return;
    row->SetText(rows_[static_cast<std::size_t>(index)]);
    row->data = index;
}

void SelectCharUIController::ClickItem(ui::EventContext&) {
    if (!view_ || !view_->m_valueList) return;
    PickImg(view_->m_valueList->SelectedIndex());
}

void SelectCharUIController::ClickConfirm() {
    const int selected = view_ && view_->m_valueList ? view_->m_valueList->SelectedIndex() : -1;
    if (selected < 0 || selected >= static_cast<int>(rows_.size())) {
        PopupManager::ShowMessage(EventConst::PleaseSelectImage, true);
        return;
    }
    Info result;
    result.selectpath = rows_[static_cast<std::size_t>(selected)];
    result.index = selectno;
    data = result;
    BaseController::ClickConfirm();
}
