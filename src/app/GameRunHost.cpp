/*
 * Carries out the window-side requests of a game run by passing them to the engine, the UI package
 * system, the popups, the music manager and the state navigator. Install hands GameLaunch one
 * static host, so the clips LoadClip keeps stay available to PlayBtnClip under the same url. The
 * quit record is separate, file-wide state: QuitApplication and NavTo write it, and the state dump
 * reads it through LastQuit.
 */
#include "app/GameRunHost.h"

#include "data/Config.h"
#include "engine/App.h"
#include "engine/Camera.h"
#include "engine/Clock.h"
#include "engine/Resources.h"
#include "frame/PopupManager.h"
#include "frame/StateManager.h"
#include "frame/UIRoot.h"
#include "projects/list/ProjectListUIController.h"
#include "screens/hud/GameRunUICtrl.h"
#include "screens/hud/SceneWorld.h"
#include "screens/views/RunUIBinder.h"
#include "screens/views/RunUIConfig.h"
#include "ui/Package.h"
#include "ui/Timers.h"

namespace {

std::string& QuitRecord() {
    static std::string record = "none";
    return record;
}

// Gives text such as "game frame 120"; the frame is 0 when no app is current.
void RecordQuit(const char* kind) {
    engine::App* app = engine::App::Current();
    QuitRecord() =
        std::string(kind) + " frame " + std::to_string(app ? app->GetClock().FrameCount() : 0);
}

}  // namespace

std::string GameRunHost::LastQuit() {
    return QuitRecord();
}

void GameRunHost::ResetLastQuit() {
    QuitRecord() = "none";
}

// May run again: the static host is built once, so its loaded clips survive a second call.
void GameRunHost::Install() {
    static GameRunHost host;
    GameLaunch::SetHost(&host);
    GameRunUICtrl::SetWorldFactory([] { return std::make_unique<SceneWorld>(); });
}

void GameRunHost::SetCameraBackground(bool game) {
    engine::Camera* main = engine::Camera::Main();
    if (!main) return;
    if (game) {
        main->backgroundColor = engine::Color::Black();
    } else {
        // Launch::Start saved this colour from the main camera before any run could blacken it.
        const auto& c = Config::Camerabg;
        main->backgroundColor = {c.r, c.g, c.b, c.a};
    }
}

void GameRunHost::TurnLandscape(bool land) {
    if (land)
        UIRoot::ChangeToLand();
    else
        UIRoot::ChangeToPro();
}

void GameRunHost::AddRunUI(const std::optional<std::string>& skin) {
    ui::Package::FileOverrides overrides;
    if (skin) overrides[RunUIConfig::kSkinFile] = *skin;
    const std::string folder = (engine::Resources::Folder() / RunUIConfig::kFolder).string();
    if (auto added = ui::Package::AddPackage(folder, overrides); !added) return;
    // Binding follows only a successful add; a failed one leaves the views unbound.
    RunUIBinder::BindAll();
}

void GameRunHost::RemoveRunUI() {
    ui::Package::RemovePackage(RunUIConfig::PACKAGE_NAME);
}

void GameRunHost::After(float seconds, std::function<void()> action) {
    // The heap copy's address is the timer's key, so two pending actions never share one, and the
    // callback's own reference keeps that address taken until the timer lets go.
    auto shared = std::make_shared<std::function<void()>>(std::move(action));
    ui::Timers::Inst().Add(seconds, 1,
                           ui::TimerCallback::Keyed(shared.get(), 0, [shared](const std::any&) {
                               if (*shared) (*shared)();
                           }));
}

void GameRunHost::Toast(const std::string& text) {
    PopupManager::ShowMessage(text, true);
}

void GameRunHost::LoadClip(const std::string& url, std::function<void(bool)> loaded) {
    MusicManager* music = MusicManager::Inst();
    if (!music) {
        if (loaded) loaded(false);
        return;
    }
    music->LoadAudioClip(url, [this, url, loaded](const MusicManager::Clip& clip) {
        // Stored before loaded is called, so the callback can already play the clip. A failed load
        // keeps an earlier clip of that url.
        if (clip) clips_[url] = clip;
        if (loaded) loaded(clip != nullptr);
    });
}

void GameRunHost::PlayBtnClip(const std::string& clip) {
    auto it = clips_.find(clip);
    if (it == clips_.end()) return;
    if (MusicManager* music = MusicManager::Inst()) music->PlayBtnClip(it->second);
}

void GameRunHost::QuitApplication() {
    // Recorded first, so the dump of the quitting frame already tells it.
    RecordQuit("game");
    if (engine::App* app = engine::App::Current()) app->Quit();
}

void GameRunHost::RestoreEditorButtonSound() {
    ProjectListUIController::ButtonClip();
}

void GameRunHost::NavTo(const std::string& screen) {
    // The run's one way back into the editor.
    if (screen == "MapEditorUIController") RecordQuit("testplay");
    StateManager::Instance()->NavTo(screen);
}
