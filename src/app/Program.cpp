#include "app/Program.h"

#include "app/Launch.h"
#include "data/Config.h"
#include "data/DataClock.h"
#include "data/DataHooks.h"
#include "data/DataManager.h"
#include "data/EventConst.h"
#include "data/SaveModels.h"
#include "data/SingleData.h"
#include "engine/Camera.h"
#include "engine/Clock.h"
#include "engine/Paths.h"
#include "engine/Preferences.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/SceneRenderer.h"
#include "engine/Settings.h"
#include "engine/Window.h"
#include "frame/DialogManager.h"
#include "frame/PopupManager.h"
#include "frame/StateManager.h"
#include "frame/UIManager.h"
#include "frame/UIRoot.h"
#include "frame/UState.h"
#include "frame/UStateStack.h"
#include "services/audio/MusicManager.h"
#include "services/bridges/AppOption.h"
#include "services/bridges/FileOperate.h"
#include "services/images/GM.h"
#include "services/images/TilesetImages.h"
#include "services/util/ConfigSettings.h"
#include "ui/Package.h"
#include "ui/Root.h"
#include "ui/Timers.h"

Program::Program(const ProgramOptions& options, engine::Window& window) {
    app_.GetClock().SetFixedFrameTime(options.fixedDt);
    // Before anything draws a number: the variable command's random operands,
    // the routes' random steps and the fights all take theirs from this service.
    if (options.seed) engine::Random::Shared().Seed(*options.seed);
    engine::Paths::UseRootFolderSetting(
        app_.GetSettings().GetString(engine::Paths::kRootFolderSetting, ""));
    // The data layer's folders, preferences and secrets come from the engine.
    ConfigSettings::Install(app_.GetPreferences(), app_.GetSettings());
    ArchiveModel::SetDeviceId(engine::DeviceId(app_.GetPreferences()));
    DataClock::SetSource([] { return engine::WallClock::Now(); });

    scene_ = std::make_unique<engine::Scene>();
    renderer_ = std::make_unique<engine::SceneRenderer>();
    renderer_->AttachTo(app_);
    window.AttachTo(app_);
    ui::Root::Inst().Attach(app_);
    auto* camera = engine::SceneObject::Create("Main Camera")->AddComponent<engine::Camera>();
    camera->isMain = true;
    // Sees both sides of its own plane: tiles lie at z 0, the editors' marks and
    // the actors in front of them down to z -11, as the editors' mini camera does.
    camera->nearClip = -20;
    camera->farClip = 20;
    camera->backgroundColor = {0.08f, 0.09f, 0.12f, 1};

    // What the services hand to the layers below them.
    FileOperate::ServeDataAssets();
    PopupManager::HookDataToasts();
    MusicManager::ServeUiSounds(ui::Root::Inst());
    AppOption::SetNotice([](const std::string& text) { PopupManager::ShowMessage(text); });
    TilesetImages::Install();

    if (options.language)
        Launch::Seams().languageOverride =
            *options.language == engine::Language::Chinese ? "ChineseSimplified" : "English";
    if (!options.testPlayFolder.empty())
        Launch::TestPlayRequest() = Launch::TestPlay{options.testPlayFolder, options.testPlayMap};
    launch_ = engine::SceneObject::Create("Launch")->AddComponent<Launch>();
    launch_->showlog = options.log;
}

Program::~Program() {
    // Quitting disposes the screen tree first, while everything it uses exists.
    StateManager::DestroyOnQuit();
    DialogManager::Reset();
    PopupManager::Reset();
    UIManager::Reset();
    UIRoot::Reset();
    scene_.reset();
    renderer_.reset();
    GM::TextureDispose();
    ui::Root::Reset();
    ui::Timers::Reset();
    ui::Package::RemoveAllPackages();
    ui::Package::ClearPackageItemExtensions();
    ui::Package::SetStringsSource(std::nullopt);
    Launch::Reset();
    SingleData::Reset();
    DataManager::Reset();
    DataHooks::Reset();
    EventConst::Reset();
    DataClock::SetSource(nullptr);
    Config::Reset();
}

bool Program::EditorScreenRunning() const {
    StateManager* m = StateManager::Instance();
    UStateStack* stack = m ? m->stack() : nullptr;
    if (!stack || stack->Count() == 0) return false;
    return stack->CurState() && stack->CurState()->state() == UState::STATE_RUNNING;
}
