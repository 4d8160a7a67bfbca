/*
 * Runs the editing screen for the frames of one animation: edits go to the shared canvas object
 * effectmanager, and RefreshViewData fills the panel from it when the selection changes or a drag
 * ends. OnInit wires the widgets and loads the sheet and the frame strip, while OnEnter and OnExit
 * turn the canvas's preview on and off. In palette mode the arrow buttons scroll the sheet; in
 * cell mode the same buttons step through the cells of the frame. With nothing selected,
 * RefreshViewData falls back to the palette, so callers must check the mode again after it.
 */
#include "editor/database/AniEditUIController.h"

#include <algorithm>
#include <any>
#include <cmath>
#include <string>
#include <vector>

#include "data/Config.h"
#include "data/EventConst.h"
#include "editor/database/EffectManager.h"
#include "editor/database/pages/AniPopUIController.h"
#include "engine/Texture.h"
#include "frame/PopupManager.h"
#include "frame/views/widgets/UI_DropdownList.h"
#include "frame/views/widgets/UI_SliderInput.h"
#include "ui/Event.h"
#include "ui/Image.h"
#include "ui/List.h"
#include "ui/Loader.h"
#include "ui/Root.h"
#include "ui/ScrollPane.h"
#include "ui/Texture.h"

namespace {
// A slider runs from minus its bound to plus its bound: -500 to 500 for the two position and the
// two scale sliders, -360 to 360 for the rotation.
constexpr float kPositionBound = 500;
constexpr float kRotationBound = 360;

// Handler keys: one object wires many lambdas.
enum Key : std::uintptr_t { kPx = 1, kPy, kSx, kSy, kRot, kNo };
}  // namespace

// Any page but the palette counts as cell mode, not just kCellMode. With no view the answer is
// false, which sends the arrow handlers down their palette branch, where they then do nothing.
bool AniEditUIController::CellMode() const {
    return view && view->m_c1->SelectedIndex() != kPaletteMode;
}

void AniEditUIController::SetMode(int page) {
    if (view) view->m_c1->SetSelectedIndex(page);
}

