#include "screens/hud/GameRunUICtrl.h"

#include <charconv>
#include <climits>
#include <variant>

#include "data/CheckedAccess.h"
#include "data/Config.h"
#include "data/DataManager.h"
#include "data/PathHelper.h"
#include "data/SaveModels.h"
#include "data/SingleData.h"
#include "engine/App.h"
#include "engine/AppServices.h"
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

const std::array<core::Vec2, 3> GameRunUICtrl::POSITION = {core::Vec2{0, 10}, core::Vec2{0, 400},
                                                           core::Vec2{0, 750}};
const std::array<core::Vec2, 3> GameRunUICtrl::PosL = {core::Vec2{0, 10}, core::Vec2{0, 250},
                                                       core::Vec2{0, 500}};

namespace {

GameRunUICtrl::WorldFactory& InstalledWorld() {
    static GameRunUICtrl::WorldFactory factory;
    return factory;
}

// A world with nothing in it: no actors, no camera, no sound.
class EmptyWorld : public HudWorld {
  public:
    RuntimePorts Ports() override { return {}; }
    std::shared_ptr<MapActor> Hero() override { return nullptr; }
};

// The 16-bit units of the UTF-8 sequence starting at s[i], and its byte length.
void NextChar(const std::string& s, std::size_t i, int& units, std::size_t& bytes) {
    const auto c = static_cast<unsigned char>(s[i]);
    bytes = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    if (i + bytes > s.size()) bytes = s.size() - i;
    units = bytes == 4 ? 2 : 1;
}

// The byte offset after the first `units` 16-bit units; a character of two
// units that would be cut stays whole on the side it starts on when `keepWhole`
// (so it is left out of a cut and kept together by a line break).
std::size_t OffsetOfUnits(const std::string& s, int units, bool includeSplit) {
    std::size_t i = 0;
    int seen = 0;
    while (i < s.size() && seen < units) {
        int u;
        std::size_t b;
        NextChar(s, i, u, b);
        if (seen + u > units && !includeSplit) break;
        seen += u;
        i += b;
    }
    return i;
}

int CountUnits(const std::string& s) {
    int n = 0;
    for (std::size_t i = 0; i < s.size();) {
        int u;
        std::size_t b;
        NextChar(s, i, u, b);
        n += u;
        i += b;
    }
    return n;
}

}  // namespace

void GameRunUICtrl::SetWorldFactory(WorldFactory factory) {
    InstalledWorld() = std::move(factory);
}

GameRunUICtrl::~GameRunUICtrl() {
    if (dumpSection_)
        if (engine::App* app = engine::App::Current()) app->GetStateDump().Remove(dumpSection_);
    ui::Timers::Inst().Remove(ui::TimerCallback::Method(this, &GameRunUICtrl::OnUpdate));
    session_.reset();
}

// ---------------------------------------------------------------- lifecycle

void GameRunUICtrl::OnInit() {
    view = RunUI::UI_RunPanel::CreateInstance();
    mview = view;
    if (view) {
        if (view->m_option && view->m_option->m_n3) {
            ui::List* list = view->m_option->m_n3;
            list->itemRenderer =
                ui::Delegate<int, ui::Object*>::Method(this, &GameRunUICtrl::OptionRenderer);
            list->AddListener(ui::Events::kClickItem,
                              ui::EventCallback::Method(this, &GameRunUICtrl::OptionClicked));
        }
        for (ui::RichText* t : {view->m_mini ? view->m_mini->m_title : nullptr,
                                view->m_dialog ? view->m_dialog->m_title : nullptr})
            if (t) t->SetEmojies(SingleData::Emojies);
        // Pictures are added to the panel later; these two stay above them.
        if (view->m_option) view->m_option->SetSortingOrder(INT_MAX);
        if (view->m_dialog) view->m_dialog->SetSortingOrder(INT_MAX);
        if (view->m_dialog && view->m_dialog->m_title)
            view->m_dialog->m_title->AddListener(
                ui::Events::kClickLink,
                ui::EventCallback::Method(this, &GameRunUICtrl::LinkClicked));
        if (view->m_dialog && view->m_dialog->m_title)
            textEffect = std::make_unique<ui::TypingEffect>(view->m_dialog->m_title);
        if (view->m_mini && view->m_mini->m_title)
            textEffect2 = std::make_unique<ui::TypingEffect>(view->m_mini->m_title);
        hppanel = view->m_hppanel;
        pictures_.SetPanel(view.get());
    }
    world = InstalledWorld() ? InstalledWorld()() : nullptr;
    if (!world) world = std::make_unique<EmptyWorld>();
    if (!fighterHud_) fighterHud_ = std::make_unique<RunFighterHud>(*this);
    world->SetFighterHud(fighterHud_.get());
    RuntimePorts ports = world->Ports();
    ports.hud = this;
    eventmanager = std::make_unique<EventManager>(ports, world->Hero());
    world->Attach(*eventmanager);
    session_ = std::make_unique<GameSession>(*this);
    session_->events = eventmanager.get();
    session_->hero = world->HeroController();
    eventmanager->Init();
    if (engine::App* app = engine::App::Current())
        dumpSection_ = AddRuntimeSection(app->GetStateDump(), *eventmanager);
    GameBaseUICtrl::OnInit();
}

