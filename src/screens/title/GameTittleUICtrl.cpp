/*
 * Prepares the game run, then either shows the title rows or starts a new game by a short timer.
 * TitleOn makes that choice and is asked again in OnInit, OnEnter and OnExit, so its answer has to
 * stay the same while the screen lives, or the base calls, the music and the input state no longer
 * pair up. Taps and fire both end in Choose, which pushes the next screen on top of this one or
 * quits. OnDispose undoes the preparation.
 */
#include "screens/title/GameTittleUICtrl.h"

#include "data/CheckedAccess.h"
#include "data/Config.h"
#include "data/SingleData.h"
#include "data/SystemModels.h"
#include "frame/StateManager.h"
#include "runtime/launch/GameLaunch.h"
#include "screens/GameScreens.h"
#include "screens/ScreenCommon.h"
#include "screens/hud/GameRunUICtrl.h"
#include "screens/input/GameInputUICtrl.h"
#include "screens/save/GameSaveUICtrl.h"
#include "screens/views/RunUIViews.h"
#include "services/audio/AudioExtend.h"
#include "services/audio/MusicManager.h"
#include "ui/Timers.h"

namespace {
constexpr int kTitleSwitch = 6;
constexpr int kTitleImage = 1;
constexpr int kTitleMusic = 3;
constexpr float kNewGameDelay = 0.02f;

std::string FileTerm(int index) {
    if (!SingleData::system) return {};
    const std::string* name = CheckedAt(SingleData::system->aiList, index);
    return name ? *name : std::string();
}

void NewGame() {
    // The new game gets a default Info, in contrast to the load row, which goes through the save
    // screen.
    StateManager::Instance()->Push(
        GameBaseUICtrl::CreateK<GameRunUICtrl>(std::make_shared<GameRunUICtrl::Info>()));
}
}  // namespace

bool GameTittleUICtrl::TitleOn() const {
    return screens::MenuSwitchOn(kTitleSwitch);
}

void GameTittleUICtrl::OnInit() {
    // Loading and installing come before the title check, because a game started without a title
    // screen needs them too.
    GameLaunch::Load();
    GameScreens::Install();
    // With the title off, view stays null, and FireClick and MoveInput then do nothing.
    if (!TitleOn()) {
        GameBaseUICtrl::OnInit();
        return;
    }
    view = RunUI::UI_TittlePanel::CreateInstance();
    mview = view;
    GameBaseUICtrl::OnInit();
    if (!view) return;
    ui::List* list = view->m_btns;
    list->itemRenderer =
        ui::Delegate<int, ui::Object*>::Method(this, &GameTittleUICtrl::RenderItem);
    list->AddListener(ui::Events::kClickItem,
                      ui::EventCallback::Method(this, &GameTittleUICtrl::ClickItem));
    // The row indexes are also the codes of Choose and the term numbers of the captions, so the
    // rows must keep the order new game, load, quit.
    list->SetNumItems(3);
    list->SetSelectedIndex(0);
    const std::string image = FileTerm(kTitleImage);
    if (!image.empty())
        view->m_image->SetUrl("file:///" + Config::TitleLibFolder() + image);
}

void GameTittleUICtrl::OnEnter() {
    if (!TitleOn()) {
        // One call after 0.02 s, so the new screen is not pushed from inside OnEnter. This path
        // skips the base OnEnter, and OnExit skips its counterpart in the same way.
        ui::Timers::Inst().Add(kNewGameDelay, 1,
                               ui::TimerCallback::Method(this, &GameTittleUICtrl::StartLater));
        return;
    }
    GameBaseUICtrl::OnEnter();
    const std::string music = FileTerm(kTitleMusic);
    if (!music.empty()) AudioExtend::PlayBGEx(MusicManager::Inst(), music);
    // Hides the on-screen controller if one exists; OnExit turns it on again.
    if (GameInputUICtrl* input = GameInputUICtrl::Existing()) input->Input(false);
}

void GameTittleUICtrl::OnExit() {
    // Done before the title check, because the timer is used just when the title is off. The
    // callback is built from the same object and method as in OnEnter, which is how the pending
    // one is found.
    ui::Timers::Inst().Remove(ui::TimerCallback::Method(this, &GameTittleUICtrl::StartLater));
    if (!TitleOn()) return;
    GameBaseUICtrl::OnExit();
    AudioExtend::StopBgmEx(MusicManager::Inst());
    if (GameInputUICtrl* input = GameInputUICtrl::Existing()) input->Input(true);
}

void GameTittleUICtrl::OnDispose() {
    // Removed here as well, so no StartLater call stays pending for a screen being disposed of,
    // whether or not OnExit ran.
    ui::Timers::Inst().Remove(ui::TimerCallback::Method(this, &GameTittleUICtrl::StartLater));
    GameBaseUICtrl::OnDispose();
    GameInputUICtrl::Dispose();
    GameLaunch::Unload();
    AudioExtend::StopAllEx(MusicManager::Inst());
}

void GameTittleUICtrl::StartLater(const std::any&) {
    NewGame();
}

void GameTittleUICtrl::RenderItem(int index, ui::Object* row) {
    row->SetText(screens::Term(index));
    row->data = index;
}

void GameTittleUICtrl::ClickItem(ui::EventContext& ctx) {
    const int code = screens::RowIndex(screens::ClickedRow(ctx));
    if (code >= 0) Choose(code);
}

void GameTittleUICtrl::Choose(int code) {
    // Played for taps and fire alike, since both come through here, and also for a code that
    // matches no row.
    GameLaunch::PlayConfirm();
    switch (code) {
        case kNewGame:
            NewGame();
            break;
        case kLoad:
            StateManager::Instance()->Push(GameSaveUICtrl::CreateLoad());
            break;
        case kQuit:
            GameLaunch::Quit();
            break;
        default:
            break;
    }
}

void GameTittleUICtrl::FireClick() {
    // Without a view there are no rows to choose from, so fire is ignored while the title is off.
    if (view) Choose(view->m_btns->SelectedIndex());
}

void GameTittleUICtrl::MoveInput(InputType dir) {
    ui::List* list = view ? view->m_btns : nullptr;
    if (!list) return;
    screens::MoveCursor(*list, dir, {.sound = true, .scroll = false});
}
