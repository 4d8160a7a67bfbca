#include "app/Launch.h"

#include <cstdio>
#include <filesystem>
#include <memory>

#include <nlohmann/json.hpp>

#include "app/GameRunHost.h"
#include "data/Config.h"
#include "data/DataManager.h"
#include "data/JsonReader.h"
#include "data/MapStores.h"
#include "data/SingleData.h"
#include "editor/database/pages/SystemUIController.h"
#include "editor/events/dialogs/CommandDialogs.h"
#include "editor/map/MapListUIController.h"
#include "editor/pickers/PickerBase.h"
#include "engine/App.h"
#include "engine/AppServices.h"
#include "engine/Camera.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/StateDump.h"
#include "engine/Window.h"
#include "frame/FileChooserScreen.h"
#include "frame/LanguageSwitch.h"
#include "frame/PopupManager.h"
#include "frame/StateManager.h"
#include "frame/UIRoot.h"
#include "frame/UiTween.h"
#include "frame/views/EventEditorBinder.h"
#include "projects/list/ProjectListUIController.h"
#include "projects/publishing/ReleaseUIController.h"
#include "projects/tools/ToolUIController.h"
#include "screens/title/GameTittleUICtrl.h"
#include "services/bridges/AndroidPermission.h"
#include "services/bridges/desktop/DesktopGalleryPlugin.h"
#include "services/images/GM.h"
#include "services/images/TextureLoader.h"
#include "services/zip/PackedData.h"
#include "ui/Image.h"
#include "ui/Loader.h"
#include "ui/Package.h"
#include "ui/Root.h"
#include "ui/TextField.h"
#include "ui/Texture.h"
#include "ui/Timers.h"

namespace {

int exitStatus = 0;

// Every toast raised since the start, for the state dump; a game that toasts
// every frame for hours stops being recorded at a bound, and says how many it missed.
constexpr std::size_t kToastsKept = 100000;
struct Toasts {
    std::vector<std::string> shown;
    long long missed = 0;
};
Toasts& ToastsShown() {
    static Toasts toasts;
    return toasts;
}

void Remember(const std::string& text) {
    Toasts& t = ToastsShown();
    if (t.shown.size() < kToastsKept)
        t.shown.push_back(text);
    else
        ++t.missed;
}

// A toast factory that also keeps the text for the state dump.
PopupManager::ToastFactory Recording(PopupManager::ToastFactory make) {
    return [make = std::move(make)](const std::string& text) -> std::shared_ptr<ui::Component> {
        Remember(text);
        return make(text);
    };
}

std::shared_ptr<ui::Component> GameToast(const std::string& text) {
    // The running game's package comes with its title screen; a toast raised
    // before that (a damaged file while the project is read) has no view.
    if (!ui::Package::GetByName("RunUI")) return nullptr;
    engine::Log::Info("showpop");
    auto view = ui::Package::Create<ui::Component>("RunUI", "Popup");
    if (!view) return nullptr;
    if (auto* title = view->GetChildAs<ui::TextField>("title")) {
        title->SetText(text);
        PopupManager::FitToText(*view, *title);
    }
    if (ui::Object* back = view->GetChild("n1")) back->SetAlpha(0.5f);
    return view;
}

std::shared_ptr<ui::Component> EditorToastLogged(const std::string& text) {
    engine::Log::Info("showpop");
    return PopupManager::EditorToast(text);
}

std::string Hex(std::uint32_t codePoint) {
    char name[16];
    std::snprintf(name, sizeof name, "%x", codePoint);
    return name;
}

std::string Number(float v) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", v);
    return text;
}

}  // namespace

