/*
 * Drives the screen that makes, imports or reopens a project, and the folder picker it opens.
 * Create and Import first turn the typed name into a free folder through CheckedFolder, then go on
 * in callbacks: Create copies the template and stamps it, Import goes from the archive picker to
 * OnPicked and Extract. OpenFolder takes its folder name from SelFolderUIController instead. On
 * success each way calls Finish, which stores the entry and leaves the screen. Callbacks reach the
 * screen through an engine::Ref, because it may be gone when they run.
 */
#include "projects/create/ProjectCreateUIController.h"

#include <filesystem>

#include "data/Config.h"
#include "data/EventConst.h"
#include "data/SystemModels.h"
#include "engine/Log.h"
#include "frame/DialogManager.h"
#include "frame/PopupManager.h"
#include "frame/views/widgets/UI_Input.h"
#include "projects/create/ProjectIdentity.h"
#include "projects/create/ProjectImport.h"
#include "projects/create/ProjectNames.h"
#include "projects/list/ProjectFolders.h"
#include "projects/list/ProjectListUIController.h"
#include "services/bridges/FileOperate.h"
#include "services/bridges/GetGallery.h"
#include "services/util/TimesTamp.h"
#include "services/zip/ZipManager.h"
#include "ui/Event.h"
#include "ui/Package.h"

namespace {

void Toast(const std::string& text) {
    PopupManager::ShowMessage(text, true);
}

// The timer is 0 for a created or reopened project and -1 for an imported one. The time stamp is
// taken now, so a reopened folder gets a new one too.
std::shared_ptr<ProjectListItemModel> NewEntry(std::string name, std::string path, int timer) {
    auto entry = std::make_shared<ProjectListItemModel>();
    entry->Name = std::move(name);
    entry->Path = std::move(path);
    entry->Create = TimesTamp::GetTimeStamp();
    entry->Timer = timer;
    return entry;
}

// Deletes what a failed import made, only when it is a project folder of the
// root folder (never the root, never through a link).
void RemoveHalfMade(const std::string& folder) {
    if (!ProjectFolders::IsDeletableProject(folder)) {
        engine::Log::Warn("the half-imported folder " + folder + " is left: not a project folder");
        return;
    }
    FileOperate::DeleteFolder(FileOperate::Info(folder, ""));
}

}  // namespace

ProjectCreateUIController::Services ProjectCreateUIController::DefaultSeams() {
    Services s;
    s.pickArchive = [](std::function<void(const std::string&)> answer) {
        // The picker bridge offers the package and zip archive kinds; one
        // file is picked, so the first path is the answer.
        GetGallery::SetCall(GetGallery::ListCall([answer](const std::vector<std::string>& paths) {
            // No paths become the empty path, which OnPicked takes as nothing picked.
            if (answer) answer(paths.empty() ? std::string() : paths.front());
        }));
        GetGallery::Application();
    };
    return s;
}

// One set serves every screen and is handed out by reference, so a function replaced here stays
// replaced for later screens as well.
ProjectCreateUIController::Services& ProjectCreateUIController::Seams() {
    static Services seams = DefaultSeams();
    return seams;
}

void ProjectCreateUIController::OnInit() {
    uiType = UIType::Normal;
    view_ = EventEditor::UI_CreateProject::CreateInstance();
    // Without the package's view an empty component stands in, so mview is not null. view_ stays
    // null then, and TypedName answers with an empty name.
    mview =
        view_ ? std::static_pointer_cast<ui::Component>(view_) : std::make_shared<ui::Component>();
    if (view_) {
        view_->m_createBtn->OnClick(
            ui::EventCallback::Keyed(this, 1, [this](ui::EventContext&) { Create(); }));
        view_->m_importBtn->OnClick(
            ui::EventCallback::Keyed(this, 2, [this](ui::EventContext&) { Import(); }));
        view_->m_openBtn->OnClick(
            ui::EventCallback::Keyed(this, 3, [this](ui::EventContext&) { OpenFolder(); }));
        view_->m_path->SetText(Config::RootPath());
        // Shows the root with the text exactly as typed. The folder really used comes from
        // CheckedFolder, where blanks at both ends are cut.
        view_->m_projectName->m_title->AddListener(
            ui::Events::kChanged, ui::EventCallback::Keyed(this, 4, [this](ui::EventContext&) {
                if (view_)
                    view_->m_path->SetText(Config::RootPath() + TypedName());
            }));
    }
    BaseController::OnInit();
    setTitle(EventConst::CreateProject);
}

