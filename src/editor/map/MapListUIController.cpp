/*
 * Takes a project from the version check to the final save. OnInit builds the view, opens the
 * project's paths and calls CheckVersion, which reads the project at once or first waits for an
 * answer and perhaps a backup. mapinfo stays null until ReadProject has run, and the list and save
 * steps depend on it. islongpress tells whether a touch still counts: a scroll or an opened option
 * pop sets it, and taps are ignored until a row's press callback clears it. Answers that arrive
 * later go through an engine::Ref, since the screen may be gone by then.
 */
#include "editor/map/MapListUIController.h"

#include <utility>

#include "data/Config.h"
#include "data/DataManager.h"
#include "data/EventConst.h"
#include "data/SingleData.h"
#include "data/SystemModels.h"
#include "editor/database/MoreListController.h"
#include "editor/map/MapCreateUIController.h"
#include "editor/map/MapEditorUIController.h"
#include "engine/App.h"
#include "engine/Clock.h"
#include "engine/Log.h"
#include "frame/DialogManager.h"
#include "frame/PopupManager.h"
#include "services/util/CheckVersion.h"
#include "ui/Event.h"
#include "ui/List.h"
#include "ui/LongPress.h"

namespace {

// Trailing slashes go first, so "/a/Proj/" gives "Proj" and not an empty name. A path of slashes
// alone gives an empty string, and one without a slash comes back whole.
std::string LastSegment(std::string path) {
    while (!path.empty() && path.back() == '/') path.pop_back();
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

// The backup entry returns null, which LoadStep treats as a failed backup. The editor entry
// returns null for an id the map list does not hold.
MapListUIController::Services MapListUIController::DefaultSeams() {
    Services s;
    s.createBackup = [](const std::string&, Callback) -> BaseController* { return nullptr; };
    s.createMapEditor = [](int mapId) -> UState* {
        auto list = DataManager::Get<MapInfoDataServer>();
        const MapListItemModel* entry = list ? list->GetMapByID(mapId) : nullptr;
        if (!entry) return nullptr;
        return BaseController::CreateK<MapEditorUIController>(*entry);
    };
    s.openDatabase = [] { MoreListController::SwitchOpen(); };
    return s;
}

// One set for the whole program, built on the first call. The handlers here look an entry up at
// the moment they need it, so a replaced entry also takes effect for a screen that is already
// open.
MapListUIController::Services& MapListUIController::Seams() {
    static Services seams = DefaultSeams();
    return seams;
}

void MapListUIController::OnInit() {
    nowtime = engine::WallClock::Now();
    pausetimer = 0;
    uiType = UIType::Normal;
    view_ = EventEditor::UI_MapListPanel::CreateInstance();
    if (!view_) {
        engine::Log::Warn("the map list's view cannot be built");
        // An empty component stands in, so the base's OnInit still finds an mview. view_ stays
        // null, and the code that touches the widgets tests it.
        mview = std::make_shared<ui::Component>();
    } else {
        mview = view_;
    }
    BaseController::OnInit();

    // The listener holds a Ref and not a bare pointer, so a pause after this screen is gone does
    // nothing. Without an App the hook stays 0 and OnDispose has nothing to remove.
    if (engine::App* app = engine::App::Current())
        pauseHook_ = app->AddPauseListener([ref = engine::Ref<MapListUIController>(this)](bool p) {
            if (auto* self = ref.Get()) self->OnPause(p);
        });

    if (view_) {
        auto* top = view_->m_top;
        top->m_plusBtn->OnClick(
            ui::EventCallback::Keyed(this, 10, [this](ui::EventContext&) { NewMap(); }));
        top->m_moreBtn->OnClick(ui::EventCallback::Keyed(
            this, 11, [](ui::EventContext&) { Seams().openDatabase(); }));
        ui::List* list = view_->m_mapList;
        list->itemRenderer =
            ui::Delegate<int, ui::Object*>::Method(this, &MapListUIController::RenderItem);
        list->SetVirtual();
        list->AddListener(ui::Events::kClickItem,
                          ui::EventCallback::Method(this, &MapListUIController::ClickItem));
        // A finger that scrolls the list must neither open a map nor bring up the option pop, so
        // scrolling marks the touch as used up.
        list->AddListener(ui::Events::kScroll,
                          ui::EventCallback::Keyed(
                              this, 12, [this](ui::EventContext&) { islongpress = true; }));
        view_->m_optionPop->AddListener(
            ui::Events::kClickItem,
            ui::EventCallback::Method(this, &MapListUIController::ClickOption));
        // Index 0 of m_c1 is the closed option pop, index 1 the open one; a tap on the mask closes
        // it.
        view_->m_mask->OnClick(ui::EventCallback::Keyed(this, 13, [this](ui::EventContext&) {
            if (view_) view_->m_c1->SetSelectedIndex(0);
        }));
        view_->m_tip->SetVisible(false);
    }

    // The project has to be opened before CheckVersion, which asks Config for the path of the
    // version record. An entry with a negative Timer leaves check false, and LoadStep then reads
    // the project without a backup.
    if (const auto* entry = data.Get<ProjectListItemModel>("MapListUIController")) {
        name_ = entry->Name;
        Config::OpenProject(entry->Path);
        check = entry->Timer >= 0;
    }
    setTitle(name_);
    CheckVersion();
}

// Equal versions are read straight away, and OnEnter fills the list. With any other result nothing
// is read yet: a negative order shows the upgrade question, a positive one the downgrade question.
// The first callback goes on to LoadStep, the second leaves the screen.
void MapListUIController::CheckVersion() {
    auto version = DataManager::Init<VersionDataServer>(Config::DataVersionPath());
    const int order = CheckVersion::CompareVersion(version->Data(), Config::DataVersion);
    if (order == 0) {
        ReadProject();
        return;
    }
    auto ref = engine::Ref<MapListUIController>(this);
    DialogManager::ShowNormal(
        order < 0 ? EventConst::UpgradeTip : EventConst::DowngradeTip,
        [ref] {
            if (auto* self = ref.Get()) self->LoadStep();
        },
        [ref] {
            if (auto* self = ref.Get()) self->ClickReturn();
        });
}

// Reached only after the version question. It refreshes the view itself, because OnEnter may
// already have run while mapinfo was null.
void MapListUIController::LoadStep() {
    if (!check || Config::Backup() != 1) {
        ReadProject();
        RefreshView();
        return;
    }
    auto ref = engine::Ref<MapListUIController>(this);
    BaseController* backup =
        Seams().createBackup(LastSegment(Config::ProjectPath), [ref](const ScreenData& answer) {
            auto* self = ref.Get();
            if (!self) return;
            const auto* text = answer.Holds<std::string>() ? answer.Get<std::string>() : nullptr;
            // Only the exact text "ok" lets the project be read. On any other answer mapinfo stays
            // null, so OnDispose does not write the map list, the system record or the version.
            if (text && *text == "ok") {
                self->ReadProject();
                self->RefreshView();
                return;
            }
            PopupManager::ShowMessage(EventConst::BackupFail, true);
            self->ClickReturn();
        });
    if (backup) {
        AddChild(backup);
        return;
    }
    engine::Log::Warn("publishing is not part of this build; no backup of " + Config::ProjectPath);
    PopupManager::ShowMessage(EventConst::BackupFail, true);
    ClickReturn();
}

// SingleData is loaded before the store is fetched. A non-null mapinfo is what tells the other
// methods that the project has been read.
void MapListUIController::ReadProject() {
    SingleData::Load();
    mapinfo = DataManager::Get<MapInfoDataServer>();
}

void MapListUIController::OnEnter() {
    BaseController::OnEnter();
    // While the version question is still open there is no store to show; LoadStep refreshes the
    // list later.
    if (mapinfo) RefreshView();
}

void MapListUIController::OnDispose() {
    if (pauseHook_)
        if (engine::App* app = engine::App::Current()) app->RemovePauseListener(pauseHook_);
    pauseHook_ = 0;
    // A project that was never read has nothing to write back. Each save is reported by itself, so
    // one that fails does not keep the next from being tried.
    if (mapinfo) {
        WriteStatistics();
        SaveMapList();
        if (auto saved = DataManager::Save<SystemDataServer>(); !saved)
            PopupManager::ShowMessage(EventConst::SaveFail, true);
        if (auto saved = DataManager::Save<VersionDataServer>(); !saved)
            PopupManager::ShowMessage(EventConst::SaveFail, true);
    }
    BaseController::OnDispose();
    view_.reset();
}

// The first return only closes an open option pop; the next one leaves the screen.
void MapListUIController::ClickReturn() {
    if (view_ && view_->m_c1->SelectedIndex() == 1) {
        view_->m_c1->SetSelectedIndex(0);
        return;
    }
    BaseController::ClickReturn();
}

void MapListUIController::RefreshView() {
    if (!view_ || !mapinfo) return;
    const int count = static_cast<int>(mapinfo->MapList().size());
    ui::List* list = view_->m_mapList;
    // A rename or a new start map leaves the count as it was, so the rows are then redrawn
    // explicitly.
    if (list->NumItems() != count)
        list->SetNumItems(count);
    else
        list->RefreshVirtualList();
    view_->m_tip->SetVisible(count == 0);
}

// Rows of a virtual list are reused for other entries, so text, id, press handler and start mark
// are all set anew on each call. Index 0 with the name "Town" shows "1 Town"; an entry without a
// name shows just its number.
void MapListUIController::RenderItem(int index, ui::Object* obj) {
    auto* row = dynamic_cast<EventEditor::UI_MapInfoItem*>(obj);
    if (!row || !mapinfo) return;
    auto& list = mapinfo->MapList();
    if (index < 0 || index >= static_cast<int>(list.size())) return;
    const MapListItemModel& entry = list[static_cast<std::size_t>(index)];
    const std::string text = std::to_string(index + 1) + " " + entry.MapName.value_or("");
    row->SetText(text);
    row->m_title->SetText(text);
    // The row and its press handler keep the id and not the index or the entry, because both can
    // shift when maps are added or removed.
    const int mapId = entry.MapID;
    row->data = mapId;
    ui::LongPress::Arm(
        *row, kLongPress, [this, mapId] { OnLongPress(mapId); }, [this] { islongpress = false; });
    row->m_start->SetVisible(SingleData::system && SingleData::system->StartMapID == mapId);
}

// Does nothing once the touch has scrolled or has already opened the pop, or when the map no
// longer exists.
void MapListUIController::OnLongPress(const std::any& param) {
    if (islongpress) return;
    const auto* mapId = std::any_cast<int>(&param);
    if (!mapId || !mapinfo || !mapinfo->GetMapByID(*mapId)) return;
    // Set before the finger lifts, so the click that follows the long press does not open the map
    // in the editor as well.
    islongpress = true;
    optionMap_ = *mapId;
    if (view_) view_->m_c1->SetSelectedIndex(1);
}

void MapListUIController::ClickItem(ui::EventContext& ctx) {
    if (islongpress || !mapinfo) return;
    // The pointer form of any_cast gives null for a wrong type instead of throwing, so a click
    // without a row, or a row without an id, is simply ignored.
    auto* const* row = std::any_cast<ui::Object*>(&ctx.data);
    if (!row || !*row) return;
    const auto* mapId = std::any_cast<int>(&(*row)->data);
    if (!mapId || !mapinfo->GetMapByID(*mapId)) return;
    if (UState* editor = Seams().createMapEditor(*mapId)) {
        StateManager::Instance()->Push(editor);
    } else {
        engine::Log::Info("the map editor is not part of this build: map " +
                          std::to_string(*mapId));
    }
}

// The position of the clicked child picks the action: 0 changes the map, 1 duplicates it, 2
// deletes it after a question. The pop closes in every case, even when the map is gone.
void MapListUIController::ClickOption(ui::EventContext& ctx) {
    auto* const* item = std::any_cast<ui::Object*>(&ctx.data);
    const int k = item && *item && view_ && view_->m_optionPop
                      ? view_->m_optionPop->GetChildIndex(*item)
                      : -1;
    if (view_) view_->m_c1->SetSelectedIndex(0);
    if (!optionMap_ || !mapinfo) return;
    const int mapId = *optionMap_;
    MapListItemModel* entry = mapinfo->GetMapByID(mapId);
    if (!entry) return;
    if (k == 0) {
        MapCreateUIController::Info info;
        // The screen gets a copy, so the stored entry does not change while it is being edited.
        // Only MapName is taken over from the result, into an entry looked up again by id, as the
        // old pointer may no longer hold.
        info.model = std::make_shared<MapListItemModel>(*entry);
        info.Modify = true;
        auto ref = engine::Ref<MapListUIController>(this);
        StateManager::Instance()->Push(BaseController::CreateK<MapCreateUIController>(
            std::move(info), [ref, mapId](const ScreenData& result) {
                auto* self = ref.Get();
                const auto* changed = result.Holds<MapCreateUIController::Info>()
                                          ? result.Get<MapCreateUIController::Info>()
                                          : nullptr;
                if (!self || !self->mapinfo) return;
                if (changed && changed->model)
                    if (MapListItemModel* own = self->mapinfo->GetMapByID(mapId))
                        own->MapName = changed->model->MapName;
                self->RefreshView();
            }));
    } else if (k == 1) {
        Duplicate(mapId);
    } else if (k == 2) {
        auto ref = engine::Ref<MapListUIController>(this);
        DialogManager::ShowNormal(EventConst::ConfirmDelete, [ref, mapId] {
            if (auto* self = ref.Get()) self->Delete(mapId);
        });
    }
}

void MapListUIController::NewMap() {
    if (!mapinfo) return;
    auto fresh = mapinfo->NewItem();
    if (!fresh) {
        // Every map id is in use: nothing could name the new map's file.
        PopupManager::ShowMessage(EventConst::MaxValue, true);
        return;
    }
    // The default name counts from one while ids count from zero: MapID 0 becomes "Map1".
    fresh->MapName = "Map" + std::to_string(fresh->MapID + 1);
    MapCreateUIController::Info info;
    info.model = std::make_shared<MapListItemModel>(std::move(*fresh));
    info.Modify = false;
    StateManager::Instance()->Push(BaseController::CreateK<MapCreateUIController>(std::move(info)));
}

// Expects mapinfo to be set, which ClickOption has checked.
void MapListUIController::Duplicate(int mapId) {
    MapListItemModel* entry = mapinfo->GetMapByID(mapId);
    if (!entry) return;
    mapinfo->Copy(*entry);
    if (!mapinfo->Paste()) {
        // A full list is reported by the store; a copy that failed is reported here.
        if (mapinfo->GetNewID() >= 0) PopupManager::ShowMessage(EventConst::CopyFail, true);
        return;
    }
    // Written at once, so the copied map file is never an orphan that the list
    // does not know.
    SaveMapList();
    RefreshView();
}

// Runs from the delete question, so store and entry are looked up again. After Remove the entry
// pointer must not be used; the remaining steps work with mapId.
void MapListUIController::Delete(int mapId) {
    MapListItemModel* entry = mapinfo ? mapinfo->GetMapByID(mapId) : nullptr;
    if (!entry) return;
    mapinfo->Remove(*entry);
    if (optionMap_ == mapId) optionMap_.reset();
    // The file is gone at once; a list still naming it would bring the map
    // back blank after a crash.
    SaveMapList();
    RefreshView();
}

// Needs a non-null mapinfo; each caller has made sure of it.
void MapListUIController::SaveMapList() {
    if (auto saved = mapinfo->SaveData(); !saved)
        PopupManager::ShowMessage(EventConst::SaveFail, true);
}

StatisticsModel MapListUIController::ProjectTimer() const {
    StatisticsModel record;
    record.name = name_;
    const auto stretch =
        std::chrono::duration_cast<std::chrono::seconds>(engine::WallClock::Now() - nowtime);
    record.timer = pausetimer + static_cast<std::int32_t>(stretch.count());
    return record;
}

void MapListUIController::WriteStatistics() {
    const StatisticsModel record = ProjectTimer();
    if (auto saved = DataManager::SaveData(Config::StatisticsPath(), record); !saved)
        engine::Log::Warn("the editing time could not be written: " + saved.error());
    // The total is banked even when the write failed, so a later write can still carry it.
    pausetimer = record.timer;
}

// Time in the background does not count. After 100 seconds a pause banks 100; 30 seconds later the
// resume restarts nowtime, and 20 more seconds of work give 120, not 150.
void MapListUIController::OnPause(bool paused) {
    if (paused) {
        WriteStatistics();
    } else {
        nowtime = engine::WallClock::Now();
    }
}
