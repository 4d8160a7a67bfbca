/*
 * Runs the More page: a fixed list of rows that open web pages, check for an update, switch the
 * backup setting, clear the cache or lead to the tool centre. ClickBtns turns the clicked object
 * into a row number and ClickRow picks the action by it. An update goes from CheckUpdate through a
 * confirmation to DownloadApp, and clearing the cache goes from ClearCache through one to
 * DeleteCache. Outside services are reached through Seams, and the long actions show a wait or
 * progress dialog that their callbacks must close.
 */
#include "projects/more/SettingUIController.h"

#include <filesystem>

#include <nlohmann/json.hpp>

#include "data/Config.h"
#include "data/EventConst.h"
#include "data/JsonReader.h"
#include "engine/AppServices.h"
#include "engine/Log.h"
#include "frame/DialogManager.h"
#include "frame/PopupManager.h"
#include "projects/list/ProjectFolders.h"
#include "projects/list/ServerText.h"
#include "projects/tools/ToolUIController.h"
#include "services/bridges/AppOption.h"
#include "services/bridges/FileOperate.h"
#include "services/util/CheckVersion.h"
#include "services/util/FileHandle.h"
#include "services/web/AppUpdateDownload.h"
#include "ui/Event.h"

namespace {

void Toast(const std::string& text) {
    PopupManager::ShowMessage(text, true);
}

bool IsHttps(const std::string& url) {
    return url.rfind("https://", 0) == 0 && ServerText::IsWebLink(url);
}

}  // namespace

SettingUIController::Services SettingUIController::DefaultSeams() {
    Services s;
    s.request = [](const std::string& url, std::function<void(const DownloadResponse&)> answer) {
        DownloadManager::RequestUrl(url, std::move(answer));
    };
    s.download = [](const std::string& url, const std::string& md5,
                    std::function<void(const std::string&)> ready, std::function<void()> fail,
                    std::function<void(float)> progress) {
        AppUpdateDownload::Start(url, md5, std::move(ready), std::move(fail), std::move(progress));
    };
    s.install = [](const std::string& path) { AppOption::InstallAPK(path); };
    s.openUrl = [](const std::string& url) {
        // A link that cannot be opened is only logged; the user gets no message.
        if (!engine::OpenUrl(url)) engine::Log::Info("not opened: " + url);
    };
    s.createToolCentre = []() -> BaseController* {
        return BaseController::CreateK<ToolUIController>();
    };
    return s;
}

SettingUIController::Services& SettingUIController::Seams() {
    static Services seams = DefaultSeams();
    return seams;
}

void SettingUIController::OnInit() {
    uiType = UIType::Normal;
    view_ = EventEditor::UI_SettingPanel::CreateInstance();
    // When the view cannot be built an empty component takes its place, so the base class still
    // has one to work with, and the rest of the setup is skipped.
    mview =
        view_ ? std::static_pointer_cast<ui::Component>(view_) : std::make_shared<ui::Component>();
    BaseController::OnInit();
    setTitle(EventConst::More);
    if (!view_) return;
    view_->m_top->m_n56->SetVisible(false);
    ui::List* list = view_->m_btns;
    list->AddListener(ui::Events::kClickItem,
                      ui::EventCallback::Method(this, &SettingUIController::ClickBtns));
    // The renderer is set before SetNumItems, which brings in the rows it has to fill.
    list->itemRenderer =
        ui::Delegate<int, ui::Object*>::Method(this, &SettingUIController::RenderItem);
    list->SetNumItems(static_cast<int>(EventConst::MoreItemNames.size()));
    view_->m_name->SetText(Config::AppName());
    view_->m_version->SetText(Config::Version());
}

void SettingUIController::OnDispose() {
    // The switch handler tests switch_ before it reads it, so a click that arrives after this
    // reset changes no setting.
    switch_.reset();
    BaseController::OnDispose();
    view_.reset();
}

