#include "editor/map/MapEditorUIController.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "data/Config.h"
#include "data/DataManager.h"
#include "data/EventConst.h"
#include "data/SingleData.h"
#include "editor/map/MapListUIController.h"
#include "engine/App.h"
#include "engine/Camera.h"
#include "engine/Log.h"
#include "engine/StateDump.h"
#include "frame/PopupManager.h"
#include "frame/UIManager.h"
#include "frame/UIRoot.h"
#include "mapengine/CameraController.h"
#include "mapengine/Cameras.h"
#include "mapengine/MapPointer.h"
#include "services/images/TilesetImages.h"
#include "ui/Event.h"
#include "ui/List.h"
#include "ui/Loader.h"
#include "ui/Root.h"
#include "ui/ScrollPane.h"
#include "ui/Timers.h"
#include "ui/Transition.h"

namespace {

// Keys of the handlers this screen puts on the cached panel, so disposal can
// take exactly these off again.
enum Key : std::uintptr_t {
    kLayer = 1,
    kTool,
    kLayerButton,
    kCancel,
    kUndo,
    kRun,
    kSetting,
    kTopBegin,
    kTopMove,
    kTopEnd,
    kPaletteBegin,
    kPaletteMove,
    kPaletteEnd,
    kPaletteScroll,
    kFrame,
    kRunKey,
    kOptionPop,
};

// Where the touch is, in design pixels of the root.
ui::Vec2 TouchAt(const ui::EventContext& ctx) {
    return ctx.input ? ctx.input->position : ui::Vec2{0, 0};
}

}  // namespace