void AniEditUIController::OnInit() {
    uiType = UIType::Normal;
    view = EventEditor::UI_EditAniPanel::CreateInstance();
    // An empty component stands in when the view could not be created, so the base OnInit still
    // finds a component in mview.
    mview =
        view ? std::static_pointer_cast<ui::Component>(view) : std::make_shared<ui::Component>();
    BaseController::OnInit();
    // The hand-over is kept only when it really holds a canvas. Without one the widgets are still
    // wired, and the edit handlers return early.
    effectmanager = data.Get<EffectManager>("AniEditUIController");
    if (effectmanager) canvasData_ = data;
    if (!view) return;
    auto& v = *view;
    auto* top = v.m_top;
    top->m_setbtn->AddListener(
        ui::Events::kClick,
        ui::EventCallback::Method(this, &AniEditUIController::SetClick));
    top->m_prebtn->AddListener(
        ui::Events::kClick,
        ui::EventCallback::Method(this, &AniEditUIController::PlayClick));
    top->m_list->SetVirtual();
    top->m_list->itemRenderer =
        ui::Delegate<int, ui::Object*>::Method(this, &AniEditUIController::renderlist);
    top->m_list->AddListener(
        ui::Events::kClickItem,
        ui::EventCallback::Method(this, &AniEditUIController::ClickListItem));
    // The palette is made draggable only to get its drag start event: DragStart stops that drag at
    // once and starts one with the proxy.
    v.m_img->SetDraggable(true);
    // The arrows scroll the palette; a finger on it drags a cell out.
    if (ui::ScrollPane* pane = v.m_img->GetScrollPane()) pane->touchEffect = false;
    v.m_img->AddListener(ui::Events::kDragStart,
                         ui::EventCallback::Method(this, &AniEditUIController::DragStart));
    v.m_img->AddListener(
        ui::Events::kTouchBegin,
        ui::EventCallback::Method(this, &AniEditUIController::PaletteTouchBegin));
    v.m_upbtn->AddListener(ui::Events::kClick, ui::EventCallback::Method(
                                                   this, &AniEditUIController::ScrollUpClick));
    v.m_downbtn->AddListener(
        ui::Events::kClick,
        ui::EventCallback::Method(this, &AniEditUIController::ScrollDownClick));
    struct Number {
        EventEditor::UI_SliderInput* slider;
        float bound;
        Key key;
    };
    // One row for each slider, so that all five share the same set-up and one handler body. A
    // slider the layout lacks is null and is skipped below.
    const Number numbers[] = {{v.m_px, kPositionBound, kPx},
                              {v.m_py, kPositionBound, kPy},
                              {v.m_sx, kPositionBound, kSx},
                              {v.m_sy, kPositionBound, kSy},
                              {v.m_rot, kRotationBound, kRot}};
    for (const Number& n : numbers) {
        if (!n.slider) continue;
        n.slider->Init(-n.bound, n.bound);
        // The handler runs long after this loop is over, so it takes its own copies of the slider
        // pointer and the key rather than a reference to the table row.
        EventEditor::UI_SliderInput* slider = n.slider;
        const Key key = n.key;
        slider->ValueChange.Add(
            ui::EventCallback::Keyed(this, key, [this, slider, key](ui::EventContext&) {
                if (!effectmanager) return;
                const float value = slider->value;
                switch (key) {
                    case kPx:
                        effectmanager->MoveImageX(value);
                        break;
                    case kPy:
                        effectmanager->MoveImageY(value);
                        break;
                    case kSx:
                        effectmanager->ScaleImageX(value);
                        break;
                    case kSy:
                        effectmanager->ScaleImageY(value);
                        break;
                    default:
                        effectmanager->RotateImage(value);
                        break;
                }
            }));
    }
    // The picked id is used directly as the cell number, which works because InitNumberDrop lists
    // the numbers in order from 0. A negative id changes nothing.
    v.m_no->AddListener(ui::Events::kChanged,
                        ui::EventCallback::Keyed(this, kNo, [this](ui::EventContext&) {
                            if (!effectmanager || !view) return;
                            const int number = view->m_no->SelectedId();
                            if (number >= 0) effectmanager->ChangeNo(number);
                        }));
    v.m_trash->AddListener(ui::Events::kClick,
                           ui::EventCallback::Method(this, &AniEditUIController::TrachClick));
    v.m_return->AddListener(ui::Events::kClick,
                            ui::EventCallback::Method(this, &AniEditUIController::ReturnClick));
    v.m_contain->AddListener(ui::Events::kDrop,
                             ui::EventCallback::Method(this, &AniEditUIController::DragEnd));
    v.m_contain->AddListener(
        ui::Events::kTouchBegin,
        ui::EventCallback::Method(this, &AniEditUIController::OnTouchBegin));
    v.m_contain->AddListener(
        ui::Events::kTouchMove,
        ui::EventCallback::Method(this, &AniEditUIController::OnTouchMove));
    v.m_contain->AddListener(ui::Events::kTouchEnd,
                             ui::EventCallback::Method(this, &AniEditUIController::OnTouchEnd));
    v.m_contain->m_text->SetVisible(false);
    InitDrop();
    SetMode(kPaletteMode);
    if (!effectmanager) return;
    if (effectmanager->rt())
        v.m_contain->m_gra->SetHostedTexture(ui::TextureRegion::Whole(
            ui::Texture::FromEngine(effectmanager->rt()->ColorTexture(), true)));
    // The order counts: the sheet builds the number list that RefreshViewData later picks from,
    // and the strip needs its rows before row 0 can be selected. The direct SetFrameIndex(0)
    // covers a strip with no selected row, for which ClickListItem leaves the frame as it is.
    RefreshTexture(effectmanager->texture());
    v.m_top->m_list->SetNumItems(static_cast<int>(effectmanager->model().frames.size()));
    v.m_top->m_list->SetSelectedIndex(0);
    effectmanager->SetFrameIndex(0);
    ClickListItem();
}

// The canvas outlives this screen, so whatever is turned on here has to be turned off again in
// OnExit.
void AniEditUIController::OnEnter() {
    if (effectmanager) {
        effectmanager->StartPreview();
        effectmanager->ShowOutline(true);
        effectmanager->ShowDummy(true);
    }
    BaseController::OnEnter();
}

