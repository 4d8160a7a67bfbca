/*
 * Shows the stored projects as a virtual list and starts the actions on them. Entries are shared
 * pointers: the list, the rendered rows, the option popup and an opened map list refer to the same
 * objects, so a change to one is seen by all of them. OnInit loads the list before it refreshes
 * the view, and each later refresh first credits and removes the editing-time file. Screens and
 * web requests go through Seams, and callbacks that may outlive this screen hold a Ref which they
 * check before use.
 */
#include "projects/list/ProjectListUIController.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include <nlohmann/json.hpp>

#include "data/Config.h"
#include "data/EventConst.h"
#include "data/JsonReader.h"
#include "editor/database/ListOperate.h"
#include "editor/map/MapListUIController.h"
#include "engine/App.h"
#include "engine/Graphics.h"
#include "engine/Log.h"
#include "frame/DialogManager.h"
#include "frame/PopupManager.h"
#include "mapengine/ResCreator.h"
#include "projects/create/ProjectCreateUIController.h"
#include "projects/list/ProjectFolders.h"
#include "projects/list/ProjectListFile.h"
#include "projects/list/ServerText.h"
#include "projects/more/SettingUIController.h"
#include "projects/publishing/ReleaseUIController.h"
#include "services/bridges/FileOperate.h"
#include "services/images/GM.h"
#include "services/util/CheckVersion.h"
#include "services/util/TimesTamp.h"
#include "ui/Event.h"
#include "ui/LongPress.h"

namespace {

// Gives the record only when the text is a JSON object and ReadJson accepts it, so an error page
// or a bare value in a successful answer ends as nullopt.
template <class T>
std::optional<T> ParseAnswer(const std::string& text) {
    const auto tree = nlohmann::json::parse(text, nullptr, false);
    if (!tree.is_object()) return std::nullopt;
    auto read = ReadJson<T>(text);
    if (!read) return std::nullopt;
    return std::move(*read);
}

// The last part of a folder path.
std::string LastSegment(const std::string& path) {
    // Trailing slashes go first, or the part after the last slash would be empty: "/root/demo/"
    // gives "demo", and a path without a slash comes back whole.
    std::string p = path;
    while (!p.empty() && p.back() == '/') p.pop_back();
    const auto slash = p.rfind('/');
    return slash == std::string::npos ? p : p.substr(slash + 1);
}

}  // namespace

ProjectListUIController::Services ProjectListUIController::DefaultSeams() {
    Services s;
    s.request = [](const std::string& url, std::function<void(const DownloadResponse&)> answer) {
        DownloadManager::RequestUrl(url, std::move(answer));
    };
    // The map list shares the entry, so the credit of its editing time lands on it.
    s.createMapList = [](std::shared_ptr<ProjectListItemModel> entry) -> UState* {
        return BaseController::CreateK<MapListUIController>(std::move(entry));
    };
    s.createBackup = [](const std::string& appname) -> BaseController* {
        ReleaseUIController::Info info;
        info.appname = appname;
        info.type = 4;
        return BaseController::CreateK<ReleaseUIController>(info);
    };
    s.createProjectCreation = [](BaseController::Callback added) -> BaseController* {
        return BaseController::CreateK<ProjectCreateUIController>({}, std::move(added));
    };
    s.createMorePage = []() -> BaseController* {
        return BaseController::CreateK<SettingUIController>();
    };
    s.quit = [] {
        if (engine::App* app = engine::App::Current()) app->Quit();
    };
    return s;
}

ProjectListUIController::Services& ProjectListUIController::Seams() {
    // Built on the first call and shared from then on. Callers look the entry up when they need
    // it, so a replacement works from the next use, but the requests OnInit makes need theirs in
    // place before the screen is built.
    static Services seams = DefaultSeams();
    return seams;
}

void ProjectListUIController::ButtonClip() {
    ui::Root::Inst().SetButtonSound("click");
}

