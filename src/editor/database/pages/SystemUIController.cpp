/*
 * Edits the project's system record on one page: a list of the skin, files, animations and words,
 * the menu switches, two shortcut buttons and the publishing request. The list's row number
 * decides everything about a row, so RowValue, ClickList and the pickers must agree on the same
 * ranges. Picked or typed entries go into sysdata through callbacks at once, whereas the title,
 * hero actor and switches stay in the controls until SystemSaveData collects them. Callbacks hold
 * a Ref to the page and check it, as a pop-up may answer after the page is gone.
 */
#include "editor/database/pages/SystemUIController.h"

#include <cctype>
#include <filesystem>

#include "data/CheckedAccess.h"
#include "data/Config.h"
#include "data/DataManager.h"
#include "data/DeepCopy.h"
#include "data/EventConst.h"
#include "data/SingleData.h"
#include "editor/database/pages/ShortCutUIController.h"
#include "editor/pickers/SelectAudioUIController.h"
#include "editor/pickers/SelectImgUIController.h"
#include "editor/pickers/SelectListUIController.h"
#include "engine/Log.h"
#include "frame/DialogManager.h"
#include "frame/PopupManager.h"
#include "ui/Button.h"
#include "ui/Event.h"
#include "ui/Root.h"

namespace {

// Row 0 is the skin, which is a fixed file and not a stored choice.
constexpr int kSkinRow = 0;
// Rows 1 and 2 pick pictures; from here up to the first animation row, 3 to 7, the rows pick
// sounds.
constexpr int kFirstSoundRow = 3;
// Animation rows run from here to just before kFirstWordRow. Moving this start means moving
// kAnimationOffset and the length of pathlist with it.
constexpr int kFirstAnimationRow = 8;
// Animation rows edit role[row - kAnimationOffset]; role[0] is the hero's actor.
constexpr int kAnimationOffset = 7;
// The template project's skin, inside the package assets.
constexpr const char* kTemplateSkin = "NewProject/image/system/Skin.png";

// Gives an empty entry the none label, for display only; the stored text stays empty.
std::string OrNone(const std::string& text) {
    return text.empty() ? EventConst::NullStr : text;
}

}  // namespace

// One set of services for the whole program, made on first use and returned by reference so that
// it can be replaced. The default release factory returns null, which makes ReleaseApk log a
// warning instead of opening a screen.
SystemUIController::Services& SystemUIController::Seams() {
    static Services seams{[](const ReleaseRequest&) -> BaseController* { return nullptr; }};
    return seams;
}

// Allows ASCII letters of either case, digits and dots, with no digit in front: "com.game1"
// passes, while "1game", "my_game" and an empty name do not.
bool SystemUIController::ValidPackageName(const std::string& name) {
    if (name.empty() || std::isdigit(static_cast<unsigned char>(name.front()))) return false;
    for (const char c : name) {
        // The character functions are defined only for values of an unsigned char, so a negative
        // char must be converted first. The bytes of non-ASCII UTF-8 text are then 0x80 or above
        // and are refused before the locale has a say.
        const auto u = static_cast<unsigned char>(c);
        if (u >= 0x80) return false;
        const char lower = static_cast<char>(std::tolower(u));
        if (!((lower >= 'a' && lower <= 'z') || (lower >= '0' && lower <= '9') || lower == '.'))
            return false;
    }
    return true;
}