void GameRunUICtrl::OnEnter() {
    if (data.Holds<Info>()) LoadGame(*data.Get<Info>("GameRunUICtrl"));
    world->SetHeroInput(GameInputUICtrl::Inst());
    if (SingleData::archve && SingleData::archve->inputhide == 1)
        GameInputUICtrl::Inst()->Input(false);
    ui::Timers::Inst().AddUpdate(ui::TimerCallback::Method(this, &GameRunUICtrl::OnUpdate));
    world->PauseBullets(false);
    GameBaseUICtrl::OnEnter();
}

void GameRunUICtrl::LoadGame(const Info& info) {
    auto store = DataManager::Init<ArchiveDataServer>(info.savapath);
    std::shared_ptr<ArchiveModel> record = store->Data;
    const SystemModel* system = SingleData::system.get();
    const RuntimePorts& ports = eventmanager->Ports();
    auto mapById = [&](int id) {
        return ports.maps ? ports.maps->MapById(id) : SceneMapDraw::GetMapInfoByID(id);
    };
    std::shared_ptr<MapActor> hero = eventmanager->ActorShared(0);
    if (info.savapath.empty()) {
        record->mapID = system ? system->StartMapID : 0;
        auto map = mapById(record->mapID);
        if (!map) {
            PopupManager::ShowMessage("没有设置起始点", true);
            map = std::make_shared<MapInfoModel>(10, 10, -1, record->mapID, "", "");
        }
        eventmanager->LoadScene(map, record);
        world->ChangeHeroModel(system ? CheckedGet(system->role, 0, -1) : -1);
        eventmanager->ChangeEventPos(0, system ? system->StartPos : 0);
        if (system) {
            record->btnsc.push_back(CheckedGet(system->btnsc, 0, ButtonBind{}));
            record->btnsc.push_back(CheckedGet(system->btnsc, 1, ButtonBind{}));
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
    if (MapActor* h = eventmanager->Actor(0)) h->BeFaceTo(record->dir / 4);
    world->HeroSpeed(static_cast<float>(record->speed));
    world->SetHeroAnimation(false, true);
    (void)hero;
    if (SingleData::mapdata)
        world->Look(SingleData::mapdata->GetPos(info.savapath.empty() && system ? system->StartPos
                                                                                : record->pos));
    eventmanager->LoadSaveSystem();
}

void GameRunUICtrl::OnExit() {
    GameBaseUICtrl::OnExit();
    isRun = 0;
    ui::Timers::Inst().Remove(ui::TimerCallback::Method(this, &GameRunUICtrl::OnUpdate));
    if (eventmanager && eventmanager->savedata) eventmanager->SaveProgress();
    world->SetHeroInput(nullptr);
    if (SingleData::archve && SingleData::archve->inputhide == 1)
        if (GameInputUICtrl* input = GameInputUICtrl::Existing()) input->Input(true);
    world->PauseBullets(true);
}

void GameRunUICtrl::OnDispose() {
    textEffect.reset();
    textEffect2.reset();
    pictures_.Clear();
    pictures_.SetPanel(nullptr);
    if (hppanel && view && hppanel == view->m_hppanel) hppanel = nullptr;
    GameBaseUICtrl::OnDispose();
    view.reset();
    world->StopAllSound();
    world->StopBullets();
    if (dumpSection_)
        if (engine::App* app = engine::App::Current()) app->GetStateDump().Remove(dumpSection_);
    dumpSection_ = 0;
    world->Detach();
    if (eventmanager) eventmanager->Dispose();
    session_.reset();
    eventmanager.reset();
    world.reset();
    world = std::make_unique<EmptyWorld>();
}

int GameRunUICtrl::Page() const {
    return view && view->m_c1 ? view->m_c1->SelectedIndex() : 0;
}

void GameRunUICtrl::OnUpdate(const std::any&) {
    const float dt = ui::Timers::Inst().DeltaTime();
    switch (Page()) {
        case 0:
            isRun = 2;
            if (eventmanager) eventmanager->Update(dt);
            break;
        case 1:
            if (!textEffect2 || !textEffect2->IsTyping()) WaitDialog(dt);
            break;
        case 2:
            if (!textEffect || !textEffect->IsTyping()) WaitDialog(dt);
            break;
        default:
            break;
    }
}

// ---------------------------------------------------------------- indicators

void GameRunUICtrl::SetHp(int cur, int max) {
    if (!view) return;
    if (view->m_hp) view->m_hp->SetValue(max != 0 ? double(cur) / max * 100 : 0);
    if (view->m_value) view->m_value->SetText(std::to_string(cur) + "/" + std::to_string(max));
}

void GameRunUICtrl::SetName(const std::string& name) {
    if (view && view->m_name) view->m_name->SetText(name);
}

void GameRunUICtrl::SetLevel(int level) {
    if (view && view->m_level) view->m_level->SetText("lv." + std::to_string(level + 1));
}

void GameRunUICtrl::ShowInfo(bool shown) {
    if (!view) return;
    if (view->m_info) view->m_info->SetVisible(shown);
    if (view->m_hppanel) view->m_hppanel->SetVisible(shown);
}

void GameRunUICtrl::ShowTimer(const std::string& text) {
    if (!view || !view->m_timer) return;
    view->m_timer->SetText(text);
    view->m_timer->SetVisible(true);
}

void GameRunUICtrl::HideTimer() {
    if (view && view->m_timer) view->m_timer->SetVisible(false);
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
    if (callback)
        box.closed = [callback = std::move(callback), page = wait ? 3 : 1] { callback(page); };
    Enqueue(std::move(box));
}

void GameRunUICtrl::ShowMini(core::Vec3 world, const std::string& content, int speed, bool wait) {
    Enqueue(BubbleBox{WorldToPanel(world, view.get()), content, speed, wait, nullptr});
}

void GameRunUICtrl::ShowDialog(int pos, bool isshowbg, const std::string& content, int speed,
                               std::function<void(int)> callback, bool wait) {
    ShowDialog(pos, isshowbg, content, speed,
               callback ? std::function<void()>([callback = std::move(callback),
                                                 page = wait ? 4 : 2] { callback(page); })
                        : nullptr,
               wait);
}

void GameRunUICtrl::ShowDialog(int position, bool background, const std::string& content, int speed,
                               std::function<void()> confirmed, bool wait) {
    const auto& places = Config::isLand ? PosL : POSITION;
    const float y = CheckedGet(places, position, places[0]).y;
    Enqueue(DialogueBox{y, content, background, speed, wait, std::move(confirmed)});
}

void GameRunUICtrl::ShowOption(const std::vector<std::string>& options,
                               std::function<void(int)> picked) {
    Enqueue(ChoiceBox{options, std::move(picked)});
}

void GameRunUICtrl::ShowInputText(std::function<void(int)> callAction) {
    Enqueue(NumberBox{std::move(callAction)});
}

void GameRunUICtrl::Enqueue(TextBox box) {
    if (boxes_.Push(std::move(box))) SwitchDialog();
}

void GameRunUICtrl::SwitchDialog() {
    if (boxes_.Empty()) return;
    timer = 10;
    isRun = 1;
    const TextBox& box = boxes_.Front();
    if (view && view->m_c1) view->m_c1->SetSelectedIndex(PageOf(box));
    if (const auto* bubble = std::get_if<BubbleBox>(&box))
        Mini(*bubble);
    else if (const auto* dialogue = std::get_if<DialogueBox>(&box))
        Dialog(*dialogue);
    else if (const auto* choice = std::get_if<ChoiceBox>(&box))
        Option(*choice);
    else
        InputD();
}

ui::TypingEffect* GameRunUICtrl::TypingOf(const TextBox& box) const {
    if (std::holds_alternative<DialogueBox>(box)) return textEffect.get();
    if (std::holds_alternative<BubbleBox>(box)) return textEffect2.get();
    return nullptr;
}

void GameRunUICtrl::Mini(const BubbleBox& box) {
    if (!view || !view->m_mini) return;
    RunUI::UI_MiniDialog& mini = *view->m_mini;
    if (mini.m_title) mini.m_title->SetText(Clamp(box.text));
    const float w = mini.Width(), h = mini.Height();
    float x;
    if (box.at.x > view->Width() / 2) {
        x = box.at.x - w;
        if (mini.m_n4) mini.m_n4->SetX(w - 23);
    } else {
        x = box.at.x < 0 ? 0 : box.at.x;
        if (mini.m_n4) mini.m_n4->SetX(0);
    }
    float y = box.at.y - (h + 18);
    if (y < 0)
        y = 0;
    else if (y + h > view->Height())
        y = view->Height() - h;
    mini.SetXY(x, y);
    if (box.speed > 0 && textEffect2 && textEffect2->Start())
        textEffect2->PrintAll(box.speed * kTypeStep);
}

void GameRunUICtrl::Dialog(const DialogueBox& box) {
    if (!view || !view->m_dialog) return;
    RunUI::UI_NormalDialog& dialog = *view->m_dialog;
    if (dialog.m_n1) dialog.m_n1->SetVisible(box.background);
    dialog.SetY(box.y);
    if (dialog.m_title) dialog.m_title->SetText(Parse(box.text));
    if (box.speed > 0 && textEffect && textEffect->Start())
        textEffect->PrintAll(box.speed * kTypeStep);
}

void GameRunUICtrl::Option(const ChoiceBox& box) {
    if (!view || !view->m_option || !view->m_option->m_n3) return;
    ui::List& list = *view->m_option->m_n3;
    const float height = float(box.options.size()) * kOptionRow;
    list.SetSize(list.Width(), height);
    if (ui::Image* bg = view->m_option->m_n1) bg->SetSize(bg->Width(), height + 20);
    list.SetNumItems(int(box.options.size()));
    if (!box.options.empty()) list.SetSelectedIndex(0);
}

void GameRunUICtrl::OptionRenderer(int index, ui::Object* row) {
    const ChoiceBox* choice = boxes_.FrontAs<ChoiceBox>();
    if (!choice || !row) return;
    row->data = index;
    if (auto* item = dynamic_cast<RunUI::UI_OptionItem*>(row))
        if (item->m_title)
            item->m_title->SetText(CheckedGet(choice->options, index, std::string()));
}

void GameRunUICtrl::OptionClicked(ui::EventContext&) {
    if (boxes_.FrontAs<ChoiceBox>()) ClickDialog();
}

void GameRunUICtrl::InputD() {
    if (!view || !view->m_input || !view->m_input->m_title) return;
    view->m_input->m_title->SetText("");
    view->m_input->m_title->RequestFocus();
}

void GameRunUICtrl::LinkClicked(ui::EventContext& ctx) {
    // Game content names the address: only http and https are handed to the
    // browser (OpenUrl refuses and logs anything else).
    if (const auto* target = std::any_cast<std::string>(&ctx.data)) engine::OpenUrl(*target);
}

void GameRunUICtrl::ClickDialog() {
    if (boxes_.Empty()) return;
    const TextBox& box = boxes_.Front();
    int answer = 0;
    if (ui::TypingEffect* effect = TypingOf(box)) {
        if (effect->IsTyping()) {
            effect->Cancel();
            return;
        }
    } else if (std::holds_alternative<ChoiceBox>(box)) {
        answer = view && view->m_option && view->m_option->m_n3
                     ? std::max(0, view->m_option->m_n3->SelectedIndex())
                     : 0;
    } else if (std::holds_alternative<NumberBox>(box)) {
        ui::TextInput* field = view && view->m_input ? view->m_input->m_title : nullptr;
        const NumberEntry entry = ReadNumber(field ? field->Text() : std::string());
        if (entry.verdict == NumberEntry::Verdict::NotANumber) {
            if (field) field->SetText("0");
            return;
        }
        if (entry.verdict == NumberEntry::Verdict::OutOfRange) {
            PopupManager::ShowMessage("超出可输入范围", true);
            return;
        }
        answer = entry.value;
    }
    if (boxes_.Close(answer)) {
        SwitchDialog();
    } else if (view && view->m_c1) {
        view->m_c1->SetSelectedIndex(0);
    }
}

void GameRunUICtrl::WaitDialog(float frameTime) {
    if (timer > kCloseAfter)
        timer = kCloseAfter;
    else if (timer > 0)
        timer -= frameTime;
    else
        ClickDialog();
}

std::string GameRunUICtrl::Parse(const std::string& text) {
    std::string out = text;
    std::size_t p = 0;
    const ArchiveModel* save = SingleData::archve.get();
    while (true) {
        const std::size_t open = out.find('[', p);
        if (open == std::string::npos) break;
        const std::size_t close = out.find(']', open);
        if (close == std::string::npos) break;
        const std::string inner = out.substr(open + 1, close - open - 1);
        bool replaced = false;
        if (!inner.empty() && (inner[0] == 'v' || inner[0] == 'V') && save) {
            int n = 0;
            const char* b = inner.data() + 1;
            const char* e = inner.data() + inner.size();
            auto [end, ec] = std::from_chars(b, e, n);
            // References count from 1; 0 and below name nothing (nor wrap around).
            if (ec == std::errc() && end == e && b != e && n >= 1) {
                if (const int* value = CheckedAt(save->variables, n - 1)) {
                    out.replace(open, close - open + 1, std::to_string(*value));
                    p = open;
                    replaced = true;
                }
            }
        }
        if (!replaced) p = open + 1;
    }
    return out;
}

std::string GameRunUICtrl::Clamp(const std::string& text) {
    std::string s = Parse(text);
    if (CountUnits(s) > kBubbleChars) s.resize(OffsetOfUnits(s, kBubbleChars, false));
    if (CountUnits(s) >= kBubbleLine + 1) {
        // A character of two units at the break goes whole onto the first line.
        const std::size_t at = OffsetOfUnits(s, kBubbleLine, true);
        if (at < s.size()) s.insert(at, "\n");
    }
    return s;
}

std::string GameRunUICtrl::FrontBox() const {
    if (boxes_.Empty()) return {};
    const TextBox& box = boxes_.Front();
    std::string text;
    if (const auto* choice = std::get_if<ChoiceBox>(&box)) {
        for (std::size_t i = 0; i < choice->options.size(); ++i)
            text += (i ? "|" : "") + choice->options[i];
    } else if (std::holds_alternative<BubbleBox>(box)) {
        text = view && view->m_mini && view->m_mini->m_title ? view->m_mini->m_title->Text() : "";
    } else if (std::holds_alternative<DialogueBox>(box)) {
        text = view && view->m_dialog && view->m_dialog->m_title ? view->m_dialog->m_title->Text()
                                                                 : "";
    }
    int shown = -1;
    const ui::TypingEffect* effect = TypingOf(box);
    if (effect && effect->IsTyping()) shown = effect->Shown();
    return std::string(KindOf(box)) + " " + text +
           (shown >= 0 ? " typing " + std::to_string(shown) : "") + " " +
           std::to_string(boxes_.Size());
}

RunHud::Shown GameRunUICtrl::Showing() const {
    Shown shown;
    if (view && view->m_timer) {
        shown.timer = view->m_timer->Visible();
        shown.timerText = view->m_timer->Text();
    }
    shown.pictures = pictures_.Visible();
    shown.info = view && view->m_info && view->m_info->Visible();
    const GameInputUICtrl* input = GameInputUICtrl::Existing();
    shown.controller = input && input->view && input->view->Visible();
    if (!boxes_.Empty()) {
        shown.boxType = PageOf(boxes_.Front());
        shown.boxContent = ContentOf(boxes_.Front());
    }
    if (view && view->m_input && view->m_input->m_title)
        shown.numberField = view->m_input->m_title->Text();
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
    return eventmanager && eventmanager->isAnimation();
}

void GameRunUICtrl::FireClick() {
    if (Page() != 0) {
        GameLaunch::PlayConfirm();
        ClickDialog();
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
    ShortcutClick(CheckedGet(SingleData::archve->btnsc, 0, ButtonBind{}));
}

void GameRunUICtrl::QuadClick() {
    if (Page() != 0 || Waiting() || !SingleData::archve) return;
    ShortcutClick(CheckedGet(SingleData::archve->btnsc, 1, ButtonBind{}));
}

void GameRunUICtrl::ShortcutClick(const ButtonBind& bind) {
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
        world->SetHeroInput(Waiting() ? nullptr : GameInputUICtrl::Inst());
        return;
    }
    world->SetHeroInput(nullptr);
    if (page != 5 || !view || !view->m_option || !view->m_option->m_n3) return;
    GameLaunch::PlayCursor();
    ui::List& list = *view->m_option->m_n3;
    int next = list.SelectedIndex();
    if (dir == InputType::DOWN || dir == InputType::RIGHT) ++next;
    if (dir == InputType::UP || dir == InputType::LEFT) --next;
    if (next >= 0 && next < list.NumItems() && next != list.SelectedIndex()) {
        list.SetSelectedIndex(next);
        list.ScrollToView(next);
    }
}

// ---------------------------------------------------------------- screens

void GameRunUICtrl::OpenMenu() {
    isRun = 0;
    if (screens.menu) screens.menu();
}
void GameRunUICtrl::OpenSeve() {
    isRun = 0;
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
    RemoveFromParent(true);
}
void GameRunUICtrl::OpenFinsh() {
    isRun = 0;
    if (screens.finish) screens.finish();
}

// ---------------------------------------------------------------- points

core::Vec2 GameRunUICtrl::WorldToPanel(core::Vec3 w, ui::Object* panel) const {
    std::optional<core::Vec2> screen = world ? world->WorldToScreen(w) : std::nullopt;
    if (!screen || !ui::Root::Exists()) return {0, 0};
    ui::Root& root = ui::Root::Inst();
    const ui::Vec2 p = root.ScreenToRoot({screen->x, float(root.ScreenHeight()) - screen->y});
    const ui::Vec2 local = panel ? panel->GlobalToLocal(p) : p;
    return {local.x, local.y};
}

core::Vec2 GameRunUICtrl::GetHpPos(core::Vec3 world) {
    GameSession* session = GameSession::Current();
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
    if (in.ButtonDown(engine::MouseButton::Left)) at = core::Vec2{in.PointerX(), in.PointerY()};
    for (const engine::Touch& t : in.Touches())
        if (!at && t.phase == engine::TouchPhase::Began) at = core::Vec2{t.x, t.y};
    if (!at) return std::nullopt;
    ui::Root& root = ui::Root::Inst();
    const ui::Vec2 p = root.ScreenToRoot({at->x, at->y});
    // A press on a button, a box or any other touchable element is not a tap on the map.
    if (ui::Object* hit = root.HitTest(p); hit && hit != view.get() && hit != &root &&
                                           hit != root.NormalLayer() && hit != root.PopupLayer() &&
                                           hit != root.FixedLayer())
        return std::nullopt;
    return world->ScreenToWorld({at->x, float(root.ScreenHeight()) - at->y});
}
