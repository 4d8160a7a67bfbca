/*
 * Edits a private copy of one behaviour entry, which replaces the caller's only through a
 * confirmed close. Open leaves the entry in data, OnEnter copies it into model_ and fills the
 * widgets, and ClickConfirm reads the widgets back and puts the result into data. The rectangle
 * takes its own path: touches become cell offsets, held as two corners in _seleX, _seleY, _lastX
 * and _lastY, and confirming the open range view turns them into slots 4 to 7. The grid, the frame
 * and the render texture are made once in OnInit and reused by later openings.
 */
#include "editor/database/BehaveUIController.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "data/CheckedAccess.h"
#include "data/Config.h"
#include "data/EventConst.h"
#include "data/SingleData.h"
#include "data/TextFormat.h"
#include "editor/pickers/ValueUIController.h"
#include "engine/Graphics.h"
#include "engine/Log.h"
#include "frame/UIRoot.h"
#include "mapengine/Cameras.h"
#include "mapengine/MapGrid.h"
#include "mapengine/ResCreator.h"
#include "ui/Event.h"
#include "ui/Image.h"

namespace {
// The centre cell of the 19 x 19 grid: where the enemy stands.
constexpr int kCentreCell = (BehaveUIController::kGridSide * BehaveUIController::kGridSide) / 2;
constexpr engine::Color kRangeBackground{0.2f, 0.2f, 0.2f, 1};
// Just nearer than the grid, so the frame is drawn over the cells it frames.
constexpr float kFrameLift = 0.01f;

engine::Vec3 GridCentre() {
    return Config::PreviewPos;
}
}  // namespace

BehaveUIController* BehaveUIController::Create(Callback handler) {
    return CreateK<BehaveUIController>(nullptr, std::move(handler));
}

// The entry has to be in data before the pop-up is added, because OnEnter reads it from there.
// Without a page the current state becomes the parent; with neither, nothing is opened.
void BehaveUIController::Open(UState* page, Entry entry) {
    data = std::move(entry);
    if (page)
        page->AddChild(this);
    else if (UState* current = statemanager()->CurState())
        current->AddChild(this);
}

// Cells are centred on whole offsets, so the added 0.5 makes offset 0 cover -0.5 up to 0.5. With a
// half height of 7, v = 0.5 gives 0.5 and cell 0, v = 0 gives -6.5 and cell -7, and v = 1 gives
// 7.5 and cell 7.
BehaveUIController::Cell BehaveUIController::CellAt(float u, float v, float aspect) {
    u = std::clamp(u, 0.0f, 1.0f);
    v = std::clamp(v, 0.0f, 1.0f);
    // What the mini camera sees around the enemy's cell, in cells.
    const float x = (u - 0.5f) * 2.0f * kRangeViewSize * aspect + 0.5f;
    const float y = (v - 0.5f) * 2.0f * kRangeViewSize + 0.5f;
    // A plain cast rounds toward zero and would put -0.3 into cell 0 instead of cell -1.
    return {static_cast<int>(std::floor(x)), static_cast<int>(std::floor(y))};
}

std::string BehaveUIController::RangeToString(const Entry& entry) {
    auto at = [&entry](int i) {
        const int* v = CheckedAt(entry, i);
        return v ? *v : 0;
    };
    using TextFormat::Num;
    return TextFormat::Format("{0},{1},{2},{3}", {Num(at(4)), Num(at(5)), Num(at(6)), Num(at(7))});
}

int BehaveUIController::At(int position) const {
    const int* v = CheckedAt(model_, position);
    return v ? *v : 0;
}