void SystemUIController::OnInit() {
    uiType = UIType::Normal;
    view = UIManager::Get<EventEditor::UI_SystemPanel>();
    UsePanel(view);
    BaseController::OnInit();
    // Indexed by list row, so the order must follow the row constants: nothing for the skin, two
    // picture folders, two music folders and three sound effect folders. The last index, 7, is the
    // row before the first animation.
    pathlist = {"",
                Config::TitleLibFolder(),
                Config::OverLibFolder(),
                Config::AudioBGMLibFolder(),
                Config::AudioBGMLibFolder(),
                Config::AudioEffLibFolder(),
                Config::AudioEffLibFolder(),
                Config::AudioEffLibFolder()};
    sysdata = SingleData::system;
    if (!view) return;
    // The renderer is set before the list becomes virtual, since a virtual list makes its rows
    // through it.
    wiring.Render(view->m_list, ui::Delegate<int, ui::Object*>::Method(
                                    this, &SystemUIController::RenderList));
    view->m_list->SetVirtual();
    wiring.Listen(view->m_list, ui::Events::kClickItem,
                  ui::EventCallback::Method(this, &SystemUIController::ClickList));
    wiring.Render(view->m_show, ui::Delegate<int, ui::Object*>::Method(
                                    this, &SystemUIController::ShowRenderList));
    wiring.Listen(view->m_releaseBtn, ui::Events::kClick,
                  ui::EventCallback::Method(this, &SystemUIController::ReleaseClick));
    wiring.Listen(view->m_packagename, ui::Events::kClick,
                  ui::EventCallback::Method(this, &SystemUIController::PackageClick));
    wiring.Listen(view->m_version, ui::Events::kClick,
                  ui::EventCallback::Method(this, &SystemUIController::VersionClivk));
    // Both shortcut buttons share one handler, which tells them apart by the event's sender.
    wiring.Listen(view->m_tribtn, ui::Events::kClick,
                  ui::EventCallback::Method(this, &SystemUIController::ClickShortCut));
    wiring.Listen(view->m_quabtn, ui::Events::kClick,
                  ui::EventCallback::Method(this, &SystemUIController::ClickShortCut));
    wiring.Listen(view->m_drop, ui::Events::kTouchBegin,
                  ui::EventCallback::Method(this, &SystemUIController::ToggleReleaseList));
    wiring.Listen(view->m_droplist, ui::Events::kClickItem,
                  ui::EventCallback::Method(this, &SystemUIController::ClickReleaseItem));
    view->m_droplist->SetVisible(false);
}

void SystemUIController::OnEnter() {
    if (view) {
        // The actor box is filled before BindData, which selects the hero in it by id and needs
        // the entries to be there.
        ComboItems actors;
        SingleData::InitRoleDropBox(actors, true);
        view->m_roleId->Fill(actors);
    }
    BindData();
    BaseController::OnEnter();
}

void SystemUIController::OnExit() {
    // Every entry binds the form from the record, so a screen that covers the
    // page (a picker's tool centre) would otherwise throw the typed name, the
    // actor and the switches away when the page comes back.
    SystemSaveData();
    DatabasePageBase::OnExit();
}

void SystemUIController::BindData() {
    if (!view || !sysdata) return;
    // The record is checked before its lists are counted and read below.
    sysdata->CheckData();
    view->m_list->SetNumItems(kRowCount);
    // One box for each stored switch, in the same order; SystemSaveData relies on this when it
    // reads them back by position.
    view->m_show->SetNumItems(static_cast<int>(sysdata->menuSwitch.size()));
    view->m_packagename->SetText(sysdata->packageName.value_or(""));
    view->m_version->SetText(sysdata->vn.value_or(""));
    view->m_dataver->SetText(EventConst::DataVersion + Config::DataVersion);
    view->m_tittleName->setText(sysdata->GameName.value_or(""));
    BindShortcut(CheckedGet(sysdata->btnsc, 0, ButtonBind()), view->m_tribtn);
    BindShortcut(CheckedGet(sysdata->btnsc, 1, ButtonBind()), view->m_quabtn);
    // role[0] is the hero; the later entries are the animation rows. A record with no roles
    // selects -1.
    view->m_roleId->SelectId(CheckedGet(sysdata->role, 0, -1));
}