void ProjectListUIController::OnInit() {
    // The editor's shared sprites need a graphics context; a run without one
    // (a window-less check) has nothing to draw them with.
    if (engine::Graphics::Available()) ResCreator::Load();
    ButtonClip();
    uiType = UIType::Normal;
    view_ = EventEditor::UI_ProjectList::CreateInstance();
    if (!view_) {
        engine::Log::Warn("the project list's view cannot be built");
        view_ = nullptr;
        // An empty component stands in for the view. Returning here also skips LoadList, so
        // loaded_ stays false and OnEnter will not refresh, and so not save, a list that was never
        // read.
        mview = std::make_shared<ui::Component>();
        BaseController::OnInit();
        return;
    }
    mview = view_;
    BaseController::OnInit();
    setTitle(EventConst::Vellomar);

    view_->m_plusBtn->OnClick(ui::EventCallback::Keyed(this, 10, [this](ui::EventContext&) {
        // The creation screen keeps the callback and may call it when this controller is gone,
        // hence the Ref instead of a plain this.
        auto ref = engine::Ref<ProjectListUIController>(this);
        BaseController* next = Seams().createProjectCreation([ref](const ScreenData& d) {
            if (auto* self = ref.Get()) self->AddItem(d);
        });
        if (next) StateManager::Instance()->Push(next);
    }));
    view_->m_top->m_moreBtn->OnClick(ui::EventCallback::Keyed(this, 11, [](ui::EventContext&) {
        if (BaseController* more = Seams().createMorePage())
            StateManager::Instance()->Push(more);
    }));
    ui::List* list = view_->m_projectList;
    list->itemRenderer =
        ui::Delegate<int, ui::Object*>::Method(this, &ProjectListUIController::RenderItem);
    list->SetVirtual();
    list->AddListener(ui::Events::kClickItem,
                      ui::EventCallback::Method(this, &ProjectListUIController::ClickItem));
    // A scroll sets the same flag as a fired long press, so a finger that drags the list neither
    // opens a project nor brings up the options.
    list->AddListener(
        ui::Events::kScroll,
        ui::EventCallback::Keyed(this, 12, [this](ui::EventContext&) { islongpress = true; }));
    view_->m_optionPop->AddListener(
        ui::Events::kClickItem,
        ui::EventCallback::Method(this, &ProjectListUIController::ClickOption));
    // A click on the mask goes back to page 0, the state without the options; OnLongPress selects
    // page 1.
    view_->m_mask->OnClick(ui::EventCallback::Keyed(this, 13, [this](ui::EventContext&) {
        if (view_) view_->m_c1->SetSelectedIndex(0);
    }));

    // The entries must be there before RefreshView, which credits the editing time to them and
    // then removes its file; on an empty list that time would be lost.
    LoadList();
    RefreshView();
    CheckUpdate();
    CheckNotice();
}

void ProjectListUIController::OnEnter() {
    // The next project opens its database pages on their first rows, and its
    // pictures are read anew.
    ListOperateStatic::Release();
    GM::TextureDispose();
    BaseController::OnEnter();
    // Without a loaded list the refresh would find no entry to credit, write an empty list over
    // the stored one and delete the editing-time file.
    if (loaded_) RefreshView();
}

void ProjectListUIController::OnDispose() {
    BaseController::OnDispose();
    view_.reset();
}

void ProjectListUIController::ClickReturn() {
    DialogManager::ShowNormal(EventConst::ConfirmQuit, [] { Seams().quit(); });
}

void ProjectListUIController::LoadList() {
    auto loaded = ProjectListFile::Load();
    // Kept until the first save, since Save needs it to know that the file on disk must be moved
    // aside and not overwritten.
    currentUnreadable_ = loaded.currentUnreadable;
    entries_.clear();
    entries_.reserve(loaded.model.list.size());
    for (auto& e : loaded.model.list)
        entries_.push_back(std::make_shared<ProjectListItemModel>(std::move(e)));
    loaded_ = true;
}

void ProjectListUIController::SaveList() {
    ProjectListModel model;
    model.list.reserve(entries_.size());
    // The file model holds plain values, so each shared entry is copied as it stands now,
    // including time credited since the load.
    for (const auto& e : entries_) model.list.push_back(*e);
    if (auto saved = ProjectListFile::Save(model, currentUnreadable_); !saved)
        PopupManager::ShowMessage(EventConst::SaveFail, true);
}

// Takes over the editing time first and draws second, so the rows already show the new duration.
// Without a view the time is still credited and saved.
void ProjectListUIController::RefreshView() {
    const std::string stats = Config::StatisticsPath();
    std::error_code ec;
    if (std::filesystem::exists(stats, ec)) {
        if (auto record = ProjectListFile::ReadStatistics()) {
            if (record->timer > 0) {
                // The shared entries themselves, which an open map list may hold.
                ProjectListFile::Credit(entries_, *record);
                SaveList();
            }
        } else {
            engine::Log::Info("the editing-time file " + stats + " is not readable; dropped");
        }
        // Removed whether or not it held a usable record: a file left here would be credited again
        // on the next refresh, and an unreadable one would be reported each time.
        std::filesystem::remove(stats, ec);
    }
    if (!view_) return;
    const int count = static_cast<int>(entries_.size());
    ui::List* list = view_->m_projectList;
    // The count is raised only after entries were added. With an equal count the visible rows are
    // drawn anew, as their duration may have changed; Delete sets the smaller count itself.
    if (list->NumItems() < count)
        list->SetNumItems(count);
    else
        list->RefreshVirtualList();
    view_->m_n10->SetVisible(entries_.empty());
}