void ProjectCreateUIController::OnBack() {
    // Back is ignored while a wait dialog is up, so the screen is not left in the middle of a copy
    // or an extraction.
    if (DialogManager::isWait()) return;
    BaseController::OnBack();
}

std::string ProjectCreateUIController::TypedName() const {
    return view_ ? view_->m_projectName->text() : std::string();
}

// Does more than check: a name that passes is also opened in Config, before the folder exists on
// disk. Call it when the project is about to be made, not just to test a name.
std::optional<std::string> ProjectCreateUIController::CheckedFolder() {
    const auto checked = ProjectNames::Check(TypedName());
    if (checked.verdict != ProjectNames::Verdict::Ok) {
        Toast(ProjectNames::Message(checked.verdict));
        return std::nullopt;
    }
    Config::OpenProject(checked.folder);
    return checked.folder;
}

void ProjectCreateUIController::Create() {
    auto folder = CheckedFolder();
    if (!folder) return;
    const std::string typed = TypedName();
    DialogManager::ShowWait(EventConst::Creating);
    // The copy may end after this screen has closed. ref.Get() then gives null and Finish alone is
    // skipped; the version, the stamp, the toast and hiding the wait do not depend on the screen.
    auto ref = engine::Ref<ProjectCreateUIController>(this);
    const std::string path = *folder;
    FileOperate::CopyAsset(FileOperate::Info(
        Config::NewProject(), path,
        [ref, typed, path] {
            const Status written = VersionDataServer::PutVersion(path);
            // The game is the project's own: its name, and a package name no
            // other project has, so its published game keeps its own saves.
            engine::Status stamped = engine::Status::Ok();
            // The stamp waits for the version to be written. The new folder itself is left out of
            // the taken names: it already holds the template's system.json, and its package name
            // would otherwise count as used by another project.
            if (written)
                stamped = ProjectIdentity::Stamp(
                    path, ProjectNames::Trim(typed),
                    ProjectIdentity::PackageNameFor(
                        ProjectNames::Trim(typed),
                        ProjectIdentity::PackageNamesIn(Config::RootPath(), path)));
            DialogManager::HideWait();
            // A skipped stamp still reads as Ok, so the message is chosen by asking written first;
            // the stamp's own text is used when the version went through.
            if (!written || !stamped) {
                engine::Log::Info("the new project " + path + " is incomplete: " +
                                  (written ? stamped.message() : written.error()));
                Toast(EventConst::CreateFail);
                return;
            }
            Toast(EventConst::CreateSuccess);
            if (auto* self = ref.Get()) self->Finish(NewEntry(typed, path, 0));
        },
        [] {
            DialogManager::HideWait();
            Toast(EventConst::CreateFail);
        }));
}

// The name is checked before the picker opens, so an unusable one is reported before the user
// looks for an archive. The typed name and the folder travel along the callbacks, so later edits
// of the input field do not change them.
void ProjectCreateUIController::Import() {
    auto folder = CheckedFolder();
    if (!folder) return;
    const std::string typed = TypedName();
    auto ref = engine::Ref<ProjectCreateUIController>(this);
    const std::string target = *folder;
    Seams().pickArchive([ref, typed, target](const std::string& path) {
        if (auto* self = ref.Get()) self->OnPicked(typed, target, path);
    });
}

