/*
 * Shows the item icon sheet with a frame over one icon and turns taps into icon numbers. LoadData
 * takes the starting number from data, scales the sheet and sizes the frame to one icon; ChooseAt
 * divides taps by that frame size and SetSelectPos moves the frame. The public index is the shared
 * state, and ClickConfirm writes it back to data as the result.
 */
#include "editor/pickers/SelectIconUIController.h"

#include <cmath>
#include <filesystem>

#include "data/Config.h"
#include "data/EventConst.h"
#include "frame/UIRoot.h"
#include "services/images/GM.h"
#include "ui/Event.h"
#include "ui/Loader.h"
#include "ui/Texture.h"

SelectIconUIController* SelectIconUIController::Open(int icon, Picked picked, UState* parent) {
    auto* picker = CreateK<SelectIconUIController>(
        icon, [picked = std::move(picked)](const ScreenData& result) {
            if (!picked) return;
            // A result that holds no int becomes nullopt, which keeps "nothing chosen" distinct
            // from icon 0.
            const int* chosen = result.Holds<int>() ? result.Get<int>() : nullptr;
            picked(chosen ? std::optional<int>(*chosen) : std::nullopt);
        });
    return Attach(picker, parent);
}

void SelectIconUIController::OnInit() {
    uiType = UIType::Normal;
    view_ = EventEditor::UI_SelectIconPanel::CreateInstance();
    mview =
        view_ ? std::static_pointer_cast<ui::Component>(view_) : std::make_shared<ui::Component>();
    BaseController::OnInit();
    setTitle(EventConst::SelectIcon);
    LoadData();
    if (view_) {
        view_->m_selectcom->m_loader->SetTouchable(true);
        view_->m_selectcom->m_loader->OnClick(
            ui::EventCallback::Method(this, &SelectIconUIController::SelectIconClick));
    }
}

void SelectIconUIController::OnDispose() {
    BaseController::OnDispose();
    view_.reset();
}

void SelectIconUIController::LoadData() {
    // Read before the early returns below, so that index holds the input number even when no sheet
    // can be shown.
    if (const int* icon = data.Get<int>("SelectIconUIController")) index = *icon;
    // The error_code form reports a failed lookup as false instead of throwing.
    std::error_code ec;
    if (!std::filesystem::exists(Config::ItemIconPath(), ec)) return;
    auto sheet = GM::Texture(Config::ItemIconPath());
    // The width is a divisor in the height calculation below, so zero has to be ruled out.
    if (!sheet || sheet->Width() <= 0 || !view_) return;
    ui::Loader* loader = view_->m_selectcom->m_loader;
    ui::Graph* box = view_->m_selectcom->m_box;
    if (!loader || !box) return;
    loader->SetTexture(ui::TextureRegion::Whole(ui::Texture::FromEngine(sheet, true)));
    // The sheet is wider than the screen: it starts at the area's left edge
    // and the area scrolls to the rest.
    loader->SetX(0);
    ui::Component* root = UIRoot::RootView();
    // With a root 720 wide, w is 1080 and each icon 67.5; a 512 by 1024 sheet then becomes 1080 by
    // 2160, keeping its proportions.
    const float w = (root ? root->Width() : static_cast<float>(UIRoot::width)) * 1.5f;
    loader->SetSize(w,
                    w * static_cast<float>(sheet->Height()) / static_cast<float>(sheet->Width()));
    // 0.0625 is one sixteenth, matching kPerRow. The two must change together, or the frame and
    // the tap positions drift off the icons.
    box->SetSize(w * 0.0625f, w * 0.0625f);
    sheetShown_ = true;
    SetSelectPos(index);
}

// Icon 17 goes to column 1, row 1. A negative number leaves the frame where it is.
void SelectIconUIController::SetSelectPos(int pos) {
    if (!view_) return;
    ui::Loader* loader = view_->m_selectcom->m_loader;
    ui::Graph* box = view_->m_selectcom->m_box;
    if (!loader || !box || pos < 0) return;
    box->SetXY(loader->X() + box->Width() * static_cast<float>(pos % kPerRow),
               loader->Y() + box->Height() * static_cast<float>(pos / kPerRow));
}

void SelectIconUIController::ChooseAt(float x, float y) {
    if (!sheetShown_ || !view_) return;
    ui::Graph* box = view_->m_selectcom->m_box;
    const float a = box->Width(), b = box->Height();
    // A tap off the sheet chooses nothing.
    if (a <= 0 || b <= 0 || x < 0 || y < 0) return;
    const int column = static_cast<int>(std::trunc(x / a));
    // Past the right edge, column 16 of row 0 would otherwise come out as index 16, the first icon
    // of row 1.
    if (column >= kPerRow) return;
    index = column + static_cast<int>(std::trunc(y / b)) * kPerRow;
    SetSelectPos(index);
}

void SelectIconUIController::SelectIconClick(ui::EventContext& ctx) {
    if (!ctx.HasInput() || !view_) return;
    const ui::Vec2 local = view_->m_selectcom->m_loader->GlobalToLocal(ctx.Input().position);
    ChooseAt(local.x, local.y);
}

void SelectIconUIController::ClickConfirm() {
    // Replaces the input before the base class confirms; without a tap this is the number that
    // came in.
    data = index;
    BaseController::ClickConfirm();
}