std::shared_ptr<ProjectListItemModel> ProjectListUIController::EntryOfRow(int row) const {
    const int count = static_cast<int>(entries_.size());
    if (row < 0 || row >= count) return nullptr;
    // Entries are kept oldest first but shown newest first: with 5 entries row 0 gives index 4 and
    // row 4 gives index 0.
    return entries_[static_cast<std::size_t>(count - 1 - row)];
}

void ProjectListUIController::RenderItem(int index, ui::Object* obj) {
    auto* row = dynamic_cast<EventEditor::UI_ProjectListItem*>(obj);
    auto entry = EntryOfRow(index);
    if (!row || !entry) return;
    row->SetText(entry->Name);
    row->m_title->SetText(entry->Name);
    row->m_path->SetText(entry->Path);
    row->m_create->SetText(EventConst::StartTime + TimesTamp::GetTimeFormat(entry->Create));
    row->m_timer->SetText(EventConst::Duration + TimesTamp::parseTimeSeconds(entry->Timer, 1));
    row->m_icon->SetUrl("nocache://" + entry->Path + "/icon/icon.png");
    // ClickItem reads the entry back from here with an any_cast to exactly this shared_ptr type,
    // so both places must change together. It is set on every render because a virtual list reuses
    // its row objects.
    row->data = entry;
    // The long press holds the entry weakly, so an armed row does not keep a deleted project's
    // entry alive; OnLongPress gives up when the lock fails.
    std::weak_ptr<ProjectListItemModel> weak = entry;
    ui::LongPress::Arm(
        *row, kLongPress, [this, weak] { OnLongPress(weak); }, [this] { islongpress = false; });
}

void ProjectListUIController::OnLongPress(const std::any& param) {
    if (islongpress) return;
    // The cast matches only the exact type RenderItem passes, a weak_ptr to the item; another type
    // gives null and the press is ignored.
    const auto* weak = std::any_cast<std::weak_ptr<ProjectListItemModel>>(&param);
    auto entry = weak ? weak->lock() : nullptr;
    if (!entry) return;
    // Stops the tap handler, so that letting go after a long press does not open the project as
    // well. The second callback armed in RenderItem clears the flag again.
    islongpress = true;
    optionEntry_ = entry;
    if (view_) view_->m_c1->SetSelectedIndex(1);
}

void ProjectListUIController::ClickItem(ui::EventContext& ctx) {
    if (islongpress) return;
    // The event must carry a ui::Object pointer; with other content, or a row that was never given
    // an entry, the tap does nothing.
    auto* const* row = std::any_cast<ui::Object*>(&ctx.data);
    if (!row || !*row) return;
    const auto* entry = std::any_cast<std::shared_ptr<ProjectListItemModel>>(&(*row)->data);
    if (!entry || !*entry) return;
    // The entry itself is handed over and not a copy, so time credited later by RefreshView shows
    // in the open map list too.
    if (UState* mapList = Seams().createMapList(*entry)) {
        StateManager::Instance()->Push(mapList);
    } else {
        engine::Log::Info("the map list is not part of this build: " + (*entry)->Path);
    }
}

void ProjectListUIController::ClickOption(ui::EventContext& ctx) {
    auto* const* item = std::any_cast<ui::Object*>(&ctx.data);
    const int k =
        item && *item ? view_->m_optionPop->GetChildIndex(*item) : -1;
    // The options close first, whichever one was picked and even when there is no entry to act on.
    if (view_) view_->m_c1->SetSelectedIndex(0);
    // The dialogs below capture this copy, so a confirmation acts on the project that was pressed
    // even if optionEntry_ has changed by then.
    auto entry = optionEntry_;
    if (!entry) return;
    // The numbers are the positions of the options in the popup, 0 for the backup and 1 for the
    // deletion; another position does nothing.
    if (k == 0) {
        auto ref = engine::Ref<ProjectListUIController>(this);
        DialogManager::ShowNormal(EventConst::CompressZip, [ref, entry] {
            if (auto* self = ref.Get()) self->Backup(entry);
        });
    } else if (k == 1) {
        auto ref = engine::Ref<ProjectListUIController>(this);
        DialogManager::ShowNormal(EventConst::ConfirmDelete, [ref, entry] {
            if (auto* self = ref.Get()) self->Delete(entry);
        });
    }
}

void ProjectListUIController::Backup(std::shared_ptr<ProjectListItemModel> entry) {
    // The publishing screen works on the project that Config has open, so this one must be opened
    // before that screen is created.
    Config::OpenProject(entry->Path);
    if (BaseController* release = Seams().createBackup(LastSegment(entry->Path))) {
        AddChild(release);
        return;
    }
    engine::Log::Warn("publishing is not part of this build; no backup of " + entry->Path);
    PopupManager::ShowMessage(EventConst::BackupFail, true);
}