void MapEditorUIController::OnInit() {
    uiType = UIType::Normal;
    if (const auto* entry = data.Get<MapListItemModel>("MapEditorUIController")) model = *entry;
    view = UIManager::Get<EventEditor::UI_MapEditPanel>();
    mview = view;
    if (!view) {
        engine::Log::Warn("the map editor's panel cannot be built");
        mview = std::make_shared<ui::Component>();
        BaseController::OnInit();
        return;
    }
    Config::OpenMap(model.MapID);
    BaseController::OnInit();
    setTitle(model.MapName.value_or(""));

    auto* bar = view->m_top;
    if (bar) {
        if (bar->m_c1) bar->m_c1->SetSelectedIndex(0);
        if (bar->m_c2) bar->m_c2->SetSelectedIndex(0);
        if (bar->m_toolpop) bar->m_toolpop->SetVisible(false);
        if (bar->m_toolicon) bar->m_toolicon->SetVisible(true);
        if (bar->m_normal) bar->m_normal->SetVisible(true);
        if (bar->m_lock) bar->m_lock->SetVisible(false);
        if (bar->m_c1)
            bar->m_c1->AddListener(ui::Events::kChanged,
                                   ui::EventCallback::Keyed(
                                       this, kLayer, [this](ui::EventContext&) { StateChange(); }));
        if (bar->m_c2)
            bar->m_c2->AddListener(
                ui::Events::kChanged,
                ui::EventCallback::Keyed(this, kTool, [this](ui::EventContext&) { ToolChange(); }));
        for (ui::Object* layerButton :
             {static_cast<ui::Object*>(bar->m_1), static_cast<ui::Object*>(bar->m_2),
              static_cast<ui::Object*>(bar->m_3)})
            if (layerButton)
                layerButton->OnClick(ui::EventCallback::Keyed(
                    this, kLayerButton, [this](ui::EventContext&) { PopTool(); }));
        if (bar->m_cancel)
            bar->m_cancel->OnClick(
                ui::EventCallback::Keyed(this, kCancel, [this](ui::EventContext&) { Close(); }));
        if (bar->m_undoBtn)
            bar->m_undoBtn->OnClick(
                ui::EventCallback::Keyed(this, kUndo, [this](ui::EventContext&) { UndoClick(); }));
        if (bar->m_runBtn)
            bar->m_runBtn->OnClick(
                ui::EventCallback::Keyed(this, kRunKey, [this](ui::EventContext&) { RunClick(); }));
        if (bar->m_settingBtn)
            bar->m_settingBtn->OnClick(ui::EventCallback::Keyed(
                this, kSetting, [this](ui::EventContext&) { SettingClick(); }));
        bar->AddListener(ui::Events::kTouchBegin,
                         ui::EventCallback::Method(this, &MapEditorUIController::TopTouchStart));
    }
    if (view->m_optionpop)
        view->m_optionpop->AddListener(
            ui::Events::kClickItem,
            ui::EventCallback::Method(this, &MapEditorUIController::PopMenuCLick));
    if (auto* palette = view->m_tileset) {
        palette->SetTouchable(true);
        palette->AddListener(
            ui::Events::kTouchBegin,
            ui::EventCallback::Method(this, &MapEditorUIController::TouchStartTileset));
        palette->AddListener(
            ui::Events::kTouchEnd,
            ui::EventCallback::Method(this, &MapEditorUIController::TouchEndTileset));
        palette->AddListener(ui::Events::kScroll,
                             ui::EventCallback::Method(this, &MapEditorUIController::StartScroll));
    }

    eventdata = DataManager::Init<EventDataServer>(Config::MapPath);
    eventdata->Data->MapID = model.MapID;
    stuffdata = DataManager::Get<StuffDataServer>();

    auto* holder = engine::SceneObject::Create("tileMapManager");
    mapmanager = engine::Ref<TileMapManager>(holder->AddComponent<TileMapManager>());
    mapmanager->Initialize(SingleData::GetTile(eventdata->Data->TileID), eventdata->Data);
    mapmanager->SetCurrentLayer(0);
    mapmanager->Model = TileMapManager::kPen;
    mapmanager->SetEventClick(
        [ref = engine::Ref<MapEditorUIController>(this)](int type, int index) {
            if (auto* self = ref.Get()) self->ClickEventElement(type, index);
        });

    systemdata = SingleData::system;
    ShowHeads();

    ShowFrame(0, 0, 1, 1);
    mapmanager->SetBrush(0, 0, 0, 0);
    Cameras::ResetMain();
    if (engine::Camera* cam = Cameras::main()) {
        scale = cam->orthographicSize;
        pos = cam->Object()->Position();
    }
    if (ui::List* list = view->m_elist) {
        list->itemRenderer =
            ui::Delegate<int, ui::Object*>::Method(this, &MapEditorUIController::RenderItem);
        list->SetVirtual();
        list->AddListener(ui::Events::kTouchBegin,
                          ui::EventCallback::Method(this, &MapEditorUIController::EListTouchStart));
        list->AddListener(ui::Events::kTouchEnd,
                          ui::EventCallback::Method(this, &MapEditorUIController::EListTouchEnd));
    }
    RefreshTemplates();
    if (engine::App* app = engine::App::Current())
        dumpSection_ = app->GetStateDump().Add(
            "map-editor", [ref = engine::Ref<MapEditorUIController>(this)](std::string& out) {
                if (auto* self = ref.Get()) self->DumpState(out);
            });
    // The cached panel shows whatever the last opening left; the first layer's
    // look is set here, as a change of layer would set it.
    StateChange();
    change = false;
}

