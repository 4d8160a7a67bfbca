/*
 * Connects a running game to its screen: it builds the world, the event manager and the session,
 * loads a scene into them and routes ticks and buttons. Page decides the route: at 0 the events
 * and the hero get them, otherwise the open text box does. OnInit wires the parts, OnEnter loads
 * the scene and starts the tick, OnExit stops the tick and saves, and OnDispose takes the parts
 * down before what they point to. An empty world stands in when no factory supplies one.
 */
#include "screens/hud/GameRunUICtrl.h"

#include "data/CheckedAccess.h"
#include "data/DataManager.h"
#include "data/PathHelper.h"
#include "data/SaveModels.h"
#include "data/SingleData.h"
#include "engine/App.h"
#include "engine/Image.h"
#include "engine/Input.h"
#include "frame/PopupManager.h"
#include "frame/StateManager.h"
#include "frame/UIRoot.h"
#include "mapengine/SceneMapDraw.h"
#include "runtime/RuntimeDump.h"
#include "runtime/launch/GameLaunch.h"
#include "screens/ScreenCommon.h"
#include "screens/hud/RunFighterHud.h"
#include "screens/input/GameInputUICtrl.h"
#include "ui/Loader.h"
#include "ui/Root.h"
#include "ui/TextField.h"
#include "ui/Timers.h"

namespace {

GameRunUICtrl::WorldFactory& InstalledWorld() {
    // A local static is created on first use, so a factory can be installed whatever the order in
    // which globals are set up.
    static GameRunUICtrl::WorldFactory factory;
    return factory;
}

// A world with nothing in it: no actors, no camera, no sound.
class EmptyWorld : public HudWorld {
  public:
    RuntimePorts Ports() override { return {}; }
    std::shared_ptr<MapActor> Hero() override { return nullptr; }
};

}  // namespace

void GameRunUICtrl::SetWorldFactory(WorldFactory factory) {
    InstalledWorld() = std::move(factory);
}

GameRunUICtrl::~GameRunUICtrl() {
    // Covers a HUD destroyed without being disposed. OnDispose zeroes dumpSection_, so the section
    // is not removed twice.
    if (dumpSection_)
        if (engine::App* app = engine::App::Current()) app->GetStateDump().Remove(dumpSection_);
    // The timer callback points at this object, so it must not outlive it.
    ui::Timers::Inst().Remove(ui::TimerCallback::Method(this, &GameRunUICtrl::OnUpdate));
    session_.reset();
}

// ---------------------------------------------------------------- lifecycle

void GameRunUICtrl::OnInit() {
    view = RunUI::UI_RunPanel::CreateInstance();
    mview = view;
    if (view) {
        boxes_.Attach(*view);
        hppanel = view->m_hppanel;
        pictures_.SetPanel(view.get());
    }
    // The first pair of brackets fetches the stored function and the second runs it. A missing
    // factory and a factory that returns null both end in the empty world.
    world = InstalledWorld() ? InstalledWorld()() : nullptr;
    if (!world) world = std::make_unique<EmptyWorld>();
    if (!fighterHud_) fighterHud_ = std::make_unique<RunFighterHud>(*this);
    world->SetFighterHud(fighterHud_.get());
    RuntimePorts ports = world->Ports();
    // The manager is constructed from these ports, so this HUD has to be entered in them first.
    ports.hud = this;
    eventmanager = std::make_unique<EventManager>(ports, world->Hero());
    world->Attach(*eventmanager);
    session_ = std::make_unique<GameSession>(*this);
    session_->events = eventmanager.get();
    session_->hero = world->HeroController();
    // Init waits until the world is attached and the session knows both the manager and the hero's
    // controller.
    eventmanager->Init();
    // The section refers to the event manager, so its handle is kept and it is removed before the
    // manager is destroyed.
    if (engine::App* app = engine::App::Current())
        dumpSection_ = AddRuntimeSection(app->GetStateDump(), *eventmanager);
    GameBaseUICtrl::OnInit();
}

void GameRunUICtrl::OnEnter() {
    // An Info is present when a game is to be started or loaded; without one the scene already
    // running goes on. Loading comes before the tick is registered and before inputhide is read
    // from the record.
    if (data.Holds<Info>()) LoadGame(*data.Get<Info>("GameRunUICtrl"));
    world->SetHeroInput(GameInputUICtrl::Inst());
    if (SingleData::archve && SingleData::archve->inputhide == 1)
        GameInputUICtrl::Inst()->Input(false);
    ui::Timers::Inst().AddUpdate(ui::TimerCallback::Method(this, &GameRunUICtrl::OnUpdate));
    world->PauseBullets(false);
    GameBaseUICtrl::OnEnter();
}