Launch::Services Launch::DefaultSeams() {
    Services s;
    s.requestPermissions = [](const std::vector<std::string>& list,
                              std::function<void(bool)> call) {
        AndroidPermission::Request(list, std::move(call));
    };
    s.loadPackedData = [](const std::string& path, std::function<void()> finish) {
        PackedData::LoadData(path, std::move(finish));
    };
    s.createProjectList = [] {
        return static_cast<UState*>(BaseController::CreateK<ProjectListUIController>());
    };
    s.createTitleScreen = [] {
        return static_cast<UState*>(
            UState::Create<GameTittleUICtrl>(GameTittleUICtrl::kObjectName));
    };
    // The desktop program reports to no statistics service.
    s.startAnalytics = [] {};
    s.quit = [](const std::string& message) {
        if (!message.empty()) {
            std::fprintf(stderr, "vellomar: %s\n", message.c_str());
            exitStatus = 1;
        }
        if (engine::App* app = engine::App::Current()) app->Quit();
    };
    s.resourceFolder = [] { return engine::Resources::Folder().string(); };
    return s;
}

std::optional<Launch::TestPlay>& Launch::TestPlayRequest() {
    static std::optional<TestPlay> request;
    return request;
}

Launch::Services& Launch::Seams() {
    static Services seams = DefaultSeams();
    return seams;
}

int Launch::ExitStatus() {
    return exitStatus;
}

void Launch::Reset() {
    Seams() = DefaultSeams();
    TestPlayRequest().reset();
    GameRunHost::ResetLastQuit();
    exitStatus = 0;
    ToastsShown() = {};
}

void Launch::Start() {
    if (engine::Camera* main = engine::Camera::Main()) {
        const engine::Color c = main->backgroundColor;
        Config::Camerabg = {c.r, c.g, c.b, c.a};
    }
    engine::Log::SetEnabled(showlog);
    const std::string emoji = engine::Resources::Folder().string() + "/UI/EmojiRes";
    if (auto added = ui::Package::AddPackage(emoji); !added)
        engine::Log::Warn("the emoji package cannot be added: " + added.error);
    FindEmojiUrl();
    ui::RichText::defaultLinkColor = {255, 102, 0, 255};
    if (engine::App* app = engine::App::Current()) {
        dumpIds_.push_back(
            app->GetStateDump().Add("run", [ref = engine::Ref<Launch>(this)](std::string& out) {
                Launch* self = ref.Get();
                const auto& rs = self ? self->runState_ : std::optional<AppRunStateModel>();
                out += "mode ";
                out += !rs ? "none" : Config::isGame ? "game" : "editor";
                out += "\n";
                if (rs)
                    out += "config type " + std::to_string(rs->type) + " s " +
                           std::to_string(rs->s) + "\n";
                out += "landscape " + std::to_string(Config::isLand ? 1 : 0) + "\n";
                out += "test play " + std::to_string(Config::isDebug ? 1 : 0) + "\n";
                out += "project " +
                       (Config::ProjectPath.empty() ? std::string("-") : Config::ProjectPath) +
                       "\n";
                out += "splash " + std::string(self && self->Splash() ? "shown" : "none") + "\n";
                if (const auto& play = TestPlayRequest())
                    out += "testplay " + play->folder + " map " + std::to_string(play->map) + "\n";
                // Kept when the run's screens have gone, so the quitting frame's dump tells it.
                out += "quit " + GameRunHost::LastQuit() + "\n";
                // Where saves and preferences go: a published game's own folder.
                out += "data " + Config::GetPlatform().appDataFolder + "\n";
                out += "emoji " +
                       std::to_string(SingleData::Emojies ? SingleData::Emojies->size() : 0) + "\n";
            }));
        dumpIds_.push_back(app->GetStateDump().Add("toasts", [](std::string& out) {
            const Toasts& toasts = ToastsShown();
            for (const auto& t : toasts.shown) out += t + "\n";
            if (toasts.missed) out += "(" + std::to_string(toasts.missed) + " more)\n";
        }));
    }
    SeleectModel();
    engine::Log::Info(engine::ProductName());
}