void MapEditorUIController::OnEnter() {
    BaseController::OnEnter();
    SingleData::mapdata = eventdata ? eventdata->Data : nullptr;
    if (!view || !mapmanager) return;
    ShowPaletteImage();
    const MapInfoModel& map = *eventdata->Data;
    CameraController* controller = CameraController::Inst();
    controller->SetEnabled(true);
    controller->SetPosLimit({0, -static_cast<float>(map.Height), 0},
                            {static_cast<float>(map.Width), 0, 0});
    controller->SetCamera(Cameras::main());
    controller->SetClickAction(
        [view = engine::Ref<TileMapManager>(mapmanager)](int type, engine::Vec2 at) {
            if (auto* map = view.Get()) map->ClickEvent(type, at);
        });
    mapmanager->SetIsOperateMap(true);
    mapmanager->Object()->SetActive(true);
    mapmanager->SetCurrentLayer(mapmanager->CurrentLayer());
    // Touches on the bar, the palette or the template list never paint the map below.
    MapPointer::SetOverUiTest([panel = std::weak_ptr<ui::Component>(view)](engine::Vec2 window) {
        ui::Root& root = ui::Root::Inst();
        ui::Object* hit = root.HitTest(root.ScreenToRoot({window.x, window.y}));
        auto shown = panel.lock();
        return hit && hit != &root && hit != root.NormalLayer() && hit != root.FixedLayer() &&
               hit != root.PopupLayer() && hit != shown.get();
    });
    ui::Timers::Inst().AddUpdate(
        ui::TimerCallback::Keyed(this, kFrame, [this](const std::any& p) { MenuViewCtl(p); }));
    if (engine::Camera* cam = Cameras::main()) {
        cam->orthographicSize = scale;
        cam->Object()->SetPosition(pos);
    }
}

void MapEditorUIController::EnterAnimation() {
    if (!view) return;
    view->SetAlpha(1);
    view->SetXY(0, UIRoot::lefttop.y);
    const bool eventLayer = view->m_top && view->m_top->m_c1 &&
                            view->m_top->m_c1->SelectedIndex() == Config::EventLayer;
    if (eventLayer || _lockBar || !view->m_t0) return;
    auto block = std::make_shared<ui::Root::TouchBlock>(ui::Root::Inst().BlockTouches());
    view->m_t0->Play([block]() mutable { block.reset(); });
}

void MapEditorUIController::OnExit() {
    BaseController::OnExit();
    if (engine::Camera* cam = Cameras::main()) {
        scale = cam->orthographicSize;
        pos = cam->Object()->Position();
    }
    CameraController::Inst()->SetEnabled(false);
    CameraController::Inst()->SetClickAction({});
    MapPointer::SetOverUiTest({});
    if (mapmanager) {
        mapmanager->SetIsOperateMap(false);
        mapmanager->Object()->SetActive(false);
    }
    ui::Timers::Inst().Remove(ui::TimerCallback::Keyed(this, kFrame, [](const std::any&) {}));
}

void MapEditorUIController::DumpState(std::string& out) const {
    char line[160];
    const engine::Camera* cam = Cameras::main();
    const engine::Vec3 at = cam ? cam->Object()->Position() : engine::Vec3{0, 0, 0};
    std::snprintf(line, sizeof line, "map %d camera %.3f,%.3f size %.3f layer %d events %zu\n",
                  model.MapID, at.x, at.y, cam ? cam->orthographicSize : 0.f, EditLayer(),
                  eventdata && eventdata->Data ? eventdata->Data->MapEventList.size() : 0);
    out += line;
}