void BehaveUIController::OnInit() {
    uiType = UIType::Pop;
    view_ = EventEditor::UI_BehavePop::CreateInstance();
    mview =
        view_ ? std::static_pointer_cast<ui::Component>(view_) : std::make_shared<ui::Component>();
    BaseController::OnInit();
    if (!view_) return;
    for (EventEditor::UI_SliderInput* s : {view_->m_probability, view_->m_time, view_->m_hpvalue})
        if (s) s->Init(1, 100);
    std::vector<std::string> values;
    for (std::size_t i = 0; i < EventConst::BehaveString.size(); ++i)
        values.push_back(std::to_string(i));
    view_->m_behave->SetItems(EventConst::BehaveString);
    view_->m_behave->SetValues(std::move(values));
    view_->m_confirm->AddListener(
        ui::Events::kClick, ui::EventCallback::Method(this, &BehaveUIController::ClickConfirm));
    view_->m_switch->AddListener(
        ui::Events::kClick, ui::EventCallback::Method(this, &BehaveUIController::OnSwitch));
    view_->m_range->AddListener(ui::Events::kClick,
                                ui::EventCallback::Method(this, &BehaveUIController::OnRange));
    if (engine::Graphics::Available())
        rt_ = engine::RenderTarget::Create(static_cast<int>(view_->m_rangev->Width()),
                                           static_cast<int>(view_->m_rangev->Height()));
    mapgrid_ = ResCreator::NewMapGrid(nullptr);
    gridObject_ = mapgrid_->Object();
    mapgrid_->SetMap(kGridSide, kGridSide, 1);
    mapgrid_->Object()->SetPosition(GridCentre());
    // Index 180 of 361 is column 9 of row 9, counted from 0, which leaves nine cells on every side
    // of the enemy.
    mapgrid_->SetTileIcon(kCentreCell, "role", 0);
    mapgrid_->Object()->SetActive(false);
    _selectBox = ResCreator::NewSelectBox(Object());
    if (auto* frame = _selectBox.Get()) frame->SetActive(false);
    if (rt_)
        view_->m_rangev->m_bg->SetHostedTexture(
            ui::TextureRegion::Whole(ui::Texture::FromEngine(rt_->ColorTexture(), true)));
    view_->m_rangev->AddListener(
        ui::Events::kTouchBegin,
        ui::EventCallback::Method(this, &BehaveUIController::OnTouchStart));
    view_->m_rangev->AddListener(
        ui::Events::kTouchMove,
        ui::EventCallback::Method(this, &BehaveUIController::OnTouchMove));
    view_->m_rangev->SetVisible(false);
}

void BehaveUIController::OnEnter() {
    if (const Entry* entry = data.Get<Entry>("BehaveUIController")) model_ = *entry;
    // A short entry (a damaged file) gets the positions it lacks; what it had stays.
    if (model_.size() < static_cast<std::size_t>(kEntrySize))
        model_.resize(static_cast<std::size_t>(kEntrySize), 0);
    if (view_) {
        view_->m_c1->SetSelectedIndex(std::clamp(At(1), 0, 3));
        view_->m_behave->SetValue(std::to_string(At(0)));
        view_->m_probability->SetValue(static_cast<float>(At(2)));
        view_->m_time->SetValue(static_cast<float>(At(3)));
        // The pop-up object is reused, so an index held from the previous entry is dropped here.
        // Slot 4 is a switch index only under kSwitch; under kHp it is the threshold and under
        // kRange the left edge.
        view_->m_switch->data = 0;
        switch (At(1)) {
            case kSwitch: {
                const int index = At(4);
                const auto& names = SingleData::switches;
                const bool known =
                    names && index >= 0 && index < static_cast<int>(names->size());
                view_->m_switch->data = index;
                view_->m_switch->SetText(known ? (*names)[static_cast<std::size_t>(index)]
                                               : EventConst::selectSwitch);
                break;
            }
            case kRange:
                view_->m_range->SetText(RangeToString(model_));
                break;
            case kHp:
                view_->m_hpvalue->SetValue(static_cast<float>(At(4)));
                view_->m_condition->SetSelected(At(5) == 1);
                break;
            default:
                break;
        }
    }
    // The normal layer, not the pop-ups' own: the full-page switch list opened
    // from here lies on the normal layer too and must cover this pop-up.
    if (mview) {
        UIRoot::NormalRoot()->AddChild(mview);
        mview->MakeFullScreen();
        if (mview->NumChildren() > 0) mview->GetChildAt(0)->MakeFullScreen();
        EnterAnimation();
    }
    // Cleared so that a close without confirmation reports nothing; until the next Open, only
    // ClickConfirm fills it again.
    data.reset();
}

