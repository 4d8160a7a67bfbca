/*
 * Runs the screen that edits one map. OnInit builds the panel, the edit state, the map view and
 * the helper objects in that order, because the later ones are constructed from the earlier.
 * OnEnter hooks the screen into the camera controller, the pointer test and the timers, and OnExit
 * takes those hooks off again while the parts stay built. Changes on the bar's two controllers run
 * StateChange and ToolChange, which hand the layer and the tool to the map view. OnDispose takes
 * the parts down and then writes the data.
 */
#include "editor/map/MapEditorUIController.h"

#include <SDL.h>

#include <cstdio>

#include "data/Config.h"
#include "data/DataManager.h"
#include "data/SingleData.h"
#include "editor/events/EventEditorUIController.h"
#include "editor/map/MapListUIController.h"
#include "engine/App.h"
#include "engine/Camera.h"
#include "engine/Log.h"
#include "engine/StateDump.h"
#include "frame/StateManager.h"
#include "frame/UIManager.h"
#include "frame/UIRoot.h"
#include "mapengine/CameraController.h"
#include "mapengine/Cameras.h"
#include "mapengine/MapPointer.h"
#include "screens/title/GameTittleUICtrl.h"
#include "services/images/TilesetImages.h"
#include "ui/Event.h"
#include "ui/List.h"
#include "ui/Root.h"
#include "ui/Timers.h"
#include "ui/Transition.h"

namespace {

// The key of the per-frame timer, by which it is taken off again.
constexpr std::uintptr_t kFrame = 1;

}  // namespace

MapEditorUIController::Services MapEditorUIController::DefaultSeams() {
    Services s;
    // The seam carries the link as an int and the event editor takes a bool, so any non-zero link
    // counts as linked.
    s.openEventEditor = [](const MapElementModel& event, Callback done, int link) -> UState* {
        return EventEditorUIController::Inst(event, std::move(done), link != 0);
    };
    s.createTitleScreen = []() -> UState* {
        return UState::Create<GameTittleUICtrl>(GameTittleUICtrl::kObjectName);
    };
    return s;
}

// The table is built on the first call and handed out by reference, so an entry replaced once
// stays replaced for later openings too.
MapEditorUIController::Services& MapEditorUIController::Seams() {
    static Services seams = DefaultSeams();
    return seams;
}

