/*
 * Keeps the list of installed tools, shows it and opens the tool that is clicked. Without a saved
 * list it copies in the tools shipped with the program; with one it asks the web for newer
 * versions when a check is due. Copying and downloading work through their lists one entry at a
 * time, each step started by the end of the one before, and share the installed list with the page
 * through `model`. Callbacks that outlive the page test `alive_` before touching it. An entry's
 * `ok` flag decides whether opening the tool asks the user first.
 */
#include "projects/tools/ToolUIController.h"

#include <openssl/evp.h>

#include <cctype>
#include <filesystem>
#include <regex>

#include "data/Config.h"
#include "data/DataClock.h"
#include "data/DataManager.h"
#include "data/EventConst.h"
#include "data/JsonReader.h"
#include "data/JsonWriter.h"
#include "engine/Log.h"
#include "frame/DialogManager.h"
#include "frame/StateManager.h"
#include "projects/tools/TCUIController.h"
#include "services/bridges/FileOperate.h"
#include "services/util/CheckVersion.h"
#include "services/util/TimesTamp.h"
#include "ui/Event.h"
#include "ui/List.h"

namespace fs = std::filesystem;

namespace {

// Asked before a tool from the web first runs: it is a program from outside.
const std::string kRunAsk = "该工具来自网络，是否运行？";
// The list gives no digest for this package: nothing vouches for its bytes.
const std::string kNoDigestAsk = "该工具没有校验值，无法确认其内容，是否仍然下载？";

std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

ToolUIController::Services ToolUIController::DefaultSeams() {
    Services s;
    s.request = [](const std::string& url, std::function<void(const DownloadResponse&)> answer) {
        DownloadManager::RequestUrl(url, std::move(answer));
    };
    s.download = [](const std::string& url, std::function<void(const DownloadResponse&)> ok,
                    std::function<void()> fail, std::function<void(float)> progress) {
        DownloadManager::LoadFile(url, std::move(ok), std::move(fail), std::move(progress), false,
                                  DownloadUse::ToolPackage);
    };
    s.now = [] {
        return static_cast<std::int64_t>(TimesTamp::ConvertDateTimeInt(DataClock::Now()));
    };
    // An installed entry's url is a bare file name under Config::sys(), no longer a web address,
    // so joining the two gives the package's path.
    s.createRunner = [](const Info& tool) -> BaseController* {
        TCUIController::Info info;
        info.zippath = Config::sys() + tool.url;
        info.packname = tool.pun;
        info.name = tool.name;
        return BaseController::CreateK<TCUIController>(info);
    };
    return s;
}

// Returns one changeable set, built on the first call, so replacing a function in it affects every
// page.
ToolUIController::Services& ToolUIController::Seams() {
    static Services seams = DefaultSeams();
    return seams;
}

// regex_match has to cover the whole string, so one space or slash anywhere rejects the name.
bool ToolUIController::IsValidPun(const std::string& pun) {
    static const std::regex pattern("[A-Za-z0-9_]{1,64}");
    return std::regex_match(pun, pattern);
}

// Pads a single digit to two: 7 gives "07", 12 gives "12", 123 stays "123". LoadData drops entries
// whose url differs from this, so changing the format would empty existing lists.
std::string ToolUIController::PackageFileName(int id) {
    std::string digits = std::to_string(id);
    if (id >= 0 && digits.size() < 2) digits = "0" + digits;
    return digits;
}

// Exactly kCheckEvery after the last check already counts as due. If the clock was set back the
// difference is negative and no check is made until it catches up.
bool ToolUIController::IsDue(std::int64_t lastCheck, std::int64_t now) {
    return now - lastCheck >= kCheckEvery;
}

// Picks the web entries worth offering. One is left out when an installed tool with the same id
// has an equal or newer version: web 1.2 against installed 1.1 is offered, 1.1 against 1.1 is not.
// An id not yet installed passes, while bad names and negative ids are dropped.
std::vector<ToolUIController::Info> ToolUIController::UpdateList(const std::vector<Info>& installed,
                                                                 const std::vector<Info>& web) {
    std::vector<Info> out;
    for (const auto& entry : web) {
        if (!IsValidPun(entry.pun) || entry.id < 0) continue;
        bool current = false;
        for (const auto& have : installed)
            if (have.id == entry.id && CheckVersion::CompareVersion(entry.ver, have.ver) <= 0)
                current = true;
        if (!current) out.push_back(entry);
    }
    return out;
}

// Allows only addresses on the same host as the tool list.
bool ToolUIController::AllowsWebAddress(const std::string& url) {
    const std::string list = Config::ToolURL();
    if (list.rfind("https://", 0) != 0) return false;
    const std::size_t hostEnd = list.find('/', 8);
    const std::string origin = list.substr(0, hostEnd) + "/";
    return url.size() > origin.size() && url.compare(0, origin.size(), origin) == 0;
}

// Compares the SHA-256 of the bytes with the listed digest. An empty digest matches anything, so a
// caller has to settle that case beforehand, as DownloadStep does by asking the user.
bool ToolUIController::MatchesDigest(const std::vector<std::uint8_t>& bytes,
                                     const std::string& sha256) {
    if (sha256.empty()) return true;
    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    if (EVP_Digest(bytes.data(), bytes.size(), md, &len, EVP_sha256(), nullptr) != 1) return false;
    static const char* digits = "0123456789abcdef";
    std::string hex;
    for (unsigned int i = 0; i < len; ++i) {
        // The high half of the byte comes first: 0xAF gives "af", and 32 bytes give 64 characters.
        // They are lower case, which is why the listed digest is lowered before comparing.
        hex.push_back(digits[md[i] >> 4]);
        hex.push_back(digits[md[i] & 15]);
    }
    return hex == Lower(sha256);
}

void ToolUIController::OnInit() {
    uiType = UIType::Normal;
    // If the view cannot be created, an empty component serves as the page, and both the list
    // wiring below and Refresh are skipped.
    view = EventEditor::UI_ToolPanel::CreateInstance();
    mview =
        view ? std::static_pointer_cast<ui::Component>(view) : std::make_shared<ui::Component>();
    BaseController::OnInit();
    setTitle(EventConst::Tool);
    if (view) {
        view->m_btns->itemRenderer =
            ui::Delegate<int, ui::Object*>::Method(this, &ToolUIController::Render);
        view->m_btns->AddListener(ui::Events::kClickItem,
                                  ui::EventCallback::Method(this, &ToolUIController::ClickItem));
    }
}

void ToolUIController::OnEnter() {
    BaseController::OnEnter();
    // The page can be entered more than once, but the list is loaded only the first time.
    if (loaded_) return;
    loaded_ = true;
    LoadData();
}

void ToolUIController::Save() {
    Chain{model, alive_, this}.Save();
}

void ToolUIController::Refresh() {
    if (view) view->m_btns->SetNumItems(static_cast<int>(model->l.size()));
}

// Takes one of two ways. A saved list is read, pruned and shown, then checked against the web if
// due; without one, the shipped list is read and its tools are copied in. A saved list that cannot
// be parsed counts as empty and does not bring the shipped tools back.
void ToolUIController::LoadData() {
    std::error_code ec;
    if (fs::exists(Config::ToolPath(), ec)) {
        auto text = DataManager::ReadDiskBytes(Config::ToolPath());
        auto read = text ? ReadJson<LocInfo>(*text, JsonReadMode::Lenient)
                         : Result<LocInfo>(Failure{"unreadable"});
        *model = read ? std::move(*read) : LocInfo{};
        // Runs backwards because erasing shifts later entries down: removing entry 1 of 0, 1, 2
        // moves 2 into its place, and that one has already been checked.
        for (int i = static_cast<int>(model->l.size()) - 1; i >= 0; --i) {
            const auto& entry = model->l[static_cast<std::size_t>(i)];
            // Only plain names count: a damaged list never names a path.
            if (!IsValidPun(entry.pun) || entry.url != PackageFileName(entry.id) ||
                !fs::is_regular_file(Config::sys() + entry.url, ec))
                model->l.erase(model->l.begin() + i);
        }
        Refresh();
        const std::int64_t now = Seams().now();
        if (!IsDue(model->t, now)) return;
        // Stored before the request goes out, so a check that fails also waits a full interval
        // before the next.
        model->t = static_cast<int>(now);
        Save();
        DialogManager::ShowWait(EventConst::Checking);
        Seams().request(Config::ToolURL(),
                        [weak = std::weak_ptr<bool>(alive_), this](const DownloadResponse& r) {
                            // The overlay was shown before the request, so it has to be hidden
                            // even when the page is gone. Otherwise OnWebList hides it.
                            if (weak.expired()) {
                                DialogManager::HideWait();
                                return;
                            }
                            OnWebList(r);
                        });
        return;
    }
    *model = LocInfo{};
    auto text = DataManager::ReadAssetsText(Config::insidePL);
    auto read = text ? ReadJson<NetInfo>(*text, JsonReadMode::Lenient)
                     : Result<NetInfo>(Failure{"missing"});
    // Nothing is saved here, so the list file stays absent and the next load tries the shipped
    // list again.
    if (!read || read->l.empty()) {
        Refresh();
        return;
    }
    for (auto& entry : read->l) entry.ok = true;  // ours, shipped with the program
    CopyAsset(std::move(read->l));
}

void ToolUIController::OnWebList(const DownloadResponse& response) {
    engine::Log::Info(response.Text());
    if (!response.Ok()) {
        DialogManager::HideWait();
        engine::Log::Info("the tool list: " + response.error);
        return;
    }
    auto read = ReadJson<NetInfo>(response.Text(), JsonReadMode::Lenient);
    DialogManager::HideWait();
    if (!read) return;
    auto updates = UpdateList(model->l, read->l);
    if (updates.empty()) return;
    // Whatever the web list claims, its tools start unaccepted, so the first run asks the user.
    for (auto& entry : updates) entry.ok = false;
    auto weak = std::weak_ptr<bool>(alive_);
    // The answer may come after the page has closed, so `weak` is tested before anything on `this`
    // is used.
    DialogManager::ShowNormal(EventConst::HaveNewTool, [this, weak, updates] {
        if (!weak.expired()) Download(updates);
    });
}

void ToolUIController::CopyAsset(std::vector<Info> list) {
    CopyStep(Chain{model, alive_, this}, std::move(list));
}

void ToolUIController::Download(std::vector<Info> list, bool unvouched) {
    DownloadStep(Chain{model, alive_, this}, std::move(list), unvouched);
}

// A chain goes on after its page has closed: it holds the installed list with
// the page, writes it after each tool and hides its overlay at the end, so
// the overlay never outlives the work; only the page's list needs the page.
void ToolUIController::Chain::Save() const {
    // A failed save is only logged; the list in memory keeps the change, and the next save writes
    // it again.
    if (auto s = DataManager::SaveData(Config::ToolPath(), *installed); !s)
        engine::Log::Warn("the tool list cannot be saved: " + Config::ToolPath());
}

void ToolUIController::Chain::Refresh() const {
    if (!alive.expired()) page->Refresh();
}

// Handles the front entry and passes the rest to the next step, so the list shrinks by one each
// time and the empty list ends the chain.
void ToolUIController::CopyStep(Chain chain, std::vector<Info> list) {
    if (list.empty()) {
        chain.Refresh();
        DialogManager::HideWait();
        return;
    }
    Info entry = list.front();
    list.erase(list.begin());
    DialogManager::ShowWait(entry.name);
    const std::string file = PackageFileName(entry.id);
    // Continues the chain either way: a value means the tool was copied and is recorded and saved
    // first, nullopt means it is skipped. `list` is captured after the front entry was removed.
    auto next = [chain, list](std::optional<Info> done) mutable {
        if (done) {
            chain.installed->l.push_back(*done);
            chain.Save();
        }
        CopyStep(chain, std::move(list));
    };
    if (!IsValidPun(entry.pun) || entry.id < 0) {
        next(std::nullopt);
        return;
    }
    // The recorded copy carries the local file name, for example "03" for id 3, while entry.url
    // still names the asset to copy from.
    Info installed = entry;
    installed.url = file;
    FileOperate::CopyAsset(FileOperate::Info(
        Config::GetPlatform().assetBase + "/" + entry.url, Config::sys() + file,
        [next, installed]() mutable { next(installed); },
        [next]() mutable { next(std::nullopt); }));
}

// Works like CopyStep, but a tool may need the user's consent first. `unvouched` says that consent
// was given for the front entry; `next` does not pass it on to the rest.
void ToolUIController::DownloadStep(Chain chain, std::vector<Info> list, bool unvouched) {
    if (list.empty()) {
        chain.Refresh();
        DialogManager::HideProgress();
        return;
    }
    Info entry = list.front();
    list.erase(list.begin());
    auto next = [chain, list]() mutable { DownloadStep(chain, std::move(list)); };
    // An entry that is not served over https, or has a bad name or id, is skipped without stopping
    // the others.
    if (entry.url.rfind("https://", 0) != 0 || !IsValidPun(entry.pun) || entry.id < 0) {
        next();
        return;
    }
    // Outside code the list does not vouch for is installed only when the
    // user, told so, agrees.
    if (entry.sha256.empty() && !unvouched) {
        engine::Log::Info("the tool " + entry.name + " has no digest in the list");
        // The progress overlay makes way for the question; the step shows it again once a download
        // starts.
        DialogManager::HideProgress();
        DialogManager::ShowNormal(
            kNoDigestAsk + "\n" + entry.name,
            [chain, entry, list]() mutable {
                // The entry was already taken off, so it goes back to the front and the step is
                // repeated with consent, which gets it past this check.
                list.insert(list.begin(), entry);
                DownloadStep(chain, std::move(list), true);
            },
            next);
        return;
    }
    DialogManager::ShowProgress(entry.name, 0);
    Seams().download(
        entry.url,
        [chain, entry, next](const DownloadResponse& r) mutable {
            // Checked before anything is written, so a mismatch leaves the installed file and its
            // list entry as they were.
            if (!MatchesDigest(r.body, entry.sha256)) {
                engine::Log::Info("the tool " + entry.name + " does not match its digest");
                return next();
            }
            Info installed = entry;
            installed.url = PackageFileName(entry.id);
            // Cleared for updates too, so a new version asks again even if the user had accepted
            // the old one.
            installed.ok = false;
            const std::string bytes(r.body.begin(), r.body.end());
            if (!DataManager::WriteFile(Config::sys() + installed.url, bytes)) return next();
            bool replaced = false;
            // An update replaces the entry with the same id in place and keeps its row; a new tool
            // goes to the end. The list is saved after each tool, so those already finished are
            // kept if a later one fails.
            for (auto& have : chain.installed->l)
                if (have.id == installed.id) {
                    have = installed;
                    replaced = true;
                    break;
                }
            if (!replaced) chain.installed->l.push_back(installed);
            chain.Save();
            next();
        },
        [next]() mutable { next(); },
        [name = entry.name](float value) { DialogManager::ShowProgress(name, value); });
}

void ToolUIController::Render(int index, ui::Object* row) {
    if (!row || index < 0 || index >= static_cast<int>(model->l.size())) return;
    row->SetText(model->l[static_cast<std::size_t>(index)].name);
    // ClickItem reads this index back to know which tool was clicked, so it must stay an int.
    row->data = index;
}

void ToolUIController::ClickItem(ui::EventContext& ctx) {
    // The pointer form of any_cast gives null on a type mismatch instead of throwing, so a click
    // whose data is no row, or a row without an index, is ignored.
    auto* row = std::any_cast<ui::Object*>(&ctx.data);
    if (!row || !*row) return;
    auto* index = std::any_cast<int>(&(*row)->data);
    if (index) Open(*index);
}

// Runs an accepted tool at once; otherwise asks first and runs it from the answer.
void ToolUIController::Open(int index) {
    if (index < 0 || index >= static_cast<int>(model->l.size())) return;
    Info& tool = model->l[static_cast<std::size_t>(index)];
    if (tool.ok) {
        Run(tool);
        return;
    }
    auto weak = std::weak_ptr<bool>(alive_);
    // Captures the index rather than `tool`, because the list can change while the question is
    // open and leave a reference dangling. The answer tests `weak` first, since `model` is reached
    // through the page, and then checks the index again.
    DialogManager::ShowNormal(kRunAsk + "\n" + tool.name, [this, weak, index] {
        if (weak.expired() || index >= static_cast<int>(model->l.size())) return;
        // Saved before running, so the question does not return for this installed version.
        model->l[static_cast<std::size_t>(index)].ok = true;
        Save();
        Run(model->l[static_cast<std::size_t>(index)]);
    });
}

void ToolUIController::Run(const Info& tool) {
    // If no runner could be made, nothing is pushed and the list stays on screen.
    if (BaseController* runner = Seams().createRunner(tool)) statemanager()->Push(runner);
}