// An empty savapath means a new game, which takes its map, position and hero from the system
// record; otherwise all three come from the loaded save record.
void GameRunUICtrl::LoadGame(const Info& info) {
    auto store = DataManager::Init<ArchiveDataServer>(info.savapath);
    std::shared_ptr<ArchiveModel> record = store->Data;
    const SystemModel* system = SingleData::system.get();
    const RuntimePorts& ports = eventmanager->Ports();
    auto mapById = [&](int id) {
        // A map lookup supplied by the world takes precedence over the standard one.
        return ports.maps ? ports.maps->MapById(id) : SceneMapDraw::GetMapInfoByID(id);
    };
    std::shared_ptr<MapActor> hero = eventmanager->ActorShared(0);
    if (info.savapath.empty()) {
        record->mapID = system ? system->StartMapID : 0;
        auto map = mapById(record->mapID);
        // A missing start map is reported, but play continues on a substitute map carrying the
        // requested id.
        if (!map) {
            PopupManager::ShowMessage("没有设置起始点", true);
            map = std::make_shared<MapInfoModel>(10, 10, -1, record->mapID, "", "");
        }
        eventmanager->LoadScene(map, record);
        world->ChangeHeroModel(system ? CheckedGet(system->role, 0, -1) : -1);
        eventmanager->ChangeEventPos(0, system ? system->StartPos : 0);
        if (system) {
            // Entry 0 is the binding TriaClick uses and entry 1 the one for QuadClick. They are
            // appended, so the new record's list has to start out empty. A loaded save brings its
            // own bindings.
            record->btnsc.push_back(CheckedGet(system->btnsc, 0, ButtonBind{}));
            record->btnsc.push_back(CheckedGet(system->btnsc, 1, ButtonBind{}));
            // The size is tested before switch 3 is read; a list too short for it counts as off
            // and hides the HP display.
            const bool showHp = system->menuSwitch.size() > 3 && system->menuSwitch[3];
            record->hphide = showHp ? 0 : 1;
        }
    } else {
        auto map = mapById(record->mapID);
        // Save slots are shared by every game on the device: a map this
        // project lacks plays as an empty one.
        if (!map) map = std::make_shared<MapInfoModel>(10, 10, -1, record->mapID, "", "");
        eventmanager->LoadScene(map, record);
        world->ChangeHeroModel(record->roleID);
        eventmanager->ChangeEventPos(0, record->pos);
    }
    // Integer division groups the stored values by four: 0 to 3 give 0, 4 to 7 give 1, and 13
    // gives 3.
    if (MapActor* h = eventmanager->Actor(0)) h->BeFaceTo(record->dir / 4);
    world->HeroSpeed(static_cast<float>(record->speed));
    world->SetHeroAnimation(false, true);
    (void)hero;
    // The view is aimed at the same start cell the hero was given: the new-game branch does not
    // write StartPos into the record, so it is chosen again here.
    if (SingleData::mapdata)
        world->Look(SingleData::mapdata->GetPos(info.savapath.empty() && system ? system->StartPos
                                                                                : record->pos));
    eventmanager->LoadSaveSystem();
}

void GameRunUICtrl::OnExit() {
    GameBaseUICtrl::OnExit();
    isRun = 0;
    ui::Timers::Inst().Remove(ui::TimerCallback::Method(this, &GameRunUICtrl::OnUpdate));
    // Progress is written when the manager's savedata is set, while the manager still holds the
    // scene.
    if (eventmanager && eventmanager->savedata) eventmanager->SaveProgress();
    world->SetHeroInput(nullptr);
    // Undoes the hiding done in OnEnter, so the next screen has its controller back.
    if (SingleData::archve && SingleData::archve->inputhide == 1)
        if (GameInputUICtrl* input = GameInputUICtrl::Existing()) input->Input(true);
    world->PauseBullets(true);
}