void MapEditorUIController::OnDispose() {
    if (dumpSection_)
        if (engine::App* app = engine::App::Current()) app->GetStateDump().Remove(dumpSection_);
    dumpSection_ = 0;
    StopCheckFinger();
    MapPointer::SetOverUiTest({});
    ui::Timers::Inst().Remove(ui::TimerCallback::Keyed(this, kFrame, [](const std::any&) {}));
    if (mapmanager) mapmanager->Dispose();
    mapmanager = {};
    SaveMap();
    if (auto saved = DataManager::Save<SystemDataServer>(); !saved)
        PopupManager::ShowMessage(EventConst::SaveFail, true);
    if (stuffdata)
        if (auto saved = stuffdata->SaveData(); !saved)
            PopupManager::ShowMessage(EventConst::SaveFail, true);
    _lockBar = false;
    if (view) {
        // The panel is kept for the next opening: only this opening's handlers go.
        auto* bar = view->m_top;
        if (bar) {
            if (bar->m_lock) bar->m_lock->SetVisible(false);
            const auto drop = [this](auto* o, std::string_view type, Key key) {
                if (o)
                    o->RemoveListener(
                        type, ui::EventCallback::Keyed(this, key, [](ui::EventContext&) {}));
            };
            drop(bar->m_c1, ui::Events::kChanged, kLayer);
            drop(bar->m_c2, ui::Events::kChanged, kTool);
            for (ui::Object* b :
                 {static_cast<ui::Object*>(bar->m_1), static_cast<ui::Object*>(bar->m_2),
                  static_cast<ui::Object*>(bar->m_3)})
                drop(b, ui::Events::kClick, kLayerButton);
            drop(bar->m_cancel, ui::Events::kClick, kCancel);
            drop(bar->m_undoBtn, ui::Events::kClick, kUndo);
            drop(bar->m_settingBtn, ui::Events::kClick, kSetting);
            drop(bar->m_runBtn, ui::Events::kClick, kRunKey);
            bar->RemoveListener(
                ui::Events::kTouchBegin,
                ui::EventCallback::Method(this, &MapEditorUIController::TopTouchStart));
        }
        ui::Root::Inst().RemoveListener(
            ui::Events::kTouchMove,
            ui::EventCallback::Method(this, &MapEditorUIController::TopTouchMove));
        ui::Root::Inst().RemoveListener(
            ui::Events::kTouchEnd,
            ui::EventCallback::Method(this, &MapEditorUIController::TopTouchEnd));
        if (auto* palette = view->m_tileset) {
            palette->RemoveListener(
                ui::Events::kTouchBegin,
                ui::EventCallback::Method(this, &MapEditorUIController::TouchStartTileset));
            palette->RemoveListener(
                ui::Events::kTouchEnd,
                ui::EventCallback::Method(this, &MapEditorUIController::TouchEndTileset));
            palette->RemoveListener(
                ui::Events::kTouchMove,
                ui::EventCallback::Method(this, &MapEditorUIController::TouchMoveTileset));
            palette->RemoveListener(
                ui::Events::kScroll,
                ui::EventCallback::Method(this, &MapEditorUIController::StartScroll));
            if (auto* pane = palette->GetScrollPane()) pane->touchEffect = true;
        }
        if (view->m_optionpop)
            view->m_optionpop->RemoveListener(
                ui::Events::kClickItem,
                ui::EventCallback::Method(this, &MapEditorUIController::PopMenuCLick));
        if (ui::List* list = view->m_elist) {
            list->RemoveListener(
                ui::Events::kTouchBegin,
                ui::EventCallback::Method(this, &MapEditorUIController::EListTouchStart));
            list->RemoveListener(
                ui::Events::kTouchEnd,
                ui::EventCallback::Method(this, &MapEditorUIController::EListTouchEnd));
            list->SetNumItems(0);
            list->RemoveChildrenToPool();
            list->itemRenderer = {};
        }
        if (view->m_c2) view->m_c2->SetSelectedIndex(0);
        if (view->m_c1) view->m_c1->SetSelectedIndex(0);
    }
    BaseController::OnDispose();
}

void MapEditorUIController::ClickReturn() {
    if (view && view->m_c2 && view->m_c2->SelectedIndex() == 2) {
        view->m_c2->SetSelectedIndex(0);
        return;
    }
    BaseController::ClickReturn();
}

void MapEditorUIController::SaveMap() {
    if (!eventdata) return;
    if (auto saved = eventdata->SaveData(); !saved)
        PopupManager::ShowMessage(EventConst::SaveFail, true);
}

int MapEditorUIController::EditLayer() const {
    return view && view->m_top && view->m_top->m_c1 ? view->m_top->m_c1->SelectedIndex() : 0;
}

void MapEditorUIController::SetPaletteCollapsed(bool collapsed) {
    if (view && view->m_c1 && view->m_c1->SelectedIndex() != (collapsed ? 1 : 0))
        view->m_c1->SetSelectedIndex(collapsed ? 1 : 0);
}

