/*
 * Shows the ending picture, starts its music and closes on a tap or on fire, stopping the music on
 * the way out. The picture and the music are file names from the system record's aiList, and an
 * empty or absent name just skips that part.
 */
#include "screens/title/GameFinshUICtrl.h"

#include "data/CheckedAccess.h"
#include "data/Config.h"
#include "data/SingleData.h"
#include "data/SystemModels.h"
#include "screens/ScreenCommon.h"
#include "screens/views/RunUIViews.h"
#include "services/audio/AudioExtend.h"
#include "services/audio/MusicManager.h"

namespace {
std::string FileTerm(int index) {
    if (!SingleData::system) return {};
    const std::string* name = CheckedAt(SingleData::system->aiList, index);
    return name ? *name : std::string();
}
}  // namespace

void GameFinshUICtrl::OnInit() {
    view = RunUI::UI_FinshPanel::CreateInstance();
    mview = view;
    if (view) {
        view->m_image->AddListener(
            ui::Events::kTouchEnd,
            ui::EventCallback::Keyed(this, 1, [this](ui::EventContext&) { Close(); }));
        const std::string picture = FileTerm(2);
        if (!picture.empty()) view->m_image->SetUrl("file:///" + Config::OverLibFolder() + picture);
    }
    GameBaseUICtrl::OnInit();
    // Fire counts only once the clock is past this time: opened at 10.0, the screen ignores it up
    // to 10.2.
    timer = screens::Now() + kFireDelay;
    const std::string music = FileTerm(4);
    if (!music.empty()) AudioExtend::PlayBGEx(MusicManager::Inst(), music);
}

void GameFinshUICtrl::FireClick() {
    if (screens::Now() > timer) Close();
}

void GameFinshUICtrl::Close() {
    RemoveFromParent(true);
}

void GameFinshUICtrl::OnExit() {
    // Stopping the music here covers every way of leaving the screen, not only Close.
    AudioExtend::StopBgmEx(MusicManager::Inst());
    GameBaseUICtrl::OnExit();
}