// Without a panel an empty component stands in as mview and the method ends early. view,
// mapmanager, palette_, bar_ and events_ then stay null, which is why the other lifecycle methods
// test for them.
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
    // The start values are set before the listeners below are attached, so they do not run this
    // opening's StateChange or ToolChange while the map view is still missing.
    bar->m_c1->SetSelectedIndex(0);
    bar->m_c2->SetSelectedIndex(0);
    bar->m_toolpop->SetVisible(false);
    bar->m_toolicon->SetVisible(true);
    bar->m_normal->SetVisible(true);
    bar->m_lock->SetVisible(false);
    wiring.Listen(bar->m_c1, ui::Events::kChanged, [this](ui::EventContext&) { StateChange(); });
    wiring.Listen(bar->m_c2, ui::Events::kChanged, [this](ui::EventContext&) { ToolChange(); });
    // One handler on the three layer buttons, as one tap of any opens the tools.
    const ui::EventCallback popTool = [this](ui::EventContext&) { PopTool(); };
    for (ui::Object* layerButton :
         {static_cast<ui::Object*>(bar->m_1), static_cast<ui::Object*>(bar->m_2),
          static_cast<ui::Object*>(bar->m_3)})
        wiring.Listen(layerButton, ui::Events::kClick, popTool);
    wiring.Listen(bar->m_cancel, ui::Events::kClick, [this](ui::EventContext&) { Close(); });
    wiring.Listen(bar->m_undoBtn, ui::Events::kClick, [this](ui::EventContext&) { UndoClick(); });
    wiring.Listen(bar->m_runBtn, ui::Events::kClick, [this](ui::EventContext&) { RunClick(); });
    wiring.Listen(bar->m_settingBtn, ui::Events::kClick,
                  [this](ui::EventContext&) { SettingClick(); });

    // Must come before the map view is made: the tile set, the tile data and the undo history
    // below are all read from the opened edit state.
    edit_.Open(Config::MapPath, model.MapID);

    auto* holder = engine::SceneObject::Create("tileMapManager");
    mapmanager = engine::Ref<TileMapManager>(holder->AddComponent<TileMapManager>());
    mapmanager->Initialize(SingleData::GetTile(edit_.Map()->TileID), edit_.Store()->Data);
    mapmanager->SetHistory(edit_.History());
    mapmanager->SetCurrentLayer(0);
    mapmanager->Model = TileMapManager::kPen;

    palette_ = std::make_unique<MapPalette>(*view->m_tileset, mapmanager, wiring);
    bar_ = std::make_unique<MapBarGestures>(*view, mapmanager, wiring);

    systemdata = SingleData::system;
    events_ =
        std::make_shared<MapEventLayer>(*view, mapmanager, edit_, model.MapID, systemdata, wiring);
    // The map view holds the layer weakly, so a gesture reported after events_ was reset does
    // nothing and does not keep the layer alive.
    mapmanager->SetEventClick([layer = std::weak_ptr<MapEventLayer>(events_)](int type, int index) {
        if (auto self = layer.lock()) self->ClickEventElement(type, index);
    });
    events_->ShowHeads();

    palette_->ShowFrame(0, 0, 1, 1);
    mapmanager->SetBrush(0, 0, 0, 0);
    Cameras::ResetMain();
    // Taken after the reset, because OnEnter writes both values back to the camera. Otherwise the
    // first entry would set an orthographic size of -1, the field's initial value.
    if (engine::Camera* cam = Cameras::main()) {
        scale = cam->orthographicSize;
        pos = cam->Object()->Position();
    }
    events_->RefreshTemplates();
    if (engine::App* app = engine::App::Current())
        dumpSection_ = app->GetStateDump().Add(
            "map-editor", [ref = engine::Ref<MapEditorUIController>(this)](std::string& out) {
                if (auto* self = ref.Get()) self->DumpState(out);
            });
    // The cached panel shows whatever the last opening left; the first layer's
    // look is set here, as a change of layer would set it.
    StateChange();
    // StateChange has just raised the flag without a tap. Left up, it would make PopTool swallow
    // the first tap on a layer button.
    change = false;
}

void MapEditorUIController::OnEnter() {
    BaseController::OnEnter();
    // Set ahead of the panel check, so the shared pointer is replaced on each entry, with null
    // when no map store is open.
    SingleData::mapdata = edit_.Store() ? edit_.Store()->Data : nullptr;
    if (!view || !mapmanager) return;
    palette_->ShowImage();
    const MapInfoModel& map = *edit_.Map();
    CameraController* controller = CameraController::Inst();
    controller->SetEnabled(true);
    // The map spreads right and down from the origin: one of 20 by 15 cells lets the camera move
    // over x 0 to 20 and y -15 to 0.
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
        // The root, its three layers and the panel itself are containers, so hitting one of them
        // counts as touching the map; a hit on anything inside them counts as UI.
        return hit && hit != &root && hit != root.NormalLayer() && hit != root.FixedLayer() &&
               hit != root.PopupLayer() && hit != shown.get();
    });
    ui::Timers::Inst().AddUpdate(
        ui::TimerCallback::Keyed(this, kFrame, [this](const std::any& p) { MenuViewCtl(p); }));
    // Restores the view saved by OnExit, or by OnInit on the first entry. It comes last so that it
    // has the final word over the controller's set-up above.
    if (engine::Camera* cam = Cameras::main()) {
        cam->orthographicSize = scale;
        cam->Object()->SetPosition(pos);
    }
}