// Maps a row to its place in the record. Row 4 reads aiList[4] with no shift, row 9 reads role[2]
// because 9 - 7 = 2, and the first word row reads nlist[0].
std::string SystemUIController::RowValue(int row) const {
    if (!sysdata) return {};
    if (row == kSkinRow) return "Skin.png";
    if (row < kFirstAnimationRow) return OrNone(CheckedLabel(sysdata->aiList, row));
    if (row < kFirstWordRow) {
        const int id = CheckedGet(sysdata->role, row - kAnimationOffset, -1);
        // A deleted animation keeps its id and shows nothing.
        return id < 0 ? EventConst::NullStr : SingleData::GetAniName(id);
    }
    return OrNone(CheckedLabel(sysdata->nlist, row - kFirstWordRow));
}

void SystemUIController::RenderList(int index, ui::Object* item) {
    auto* row = dynamic_cast<EventEditor::UI_SystemItem*>(item);
    if (!row) return;
    row->m_title->SetText(CheckedLabel(EventConst::systemname, index));
    row->m_content->SetText(RowValue(index));
    // ClickList takes the row number from here, since a virtual list reuses its row objects for
    // different entries.
    row->data = index;
}

void SystemUIController::ShowRenderList(int index, ui::Object* item) {
    auto* box = dynamic_cast<EventEditor::UI_SyCheckBtn*>(item);
    if (!box || !sysdata) return;
    box->SetSelected(sysdata->MenuSwitch(index));
    box->m_title->SetText(CheckedLabel(EventConst::SettingCheckName, index));
}

// A goods binding, type 2, shows the item's own name, or the none label when the item or its name
// is missing. Other types show their general label, so a common event appears under the label for
// type 3 and not under its own name.
void SystemUIController::BindShortcut(const ButtonBind& bind, EventEditor::UI_ShortCutBtn* button) {
    if (!button) return;
    if (bind.type == 2) {
        const auto goods = SingleData::GetItemInfo(0, bind.id);
        button->SetText(goods && goods->name ? *goods->name : EventConst::NullStr);
    } else {
        button->SetText(CheckedLabel(EventConst::cutbtnname, bind.type));
    }
    // Page 1 of the controller marks a locked shortcut; any freeze value other than 1 shows page
    // 0.
    button->m_c1->SetSelectedIndex(bind.freeze == 1 ? 1 : 0);
}

// Copies the controls into the record without writing a file. OnExit and ReleaseApk call it so
// that neither loses what was typed last.
void SystemUIController::SystemSaveData() {
    if (!view || !sysdata) return;
    sysdata->GameName = view->m_tittleName->text();
    // An actor box without a value (its actor was deleted) keeps the stored id.
    if (view->m_roleId->Value() && !sysdata->role.empty())
        sysdata->role[0] = view->m_roleId->SelectedId();
    // Child i belongs to menuSwitch[i]. A child that is no button is skipped, and the size check
    // keeps surplus children from writing past the list.
    for (int i = 0; i < view->m_show->NumChildren(); ++i) {
        auto* box = dynamic_cast<ui::Button*>(view->m_show->GetChildAt(i));
        if (box && static_cast<std::size_t>(i) < sysdata->menuSwitch.size())
            sysdata->menuSwitch[static_cast<std::size_t>(i)] = box->Selected();
    }
}

Status SystemUIController::SaveTable() {
    return DataManager::Save<SystemDataServer>();
}

// Setting the same count may not redraw rows already on screen, so the virtual list is also told
// to refresh.
void SystemUIController::RedrawList() {
    if (view) view->m_list->SetNumItems(kRowCount);
    if (view) view->m_list->RefreshVirtualList();
}

// The tests run from the lowest range upwards, so each branch needs just its upper bound: row 2
// goes to SelectFile, row 8 to SelectAnimation, and kFirstWordRow to EditWord.
void SystemUIController::ClickList(ui::EventContext& context) {
    auto* const* row = std::any_cast<ui::Object*>(&context.data);
    if (!row || !*row) return;
    const int* index = std::any_cast<int>(&(*row)->data);
    if (!index) return;
    selectindex = *index;
    if (selectindex == kSkinRow)
        PlaceSkin();
    else if (selectindex < kFirstAnimationRow)
        SelectFile(selectindex);
    else if (selectindex < kFirstWordRow)
        SelectAnimation(selectindex);
    else if (selectindex < kRowCount)
        EditWord(selectindex);
}