bool BehaveUIController::RangeOpen() const {
    return view_ && view_->m_rangev->Visible();
}

void BehaveUIController::OnRange(ui::EventContext&) {
    OpenRange();
}

void BehaveUIController::OpenRange() {
    if (!view_ || RangeOpen()) return;
    if (auto* grid = gridObject_.Get()) grid->SetActive(true);
    if (auto* frame = _selectBox.Get()) frame->SetActive(true);
    view_->m_rangev->SetVisible(true);
    Cameras::MarkMini();
    if (engine::Camera* mini = Cameras::mini()) {
        mini->orthographicSize = kRangeViewSize;
        mini->targetTexture = rt_;
        mini->backgroundColor = kRangeBackground;
        mini->Object()->SetPosition(GridCentre());
    }
    // Confirming before any touch keeps the stored rectangle, the one the
    // frame shows.
    const int w = std::max(At(6), 1), h = std::max(At(7), 1);
    // The far corner is inclusive: a stored -1,-2,3,2 gives the corners -1,-2 and 1,-1, which
    // ClickConfirm turns back into the same four numbers. A width or height below 1 counts as one
    // cell.
    _seleX = At(4);
    _seleY = At(5);
    _lastX = _seleX + w - 1;
    _lastY = _seleY + h - 1;
    PlaceFrame(_seleX, _lastX, _seleY, _lastY);
}

// Does nothing unless the range view is open, so OnExit and OnDispose can both call it after an
// ordinary close and the mini camera is reset once per opening.
void BehaveUIController::CloseRange() {
    if (!RangeOpen()) return;
    if (auto* grid = gridObject_.Get()) grid->SetActive(false);
    view_->m_rangev->SetVisible(false);
    Cameras::ResetMini();
}

// Both bounds are inclusive, hence the + 1 in the scale, and the half cells lead from a cell's
// centre to its outer edge. For cells -1 to 1 across and -2 to -1 up, the position is 1.5 left of
// and 0.5 below the grid's centre, and the scale is 3 by 2.
void BehaveUIController::PlaceFrame(int left, int right, int bottom, int top) {
    engine::SceneObject* frame = _selectBox.Get();
    if (!frame) return;
    const engine::Vec3 c = GridCentre();
    frame->SetPosition({c.x + static_cast<float>(left) - 0.5f, c.y + static_cast<float>(top) + 0.5f,
                        c.z - kFrameLift});
    frame->SetLocalScale(
        {static_cast<float>(right - left + 1), static_cast<float>(top - bottom + 1), 1});
}

// Local y grows downward while CellAt takes v upward, hence the flip. A view without a size yields
// the enemy's own cell instead of a division by zero.
BehaveUIController::Cell BehaveUIController::CellOf(ui::Vec2 local) const {
    const float w = view_->m_rangev->Width(), h = view_->m_rangev->Height();
    if (w <= 0 || h <= 0) return {};
    return CellAt(local.x / w, 1.0f - local.y / h, w / h);
}