// Reads the configuration entry first and goes on to Extract if its type can be imported. The
// project folder is not created before that, so a refused archive leaves no folder behind.
void ProjectCreateUIController::OnPicked(const std::string& typed, const std::string& folder,
                                         const std::string& path) {
    // A picker left without a choice and a file of another kind both end here without a message.
    if (path.empty() || !ProjectImport::IsArchiveName(path)) return;
    ZipManager* zips = ZipManager::Inst();
    if (!zips) return;
    DialogManager::ShowWait(EventConst::Checking);
    auto ref = engine::Ref<ProjectCreateUIController>(this);
    zips->DecomplessFile(
        path, ProjectImport::kConfigEntry,
        [ref, typed, folder, path](const ZipValue& value) {
            // A value without bytes gives no type, and CanImport refuses a missing type just as it
            // refuses a low one: type 2 or an unreadable entry ends in the dialog, type 3 goes on
            // to Extract.
            const auto* bytes = std::get_if<std::vector<std::uint8_t>>(&value);
            const auto type = bytes ? ProjectImport::ConfigType(*bytes) : std::nullopt;
            if (!ProjectImport::CanImport(type)) {
                DialogManager::HideWait();
                DialogManager::ShowNormal(EventConst::CantImport);
                return;
            }
            if (auto* self = ref.Get()) self->Extract(typed, folder, path);
        },
        [](const ZipValue&) {
            DialogManager::HideWait();
            Toast(EventConst::CheckFail);
        });
}

// Takes over the wait dialog that OnPicked raised and did not hide on this path; both callbacks
// below hide it.
void ProjectCreateUIController::Extract(const std::string& typed, const std::string& folder,
                                        const std::string& archive) {
    DialogManager::ShowWait(EventConst::Importing);
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    auto ref = engine::Ref<ProjectCreateUIController>(this);
    ZipManager::Inst()->DecomplessDir(
        archive, folder, ProjectImport::Prefixes(),
        [ref, typed, folder](const ZipValue& value) {
            DialogManager::HideWait();
            // Entries refused as unsafe count as files that could not be written.
            const bool partial = std::holds_alternative<ZipFailure>(value);
            if (auto* self = ref.Get()) self->Finish(NewEntry(typed, folder, -1));
            Toast(partial ? EventConst::SomeFileMiss : EventConst::ImportSuccess);
        },
        [folder](const ZipValue&) {
            DialogManager::HideWait();
            Toast(EventConst::ImportFail);
            RemoveHalfMade(folder);
        });
}

void ProjectCreateUIController::OpenFolder() {
    auto ref = engine::Ref<ProjectCreateUIController>(this);
    AddChild(BaseController::CreateK<SelFolderUIController>({}, [ref](const ScreenData& answer) {
        auto* self = ref.Get();
        const auto* name = answer.Holds<std::string>() ? answer.Get<std::string>() : nullptr;
        // Leaving the picker with back brings no string, so this screen simply stays open.
        if (!self || !name) return;
        // Has to come before the entry is built, which takes its path from Config::ProjectPath.
        // The picker hands over a bare folder name, hence the root in front.
        Config::OpenProject(Config::RootPath() + *name);
        self->Finish(NewEntry(*name, Config::ProjectPath, 0));
    }));
}

// The entry goes into data before either way out, since data is what this screen leaves as its
// result. A null map list means there is none to show, and the screen closes instead.
void ProjectCreateUIController::Finish(std::shared_ptr<ProjectListItemModel> entry) {
    made_ = entry;
    data = entry;
    if (UState* mapList = ProjectListUIController::Seams().createMapList(entry)) {
        StateManager::Instance()->Replace(mapList, true);
        return;
    }
    engine::Log::Info("the map list is not part of this build; back to the project list");
    // The base form is named on purpose: this class overrides ClickConfirm to call Create(), so a
    // plain call would start making another project.
    BaseController::ClickConfirm();
}

// ---- the open-folder picker ----