// Puts the template's skin into the project if there is none. A skin already there is kept, so the
// project's own picture is not overwritten.
void SystemUIController::PlaceSkin() {
    namespace fs = std::filesystem;
    const std::string skin = Config::SkinPath();
    // With an error code the file checks report failure through their result and do not throw; a
    // failed lookup counts as no skin.
    std::error_code ec;
    if (!fs::exists(skin, ec)) {
        if (auto bytes = DataManager::ReadAssetsByte(kTemplateSkin)) {
            // The target folder may not exist yet, and writing the file does not have to create
            // it.
            fs::create_directories(fs::path(skin).parent_path(), ec);
            DataManager::WriteFile(skin, *bytes);
        } else {
            engine::Log::Warn("the template's skin cannot be read");
        }
    }
    // Success only for a skin that is really there now.
    PopupManager::ShowMessage(
        fs::is_regular_file(skin, ec) ? EventConst::PlacedSuccess : EventConst::PlacedFail, true);
}

void SystemUIController::SelectFile(int row) {
    if (!sysdata) return;
    const std::string* folder = CheckedAt(pathlist, row);
    if (!folder) return;
    // The row is captured by value because selectindex follows later taps. No file means the
    // picker was cancelled, which differs from the empty text that clears the entry.
    auto picked = [ref = engine::Ref<SystemUIController>(this),
                   row](std::optional<std::string> file) {
        SystemUIController* self = ref.Get();
        if (!self || !file || !self->sysdata) return;
        // "" is the none row: the entry is cleared.
        if (std::string* stored = CheckedAt(self->sysdata->aiList, row)) *stored = *file;
        self->RedrawList();
    };
    const std::string current = CheckedLabel(sysdata->aiList, row);
    if (row < kFirstSoundRow)
        SelectImgUIController::Open(*folder, current, std::move(picked), this);
    else
        SelectAudioUIController::Open(*folder, current, std::move(picked), this);
}

void SystemUIController::SelectAnimation(int row) {
    if (!sysdata) return;
    // Row 8 edits role[1], row 9 role[2]. As the animation rows start at 8, the hero in role[0]
    // cannot be reached from here.
    const int slot = row - kAnimationOffset;
    SelectListUIController::AddUI<AnimationModel>(
        CheckedGet(sysdata->role, slot, -1), SingleData::animations,
        [ref = engine::Ref<SystemUIController>(this), slot](const ScreenData& result) {
            SystemUIController* self = ref.Get();
            const IDModel* picked = result.Get<IDModel>("SystemUIController");
            if (!self || !picked || !self->sysdata) return;
            // Just the id is stored; RowValue looks the name up again at each drawing, so a
            // renamed animation shows its new name.
            if (int* stored = CheckedAt(self->sysdata->role, slot)) *stored = picked->id;
            self->RedrawList();
        },
        EventConst::NullStr);
}

// The callback returns false for an empty word and true once the text is accepted. It also returns
// true when the page is gone, as there is nothing left to store it in.
void SystemUIController::EditWord(int row) {
    if (!sysdata) return;
    const int word = row - kFirstWordRow;
    DialogManager::ShowInput(
        CheckedLabel(EventConst::systemname, row), CheckedLabel(sysdata->nlist, word),
        [ref = engine::Ref<SystemUIController>(this), word](const std::string& text) {
            if (text.empty()) {
                PopupManager::ShowMessage(EventConst::InputCantEmpty, true);
                return false;
            }
            SystemUIController* self = ref.Get();
            if (!self || !self->sysdata) return true;
            if (std::string* stored = CheckedAt(self->sysdata->nlist, word)) *stored = text;
            self->RedrawList();
            return true;
        });
}