void GameRunUICtrl::OnDispose() {
    // Boxes and pictures let go of the panel while the view still exists.
    boxes_.Detach();
    pictures_.Clear();
    pictures_.SetPanel(nullptr);
    // Cleared just when it still refers to this view's panel, so a panel set from elsewhere is
    // left alone.
    if (hppanel && view && hppanel == view->m_hppanel) hppanel = nullptr;
    GameBaseUICtrl::OnDispose();
    view.reset();
    world->StopAllSound();
    world->StopBullets();
    if (dumpSection_)
        if (engine::App* app = engine::App::Current()) app->GetStateDump().Remove(dumpSection_);
    dumpSection_ = 0;
    // The world lets go of the manager before it is disposed, and the session, which holds a plain
    // pointer to the manager, goes before the manager itself.
    world->Detach();
    if (eventmanager) eventmanager->Dispose();
    session_.reset();
    eventmanager.reset();
    world.reset();
    // Leaves a world that can still be called, so a late call that uses it without a null test
    // finds an object.
    world = std::make_unique<EmptyWorld>();
}

void GameRunUICtrl::OnUpdate(const std::any&) {
    const float dt = ui::Timers::Inst().DeltaTime();
    // While a box is open the event manager gets no time, so the events stand still and just the
    // box advances.
    if (Page() != 0) {
        boxes_.Update(dt);
        return;
    }
    // Set on each running tick, which also ends the 0 written by OnExit and the Open methods.
    isRun = 2;
    if (eventmanager) eventmanager->Update(dt);
}

// ---------------------------------------------------------------- indicators

void GameRunUICtrl::SetHp(int cur, int max) {
    if (!view) return;
    // The cast keeps the fraction that integer division would drop: 30 of 120 gives 25. A maximum
    // of 0 shows an empty bar instead of dividing by zero.
    view->m_hp->SetValue(max != 0 ? double(cur) / max * 100 : 0);
    view->m_value->SetText(std::to_string(cur) + "/" + std::to_string(max));
}

void GameRunUICtrl::SetName(const std::string& name) {
    if (view) view->m_name->SetText(name);
}

void GameRunUICtrl::SetLevel(int level) {
    // Levels are counted from 0, so level 0 is shown as "lv.1".
    if (view) view->m_level->SetText("lv." + std::to_string(level + 1));
}

void GameRunUICtrl::ShowInfo(bool shown) {
    if (!view) return;
    view->m_info->SetVisible(shown);
    view->m_hppanel->SetVisible(shown);
}

void GameRunUICtrl::ShowTimer(const std::string& text) {
    if (!view) return;
    view->m_timer->SetText(text);
    view->m_timer->SetVisible(true);
}

void GameRunUICtrl::HideTimer() {
    if (view) view->m_timer->SetVisible(false);
}

void GameRunUICtrl::ShowInput(bool shown) {
    GameInputUICtrl::Inst()->Input(shown);
}

void GameRunUICtrl::Toast(const std::string& text) {
    PopupManager::ShowMessage(text, true);
}

// ---------------------------------------------------------------- text boxes

void GameRunUICtrl::ShowMini(core::Vec2 world, const std::string& content, int speed,
                             std::function<void(int)> callback, bool wait) {
    BubbleBox box{world, content, speed, wait, nullptr};
    // The box knows a closing action without arguments, so the page number the caller expects, 3
    // for a waiting bubble and 1 otherwise, is fixed here when the bubble is shown.
    if (callback)
        box.closed = [callback = std::move(callback), page = wait ? 3 : 1] { callback(page); };
    boxes_.Show(std::move(box));
}

void GameRunUICtrl::ShowMini(core::Vec3 world, const std::string& content, int speed, bool wait) {
    // The world point is converted once, relative to the view, so the bubble keeps its place if
    // the camera moves later.
    boxes_.Show(BubbleBox{WorldToPanel(world, view.get()), content, speed, wait, nullptr});
}

void GameRunUICtrl::ShowDialog(int pos, bool isshowbg, const std::string& content, int speed,
                               std::function<void(int)> callback, bool wait) {
    // Wrapping the callback in a function without arguments selects the other overload. The number
    // handed back is 4 for a waiting dialogue and 2 otherwise; an absent callback stays absent.
    ShowDialog(pos, isshowbg, content, speed,
               callback ? std::function<void()>([callback = std::move(callback),
                                                 page = wait ? 4 : 2] { callback(page); })
                        : nullptr,
               wait);
}

void GameRunUICtrl::ShowDialog(int position, bool background, const std::string& content, int speed,
                               std::function<void()> confirmed, bool wait) {
    boxes_.Show(DialogueBox{TextBoxPanel::DialogueY(position), content, background, speed, wait,
                            std::move(confirmed)});
}

void GameRunUICtrl::ShowOption(const std::vector<std::string>& options,
                               std::function<void(int)> picked) {
    boxes_.Show(ChoiceBox{options, std::move(picked)});
}