void MapEditorUIController::StateChange() {
    change = true;
    const int layer = EditLayer();
    if (mapmanager) mapmanager->SetCurrentLayer(layer);
    const bool eventLayer = layer == Config::EventLayer;
    if (view->m_elist) view->m_elist->SetVisible(eventLayer);
    if (auto* bar = view->m_top) {
        if (bar->m_title) bar->m_title->SetVisible(!eventLayer);
        if (bar->m_toolicon) bar->m_toolicon->SetVisible(!eventLayer);
    }
    SetPaletteCollapsed(eventLayer);
}

void MapEditorUIController::PopTool() {
    if (change) {
        change = false;
        return;
    }
    if (auto* bar = view->m_top) {
        if (bar->m_toolpop) bar->m_toolpop->SetVisible(true);
        if (bar->m_normal) bar->m_normal->SetVisible(false);
    }
}

void MapEditorUIController::Close() {
    if (auto* bar = view->m_top) {
        if (bar->m_toolpop) bar->m_toolpop->SetVisible(false);
        if (bar->m_normal) bar->m_normal->SetVisible(true);
    }
}

void MapEditorUIController::ToolChange() {
    Close();
    const int previous = tool_;
    tool_ = view->m_top && view->m_top->m_c2 ? view->m_top->m_c2->SelectedIndex() : 0;
    if (!mapmanager) return;
    mapmanager->Model = tool_;
    auto* palette = view->m_tileset;
    if (tool_ == TileMapManager::kEraser) {
        mapmanager->SetEraser();
        if (palette && palette->m_selectbox) palette->m_selectbox->SetVisible(false);
        if (palette) palette->SetTouchable(false);
        return;
    }
    if (palette && palette->m_selectbox) palette->m_selectbox->SetVisible(true);
    if (palette) palette->SetTouchable(true);
    if (previous == TileMapManager::kEraser) {
        ShowFrame(0, 0, 1, 1);
        mapmanager->SetBrush(0, 0, 0, 0);
    }
}

void MapEditorUIController::UndoClick() {
    if (mapmanager) mapmanager->UndoOperate();
}

void MapEditorUIController::SettingClick() {
    SaveMap();
    MapListUIController::Seams().openDatabase();
}

void MapEditorUIController::ShowPaletteImage() {
    auto* palette = view->m_tileset;
    if (!palette || !palette->m_icon || !mapmanager) return;
    std::shared_ptr<engine::Texture> image = mapmanager->TilesetTexture();
    const auto& shown = palette->m_icon->GetTexture();
    if (shown && shown.texture->EngineTexture() == image) return;
    const int columns = mapmanager->TilesetColumns(), rows = mapmanager->TilesetRows();
    const float w = columns * kCell, h = rows * kCell;
    if (image)
        palette->m_icon->SetTexture(ui::TextureRegion::Whole(ui::Texture::FromEngine(image, true)));
    palette->m_icon->SetSize(w, h);
    if (auto* pane = palette->GetScrollPane())
        pane->SetContentSize(w, std::max(kMinPaletteHeight, h));
}

void MapEditorUIController::ShowFrame(int x, int y, int columns, int rows) {
    auto* palette = view ? view->m_tileset : nullptr;
    if (!palette || !palette->m_selectbox) return;
    palette->m_selectbox->SetVisible(true);
    palette->m_selectbox->SetXY(x * kCell, y * kCell);
    palette->m_selectbox->SetSize(columns * kCell, rows * kCell);
}