void Launch::OnDestroy() {
    StopSplashWatch();
    if (engine::App* app = engine::App::Current())
        for (auto id : dumpIds_) app->GetStateDump().Remove(id);
    dumpIds_.clear();
}

void Launch::FindEmojiUrl() {
    auto table = std::make_shared<SingleData::EmojiTable>();
    const ui::Package* package = ui::Package::GetByName("EmojiRes");
    for (std::uint32_t cp = kFirstEmoji; package && cp <= kLastEmoji; ++cp) {
        if (const ui::PackageItem* item = package->ItemByName(Hex(cp)))
            (*table)[cp] = "ui://" + package->Id() + item->id;
    }
    SingleData::Emojies = std::move(table);
}

void Launch::SeleectModel() {
    auto text = DataManager::ReadAssetsText("config.txt");
    engine::Log::Info("加载配置");
    std::optional<AppRunStateModel> record;
    std::string why = "the run configuration \"config.txt\" is missing";
    if (text) {
        // An empty file, a list or a bare value is no configuration, even
        // where the reader would make a record of defaults from it.
        const auto tree = nlohmann::json::parse(*text, nullptr, false);
        auto read = tree.is_object() ? ReadJson<AppRunStateModel>(*text)
                                     : Result<AppRunStateModel>(Failure{"not a JSON object"});
        if (read) {
            record = std::move(*read);
        } else {
            why = "the run configuration \"config.txt\" is not a record: " + read.error();
        }
    }
    if (!record) {
        Seams().quit(why);
        return;
    }
    if (TestPlayRequest() && record->type != 1) {
        Seams().quit("a test play needs the editor's install; this one is a published game's");
        return;
    }
    runState_ = record;
    TextureLoader::Register();
    if (record->type == 1) {
        Config::isGame = false;
        engine::Log::Info("加载编辑器");
        EditorInit();
    } else {
        Config::isGame = true;
        engine::Log::Info("加载游戏");
        StartRoutine(GameProcess(*record));
    }
}

void Launch::EditorInit() {
    const std::string language = LanguageSwitch::SystemLanguage(Seams().languageOverride);
    engine::Log::Info("系统语言：" + language);
    LanguageSwitch::Resources resources = LanguageSwitch::FolderResources(Seams().resourceFolder());
    resources.installStrings = [](LayoutStrings strings) {
        ui::StringsSource source;
        source.strings = std::move(strings);
        ui::Package::SetStringsSource(std::move(source));
    };
    LanguageSwitch::Apply(language, resources);
    const std::string editor = Seams().resourceFolder() + "/UI/EventEditor";
    if (auto added = ui::Package::AddPackage(editor); !added)
        engine::Log::Warn("the editor package cannot be added: " + added.error);
    EventEditorBinder::BindAll();
    // A command line's edit opens its dialog through this table, which must be
    // full before any event editor opens, not only once the palette was shown.
    CommandDialogs::RegisterAll();
    PopupManager::SetCompoment(Recording(&EditorToastLogged));
    // The desktop has no system picker: the picker plug-in opens our chooser.
    DesktopGalleryPlugin::SetChooser(
        [](const DesktopGalleryPlugin::Request& request, DesktopGalleryPlugin::Answer answer) {
            FileChooserScreen::Show(request.extensions, request.multiple, std::move(answer));
        });
    // The pickers' paint button opens the tool centre, a layer above them.
    PickerBase::Seams().openToolCentre = [] {
        StateManager::Instance()->Push(BaseController::CreateK<ToolUIController>());
    };
    // The map list backs a project up through the publishing screen, a layer above it.
    MapListUIController::Seams().createBackup = [](const std::string& appname,
                                                   BaseController::Callback done) {
        ReleaseUIController::Info backup;
        backup.appname = appname;
        backup.type = 4;
        return static_cast<BaseController*>(
            BaseController::CreateK<ReleaseUIController>(std::move(backup), std::move(done)));
    };
    // The system page starts publishing through the publishing screen, a layer above it.
    SystemUIController::Seams().createRelease =
        [](const SystemUIController::ReleaseRequest& request) -> BaseController* {
        ReleaseUIController::Info info;
        info.packname = request.packname;
        info.version = request.version;
        info.appname = request.appname;
        info.code = request.code;
        info.type = request.type;
        info.screen = request.screen;
        return BaseController::CreateK<ReleaseUIController>(std::move(info));
    };
    // Test play runs the game's own screens on the host a published game has.
    GameRunHost::Install();
    // The editor's buttons click; test play mutes this and the game's
    // screens bring their own sounds.
    ui::Root::Inst().SetButtonSound("click");
    Seams().requestPermissions({AndroidPermission::WRITE_EXTERNAL_STORAGE, "存储",
                                AndroidPermission::REQUEST_INSTALL_PACKAGES, "安装未知应用"},
                               [ref = engine::Ref<Launch>(this)](bool granted) {
                                   if (Launch* self = ref.Get()) self->OnPermission(granted);
                               });
}