void AniEditUIController::OnExit() {
    if (effectmanager) {
        effectmanager->StopPreview();
        effectmanager->ShowOutline(false);
        effectmanager->ShowDummy(false);
    }
    BaseController::OnExit();
}

void AniEditUIController::OnDispose() {
    // The canvas stays with the animation page; only its picture leaves this view.
    if (view)
        view->m_contain->m_gra->SetHostedTexture({});
    // The proxy belongs to the UI root, not to this view, so a drag still under way would go on
    // after the editor is gone.
    if (ui::Root::Exists() && dummy && ui::Root::Inst().IsDragging(dummy))
        ui::Root::Inst().StopDrag(dummy);
    BaseController::OnDispose();
    // The canvas is not owned here, so the pointer is only dropped. It is cleared after the base
    // clean-up, and the handlers test it before use.
    effectmanager = nullptr;
    view.reset();
}

// ------------------------------------------------------------ frame strip

void AniEditUIController::renderlist(int index, ui::Object* item) {
    // Frames count from 0 in the record but from 1 on the strip: row 0 reads "1".
    if (item) item->SetText(std::to_string(index + 1));
}

void AniEditUIController::ClickListItem() {
    if (!effectmanager || !view) return;
    // With no selected row the canvas keeps its frame, but the panel is refreshed all the same.
    const int row = view->m_top->m_list->SelectedIndex();
    if (row >= 0) effectmanager->SetFrameIndex(row);
    RefreshViewData();
}

// ------------------------------------------------------------ palette

core::Vec2 AniEditUIController::ShownSheet() const {
    if (!view || !palette_) return {};
    return {view->m_img->m_icon->Width(), view->m_img->m_icon->Height()};
}

void AniEditUIController::RefreshTexture(const std::shared_ptr<engine::Texture>& texture) {
    // A sheet that is already shown is left alone, so callers may pass the current one at any time
    // without losing the scroll position. Empty sheets are refused, since the width is a divisor
    // below.
    if (!texture || texture == palette_ || !view) return;
    if (texture->Width() <= 0 || texture->Height() <= 0) return;
    palette_ = texture;
    ui::Loader* icon = view->m_img->m_icon;
    icon->SetTexture(ui::TextureRegion::Whole(ui::Texture::FromEngine(texture, true)));
    // The sheet is fitted to the palette's width and keeps its proportions: a 1000 x 2000 texture
    // in a palette 500 wide is shown at 500 x 1000, and the pane scrolls over the rest.
    const float width = view->m_img->Width();
    const float height =
        width / static_cast<float>(texture->Width()) * static_cast<float>(texture->Height());
    icon->SetSize(width, height);
    if (ui::ScrollPane* pane = view->m_img->GetScrollPane()) pane->SetContentSize(width, height);
    // A new sheet is shown from its first row.
    if (ui::ScrollPane* pane = view->m_img->GetScrollPane()) pane->SetPosY(0);
    // Both calls measure the icon through ShownSheet, so they must come after palette_ and the
    // icon's size are set.
    EdgeDetection();
    InitNumberDrop();
}

void AniEditUIController::InitNumberDrop() {
    if (!view) return;
    // The number of cells follows from the shown height alone. Each entry has its own number as
    // both text and value, so RefreshViewData can select one by the number's text.
    const int count = AniEditGeometry::NumberCount(ShownSheet().y);
    std::vector<std::string> items;
    items.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) items.push_back(std::to_string(i));
    view->m_no->SetItems(items);
    view->m_no->SetValues(std::move(items));
}

void AniEditUIController::ShowArrows(bool up, bool down) {
    if (!view) return;
    view->m_upbtn->SetVisible(up);
    view->m_downbtn->SetVisible(down);
}

void AniEditUIController::EdgeDetection() {
    if (!view) return;
    ui::ScrollPane* pane = view->m_img->GetScrollPane();
    // The geometry helper counts the offset the other way round from the pane: a pane scrolled to
    // 120 is passed as -120, and the result is negated again before it is written back.
    const float offset = pane ? -pane->PosY() : 0;
    const auto edges =
        AniEditGeometry::EdgeDetection(offset, view->m_img->Height(), ShownSheet().y);
    if (pane) pane->SetPosY(-edges.y);
    ShowArrows(edges.upShown, edges.downShown);
}

