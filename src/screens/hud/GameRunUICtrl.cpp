#include "screens/hud/GameRunUICtrl.h"

#include <charconv>
#include <climits>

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
    if (SingleData::runui == this) SingleData::runui = nullptr;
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
    }
    world = InstalledWorld() ? InstalledWorld()() : nullptr;
    if (!world) world = std::make_unique<EmptyWorld>();
    if (!fighterHud_) fighterHud_ = std::make_unique<RunFighterHud>(*this);
    world->SetFighterHud(fighterHud_.get());
    RuntimePorts ports = world->Ports();
    ports.hud = this;
    eventmanager = std::make_unique<EventManager>(ports, world->Hero());
    world->Attach(*eventmanager);
    SingleData::eventmanager = eventmanager.get();
    SingleData::runui = this;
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
    loderlist.clear();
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
    if (SingleData::eventmanager == eventmanager.get()) SingleData::eventmanager = nullptr;
    if (SingleData::runui == this) SingleData::runui = nullptr;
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
    DialogCallBack box;
    box.type = wait ? 3 : 1;
    box.speed = speed;
    box.pos = world;
    box.content = {content};
    box.callback = std::move(callback);
    Enqueue(std::move(box));
}

void GameRunUICtrl::ShowMini(core::Vec3 world, const std::string& content, int speed, bool wait) {
    ShowMini(WorldToPanel(world, view.get()), content, speed, nullptr, wait);
}

void GameRunUICtrl::ShowDialog(int pos, bool isshowbg, const std::string& content, int speed,
                               std::function<void(int)> callback, bool wait) {
    DialogCallBack box;
    box.type = wait ? 4 : 2;
    box.speed = speed;
    const auto& places = Config::isLand ? PosL : POSITION;
    box.pos = CheckedGet(places, pos, places[0]);
    box.content = {content, isshowbg ? "true" : "false"};
    box.callback = std::move(callback);
    Enqueue(std::move(box));
}

void GameRunUICtrl::ShowDialog(int position, bool background, const std::string& content, int speed,
                               std::function<void()> confirmed, bool wait) {
    ShowDialog(
        position, background, content, speed,
        [confirmed = std::move(confirmed)](int) {
            if (confirmed) confirmed();
        },
        wait);
}

void GameRunUICtrl::ShowOption(const std::vector<std::string>& options,
                               std::function<void(int)> picked) {
    DialogCallBack box;
    box.type = 5;
    box.content = options;
    box.callback = std::move(picked);
    Enqueue(std::move(box));
}

void GameRunUICtrl::ShowInputText(std::function<void(int)> callAction) {
    DialogCallBack box;
    box.type = 6;
    box.callback = std::move(callAction);
    Enqueue(std::move(box));
}

void GameRunUICtrl::Enqueue(DialogCallBack box) {
    contentList.push_back(std::move(box));
    if (contentList.size() == 1) SwitchDialog();
}

void GameRunUICtrl::SwitchDialog() {
    if (contentList.empty()) return;
    timer = 10;
    isRun = 1;
    DialogCallBack& box = contentList.front();
    if (view && view->m_c1) view->m_c1->SetSelectedIndex(box.type);
    switch (box.type) {
        case 1:
        case 3:
            Mini(box);
            break;
        case 2:
        case 4:
            Dialog(box);
            break;
        case 5:
            Option(box);
            break;
        case 6:
            InputD();
            break;
        default:
            break;
    }
}

void GameRunUICtrl::Mini(DialogCallBack& box) {
    if (!view || !view->m_mini) return;
    RunUI::UI_MiniDialog& mini = *view->m_mini;
    if (mini.m_title) mini.m_title->SetText(Clamp(CheckedGet(box.content, 0, std::string())));
    const float w = mini.Width(), h = mini.Height();
    float x;
    if (box.pos.x > view->Width() / 2) {
        x = box.pos.x - w;
        if (mini.m_n4) mini.m_n4->SetX(w - 23);
    } else {
        x = box.pos.x < 0 ? 0 : box.pos.x;
        if (mini.m_n4) mini.m_n4->SetX(0);
    }
    float y = box.pos.y - (h + 18);
    if (y < 0)
        y = 0;
    else if (y + h > view->Height())
        y = view->Height() - h;
    mini.SetXY(x, y);
    box.pos = {x, y};
    if (box.speed > 0 && textEffect2 && textEffect2->Start())
        textEffect2->PrintAll(box.speed * kTypeStep);
}

void GameRunUICtrl::Dialog(DialogCallBack& box) {
    if (!view || !view->m_dialog) return;
    RunUI::UI_NormalDialog& dialog = *view->m_dialog;
    if (dialog.m_n1) dialog.m_n1->SetVisible(CheckedGet(box.content, 1, std::string()) == "true");
    dialog.SetY(box.pos.y);
    if (dialog.m_title) dialog.m_title->SetText(Parse(CheckedGet(box.content, 0, std::string())));
    if (box.speed > 0 && textEffect && textEffect->Start())
        textEffect->PrintAll(box.speed * kTypeStep);
}

