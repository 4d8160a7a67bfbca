/*
 * Starts and ends a game run on top of a Host that supplies the screen, the sounds and navigation.
 * SetHost must come before Load, which resets the quit latch, adds the interface and requests
 * three button sounds; Unload undoes this and clears the clips. The Play methods depend on those
 * clips and stay silent while one is empty. Quit sets the latch, and Settled or the next Load
 * releases it.
 */
#include "runtime/launch/GameLaunch.h"

#include "data/CheckedAccess.h"
#include "data/Config.h"
#include "data/DataManager.h"
#include "data/PathHelper.h"
#include "data/SingleData.h"

void GameLaunch::SetHost(Host* host) {
    host_ = host;
}

void GameLaunch::Load() {
    role = engine::Material::Create("Unlit/Transparent Cutout");
    quitLatch_ = false;
    if (!host_) return;
    host_->SetCameraBackground(true);
    if (Config::isLand) host_->TurnLandscape(true);
    auto skin = DataManager::ReadAllBytes(Config::SkinPath());
    host_->AddRunUI(skin);
    if (!skin) {
        // The callback captures a copy of the pointer, so the message goes to the host that began
        // this load even if SetHost changes it meanwhile.
        Host* host = host_;
        host_->After(0.5f, [host] { host->Toast("缺少皮肤文件"); });
    }
    if (!SingleData::system) return;
    const auto& sounds = SingleData::system->aiList;
    std::string* clips[3] = {&ConfirmClip, &CancelClip, &CursorClip};
    for (int i = 0; i < 3; ++i) {
        // Entries 5, 6 and 7 of the list are the confirm, cancel and cursor sounds. A shorter list
        // yields an empty name, which is skipped.
        const std::string name = CheckedGet(sounds, 5 + i, std::string());
        if (name.empty() || !PathHelper::IsBareName(name)) continue;
        const std::string url = Config::GetRightPath(name, Config::AudioEffLibFolder());
        std::string* clip = clips[i];
        // The path is stored only once loading succeeds, so a failed clip stays empty.
        host_->LoadClip(url, [clip, url](bool ok) {
            if (ok) *clip = url;
        });
    }
}

void GameLaunch::Unload() {
    if (host_) {
        host_->SetCameraBackground(false);
        if (Config::isLand) host_->TurnLandscape(false);
        host_->RemoveRunUI();
    }
    ConfirmClip.clear();
    CancelClip.clear();
    CursorClip.clear();
    role.reset();
}

void GameLaunch::Quit() {
    // Repeated requests are ignored, so the host is told to leave only once.
    if (quitLatch_) return;
    quitLatch_ = true;
    if (!host_) return;
    // A debug run returns to the editor instead of closing the application. The flag is cleared
    // last, as it chooses the branch here.
    if (!Config::isDebug) {
        host_->QuitApplication();
        return;
    }
    host_->RestoreEditorButtonSound();
    host_->NavTo("MapEditorUIController");
    Config::isDebug = false;
}

void GameLaunch::Settled() {
    quitLatch_ = false;
}

bool GameLaunch::QuitRequested() {
    return quitLatch_;
}

void GameLaunch::PlayConfirm() {
    if (host_ && !ConfirmClip.empty()) host_->PlayBtnClip(ConfirmClip);
}
void GameLaunch::PlayCancel() {
    if (host_ && !CancelClip.empty()) host_->PlayBtnClip(CancelClip);
}
void GameLaunch::PlayCursor() {
    if (host_ && !CursorClip.empty()) host_->PlayBtnClip(CursorClip);
}