namespace {

// The picker's own layout when the package has it; otherwise a plain page of
// the same element names: a title bar with back and confirm, the list, the tip.
std::shared_ptr<ui::Component> FolderPickerView() {
    const ui::Package* package = ui::Package::GetByName("EventEditor");
    if (package && package->ItemByName("SelectImagePanel"))
        if (auto view = ui::Package::Create<ui::Component>("EventEditor", "SelectImagePanel"))
            return view;
    auto view = std::make_shared<ui::Component>();
    view->SetSize(720, 1280);
    auto page = std::make_shared<ui::Graph>();
    page->DrawRect(720, 1280, 0, {0, 0, 0, 0}, {0xee, 0xf2, 0xf5, 255});
    view->AddChild(page);
    auto barFill = std::make_shared<ui::Graph>();
    barFill->DrawRect(720, 112, 0, {0, 0, 0, 0}, {0x2b, 0x7d, 0xe9, 255});
    view->AddChild(barFill);
    auto list = std::make_shared<ui::List>();
    // The names "imageList", "tip" and "top" are what OnInit looks up, so they have to match the
    // package's layout.
    list->name = "imageList";
    // Starts 8 below the bar of height 112 and ends at 1120 on the page of 1280.
    list->SetXY(0, 120);
    list->SetSize(720, 1000);
    list->lineGap = 2;
    if (const ui::PackageItem* row = package ? package->ItemByName("LongButton") : nullptr)
        list->defaultItem = "ui://" + package->Id() + row->id;
    view->AddChild(list);
    auto tip = std::make_shared<ui::TextField>();
    tip->name = "tip";
    tip->SetXY(60, 560);
    tip->SetSize(600, 160);
    tip->SetFontSize(28);
    tip->SetTextColor({0x7a, 0x85, 0x96, 255});
    view->AddChild(tip);
    if (auto bar = EventEditor::UI_TopBar::CreateInstance()) {
        bar->name = "top";
        view->AddChild(bar);
    }
    return view;
}

// A missing view or child is passed over, so the same calls fit the package's layout and the plain
// page, which lacks these buttons.
void Hide(ui::Component* view, const char* name) {
    if (ui::Object* o = view ? view->GetChild(name) : nullptr) o->SetVisible(false);
}

}  // namespace

void SelFolderUIController::OnInit() {
    uiType = UIType::Normal;
    mview = FolderPickerView();
    BaseController::OnInit();
    setTitle(EventConst::OpenHaveProject);
    Hide(mview.get(), "importBtn");
    Hide(mview.get(), "CreateBtn");
    Hide(mview.get(), "n7");
    if (auto* top = mview->GetChildAs<ui::Component>("top")) Hide(top, "trash_btn");
    if (ui::Object* preview = mview->GetChild("imgLoader")) preview->SetScale(0, 0);
    list_ = mview->GetChildAs<ui::List>("imageList");
    tip_ = mview->GetChildAs<ui::TextField>("tip");

    // Filled before the list is set up, because RenderItem reads it by row. It does not change
    // afterwards, so a row number means the same folder in RenderItem, Choose and ClickConfirm.
    folders_ = ProjectImport::CandidateFolders(Config::RootPath());
    if (list_) {
        list_->itemRenderer =
            ui::Delegate<int, ui::Object*>::Method(this, &SelFolderUIController::RenderItem);
        list_->SetVirtual();
        list_->SetNumItems(static_cast<int>(folders_.size()));
        // With the first row selected from the start, confirming at once opens folder 0.
        if (!folders_.empty()) list_->SetSelectedIndex(0);
    }
    if (tip_) {
        tip_->SetVisible(folders_.empty());
        if (folders_.empty()) tip_->SetText(EventConst::HaveNotProject);
    }
}

// A virtual list reuses its row objects for other indices, so the title, the data and the click
// handler are all set again on each call. The handler captures the index by value; a stale one
// would select another folder.
void SelFolderUIController::RenderItem(int index, ui::Object* obj) {
    auto* row = dynamic_cast<ui::Component*>(obj);
    if (!row || index < 0 || index >= static_cast<int>(folders_.size())) return;
    const std::string& name = folders_[static_cast<std::size_t>(index)];
    if (auto* title = row->GetChildAs<ui::TextField>("title")) title->SetText(name);
    row->data = index;
    row->SetListener(
        ui::Events::kClick,
        ui::EventCallback::Keyed(this, 1, [this, index](ui::EventContext&) { Choose(index); }));
}

void SelFolderUIController::Choose(int row) {
    if (list_ && row >= 0 && row < static_cast<int>(folders_.size())) list_->SetSelectedIndex(row);
}

// With three folders, rows 0 to 2 pass. No list or no selection shows the message and keeps the
// picker open.
void SelFolderUIController::ClickConfirm() {
    const int row = list_ ? list_->SelectedIndex() : -1;
    if (row < 0 || row >= static_cast<int>(folders_.size())) {
        PopupManager::ShowMessage(EventConst::NoSeleFolder, true);
        return;
    }
    // Stored as a std::string, the type OpenFolder tests for, and set before the base closes the
    // picker with it.
    data = folders_[static_cast<std::size_t>(row)];
    BaseController::ClickConfirm();
}