void SystemUIController::PackageClick() {
    if (!sysdata) return;
    DialogManager::ShowInput(
        EventConst::PackageName, sysdata->packageName.value_or(""),
        [ref = engine::Ref<SystemUIController>(this)](const std::string& text) {
            if (text.empty()) {
                PopupManager::ShowMessage(EventConst::PackageNameCantEmpty, true);
                return false;
            }
            if (!ValidPackageName(text)) {
                // The name is tested before it touches the record, so a refused one leaves the
                // stored name and the label as they were.
                PopupManager::ShowMessage(EventConst::FormatError, true);
                return false;
            }
            SystemUIController* self = ref.Get();
            if (!self || !self->sysdata) return true;
            self->sysdata->packageName = text;
            // The label is set by hand, because BindData, which otherwise fills it, runs on entry
            // and not after a dialog.
            if (self->view) self->view->m_packagename->SetText(text);
            return true;
        });
}

void SystemUIController::VersionClivk() {
    if (!sysdata) return;
    DialogManager::ShowInput(
        EventConst::Version, sysdata->vn.value_or(""),
        [ref = engine::Ref<SystemUIController>(this)](const std::string& text) {
            // The version is free text; being empty is the one thing refused here.
            if (text.empty()) {
                PopupManager::ShowMessage(EventConst::VersionCantEmpty, true);
                return false;
            }
            SystemUIController* self = ref.Get();
            if (!self || !self->sysdata) return true;
            self->sysdata->vn = text;
            if (self->view) self->view->m_version->SetText(text);
            return true;
        });
}

void SystemUIController::ClickShortCut(ui::EventContext& context) {
    if (!view || !sysdata) return;
    // The m_quabtn button edits btnsc[1]; any other sender means btnsc[0].
    const std::size_t slot = context.sender == view->m_quabtn ? 1 : 0;
    if (slot >= sysdata->btnsc.size()) return;
    // The pop-up gets a clone, so cancelling it leaves the stored binding untouched. The record
    // changes only when an edited ButtonBind comes back.
    auto* pop = BaseController::CreateK<ShortCutUIController>(
        DeepCopy::DeepClone(sysdata->btnsc[slot]),
        [ref = engine::Ref<SystemUIController>(this), slot](const ScreenData& result) {
            SystemUIController* self = ref.Get();
            const ButtonBind* edited = result.Get<ButtonBind>("SystemUIController");
            // The slot is tested again because the list may have changed while the pop-up was
            // open.
            if (!self || !edited || !self->sysdata || slot >= self->sysdata->btnsc.size()) return;
            self->sysdata->btnsc[slot] = *edited;
            if (self->view)
                self->BindShortcut(*edited,
                                   slot == 0 ? self->view->m_tribtn : self->view->m_quabtn);
        });
    AddChild(pop);
}

void SystemUIController::ReleaseClick() {
    ReleaseApk(2);
}

void SystemUIController::ToggleReleaseList() {
    if (!view) return;
    ui::Root& root = ui::Root::Inst();
    // A press while the list is showing closes it.
    if (releaseList_ && root.IsPopupShown(releaseList_.get())) {
        root.HidePopup(releaseList_.get());
        return;
    }
    // The list leaves the panel while it shows as a pop-up; it comes back,
    // hidden, when the pop-up closes, so the cached panel stays whole.
    releaseList_ = view->m_droplist->shared_from_this();
    // Position and child index are noted before ShowPopup takes the list out of the panel;
    // HideList needs both to put it back in the same place and drawing order.
    releaseListHome_ = {releaseList_->X(), releaseList_->Y()};
    releaseListIndex_ = view->GetChildIndex(releaseList_.get());
    releaseList_->SetVisible(true);
    view->m_drop->m_button->SetSelectedIndex(1);
    root.ShowPopup(releaseList_, view->m_drop, false);
    // The element keeps one copy of a handler: let go of the old connection
    // before making a new one, or its release would take the copy off.
    releaseHide_.Release();
    releaseHide_ =
        ui::Connection::Listen(releaseList_.get(), ui::Events::kRemovedFromStage,
                               ui::EventCallback::Method(this, &SystemUIController::HideList));
}