void GameRunUICtrl::ShowInputText(std::function<void(int)> callAction) {
    boxes_.Show(NumberBox{std::move(callAction)});
}

std::string GameRunUICtrl::FrontBox() const {
    return boxes_.FrontText();
}

RunHud::Shown GameRunUICtrl::Showing() const {
    Shown shown;
    if (view) {
        shown.timer = view->m_timer->Visible();
        shown.timerText = view->m_timer->Text();
    }
    shown.pictures = pictures_.Visible();
    shown.info = view && view->m_info->Visible();
    const GameInputUICtrl* input = GameInputUICtrl::Existing();
    shown.controller = input && input->view && input->view->Visible();
    // The boxes add their own part to the same snapshot.
    boxes_.Report(shown);
    return shown;
}

// ---------------------------------------------------------------- pictures

void GameRunUICtrl::ShowImage(int id, std::shared_ptr<ui::Texture> texture, int x, int y, int sx,
                              int sy, core::Vec2 pivot, int rot) {
    pictures_.Show(id, std::move(texture), x, y, sx, sy, pivot, rot);
}

void GameRunUICtrl::ShowImage(int number, const std::string& file, float x, float y, float scaleX,
                              float scaleY, core::Vec2 pivot, float rotation) {
    pictures_.Show(number, file, x, y, scaleX, scaleY, pivot, rotation);
}

void GameRunUICtrl::AniImage(int id, int x, int y, int sx, int sy, float time, core::Vec2 pivot,
                             int rot) {
    pictures_.Animate(id, x, y, sx, sy, time, pivot, rot);
}

void GameRunUICtrl::AniImage(int number, float x, float y, float scaleX, float scaleY,
                             float rotation, float seconds) {
    pictures_.Animate(number, x, y, scaleX, scaleY, rotation, seconds);
}

void GameRunUICtrl::HideImage(int number) {
    pictures_.Hide(number);
}

void GameRunUICtrl::HideAllImg() {
    pictures_.HideAll();
}

// ---------------------------------------------------------------- buttons

bool GameRunUICtrl::Waiting() const {
    // While this holds, the menu, the shortcuts and the hero's movement are held back. An open box
    // can still be confirmed, because FireClick tests Page first.
    return eventmanager && eventmanager->isAnimation();
}

void GameRunUICtrl::FireClick() {
    if (Page() != 0) {
        GameLaunch::PlayConfirm();
        boxes_.Confirm();
        return;
    }
    if (!Waiting() && eventmanager) eventmanager->CheckKayboardTriggerExecute();
}

void GameRunUICtrl::MenuClick() {
    if (Page() != 0 || Waiting()) return;
    GameLaunch::PlayConfirm();
    OpenMenu();
}

void GameRunUICtrl::TriaClick() {
    if (Page() != 0 || Waiting() || !SingleData::archve) return;
    // A binding missing from the record reads as a default one, so the press still goes through
    // ShortcutClick.
    ShortcutClick(CheckedGet(SingleData::archve->btnsc, 0, ButtonBind{}));
}

void GameRunUICtrl::QuadClick() {
    if (Page() != 0 || Waiting() || !SingleData::archve) return;
    ShortcutClick(CheckedGet(SingleData::archve->btnsc, 1, ButtonBind{}));
}

void GameRunUICtrl::ShortcutClick(const ButtonBind& bind) {
    // The type decides what the id means: a common event for 3, a good for 2, and nothing for 1,
    // which just makes the hero fire. Other types do nothing.
    switch (bind.type) {
        case 3:
            if (bind.id >= 0 && eventmanager) eventmanager->AddCommomEvent(bind.id);
            break;
        case 2:
            if (const auto good = SingleData::GetGood(bind.id)) world->HeroUseGood(*good);
            break;
        case 1:
            world->HeroFire();
            break;
        default:
            break;
    }
}

void GameRunUICtrl::MoveInput(InputType dir) {
    const int page = Page();
    if (page == 0) {
        // The direction is not used on this page: the world reads the controller itself once it is
        // connected as the hero's input, and a waiting event disconnects it.
        world->SetHeroInput(Waiting() ? nullptr : GameInputUICtrl::Inst());
        return;
    }
    // Disconnected while a box is open, so the stick does not move the hero behind it.
    world->SetHeroInput(nullptr);
    // Page 5 is the choice box, the one page on which the stick moves a selection; the others
    // ignore it without a sound.
    if (page != 5 || !view) return;
    GameLaunch::PlayCursor();
    boxes_.MoveChoice(dir);
}