// Opacity and position are set even when the animation is skipped, as the panel is reused. On the
// event layer the palette is folded, and locked bars stay as they are, so neither case plays the
// transition.
void MapEditorUIController::EnterAnimation() {
    if (!view) return;
    view->SetAlpha(1);
    view->SetXY(0, UIRoot::lefttop.y);
    const bool eventLayer = view->m_top->m_c1->SelectedIndex() == Config::EventLayer;
    if (eventLayer || BarsLocked()) return;
    // Touches stay blocked as long as this shared object lives. The callback holds the last
    // reference once the method returns and drops it when the transition is done.
    auto block = std::make_shared<ui::Root::TouchBlock>(ui::Root::Inst().BlockTouches());
    view->m_t0->Play([block]() mutable { block.reset(); });
}

// Undoes OnEnter. The camera is read first, before anything else here can touch it, and the click
// action and pointer test are emptied because the next screen uses the same controller and
// pointer.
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
    // The timer is found by owner and key, so the empty function merely fills the parameter.
    ui::Timers::Inst().Remove(ui::TimerCallback::Keyed(this, kFrame, [](const std::any&) {}));
}

// Writes one line, cut at the buffer's size if it were longer. Without a camera or a map the
// numbers are zero instead of the line being left out.
void MapEditorUIController::DumpState(std::string& out) const {
    char line[160];
    const engine::Camera* cam = Cameras::main();
    const engine::Vec3 at = cam ? cam->Object()->Position() : engine::Vec3{0, 0, 0};
    std::snprintf(line, sizeof line, "map %d camera %.3f,%.3f size %.3f layer %d events %zu\n",
                  model.MapID, at.x, at.y, cam ? cam->orthographicSize : 0.f, EditLayer(),
                  edit_.Map() ? edit_.Map()->MapEventList.size() : 0);
    out += line;
}

void MapEditorUIController::OnDispose() {
    if (dumpSection_)
        if (engine::App* app = engine::App::Current()) app->GetStateDump().Remove(dumpSection_);
    dumpSection_ = 0;
    MapPointer::SetOverUiTest({});
    ui::Timers::Inst().Remove(ui::TimerCallback::Keyed(this, kFrame, [](const std::any&) {}));
    // Held in a local because events_ is reset before the templates are saved below.
    const std::shared_ptr<StuffDataServer> stuffdata = events_ ? events_->Templates() : nullptr;
    // This opening's handlers come off the kept panel before the parts they call go.
    wiring.Release();
    palette_.reset();
    bar_.reset();
    // Results of the event editor or the delete question that come later find no layer.
    events_.reset();
    // Goes after the palette, the bar gestures and the event layer, which all hold a reference to
    // it.
    if (mapmanager) mapmanager->Dispose();
    mapmanager = {};
    // Each store's writer reports its own failure.
    (void)edit_.Save();
    (void)DataManager::Save<SystemDataServer>();
    if (stuffdata) (void)stuffdata->SaveData();
    // The panel outlives this opening, so its list and pages are put back to their start. As the
    // wiring is already released, these changes reach none of the handlers removed above.
    if (view) {
        ui::List* list = view->m_elist;
        list->SetNumItems(0);
        list->RemoveChildrenToPool();
        view->m_c2->SetSelectedIndex(0);
        view->m_c1->SetSelectedIndex(0);
    }
    BaseController::OnDispose();
}

// Page 2 of the panel is the cell menu that the event layer opens. The first return closes just
// that menu; the next one leaves the screen.
void MapEditorUIController::ClickReturn() {
    if (view && view->m_c2->SelectedIndex() == 2) {
        view->m_c2->SetSelectedIndex(0);
        return;
    }
    BaseController::ClickReturn();
}

int MapEditorUIController::EditLayer() const {
    return view ? mapedit::EditLayer(*view) : 0;
}

void MapEditorUIController::SetPaletteCollapsed(bool collapsed) {
    if (view) mapedit::SetPaletteCollapsed(*view, collapsed);
}