void Launch::OnPermission(bool granted) {
    if (!granted) {
        engine::Log::Info("request permission");
        Seams().quit("");
        return;
    }
    // The plug-in may answer again (a second request, a resumed app): one
    // project list is enough.
    if (isrequest) return;
    Seams().startAnalytics();
    isrequest = true;
    if (const auto& request = TestPlayRequest()) {
        StartTestPlay(*request);
        return;
    }
    if (UState* first = Seams().createProjectList()) StateManager::Instance()->Push(first);
}

bool Launch::StartTestPlay(const TestPlay& request) {
    Config::OpenProject(request.folder);
    std::error_code ec;
    if (!std::filesystem::is_regular_file(Config::SystemPath(), ec) ||
        !std::filesystem::is_regular_file(Config::MapListPath(), ec)) {
        Seams().quit("no project in " + request.folder + " (its data/system.json and " +
                     "data/mapinfos.json are needed)");
        return false;
    }
    SingleData::Load();
    auto maps = DataManager::Get<MapInfoDataServer>();
    if (!maps || !maps->maplist || !maps->GetMapByID(request.map)) {
        Seams().quit("the project " + request.folder + " has no map " +
                     std::to_string(request.map));
        return false;
    }
    Config::OpenMap(request.map);
    // Quitting the test play goes back to the screen of this name.
    StateManager::Instance()->Push(UState::Create("MapEditorUIController"));
    UState* title = Seams().createTitleScreen();
    if (!title) {
        Seams().quit("the game's screens are not part of this build; no test play");
        return false;
    }
    Config::isDebug = true;
    ui::Root::Inst().SetButtonSound("");
    const SystemModel* system = SingleData::system.get();
    const bool portrait = system && system->menuSwitch.size() > 4 && system->menuSwitch[4];
    Config::isLand = !portrait;
    StateManager::Instance()->Push(title);
    return true;
}

engine::RoutineFn Launch::GameProcess(AppRunStateModel debugInfo) {
    enum Step { kLand, kRoot, kAskPlatform, kTurn, kSplash, kReadPacked };
    Step step = debugInfo.s == 1 ? kLand : kSplash;
    return [this, debugInfo, step]() mutable -> engine::Yield {
        switch (step) {
            case kLand:
                Config::isLand = true;
                step = kRoot;
                return engine::Yield::Next();
            case kRoot:
                UIRoot::Instance();
                step = kAskPlatform;
                return engine::Yield::Next();
            case kAskPlatform:
                // On the desktop the window turns inside ChangeToLand together
                // with the content; this frame is the platform's turn.
                step = kTurn;
                return engine::Yield::Next();
            case kTurn:
                UIRoot::ChangeToLand();
                [[fallthrough]];
            case kSplash:
                LoadSplash();
                if (debugInfo.type == 2) {
                    step = kReadPacked;
                    return engine::Yield::Next();
                }
                if (debugInfo.type == 3) GameInit();
                return engine::Yield::Stop();
            case kReadPacked:
                Seams().loadPackedData("data.byte", [ref = engine::Ref<Launch>(this)] {
                    if (Launch* self = ref.Get()) self->GameInit();
                });
                return engine::Yield::Stop();
        }
        return engine::Yield::Stop();
    };
}