void SettingUIController::RenderItem(int index, ui::Object* obj) {
    auto* row = dynamic_cast<EventEditor::UI_LongButton*>(obj);
    if (!row || index < 0 || index >= static_cast<int>(EventConst::MoreItemNames.size())) return;
    const std::string& text = EventConst::MoreItemNames[static_cast<std::size_t>(index)];
    row->SetText(text);
    row->m_title->SetText(text);
    // An empty name in MoreItemNames stands for a separator, which gets page 1 of the row's
    // controller and hides m_n12.
    const bool separator = text.empty();
    row->m_c1->SetSelectedIndex(separator ? 1 : 0);
    if (separator) row->m_n12->SetVisible(false);
    if (index != kBackupRow) return;
    switch_ = EventEditor::UI_NormalSwitch::CreateInstance();
    if (!switch_) return;
    constexpr float kScale = 0.8f;
    switch_->SetScale(kScale, kScale);
    // Puts the scaled switch 50 units from the right edge and centres it vertically. In a row of
    // 600 by 100 a switch of 100 by 50 shrinks to 80 by 40, so x is 600 - 80 - 50 = 470 and y is
    // (100 - 40) * 0.5 = 30.
    switch_->SetXY(row->Width() - kScale * switch_->Width() - 50,
                   (row->Height() - kScale * switch_->Height()) * 0.5f);
    row->AddChild(switch_);
    row->m_n12->SetVisible(false);
    // The stored value is set before the click handler is attached, so showing it does not write
    // the setting back.
    switch_->SetSelected(Config::Backup() == 1);
    switch_->OnClick(ui::EventCallback::Keyed(this, 1, [this](ui::EventContext& ctx) {
        // Keeps a click on the switch from also counting as a click on the row below it.
        ctx.StopPropagation();
        if (switch_) Config::SetBackup(switch_->Selected() ? 1 : 0);
    }));
}

void SettingUIController::ClickBtns(ui::EventContext& ctx) {
    auto* const* item = std::any_cast<ui::Object*>(&ctx.data);
    if (!item || !*item || !view_) return;
    // The list is not made virtual, so the child index equals the row number. In a virtual list
    // only the visible rows would be children and the numbers would shift.
    ClickRow(view_->m_btns->GetChildIndex(*item));
}

void SettingUIController::ClickRow(int index) {
    // The numbers are positions in EventConst::MoreItemNames, separators included, so inserting or
    // moving a name there means changing the cases here. Rows without a case do nothing.
    switch (index) {
        case 1:
            CheckUpdate();
            break;
        case 2:
            Seams().openUrl(Config::TalkURL());
            break;
        case 3:
            Seams().openUrl(Config::ProjectURL());
            break;
        case 4:
            Seams().openUrl(Config::MateralURL());
            break;
        case 7:
            ClearCache();
            break;
        case 9:
            if (BaseController* tools = Seams().createToolCentre())
                StateManager::Instance()->Push(tools);
            else
                engine::Log::Info("the tool centre is not part of this build");
            break;
        default:
            break;
    }
}

void SettingUIController::CheckUpdate() {
    DialogManager::ShowWait(EventConst::Checking);
    auto ref = engine::Ref<SettingUIController>(this);
    Seams().request(Config::UpdateURL(), [ref](const DownloadResponse& answer) {
        // The wait dialog closes before the answer is looked at, so each of the outcomes below
        // leaves it closed.
        DialogManager::HideWait();
        std::optional<UpdataInfo> info;
        if (answer.Ok()) {
            engine::Log::Info(answer.Text());
            const std::string text = answer.Text();
            const auto tree = nlohmann::json::parse(text, nullptr, false);
            if (tree.is_object())
                if (auto read = ReadJson<UpdataInfo>(text)) info = std::move(*read);
        }
        // One message covers a failed request, an answer that is no JSON object and a record that
        // cannot be read; only the log tells them apart.
        if (!info) {
            engine::Log::Info("update check failed: " +
                              (answer.Ok() ? std::string("not a version record") : answer.error));
            Toast(EventConst::CheckFail);
            return;
        }
        if (CheckVersion::CompareVersion(info->version, Config::Version()) <= 0) {
            Toast(EventConst::IsLatestVersion);
            return;
        }
        // Copied because info ends with this callback, while the confirmation may come much later.
        const UpdataInfo offer = *info;
        DialogManager::ShowNormal(ServerText::Clean(offer.content), [ref, offer] {
            // Only "n" leads to the download inside the app; another value, an empty one included,
            // opens the address outside it. That branch does not need this screen, while the
            // download runs only if the screen still exists.
            if (offer.force != "n") {
                Seams().openUrl(offer.url);
                return;
            }
            if (auto* self = ref.Get()) self->DownloadApp(offer.url, offer.md5);
        });
    });
}