// A press sets both corners to one cell; a drag moves only the last corner, so the frame can grow
// to either side of the pressed cell. Pressing 2,1 and dragging to -1,3 frames x from -1 to 2 and
// y from 1 to 3, which is stored as -1,1,4,3.
void BehaveUIController::TouchAt(ui::Vec2 local, bool start) {
    if (!view_) return;
    const Cell cell = CellOf(local);
    if (start) {
        _seleX = _lastX = cell.x;
        _seleY = _lastY = cell.y;
        PlaceFrame(cell.x, cell.x, cell.y, cell.y);
        return;
    }
    if (engine::Log::Enabled())
        engine::Log::Info("range cell " + std::to_string(cell.x) + "," + std::to_string(cell.y));
    if (cell.x == _lastX && cell.y == _lastY) return;
    PlaceFrame(std::min(_seleX, cell.x), std::max(_seleX, cell.x), std::min(_seleY, cell.y),
               std::max(_seleY, cell.y));
    _lastX = cell.x;
    _lastY = cell.y;
}

void BehaveUIController::OnTouchStart(ui::EventContext& ctx) {
    if (!ctx.HasInput() || !view_) return;
    // Moves keep coming when the finger leaves the view; they clamp to its edges.
    ctx.CaptureTouch();
    TouchAt(view_->m_rangev->GlobalToLocal(ctx.Input().position), true);
}

void BehaveUIController::OnTouchMove(ui::EventContext& ctx) {
    if (!ctx.HasInput() || !view_) return;
    TouchAt(view_->m_rangev->GlobalToLocal(ctx.Input().position), false);
}

void BehaveUIController::OnSwitch(ui::EventContext&) {
    if (view_)
        ValueUIController::AddUI(view_->m_switch, SingleData::switches, EventConst::selectSwitch);
}

void BehaveUIController::ClickConfirm() {
    if (!view_) return;
    // While the range view is open, confirming only commits the rectangle to model_ and returns to
    // the pop-up; a second confirm ends the edit. Leaving by the backdrop in between drops the
    // rectangle, since data is still empty. Indexing slots directly relies on OnEnter having
    // padded model_ to eight.
    if (RangeOpen()) {
        model_[4] = std::min(_seleX, _lastX);
        model_[5] = std::min(_seleY, _lastY);
        model_[6] = std::max(_seleX, _lastX) - model_[4] + 1;
        model_[7] = std::max(_seleY, _lastY) - model_[5] + 1;
        CloseRange();
        view_->m_range->SetText(RangeToString(model_));
        return;
    }
    // A kind the list does not know selects nothing there: the entry keeps it.
    if (view_->m_behave->SelectedId() >= 0)
        model_[0] = view_->m_behave->SelectedId();
    model_[1] = std::clamp(view_->m_c1->SelectedIndex(), 0, 3);
    model_[2] = static_cast<int>(view_->m_probability->value);
    model_[3] = static_cast<int>(view_->m_time->value);
    switch (model_[1]) {
        case kSwitch:
            model_[4] = ValueUIController::HeldIndex(view_->m_switch).value_or(0);
            break;
        case kHp:
            model_[4] = static_cast<int>(view_->m_hpvalue->value);
            model_[5] = view_->m_condition->Selected() ? 1 : 0;
            break;
        // kRange needs nothing here, as its four slots were written when the range view was
        // confirmed.
        default:
            break;
    }
    data = model_;
    RemoveFromParent(false);
}

void BehaveUIController::OnExit() {
    // Every way out gives the mini camera back first.
    CloseRange();
    BaseController::OnExit();
}

void BehaveUIController::ClickFixBG() {
    RemoveFromParent(false);
}

void BehaveUIController::ClickReturn() {
    RemoveFromParent(false);
}

// CloseRange needs view_, so it runs before the view is let go. The hosted texture comes off the
// widget before the render target it was made from is released.
void BehaveUIController::OnDispose() {
    CloseRange();
    if (view_)
        view_->m_rangev->m_bg->SetHostedTexture({});
    rt_.reset();
    if (auto* grid = gridObject_.Get()) engine::SceneObject::Destroy(grid);
    gridObject_ = {};
    mapgrid_ = nullptr;
    BaseController::OnDispose();
    view_.reset();
}