void Launch::GameInit() {
    PopupManager::SetCompoment(Recording(&GameToast));
    GameRunHost::Install();
    SingleData::Load();
    if (UState* title = Seams().createTitleScreen()) {
        StateManager::Instance()->Push(title);
        SplashGivesWayPast(title);
    }
}

void Launch::SplashGivesWayPast(const UState* title) {
    // The title comes up under the splash and takes keys at once, so a player
    // may start or load a game before the splash is done; it would fade over the
    // first seconds of play. Once the title is no longer the screen on top, what
    // is left of the splash goes. Only the pointer is compared: the title may
    // be gone by then.
    if (!Splash()) return;
    ui::Timers::Inst().AddUpdate(ui::TimerCallback::Keyed(
        this, kSplashWatch, [ref = engine::Ref<Launch>(this), title](const std::any&) {
            Launch* self = ref.Get();
            StateManager* screens = StateManager::Instance();
            ui::Component* splash = self ? self->Splash() : nullptr;
            if (splash && screens && screens->CurState() == title) return;
            if (splash) splash->RemoveFromParent();
            if (self) self->StopSplashWatch();
        }));
}

void Launch::StopSplashWatch() {
    ui::Timers::Inst().Remove(ui::TimerCallback::Keyed(this, kSplashWatch, [](const std::any&) {}));
}

void Launch::LoadSplash() {
    ui::Component* root = UIRoot::RootView();
    engine::Log::Info("--------->w: " + Number(root->Width()) + " h:" + Number(root->Height()));
    auto box = std::make_shared<ui::Component>();
    box->name = "splash";
    auto black = std::make_shared<ui::Graph>();
    black->DrawRect(2000, 2000, 0, {0, 0, 0, 0}, {0, 0, 0, 255});
    box->AddChild(black);
    auto picture = std::make_shared<ui::Loader>();
    picture->align = ui::AlignH::Center;
    picture->valign = ui::AlignV::Middle;
    // The whole picture shows whatever the screen's shape.
    picture->fill = ui::LoaderFill::Scale;
    box->AddChild(picture);
    UIRoot::PopupRoot()->AddChild(box);
    picture->MakeFullScreen();
    picture->AddRelation(root, ui::RelationType::Size);
    if (auto texture = GM::Texture(Config::SplashPath()))
        picture->SetTexture(ui::TextureRegion::Whole(ui::Texture::FromEngine(texture)));
    splash_ = box;
    std::weak_ptr<ui::Component> weakBox = box;
    std::weak_ptr<ui::Loader> weakPicture = picture;
    ui::Timers::Inst().Add(
        kSplashTimer, 1,
        ui::TimerCallback::Keyed(box.get(), 0, [weakBox, weakPicture](const std::any&) {
            auto b = weakBox.lock();
            auto p = weakPicture.lock();
            if (!b || !p) return;
            engine::Log::Info("--------->later w: " + Number(p->Width()) +
                              " ih:" + Number(p->Height()));
            frametween::Fade(b.get(), 0, 0.8).SetDelay(1).SetEase(engine::Ease::Linear);
            frametween::Fade(p.get(), 0, kSplashFade)
                .SetEase(engine::Ease::Linear)
                .OnComplete([weakBox] {
                    if (auto gone = weakBox.lock()) gone->RemoveFromParent();
                });
        }));
    engine::Log::Info("load ok");
}

ui::Component* Launch::Splash() const {
    auto box = splash_.lock();
    return box && box->Parent() ? box.get() : nullptr;
}