void ProjectListUIController::Delete(std::shared_ptr<ProjectListItemModel> entry) {
    // Only a real folder directly inside the root folder is ever deleted: an
    // entry edited to name the root, a link or a folder elsewhere is refused.
    if (!ProjectFolders::IsDeletableProject(entry->Path)) {
        engine::Log::Warn("refused to delete " + entry->Path +
                          ": not a project folder of the root folder");
        PopupManager::ShowMessage(EventConst::DeleteFail, true);
        return;
    }
    // The wait dialog goes up only after the refusal above, and both callbacks of the deletion
    // take it down again.
    DialogManager::ShowWait(EventConst::Deleting);
    auto ref = engine::Ref<ProjectListUIController>(this);
    std::weak_ptr<ProjectListItemModel> weak = entry;
    FileOperate::DeleteFolder(FileOperate::Info(
        entry->Path, "",
        [ref, weak] {
            // The dialog and the message belong to no single screen, so they are dealt with before
            // the test whether this controller still exists; otherwise the wait dialog could stay
            // up.
            DialogManager::HideWait();
            PopupManager::ShowMessage(EventConst::Success, true);
            auto* self = ref.Get();
            auto gone = weak.lock();
            if (!self || !gone) return;
            // Compares pointers, so only this very entry goes, even if another has the same name.
            // The list file is not written here; Load leaves out an entry whose folder is gone.
            std::erase(self->entries_, gone);
            if (self->optionEntry_ == gone) self->optionEntry_.reset();
            if (!self->view_) return;
            self->view_->m_n10->SetVisible(self->entries_.empty());
            // The entry is erased before the count is set, because rendering maps rows to entries
            // through the size of entries_.
            self->view_->m_projectList->SetNumItems(static_cast<int>(self->entries_.size()));
        },
        [] {
            // The entry stays: what could not be deleted is still there.
            DialogManager::HideWait();
            PopupManager::ShowMessage(EventConst::DeleteFail, true);
        }));
}

// The result is looked up under this class's name, and without one nothing is added. A path
// already in the list is ignored without a save. A new entry goes to the end, which EntryOfRow
// shows as row 0; the rows themselves change with the next RefreshView.
void ProjectListUIController::AddItem(const ScreenData& object) {
    const auto* value = object.Get<ProjectListItemModel>("ProjectListUIController");
    if (!value) return;
    auto added = std::make_shared<ProjectListItemModel>(*value);
    for (const auto& e : entries_)
        if (e->Path == added->Path) return;
    entries_.push_back(std::move(added));
    SaveList();
}

// Runs unasked when the screen is built, so failures only go to the log and the user sees nothing
// but the dot on the More button.
void ProjectListUIController::CheckUpdate() {
    auto ref = engine::Ref<ProjectListUIController>(this);
    Seams().request(Config::UpdateURL(), [ref](const DownloadResponse& answer) {
        if (!answer.Ok()) {
            engine::Log::Info("version check: " + answer.error);
            return;
        }
        auto info = ParseAnswer<SettingUIController::UpdataInfo>(answer.Text());
        if (!info) {
            engine::Log::Info("version check: the answer is not a version record");
            return;
        }
        auto* self = ref.Get();
        if (!self || !self->view_) return;
        // A result above 0 means the offered version is newer than the running one; an equal or
        // older one leaves the dot as it is.
        if (CheckVersion::CompareVersion(info->version, Config::Version()) > 0)
            if (ui::Image* dot = self->view_->m_top->m_moreBtn->m_n7) dot->SetVisible(true);
    });
}

void ProjectListUIController::CheckNotice() {
    // Nothing of this controller is captured, so the notice can still appear after the screen is
    // gone.
    Seams().request(Config::NoticeURL(), [](const DownloadResponse& answer) {
        if (!answer.Ok()) {
            engine::Log::Info("notice check: " + answer.error);
            return;
        }
        auto info = ParseAnswer<NoticeInfo>(answer.Text());
        if (!info) {
            engine::Log::Info("notice check: the answer is not a notice record");
            return;
        }
        // Shown only when its date is later than the one stored in Config, so sending the same
        // notice again brings up no second dialog.
        if (CheckVersion::CompareVersion(info->date, Config::Notice()) <= 0) return;
        const std::string date = info->date;
        // The date is stored from the dialog's callback and not when the dialog opens, so a notice
        // whose callback never ran is shown again at the next check.
        DialogManager::ShowBbs(ServerText::Clean(info->title), ServerText::Clean(info->content),
                               [date] { Config::SetNotice(date); });
    });
}