void AniEditUIController::ScrollUpClick() {
    if (!CellMode()) {
        // The step itself checks no limits. EdgeDetection then reads the new position, writes back
        // the one the geometry allows and sets the arrows.
        if (ui::ScrollPane* pane = view ? view->m_img->GetScrollPane() : nullptr)
            pane->SetPosY(pane->PosY() - AniEditGeometry::kScrollStep);
        EdgeDetection();
        return;
    }
    if (!effectmanager) return;
    // In cell mode up means the next higher index and down the next lower one. The range is not
    // checked here, as SelectCell copes with an index that selects nothing.
    SelectCell(effectmanager->SelectIndex() + 1);
}

void AniEditUIController::ScrollDownClick() {
    if (!CellMode()) {
        if (ui::ScrollPane* pane = view ? view->m_img->GetScrollPane() : nullptr)
            pane->SetPosY(pane->PosY() + AniEditGeometry::kScrollStep);
        EdgeDetection();
        return;
    }
    if (!effectmanager) return;
    SelectCell(effectmanager->SelectIndex() - 1);
}

// PickSelected takes no index, so SetSelectIndex has to run first. RefreshViewData may switch back
// to the palette, which is why the mode is read again before the arrows are set for cells.
void AniEditUIController::SelectCell(int index) {
    if (!effectmanager) return;
    effectmanager->SetSelectIndex(index);
    // The panel's widgets act on the picked sprite: it must draw this cell.
    effectmanager->PickSelected();
    RefreshViewData();
    // An invalid selection went back to the palette, whose arrows are set.
    if (CellMode()) DetecionLimit();
}

void AniEditUIController::DetecionLimit() {
    if (!effectmanager) return;
    // Works out from the selected index and the number of cells which arrows still have a cell to
    // step to.
    const auto arrows =
        AniEditGeometry::DetecionLimit(effectmanager->SelectIndex(), effectmanager->Count());
    ShowArrows(arrows.upShown, arrows.downShown);
}

// ------------------------------------------------------------ drag and drop

void AniEditUIController::InitDrop() {
    // Runs in OnInit and again before each drag, because the root's proxy is shared and may have
    // been given another size or fill in between.
    if (!ui::Root::Exists()) return;
    dummy = ui::Root::Inst().DragProxy();
    dummy->SetSize(cellwidth, cellwidth);
    dummy->fill = ui::LoaderFill::Scale;
}

void AniEditUIController::DragStart(ui::EventContext& context) {
    if (!view) return;
    ui::Root& root = ui::Root::Inst();
    // The palette itself never moves: the shared proxy carries the cell instead.
    root.StopDrag(view->m_img);
    // The toolkit starts the palette's drag with the touch that pressed it.
    const int touchId = context.HasInput() ? context.Input().touchId : pressTouch_;
    // pressTouch_ starts at -1, so a drag with neither input nor an earlier press ends here, as
    // does one whose finger is already up.
    if (!palette_ || touchId < 0 || !root.IsTouchDown(touchId)) return;
    const core::Vec2 sheet = ShownSheet();
    // The cell the finger pressed: by the time the finger has moved far enough
    // to drag, it may have left that cell, or the palette.
    const ui::Vec2 pressed = pressTouch_ == touchId ? pressAt_ : root.TouchPosition(touchId);
    // The icon's local space moves with the scrolled sheet, so the scroll offset needs no separate
    // handling. A point that yields no cell number starts no drag.
    const ui::Vec2 at = view->m_img->m_icon->GlobalToLocal(pressed);
    const auto number = AniEditGeometry::PaletteNumber({at.x, at.y}, sheet.x, sheet.y);
    if (!number) return;
    // Cells are square, so the sheet's width divided by the columns gives both sides in texture
    // pixels. Were there 8 columns on a sheet 1024 wide, number 10 would be column 2, row 1, cut
    // out at (256, 128) with a side of 128.
    const int w = palette_->Width() / AniEditGeometry::kColumns;
    const int column = *number % AniEditGeometry::kColumns;
    const int row = *number / AniEditGeometry::kColumns;
    auto picture = ui::Texture::FromEngine(palette_, true);
    const ui::TextureRegion region{
        std::move(picture), ui::Rect{static_cast<float>(w * column), static_cast<float>(w * row),
                                     static_cast<float>(w), static_cast<float>(w)}};
    InitDrop();
    // The number travels as an int inside std::any, and DragEnd asks for exactly that type.
    // Changing it on one side only would make drops do nothing.
    root.StartProxyDrag(view->m_img, region, std::any(*number), touchId);
}

