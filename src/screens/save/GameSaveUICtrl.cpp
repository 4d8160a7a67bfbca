/*
 * Shows the slots as a list and writes or loads the selected one, depending on the mode handed
 * over at creation. OnInit reads the labels and that mode, and taps and the fire key both end in
 * FireClick, which branches to Save or Load. SaveSlots does the file work; this screen redraws its
 * rows and moves on to the HUD. The labels are shared between drawing and saving, so a redraw
 * shows what the last save left in them.
 */
#include "screens/save/GameSaveUICtrl.h"

#include "data/DataManager.h"
#include "data/SaveModels.h"
#include "data/SingleData.h"
#include "engine/Log.h"
#include "frame/StateManager.h"
#include "runtime/launch/GameLaunch.h"
#include "screens/ScreenCommon.h"
#include "screens/hud/GameRunUICtrl.h"
#include "screens/views/RunUIViews.h"
#include "screens/views/widgets/UI_SavePanel.h"

namespace {
constexpr int kSaveTerm = 10;
constexpr int kReadTerm = 11;
}  // namespace

std::string GameSaveUICtrl::SaveString() {
    return screens::Term(kSaveTerm);
}

std::string GameSaveUICtrl::ReadString() {
    return screens::Term(kReadTerm);
}

GameSaveUICtrl* GameSaveUICtrl::CreateSave() {
    return CreateK<GameSaveUICtrl>(Info{SaveMode::Save, SaveString()});
}

GameSaveUICtrl* GameSaveUICtrl::CreateLoad() {
    return CreateK<GameSaveUICtrl>(Info{SaveMode::Load, ReadString()});
}

void GameSaveUICtrl::OnInit() {
    view = RunUI::UI_SavePanel::CreateInstance();
    mview = view;
    // Loaded before the list gets its row count, because both that count and RenderItem read the
    // labels.
    labels_ = DataManager::Get<SaveDataServer>(Config::SavePath());
    GameBaseUICtrl::OnInit();
    // Without an Info the defaults stay: load mode and no caption.
    if (const Info* info = data.Get<Info>("GameSaveUICtrl")) {
        mode_ = info->mode;
        title = info->title;
    }
    if (!view) return;
    ui::List* list = view->m_list;
    list->itemRenderer =
        ui::Delegate<int, ui::Object*>::Method(this, &GameSaveUICtrl::RenderItem);
    list->SetVirtual();
    list->AddListener(ui::Events::kClickItem,
                      ui::EventCallback::Method(this, &GameSaveUICtrl::ClickItem));
    list->SetNumItems(static_cast<int>(labels_->Data().size()));
    list->SetSelectedIndex(0);
    if (!title.empty()) view->m_tittle->SetText(title);
}

void GameSaveUICtrl::OnEnter() {
    GameBaseUICtrl::OnEnter();
    screens::ShiftForController(mview.get());
}

int GameSaveUICtrl::selected() const {
    return view ? view->m_list->SelectedIndex() : -1;
}

void GameSaveUICtrl::RenderItem(int index, ui::Object* row) {
    auto* item = dynamic_cast<RunUI::UI_SaveItem*>(row);
    if (!item) return;
    item->m_title->SetText(SaveSlots::RowTitle(SingleData::system.get(), index));
    const auto& labels = labels_->Data();
    item->m_time->SetText(index < static_cast<int>(labels.size()) ? labels[index] : "");
}

// The event's row is not looked at; FireClick acts on the list's selected index.
void GameSaveUICtrl::ClickItem(ui::EventContext&) {
    FireClick();
}

void GameSaveUICtrl::MoveInput(InputType dir) {
    GameLaunch::PlayCursor();
    ui::List* list = view ? view->m_list : nullptr;
    if (!list) return;
    // The save screen sounds every press, a move or not.
    screens::MoveCursor(*list, dir, {.sound = false, .scroll = true});
}

void GameSaveUICtrl::MenuClick() {
    GameLaunch::PlayCancel();
    RemoveFromParent(true);
}

void GameSaveUICtrl::FireClick() {
    GameLaunch::PlayConfirm();
    const int slot = selected();
    // Covers a missing view as well, for which selected() gives -1.
    if (slot < 0) return;
    if (mode_ == SaveMode::Save)
        Save(slot);
    else
        Load(slot);
}

void GameSaveUICtrl::Save(int slot) {
    if (!SingleData::archve) {
        screens::Toast(kSaveFailed);
        return;
    }
    const Status saved = SaveSlots::Save(slot, *SingleData::archve, *labels_);
    // Redrawn on success and failure alike: the labels hold the new time after a save and the old
    // one after a rollback.
    if (view) view->m_list->RefreshVirtualList();
    if (!saved) {
        engine::Log::Info("save into slot " + std::to_string(slot + 1) +
                          " failed: " + saved.error());
        screens::Toast(kSaveFailed);
        return;
    }
    StateManager::Instance()->NavTo(screens::kHudName);
    screens::Toast(kSaved);
}

void GameSaveUICtrl::Load(int slot) {
    auto path = SaveSlots::LoadPath(slot);
    // An empty slot leaves the screen open and changes nothing.
    if (!path) return;
    auto info = std::make_shared<GameRunUICtrl::Info>();
    info->savapath = *path;
    // A HUD already on the stack is reused and only gets the new path; otherwise the code below
    // starts one.
    if (UState* hud = StateManager::Instance()->NavTo(screens::kHudName)) {
        if (auto* run = dynamic_cast<GameRunUICtrl*>(hud)) run->SetData(info);
        return;
    }
    // From the title: no game runs yet, so the slot starts one.
    RemoveFromParent(true);
    // The path travels in a local shared pointer, so nothing here reads a member of the screen
    // just removed.
    StateManager::Instance()->Push(CreateK<GameRunUICtrl>(info));
}