bool MapEditorUIController::PaletteCell(ui::EventContext& ctx, int& column, int& row,
                                        ui::Vec2* content) {
    auto* palette = view->m_tileset;
    if (!palette || !mapmanager) return false;
    const ui::Vec2 local = palette->GlobalToLocal(TouchAt(ctx));
    ui::Vec2 scrolled = local;
    if (auto* pane = palette->GetScrollPane()) {
        scrolled.x += pane->PosX();
        scrolled.y += pane->PosY();
    }
    if (content) *content = local;
    const float w = mapmanager->TilesetColumns() * kCell, h = mapmanager->TilesetRows() * kCell;
    if (scrolled.x < 0 || scrolled.y < 0 || scrolled.x >= w || scrolled.y >= h) return false;
    column = static_cast<int>(scrolled.x / kCell);
    row = static_cast<int>(scrolled.y / kCell);
    return true;
}

bool MapEditorUIController::GetAlpha(int x, int y) const {
    std::shared_ptr<engine::Texture> texture = mapmanager ? mapmanager->TilesetTexture() : nullptr;
    if (!texture) return true;
    const engine::Image& image = texture->GetImage();
    const int height = image.Height();
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 5; ++j) {
            const int px = 32 * x + 2 + 7 * i;
            const int py = height - 32 * y - 2 - 7 * j;
            if ((image.Pixel(px, py) >> 24) > 0) return false;
        }
    return true;
}

void MapEditorUIController::TouchStartTileset(ui::EventContext& ctx) {
    if (mapmanager) mapmanager->SetIsOperateMap(false);
    int column = 0, row = 0;
    if (!PaletteCell(ctx, column, row)) return;
    engine::App* app = engine::App::Current();
    const double now = app ? app->GetClock().Time() : 0;
    bool transparent = false;
    if (now - _doubletimer < kDoubleTap && column == _lastX && row == _lastY) {
        DisableDrag();
    } else {
        transparent = GetAlpha(column, row);
    }
    _lastX = _seleX = column;
    _lastY = _seleY = row;
    ShowFrame(column, row, 1, 1);
    if (transparent)
        mapmanager->SetClear();
    else
        mapmanager->SetBrush(column, row, column, row);
    _doubletimer = now;
}

void MapEditorUIController::DisableDrag() {
    auto* palette = view->m_tileset;
    if (!palette) return;
    dragSelecting_ = true;
    if (auto* pane = palette->GetScrollPane()) pane->touchEffect = false;
    palette->AddListener(ui::Events::kTouchMove,
                         ui::EventCallback::Method(this, &MapEditorUIController::TouchMoveTileset));
}

void MapEditorUIController::EndDrag() {
    auto* palette = view->m_tileset;
    dragSelecting_ = false;
    if (!palette) return;
    if (auto* pane = palette->GetScrollPane()) pane->touchEffect = true;
    palette->RemoveListener(
        ui::Events::kTouchMove,
        ui::EventCallback::Method(this, &MapEditorUIController::TouchMoveTileset));
}

void MapEditorUIController::TouchMoveTileset(ui::EventContext& ctx) {
    int column = 0, row = 0;
    ui::Vec2 local{0, 0};
    if (!PaletteCell(ctx, column, row, &local)) return;
    auto* palette = view->m_tileset;
    if (auto* pane = palette->GetScrollPane()) {
        // Auto-scroll one step a move near an edge; the offset counts downward here.
        const ui::Vec2 viewSize = pane->ViewSize();
        const float imageW = mapmanager->TilesetColumns() * kCell;
        const float imageH = mapmanager->TilesetRows() * kCell;
        auto step = [&](float offset, float at, float viewLen, float imageLen) {
            if (at < kCell) return std::max(offset - kAutoScrollStep, 0.f);
            if (at > viewLen - 2 * kCell)
                return std::min(offset + kAutoScrollStep, std::max(0.f, imageLen - viewLen));
            return offset;
        };
        pane->SetPos(step(pane->PosX(), local.x, viewSize.x, imageW),
                     step(pane->PosY(), local.y, viewSize.y, imageH));
    }
    if (column == _lastX && row == _lastY) return;
    ShowFrame(std::min(column, _seleX), std::min(row, _seleY), std::abs(column - _seleX) + 1,
              std::abs(row - _seleY) + 1);
    mapmanager->SetBrush(_seleX, _seleY, column, row);
    _lastX = column;
    _lastY = row;
}