void SettingUIController::DownloadApp(const std::string& url, const std::string& md5) {
    // Only a package fetched over TLS and matching its MD5 is ever handed on;
    // the desktop hand-over never runs it, it says where the file is.
    if (url.empty() || !IsHttps(url)) {
        if (!url.empty()) engine::Log::Warn("the update is not offered over https: refused");
        Toast(EventConst::UpdateFail);
        return;
    }
    // A package fetched earlier is used again only when the offer names an MD5 and the cached file
    // matches it. An offer without one is always downloaded.
    if (!md5.empty() && AppUpdateDownload::CachedMatches(url, md5)) {
        Seams().install(DownloadManager::GetCachePath(url));
        return;
    }
    std::error_code ec;
    // What lies at the cache path did not qualify for use, so it is cleared before the download
    // starts. A missing file is no error here.
    std::filesystem::remove(DownloadManager::GetCachePath(url), ec);
    DialogManager::ShowProgress(EventConst::Downloading, -1);
    // The callbacks capture nothing of this screen, so the progress dialog is closed and the
    // package handed on even when the page has been left.
    Seams().download(
        url, md5,
        [](const std::string& path) {
            DialogManager::HideProgress();
            Seams().install(path);
        },
        [] {
            DialogManager::HideProgress();
            Toast(EventConst::UpdateFail);
        },
        [](float value) { DialogManager::ShowProgress("", value); });
}

void SettingUIController::ClearCache() {
    const auto size = FileHandle::GetDirectoryLength(Config::CacheFolder());
    // A size that cannot be determined is treated like an empty cache, so the user is not asked to
    // confirm a deletion without a known size.
    if (!size || *size <= 0) {
        Toast(EventConst::NoCacheNeedClear);
        return;
    }
    auto ref = engine::Ref<SettingUIController>(this);
    DialogManager::ShowNormal(
        FileHandle::HumanReadableFilesize(*size) + EventConst::ConfirmCacheClear, [ref] {
            if (auto* self = ref.Get()) self->DeleteCache();
        });
}

// Runs after the confirmation and tests the folder at that moment, since it may have changed while
// the dialog was open.
void SettingUIController::DeleteCache() {
    const std::string cache = Config::CacheFolder();
    // The cache is deleted only as the real folder it is inside the app's data
    // folder: never through a link, never a folder it would name elsewhere.
    if (!ProjectFolders::IsDeletableChild(cache, Config::GetPlatform().appDataFolder)) {
        engine::Log::Warn("refused to clear the cache folder " + cache);
        Toast(EventConst::DeleteFail);
        return;
    }
    // Shown only once the folder has passed the test, because the refusal above has no callback
    // that would close the dialog.
    DialogManager::ShowWait(EventConst::Cleaning);
    FileOperate::DeleteFolder(FileOperate::Info(
        cache, "",
        [] {
            DialogManager::HideWait();
            Toast(EventConst::Success);
        },
        [] {
            DialogManager::HideWait();
            Toast(EventConst::DeleteFail);
        }));
}

void SettingUIController::OnBack() {
    // Back is ignored while a wait or progress dialog is up, so the page cannot be left in the
    // middle of a check, a download or a deletion.
    if (DialogManager::isWait() || DialogManager::isProcess()) return;
    BaseController::OnBack();
}