// Raises change so that PopTool can tell a tap that switched the layer from a tap on the layer
// already chosen. On the event layer the template list takes the place of the title, the tool icon
// and the palette.
void MapEditorUIController::StateChange() {
    change = true;
    const int layer = EditLayer();
    if (mapmanager) mapmanager->SetCurrentLayer(layer);
    const bool eventLayer = layer == Config::EventLayer;
    view->m_elist->SetVisible(eventLayer);
    view->m_top->m_title->SetVisible(!eventLayer);
    view->m_top->m_toolicon->SetVisible(!eventLayer);
    SetPaletteCollapsed(eventLayer);
}

// A tap that has just changed the layer uses up the flag and opens nothing; a tap on the current
// layer finds it down and swaps the normal bar for the tools.
void MapEditorUIController::PopTool() {
    if (change) {
        change = false;
        return;
    }
    view->m_top->m_toolpop->SetVisible(true);
    view->m_top->m_normal->SetVisible(false);
}

void MapEditorUIController::Close() {
    view->m_top->m_toolpop->SetVisible(false);
    view->m_top->m_normal->SetVisible(true);
}

// The tool is remembered before the map view is checked, and the old one is kept aside because the
// palette is told both.
void MapEditorUIController::ToolChange() {
    Close();
    const int previous = tool_;
    tool_ = view->m_top->m_c2->SelectedIndex();
    if (!mapmanager) return;
    mapmanager->Model = tool_;
    palette_->ToolChanged(tool_, previous);
}

void MapEditorUIController::UndoClick() {
    if (mapmanager) mapmanager->UndoOperate();
}

void MapEditorUIController::RunClick() {
    // Set before the title screen is created, so that it is already in force while that screen is
    // built; taken back if there is none.
    Config::isDebug = true;
    // The game reads the files: they are written first, each writer reporting its own failure.
    (void)DataManager::Save<SystemDataServer>();
    (void)edit_.Save();
    (void)DataManager::Save<MapInfoDataServer>();
    UState* title = Seams().createTitleScreen();
    if (!title) {
        Config::isDebug = false;
        engine::Log::Info("the game's screens are not part of this build; no test play");
        return;
    }
    ui::Root::Inst().SetButtonSound("");
    // Landscape unless the project's portrait switch is on.
    const bool portrait =
        systemdata && systemdata->menuSwitch.size() > 4 && systemdata->menuSwitch[4];
    Config::isLand = !portrait;
    StateManager::Instance()->Push(title);
}

void MapEditorUIController::SettingClick() {
    (void)edit_.Save();
    MapListUIController::Seams().openDatabase();
}

// Runs once per frame between OnEnter and OnExit. Undo is handled before the test for locked bars,
// so the keys work with the bars locked too, while the palette folding below does not.
void MapEditorUIController::MenuViewCtl(const std::any&) {
    engine::App* app = engine::App::Current();
    if (!app) return;
    const engine::Input& input = app->GetInput();
    // Desktop habit: Ctrl+Z undoes a stroke as the bar's button does. The screen
    // has no redo, so Ctrl+Shift+Z (redo elsewhere) must not undo either.
    const bool ctrl = input.KeyHeld(SDL_SCANCODE_LCTRL) || input.KeyHeld(SDL_SCANCODE_RCTRL);
    const bool shift = input.KeyHeld(SDL_SCANCODE_LSHIFT) || input.KeyHeld(SDL_SCANCODE_RSHIFT);
    if (ctrl && !shift && input.KeyDown(SDL_SCANCODE_Z)) UndoClick();
    if (BarsLocked() || input.TouchCount() < 1) return;
    const engine::Touch& t = input.Touches()[0];
    if (t.phase == engine::TouchPhase::Began) {
        // Decided once, when the first touch begins: a finger that starts on the bar and slides
        // onto the map never folds the palette.
        mapTouched_ = !MapPointer::OverUi(input);
        if (mapTouched_) SetPaletteCollapsed(true);
    } else if (mapTouched_ &&
               (t.phase == engine::TouchPhase::Ended || t.phase == engine::TouchPhase::Cancelled)) {
        mapTouched_ = false;
        // Layers 0 to 2 hold tiles, so on layer 1 the palette unfolds again; index 3 keeps it
        // folded.
        SetPaletteCollapsed(EditLayer() > 2);
    }
}