void SystemUIController::HideList() {
    if (!releaseList_) return;
    // Moved out of the member first: taking the list off its parent below can raise the removed
    // event again, and a nested call then finds releaseList_ empty and returns.
    std::shared_ptr<ui::Object> list = std::move(releaseList_);
    releaseHide_.Release();
    if (view) view->m_drop->m_button->SetSelectedIndex(0);
    if (list->Parent()) list->RemoveFromParent();
    list->SetVisible(false);
    if (view) {
        // An index of -1 means the list was no child of the panel when it opened; it is then added
        // last.
        view->AddChildAt(list, releaseListIndex_ < 0 ? view->NumChildren() : releaseListIndex_);
        list->SetXY(releaseListHome_.x, releaseListHome_.y);
    }
}

void SystemUIController::ClickReleaseItem(ui::EventContext& context) {
    // Clicks count only while the list is showing as a pop-up.
    if (!releaseList_ || !ui::Root::Inst().IsPopupShown(releaseList_.get())) return;
    auto* const* row = std::any_cast<ui::Object*>(&context.data);
    if (!row || !*row || !view) return;
    const int index = view->m_droplist->GetChildIndex(*row);
    ui::Root::Inst().HidePopup(releaseList_.get());
    // The first entry asks for release type 2, the same as the release button; every other entry
    // asks for type 3.
    ReleaseApk(index == 0 ? 2 : 3);
}

// Stores the form, checks that the project and package have names, then asks for confirmation and
// hands a ReleaseRequest to the release factory.
void SystemUIController::ReleaseApk(int type) {
    if (!sysdata) return;
    // A request consumes a version code even when it is refused or cancelled.
    sysdata->vc += 1;
    // The form is collected and saved ahead of the checks, so a request that is refused below
    // still leaves the raised code in the saved table: 5 becomes 6 either way.
    SystemSaveData();
    DataManager::Save<SystemDataServer>();
    if (!view || view->m_tittleName->text().empty()) {
        PopupManager::ShowMessage(EventConst::ProjectNameCantEmpty, true);
        return;
    }
    if (sysdata->packageName.value_or("").empty()) {
        PopupManager::ShowMessage(EventConst::PackageNameCantEmpty, true);
        return;
    }
    DialogManager::ShowNormal(type == 2 ? EventConst::Release2ApkTip : EventConst::Release3ApkTip,
                              [ref = engine::Ref<SystemUIController>(this), type] {
                                  // The request is built on confirmation, from the record as it is
                                  // then, and not from values captured when the question was
                                  // asked.
                                  SystemUIController* self = ref.Get();
                                  if (!self || !self->sysdata) return;
                                  const SystemModel& system = *self->sysdata;
                                  ReleaseRequest request;
                                  request.packname = system.packageName.value_or("");
                                  request.appname = system.GameName.value_or("");
                                  request.version = system.vn.value_or("");
                                  request.type = type;
                                  request.code = std::to_string(system.vc);
                                  // The flag is inverted: menu switch 4 turned on sends 0, turned
                                  // off sends 1.
                                  request.screen = system.MenuSwitch(4) ? 0 : 1;
                                  // Both a missing factory and one that returns null end in the
                                  // warning, with no child screen added.
                                  const auto& make = Seams().createRelease;
                                  if (BaseController* release = make ? make(request) : nullptr)
                                      self->AddChild(release);
                                  else
                                      engine::Log::Warn("publishing is not part of this program");
                              });
}

void SystemUIController::OnDispose() {
    // An open list lives outside the panel, so it is taken down before the page goes. The HideList
    // call after it does nothing if closing the pop-up has already put the list back.
    if (releaseList_) ui::Root::Inst().HidePopup(releaseList_.get());
    HideList();
    DatabasePageBase::OnDispose();
    // Dropped last, because HideList returns the list to the panel through view.
    view.reset();
}