void GameRunUICtrl::Option(DialogCallBack& box) {
    if (!view || !view->m_option || !view->m_option->m_n3) return;
    ui::List& list = *view->m_option->m_n3;
    const float height = float(box.content.size()) * kOptionRow;
    list.SetSize(list.Width(), height);
    if (ui::Image* bg = view->m_option->m_n1) bg->SetSize(bg->Width(), height + 20);
    list.SetNumItems(int(box.content.size()));
    if (!box.content.empty()) list.SetSelectedIndex(0);
}

void GameRunUICtrl::OptionRenderer(int index, ui::Object* row) {
    if (contentList.empty() || !row) return;
    row->data = index;
    if (auto* item = dynamic_cast<RunUI::UI_OptionItem*>(row))
        if (item->m_title)
            item->m_title->SetText(CheckedGet(contentList.front().content, index, std::string()));
}

void GameRunUICtrl::OptionClicked(ui::EventContext&) {
    if (!contentList.empty() && contentList.front().type == 5) ClickDialog();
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
    if (contentList.empty()) return;
    DialogCallBack& box = contentList.front();
    switch (box.type) {
        case 1:
        case 3:
        case 2:
        case 4: {
            ui::TypingEffect* effect =
                box.type == 2 || box.type == 4 ? textEffect.get() : textEffect2.get();
            if (effect && effect->IsTyping()) {
                effect->Cancel();
                return;
            }
            if (box.callback) box.callback(box.type);
            break;
        }
        case 5: {
            const int row = view && view->m_option && view->m_option->m_n3
                                ? std::max(0, view->m_option->m_n3->SelectedIndex())
                                : 0;
            if (box.callback) box.callback(row);
            break;
        }
        case 6: {
            ui::TextInput* field = view && view->m_input ? view->m_input->m_title : nullptr;
            const std::string text = field ? field->Text() : std::string();
            if (!screens::IsDecimalInteger(text)) {
                if (field) field->SetText("0");
                return;
            }
            long long number = 0;
            const char* b = text.data();
            const char* e = b + text.size();
            if (*b == '+') ++b;
            const auto ec = std::from_chars(b, e, number).ec;
            // Out of the range of a variable either way: refused like a number too big.
            if (ec == std::errc::result_out_of_range || number > kMaxNumber ||
                number < -kMaxNumber) {
                PopupManager::ShowMessage("超出可输入范围", true);
                return;
            }
            if (box.callback) box.callback(static_cast<int>(number));
            break;
        }
        default:
            break;
    }
    // The callback may have queued boxes behind this one; the front is still ours.
    if (!contentList.empty()) contentList.pop_front();
    if (contentList.empty()) {
        if (view && view->m_c1) view->m_c1->SetSelectedIndex(0);
    } else {
        SwitchDialog();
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
    if (contentList.empty()) return {};
    const DialogCallBack& box = contentList.front();
    static const char* kinds[] = {"none",   "bubble", "dialog", "bubble",
                                  "dialog", "choice", "number"};
    std::string text;
    if (box.type == 5) {
        for (std::size_t i = 0; i < box.content.size(); ++i)
            text += (i ? "|" : "") + box.content[i];
    } else if (box.type == 1 || box.type == 3) {
        text = view && view->m_mini && view->m_mini->m_title ? view->m_mini->m_title->Text() : "";
    } else if (box.type == 2 || box.type == 4) {
        text = view && view->m_dialog && view->m_dialog->m_title ? view->m_dialog->m_title->Text()
                                                                 : "";
    }
    int shown = -1;
    const ui::TypingEffect* effect = box.type == 2 || box.type == 4   ? textEffect.get()
                                     : box.type == 1 || box.type == 3 ? textEffect2.get()
                                                                      : nullptr;
    if (effect && effect->IsTyping()) shown = effect->Shown();
    const char* kind = box.type >= 0 && box.type < 7 ? kinds[box.type] : "none";
    return std::string(kind) + " " + text + (shown >= 0 ? " typing " + std::to_string(shown) : "") +
           " " + std::to_string(contentList.size());
}

RunHud::Shown GameRunUICtrl::Showing() const {
    Shown shown;
    if (view && view->m_timer) {
        shown.timer = view->m_timer->Visible();
        shown.timerText = view->m_timer->Text();
    }
    for (const auto& [number, loader] : loderlist)
        if (loader && loader->Visible()) shown.pictures.push_back(number);
    shown.info = view && view->m_info && view->m_info->Visible();
    const GameInputUICtrl* input = GameInputUICtrl::Existing();
    shown.controller = input && input->view && input->view->Visible();
    if (!contentList.empty()) {
        shown.boxType = contentList.front().type;
        shown.boxContent = contentList.front().content;
    }
    if (view && view->m_input && view->m_input->m_title)
        shown.numberField = view->m_input->m_title->Text();
    return shown;
}

// ---------------------------------------------------------------- pictures

void GameRunUICtrl::ShowImage(int id, std::shared_ptr<ui::Texture> texture, int x, int y, int sx,
                              int sy, core::Vec2 pivot, int rot) {
    // Each number is a loader of its own: only the editor's range is shown.
    if (!ArchiveModel::IsPictureNumber(id)) return;
    if (!texture) {
        PopupManager::ShowMessage("图片不存在", true);
        return;
    }
    if (!view) return;
    auto& loader = loderlist[id];
    if (!loader) {
        loader = std::make_shared<ui::Loader>();
        loader->SetTouchable(false);
        loader->SetAutoSize(true);
        view->AddChild(loader);
    }
    loader->SetVisible(true);
    if (loader->GetTexture().texture != texture)
        loader->SetTexture(ui::TextureRegion::Whole(texture));
    loader->SetPivot(pivot.x, pivot.y, true);
    loader->SetScale(sx / 100.f, sy / 100.f);
    loader->SetXY(float(x), float(y));
    loader->SetRotation(float(rot));
}

void GameRunUICtrl::ShowImage(int number, const std::string& file, float x, float y, float scaleX,
                              float scaleY, core::Vec2 pivot, float rotation) {
    if (!ArchiveModel::IsPictureNumber(number)) return;
    std::shared_ptr<ui::Texture> texture;
    if (PathHelper::IsBareName(file)) {
        auto known = pictures_.find(file);
        if (known != pictures_.end()) {
            texture = known->second;
        } else if (auto bytes = DataManager::ReadAllBytes(Config::PictureLibFolder() + file)) {
            auto img = engine::Image::Decode(
                std::span(reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size()));
            if (img) texture = pictures_[file] = ui::Texture::FromImage(*img);
        }
    }
    ShowImage(number, texture, int(x), int(y), int(scaleX), int(scaleY), pivot, int(rotation));
}

void GameRunUICtrl::AniImage(int id, int x, int y, int sx, int sy, float time, core::Vec2 pivot,
                             int rot) {
    auto it = loderlist.find(id);
    if (it == loderlist.end()) return;
    ui::Loader* l = it->second.get();
    l->SetPivot(pivot.x, pivot.y, true);
    auto target = [l] {
        return engine::TweenTarget(l, std::weak_ptr<const void>(l->weak_from_this()));
    };
    auto& tweens = ui::UiTweens();
    tweens
        .To(
            engine::TweenKind::Scale, target(), 2,
            [l] {
                engine::TweenValue v;
                v[0] = l->ScaleX(), v[1] = l->ScaleY();
                return v;
            },
            [l](const engine::TweenValue& v) { l->SetScale(v[0], v[1]); },
            engine::TweenValue{{sx / 100.f, sy / 100.f}}, time)
        .SetEase(engine::Ease::Linear);
    tweens
        .To(
            engine::TweenKind::Move, target(), 2,
            [l] {
                engine::TweenValue v;
                v[0] = l->X(), v[1] = l->Y();
                return v;
            },
            [l](const engine::TweenValue& v) { l->SetXY(v[0], v[1]); },
            engine::TweenValue{{float(x), float(y)}}, time)
        .SetEase(engine::Ease::Linear);
    tweens
        .To(
            engine::TweenKind::Rotation, target(), 1,
            [l] {
                engine::TweenValue v;
                v[0] = l->Rotation();
                return v;
            },
            [l](const engine::TweenValue& v) { l->SetRotation(v[0]); },
            engine::TweenValue{{float(rot)}}, time)
        .SetEase(engine::Ease::Linear);
}

void GameRunUICtrl::AniImage(int number, float x, float y, float scaleX, float scaleY,
                             float rotation, float seconds) {
    auto it = loderlist.find(number);
    if (it == loderlist.end()) return;
    const ui::Vec2 pivot = it->second->Pivot();
    AniImage(number, int(x), int(y), int(scaleX), int(scaleY), seconds, {pivot.x, pivot.y},
             int(rotation));
}

ui::Loader* GameRunUICtrl::Picture(int id) const {
    auto it = loderlist.find(id);
    return it == loderlist.end() ? nullptr : it->second.get();
}

void GameRunUICtrl::HideImage(int number) {
    if (ui::Loader* l = Picture(number)) l->SetVisible(false);
}

void GameRunUICtrl::HideAllImg() {
    for (auto& [id, l] : loderlist) l->SetVisible(false);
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
    GameRunUICtrl* hud = SingleData::runui;
    return hud ? hud->WorldToPanel(world, hppanel) : core::Vec2{0, 0};
}

core::Vec2 GameRunUICtrl::GetUiPos(core::Vec3 world) {
    GameRunUICtrl* hud = SingleData::runui;
    return hud ? hud->WorldToPanel(world, nullptr) : core::Vec2{0, 0};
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