void AniEditUIController::PaletteTouchBegin(ui::EventContext& context) {
    if (!context.HasInput()) return;
    pressTouch_ = context.Input().touchId;
    pressAt_ = context.Input().position;
}

void AniEditUIController::DragEnd(ui::EventContext& context) {
    if (!effectmanager || !context.HasInput()) return;
    // The pointer form of any_cast returns null instead of throwing, so a drop that carries
    // something else is ignored.
    const int* number = std::any_cast<int>(&context.data);
    if (!number) return;
    // Checked before the insert: with 15 cells a sixteenth still goes in, with 16 the drop only
    // shows the message.
    if (effectmanager->Count() >= kMaxCells) {
        PopupManager::ShowMessage(EventConst::FrameCountIsMax);
        return;
    }
    effectmanager->InsertSprite(*number, ConvertWorldPosint(context.Input().position));
}

core::Vec3 AniEditUIController::ConvertWorldPosint(core::Vec2 position) const {
    if (!view) return Config::PreviewPos;
    // The point goes from root space to the canvas widget's own space, then to a viewport position
    // by the widget's size, and from there to the world. Drops and touches share this path, so
    // both land at the same spot.
    const ui::Vec2 local = view->m_contain->GlobalToLocal({position.x, position.y});
    const core::Vec2 vp = AniEditGeometry::CanvasViewport(
        {local.x, local.y}, {view->m_contain->Width(), view->m_contain->Height()});
    return EffectManager::ViewportToWorld(vp.x, vp.y);
}

// ------------------------------------------------------------ canvas touches

void AniEditUIController::OnTouchBegin(ui::EventContext& context) {
    if (!context.HasInput() || !effectmanager) return;
    // Moves and the end keep coming when the finger leaves the canvas.
    context.CaptureTouch();
    // While playing, the sprites show another frame than the edited one: the
    // touch only stops the playback, and its drag moves nothing.
    touchStoppedPlay_ = effectmanager->Playing();
    if (touchStoppedPlay_) {
        effectmanager->PlayEnd();
        return;
    }
    // The sprite under the finger is selected on the press, so that a following drag already moves
    // it. The panel waits for OnTouchEnd, when it is known whether this was a tap or a drag.
    touch_.Begin({context.Input().position.x, context.Input().position.y});
    effectmanager->SelectImage(
        ConvertWorldPosint({context.Input().position.x, context.Input().position.y}));
}

void AniEditUIController::OnTouchMove(ui::EventContext& context) {
    if (!context.HasInput() || !effectmanager || touchStoppedPlay_) return;
    const core::Vec2 p{context.Input().position.x, context.Input().position.y};
    const float sensitivity =
        static_cast<float>(ui::Root::Exists() ? ui::Root::Inst().DragThreshold() : 10);
    // Until the finger has moved far enough to count as a drag, nothing is moved and the touch can
    // still end as a tap.
    if (!touch_.Move(p, sensitivity)) return;
    const core::Vec3 world = ConvertWorldPosint(p);
    if (view) {
        // The label gives the position in whole cell coordinates relative to PreviewPos, while the
        // sprite below gets the unrounded world point.
        const auto cell = AniEditGeometry::CellCoordinates(world, Config::PreviewPos);
        view->m_contain->m_text->SetText(std::to_string(cell.x) + "," + std::to_string(cell.y));
        view->m_contain->m_text->SetVisible(true);
    }
    effectmanager->MoveImage(world);
}