void MapEditorUIController::TouchEndTileset(ui::EventContext&) {
    if (mapmanager) mapmanager->SetIsOperateMap(true);
    EndDrag();
}

void MapEditorUIController::StartScroll(ui::EventContext&) {
    if (dragSelecting_) EndDrag();
}

void MapEditorUIController::TopTouchStart(ui::EventContext& ctx) {
    if (mapmanager) mapmanager->SetIsOperateMap(false);
    _startpos = TouchAt(ctx);
    topSwipeDone_ = false;
    ui::Root::Inst().AddListener(
        ui::Events::kTouchMove,
        ui::EventCallback::Method(this, &MapEditorUIController::TopTouchMove));
    ui::Root::Inst().AddListener(
        ui::Events::kTouchEnd,
        ui::EventCallback::Method(this, &MapEditorUIController::TopTouchEnd));
}

void MapEditorUIController::TopTouchMove(ui::EventContext& ctx) {
    if (topSwipeDone_) return;
    // Screen pixels, positive when the finger went up.
    const float d = (_startpos.y - TouchAt(ctx).y) * ui::Root::Inst().ContentScale();
    if (d >= -kSwipe && d <= kSwipe) return;
    auto* bar = view->m_top;
    if (d < -kSwipe) {
        _lockBar = true;
        if (bar && bar->m_lock) bar->m_lock->SetVisible(true);
        SetPaletteCollapsed(true);
    } else if (view->m_c1 && view->m_c1->SelectedIndex() == 0) {
        _lockBar = !_lockBar;
        if (bar && bar->m_lock) bar->m_lock->SetVisible(_lockBar);
    } else {
        SetPaletteCollapsed(EditLayer() > 2);
    }
    topSwipeDone_ = true;
    ui::Root::Inst().RemoveListener(
        ui::Events::kTouchMove,
        ui::EventCallback::Method(this, &MapEditorUIController::TopTouchMove));
}

void MapEditorUIController::TopTouchEnd(ui::EventContext&) {
    if (mapmanager) mapmanager->SetIsOperateMap(true);
    ui::Root::Inst().RemoveListener(
        ui::Events::kTouchMove,
        ui::EventCallback::Method(this, &MapEditorUIController::TopTouchMove));
    ui::Root::Inst().RemoveListener(
        ui::Events::kTouchEnd,
        ui::EventCallback::Method(this, &MapEditorUIController::TopTouchEnd));
}

void MapEditorUIController::MenuViewCtl(const std::any&) {
    engine::App* app = engine::App::Current();
    if (!app) return;
    const engine::Input& input = app->GetInput();
    // Desktop habit: Ctrl+Z undoes a stroke as the bar's button does. The screen
    // has no redo, so Ctrl+Shift+Z (redo elsewhere) must not undo either.
    const bool ctrl = input.KeyHeld(SDL_SCANCODE_LCTRL) || input.KeyHeld(SDL_SCANCODE_RCTRL);
    const bool shift = input.KeyHeld(SDL_SCANCODE_LSHIFT) || input.KeyHeld(SDL_SCANCODE_RSHIFT);
    if (ctrl && !shift && input.KeyDown(SDL_SCANCODE_Z)) UndoClick();
    if (_lockBar || input.TouchCount() < 1) return;
    const engine::Touch& t = input.Touches()[0];
    if (t.phase == engine::TouchPhase::Began) {
        mapTouched_ = !MapPointer::OverUi(input);
        if (mapTouched_) SetPaletteCollapsed(true);
    } else if (mapTouched_ &&
               (t.phase == engine::TouchPhase::Ended || t.phase == engine::TouchPhase::Cancelled)) {
        mapTouched_ = false;
        SetPaletteCollapsed(EditLayer() > 2);
    }
}