// ---------------------------------------------------------------- screens

void GameRunUICtrl::OpenMenu() {
    // The run is marked as stopped before the other screen is asked for. If no action is
    // installed, the next running tick sets isRun back to 2.
    isRun = 0;
    if (screens.menu) screens.menu();
}
void GameRunUICtrl::OpenSeve() {
    isRun = 0;
    // Saving and loading share one action; true asks for saving and false for loading.
    if (screens.saveLoad) screens.saveLoad(true);
}
void GameRunUICtrl::OpenRead() {
    isRun = 0;
    if (screens.saveLoad) screens.saveLoad(false);
}
void GameRunUICtrl::OpenGood() {
    isRun = 0;
    if (screens.goods) screens.goods();
}
void GameRunUICtrl::OpenEqu() {
    isRun = 0;
    if (screens.equipment) screens.equipment();
}
void GameRunUICtrl::OpenShop(const ShopModel& shop) {
    isRun = 0;
    if (screens.shop) screens.shop(shop);
}
void GameRunUICtrl::OpenTitle() {
    isRun = 0;
    // The title has no action of its own: removing this HUD is how the game gets back to it.
    RemoveFromParent(true);
}
void GameRunUICtrl::OpenFinsh() {
    isRun = 0;
    if (screens.finish) screens.finish();
}

// ---------------------------------------------------------------- points

core::Vec2 GameRunUICtrl::WorldToPanel(core::Vec3 w, ui::Object* panel) const {
    std::optional<core::Vec2> screen = world ? world->WorldToScreen(w) : std::nullopt;
    // The same 0, 0 is returned for a point that cannot be projected and for a missing root, so a
    // caller cannot tell it from a real corner position.
    if (!screen || !ui::Root::Exists()) return {0, 0};
    ui::Root& root = ui::Root::Inst();
    // The world counts y from the bottom of the screen and the root from the top: on a screen 720
    // high, 700 becomes 20. Without a panel the result stays in root coordinates.
    const ui::Vec2 p = root.ScreenToRoot({screen->x, float(root.ScreenHeight()) - screen->y});
    const ui::Vec2 local = panel ? panel->GlobalToLocal(p) : p;
    return {local.x, local.y};
}

core::Vec2 GameRunUICtrl::GetHpPos(core::Vec3 world) {
    GameSession* session = GameSession::Current();
    // The current session's HUD converts the point with its own world, and the result is relative
    // to the HP panel.
    return session ? session->hud.WorldToPanel(world, hppanel) : core::Vec2{0, 0};
}

core::Vec2 GameRunUICtrl::GetUiPos(core::Vec3 world) {
    GameSession* session = GameSession::Current();
    return session ? session->hud.WorldToPanel(world, nullptr) : core::Vec2{0, 0};
}

core::Vec2 GameRunUICtrl::GetScreenPos(core::Vec3 w) const {
    return WorldToPanel(w, nullptr);
}

std::optional<core::Vec3> GameRunUICtrl::TapThisFrame() const {
    engine::App* app = engine::App::Current();
    if (!app || !world || !ui::Root::Exists()) return std::nullopt;
    const engine::Input& in = app->GetInput();
    std::optional<core::Vec2> at;
    // A mouse press is taken first; the touches are consulted when there was none, and the first
    // one that began this frame wins.
    if (in.ButtonDown(engine::MouseButton::Left)) at = core::Vec2{in.PointerX(), in.PointerY()};
    for (const engine::Touch& t : in.Touches())
        if (!at && t.phase == engine::TouchPhase::Began) at = core::Vec2{t.x, t.y};
    if (!at) return std::nullopt;
    ui::Root& root = ui::Root::Inst();
    // Pointer positions already count y from the top, so they go to the root without a flip.
    const ui::Vec2 p = root.ScreenToRoot({at->x, at->y});
    // A press on a button, a box or any other touchable element is not a tap on the map.
    if (ui::Object* hit = root.HitTest(p); hit && hit != view.get() && hit != &root &&
                                           hit != root.NormalLayer() && hit != root.PopupLayer() &&
                                           hit != root.FixedLayer())
        return std::nullopt;
    // The flip reverses the one in WorldToPanel: a press at 20 on a screen 720 high is passed to
    // the world as 700.
    return world->ScreenToWorld({at->x, float(root.ScreenHeight()) - at->y});
}