void AniEditUIController::OnTouchEnd(ui::EventContext& context) {
    if (!effectmanager) return;
    (void)context;
    // The touch that stopped the playback ends without counting as a tap, so it neither opens nor
    // closes the cell panel.
    if (touchStoppedPlay_) {
        touchStoppedPlay_ = false;
        return;
    }
    if (view)
        view->m_contain->m_text->SetVisible(false);
    // After a drag the mode stays as it was. In cell mode the panel is filled again, because the
    // drag changed the values its sliders show.
    if (touch_.startdrag()) {
        if (CellMode()) {
            RefreshViewData();
            DetecionLimit();
        }
        return;
    }
    // A tap either opens the cell panel or returns to the palette, depending on the cell now
    // selected, the one selected before and the current mode.
    const int selected = effectmanager->SelectIndex();
    if (!AniEditGeometry::TapShowsCell(selected, effectmanager->lastselect, CellMode())) {
        ReturnClick();
        return;
    }
    SetMode(kCellMode);
    RefreshViewData();
    DetecionLimit();
}

// ------------------------------------------------------------ cell panel

void AniEditUIController::RefreshViewData() {
    // The one place that decides whether the panel has something to show. Without a selected cell
    // it leaves cell mode, so SetMode(kCellMode) has to come before this call, not after it.
    if (!effectmanager || effectmanager->CheckIsNotSelect()) {
        ReturnClick();
        return;
    }
    const std::vector<int>* cell = effectmanager->SelectImageData();
    if (!view || !cell) return;
    // A cell is a list of ints: the number first, then x, y, the two scales and the rotation.
    // Missing entries read as 0, so {7, 10, -20} shows number 7 at 10, -20 with the other three
    // sliders at 0.
    auto at = [cell](std::size_t i) {
        return i < cell->size() ? static_cast<float>((*cell)[i]) : 0.0f;
    };
    view->m_no->SetValue(std::to_string(cell->empty() ? 0 : (*cell)[0]));
    EventEditor::UI_SliderInput* sliders[] = {view->m_px, view->m_py, view->m_sx, view->m_sy,
                                              view->m_rot};
    for (std::size_t i = 0; i < 5; ++i)
        if (sliders[i]) sliders[i]->SetValue(at(i + 1));
}

// Both modes use the same arrow buttons, so going back to the palette has to set them again from
// the scroll position.
void AniEditUIController::ReturnClick() {
    SetMode(kPaletteMode);
    EdgeDetection();
}

void AniEditUIController::TrachClick() {
    if (!effectmanager) return;
    // Read before the removal, since the cell to select next is counted from the old index:
    // removing cell 3 selects cell 2, while removing cell 0 leaves -1 selected and shows the
    // palette.
    const int index = effectmanager->SelectIndex();
    effectmanager->RemoveSprite();
    if (index - 1 < 0) {
        effectmanager->SetSelectIndex(index - 1);
        ReturnClick();
        return;
    }
    SelectCell(index - 1);
}

// ------------------------------------------------------------ play and settings

void AniEditUIController::PlayClick() {
    if (effectmanager) effectmanager->PreviewEffect();
}

void AniEditUIController::SetClick() {
    SetMode(kPaletteMode);
    if (!effectmanager) return;
    // The settings page works from the same hand-over as this editor and reports back through the
    // callback. The editor is put in palette mode first, so it is in that mode when the page
    // closes.
    auto* settings = CreateK<AniPopUIController>(
        canvasData_, [this](const ScreenData& result) { SettingsClosed(result); });
    statemanager()->Push(settings);
}

void AniEditUIController::SettingsClosed(const ScreenData& result) {
    const AnimationModel* record = result.Get<AnimationModel>("AniEditUIController");
    if (!record || !effectmanager) return;
    // The record goes in first, because the texture and the frame count read below come from the
    // canvas. A result without a record has already returned and changes nothing.
    effectmanager->SetDate(*record);
    RefreshTexture(effectmanager->texture());
    const int frames = static_cast<int>(effectmanager->model().frames.size());
    ui::List* strip = view ? view->m_top->m_list : nullptr;
    if (strip) strip->SetNumItems(frames);
    // The new record may have fewer frames than before: with frame index 7 and 5 frames left, row
    // 4 is selected and ClickListItem passes it on to the canvas. With no frames there is no row
    // to move to.
    if (effectmanager->frameindex >= frames && frames > 0) {
        if (strip) strip->SetSelectedIndex(frames - 1);
        ClickListItem();
    }
}
