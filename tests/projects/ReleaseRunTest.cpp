// Whole publishing runs on a copy of the template project, driven frame by
// frame through the real file, zip and package services.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include <nlohmann/json.hpp>

#include "data/Config.h"
#include "data/DataClock.h"
#include "data/DataHooks.h"
#include "data/DataManager.h"
#include "data/EventConst.h"
#include "engine/Paths.h"
#include "engine/Settings.h"
#include "data/SingleData.h"
#include "frame/DialogManager.h"
#include "frame/FrameUiSupport.h"
#include "frame/PopupManager.h"
#include "frame/StateManager.h"
#include "projects/publishing/ReleaseUIController.h"
#include "services/bridges/FileOperate.h"
#include "services/bridges/desktop/DesktopFilePlugin.h"
#include "services/bridges/desktop/DesktopPackage.h"
#include "services/bridges/desktop/SigningKeys.h"
#include "services/zip/ZipArchive.h"
#include "support/ExpectedWarnings.h"

namespace fs = std::filesystem;

namespace {

// Serves both as the source of each test's project copy and as the reference for comparing packed
// bytes, so tests change only the copy.
const fs::path kTemplate = fs::path(VELLOMAR_SHIPPED_ASSETS_DIR) / "NewProject";

// A bare parent screen for the publishing controller. It makes its own view before the base OnInit
// runs, so no UI package is needed for it.
struct Host : BaseController {
    void OnInit() override {
        mview = std::make_shared<ui::Component>();
        mview->SetSize(720, 1280);
        BaseController::OnInit();
    }
};

// Failures come back as marker texts and not as an empty string, so a failed comparison shows
// whether the archive or the entry was absent. An entry that exists but is empty gives "".
std::string EntryText(const std::string& archive, const std::string& name) {
    int code = 0;
    zip_t* za = zip_open(archive.c_str(), ZIP_RDONLY, &code);
    if (!za) return "<no archive>";
    std::string text = "<no entry>";
    if (zip_file_t* f = zip_fopen(za, name.c_str(), 0)) {
        text.clear();
        char buf[4096];
        // zip_fread returns 0 at the end and -1 on an error; both end the loop, so an error leaves
        // the text read so far.
        for (zip_int64_t n; (n = zip_fread(f, buf, sizeof buf)) > 0;)
            text.append(buf, std::size_t(n));
        zip_fclose(f);
    }
    zip_close(za);
    return text;
}

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The signing key pair where the settings' defaults look for it.
void WriteSigningKeys() {
    const fs::path folder = fs::path(Config::GetPlatform().appDataFolder) / "signing";
    fs::create_directories(folder);
    // A fresh Ed25519 pair is made on each call. cert.pem receives the bare public key in PEM
    // form, not an X.509 certificate. An ASSERT that fails here leaves only this helper, not the
    // test that called it.
    EVP_PKEY* key = EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519");
    ASSERT_NE(key, nullptr);
    BIO* out = BIO_new_file((folder / "cert.pem").c_str(), "wb");
    ASSERT_EQ(PEM_write_bio_PUBKEY(out, key), 1);
    BIO_free(out);
    out = BIO_new_file((folder / "key.pem").c_str(), "wb");
    // No cipher and no passphrase are given, so the private key is written unencrypted and can be
    // loaded without a prompt.
    ASSERT_EQ(PEM_write_bio_PrivateKey(out, key, nullptr, nullptr, 0, nullptr, nullptr), 1);
    BIO_free(out);
    EVP_PKEY_free(key);
}

// Set when a test put a plug-in of its own in place of the desktop one.
bool pluginReplaced = false;
// Set when a test named a key pair in the settings, which outlive the test.
bool keysNamed = false;

// The settings name a key pair of the user's own (empty: none).
void NameKeys(const std::string& cert, const std::string& key) {
    engine::App::Current()->GetSettings().SetString("signCert", cert);
    engine::App::Current()->GetSettings().SetString("signKey", key);
    // Naming either half is enough to mark the settings as changed. Calling this with two empty
    // strings clears both entries and the mark.
    keysNamed = !cert.empty() || !key.empty();
}

// An archive that cannot be opened gives an empty list, on which a check that some entry is absent
// would pass. Tests therefore assert that the product exists before they rely on such checks.
std::vector<std::string> EntryNames(const std::string& archive) {
    std::vector<std::string> names;
    int code = 0;
    zip_t* za = zip_open(archive.c_str(), ZIP_RDONLY, &code);
    if (!za) return names;
    for (zip_int64_t i = 0; i < zip_get_num_entries(za, 0); ++i)
        names.emplace_back(zip_get_name(za, i, 0));
    zip_close(za);
    return names;
}

// A test fills an Info, passes it to Run and then inspects the product in the "sd" folder, the
// result handed to the callback and the toasts saved at that moment. SetUp pins the clock and
// replaces the program by a short script, so product names are predictable and the started program
// can report its own path and arguments.
class ReleaseRunTest : public FrameUiTest {
  protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // A data folder of the test's own: the settings file a test names a key
        // pair in is read by every program publishing beside it.
        dataFolder_ = "vellomar-release-" + std::string(info->name()) + "-" +
                      std::to_string(::getpid());
        // The name of a parameterised test contains a slash before its case name. It is replaced
        // so that the data folder stays one folder directly below its parent.
        for (char& c : dataFolder_)
            if (c == '/') c = '-';
        // Set before the base set-up, so that whatever is read or written below the data folder
        // from there on is already private to this test.
        engine::Paths::SetDataFolderName(dataFolder_);
        FrameUiTest::SetUp();
        FileOperate::ResetForTests();
        root_ = fs::temp_directory_path() / ("vellomar-release-" + std::string(info->name()) + "-" +
                                             std::to_string(::getpid()));
        fs::remove_all(root_);
        fs::create_directories(root_ / "sd");
        // Starts from the platform the base fixture set and changes two paths, so the remaining
        // fields keep their values.
        Config::Platform platform = Config::GetPlatform();
        platform.appDataFolder = (root_ / "app").string();
        platform.rootPath = (root_ / "sd").string() + "/";
        Config::SetPlatform(platform);
        // The project lies in the same folder the products are written to. The failure tests use
        // this: after a failed run that folder may hold directories but no plain file.
        Config::ProjectPath = (root_ / "sd" / "Game").string();
        // The copy has to be in place before SingleData::Load.
        fs::copy(kTemplate, Config::ProjectPath, fs::copy_options::recursive);
        SingleData::Load();
        // tm_year counts from 1900 and tm_mon from 0, so this is 5 March 2024, 14:07:09, which
        // appears in product names as 240305140709. With tm_isdst at -1 mktime works out daylight
        // saving itself, so the local time is the same in any time zone.
        std::tm local{};
        local.tm_year = 124;
        local.tm_mon = 2;
        local.tm_mday = 5;
        local.tm_hour = 14;
        local.tm_min = 7;
        local.tm_sec = 9;
        local.tm_isdst = -1;
        const auto pinned = std::chrono::system_clock::from_time_t(std::mktime(&local));
        DataClock::SetSource([pinned] { return pinned; });
        // A small stand-in for the program, so the package copy stays quick;
        // started, it says where it runs from and with what.
        std::ofstream(root_ / "vellomar") << "#!/bin/sh\necho \"started $0 $*\"\n";
        // These bits make 0744. The unpacking test expects 0755 for the packed program, so it
        // would notice if this file's mode were merely copied.
        fs::permissions(root_ / "vellomar",
                        fs::perms::owner_all | fs::perms::group_read | fs::perms::others_read);
        DesktopFilePlugin::SetProgramPath((root_ / "vellomar").string());
        PopupManager::SetCompoment(PopupManager::EditorToast);
        host_ = BaseController::CreateK<Host>();
        StateManager::Instance()->Push(host_);
        app_.Step(4);
    }
    void TearDown() override {
        // The settings are reached through the current app, so they have to be cleared before the
        // base tear-down.
        if (keysNamed) NameKeys("", "");
        FileOperate::WaitForWorker();
        DialogManager::Reset();
        PopupManager::Reset();
        DataClock::SetSource(nullptr);
        DesktopFilePlugin::SetProgramPath("");
        DataManager::Reset();
        SingleData::Reset();
        FrameUiTest::TearDown();
        // Done after the base tear-down, because the file service may hold a plain pointer to the
        // replaced plug-in until then.
        if (pluginReplaced) DesktopFilePlugin::SetInst(nullptr);
        pluginReplaced = false;
        Config::Reset();
        std::error_code ec;
        fs::remove_all(root_, ec);
        // The private folder must be deleted while its name is still set. With the next line moved
        // above this one, DataFolder() would name the default folder and that one would be
        // deleted.
        fs::remove_all(engine::Paths::DataFolder(), ec);
        engine::Paths::SetDataFolderName("vellomar");
    }
    // Runs one request to its end; returns what the callback received.
    std::string dataFolder_;
    // An empty result means that the callback received no string; whether it ran at all is tracked
    // separately in called and checked here. The controller runs as a child of the host screen and
    // advances with the app's frames.
    std::optional<std::string> Run(const ReleaseUIController::Info& info) {
        std::optional<std::string> got;
        bool called = false;
        auto* run = BaseController::CreateK<ReleaseUIController>(info, [&](const ScreenData& d) {
            called = true;
            if (auto* s = d.Get<std::string>()) got = *s;
        });
        host_->AddChild(run);
        // Up to 4000 frames, each followed by a sleep of at least 1 ms, so the worker threads get
        // real time to finish and a stuck run still ends in a failure.
        for (int i = 0; i < 4000 && !called; ++i) {
            app_.Step(1);
            if (!called) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_TRUE(called) << "the run never ended";
        // Taken at once, because toasts may time out during the 50 frames that follow.
        toastsAtEnd_ = Toasts();
        // The work folder's deletion runs behind the closed overlay.
        for (int i = 0; i < 50; ++i) {
            FileOperate::WaitForWorker();
            app_.Step(1);
        }
        return got;
    }
    // The notice texts of the dialogs that are open.
    static std::vector<std::string> Notices() {
        std::vector<std::string> out;
        // The pool also keeps dialogs that are no longer running, so only running ones with a
        // model count.
        for (auto& ref : DialogManager::Inst().normalPool)
            if (auto* d = static_cast<NormalDialogUIController*>(ref.Get());
                d && d->isRunning() && d->model)
                out.push_back(d->model->tittle);
        return out;
    }
    static std::vector<std::string> Toasts() {
        std::vector<std::string> out;
        // The list holds weak pointers: popups already freed or disposed are skipped, as are views
        // of another type.
        for (auto& w : PopupManager::Inst()->popupList)
            if (auto v = w.lock(); v && !v->Disposed())
                if (auto* p = dynamic_cast<EventEditor::UI_Popup*>(v.get()))
                    out.push_back(p->m_title->Text());
        return out;
    }
    std::vector<std::string> toastsAtEnd_;
    fs::path root_;
    Host* host_ = nullptr;
};

TEST_F(ReleaseRunTest, BackupHoldsTheProjectAndAType4ConfigAndReportsOk) {
    ReleaseUIController::Info info;
    info.appname = "Game";
    info.type = 4;
    info.screen = 1;  // a backup's configuration never carries the orientation
    // A backup answers "ok", whereas a package run hands back no string at all.
    EXPECT_EQ(Run(info), std::optional<std::string>("ok"));
    const std::string archive = (root_ / "sd" / "Game_240305140709.zip").string();
    ASSERT_TRUE(fs::exists(archive));
    const auto config = nlohmann::json::parse(EntryText(archive, "assets/config.txt"));
    EXPECT_EQ(config.at("type"), 4);
    EXPECT_EQ(config.at("s"), 0);
    // Compared byte for byte with the template, which shows that the packing does not rewrite the
    // file.
    EXPECT_EQ(EntryText(archive, "assets/data/system.json"),
              ReadFile(kTemplate / "data" / "system.json"));
    EXPECT_FALSE(fs::exists(Config::ZipCacheFolder()));
    EXPECT_TRUE(Toasts().empty());
}

TEST_F(ReleaseRunTest, PackagesAreSignedGamesWithTheirOwnNameIconsAndConfig) {
    WriteSigningKeys();
    // Both kinds go through the same checks. With the clock pinned they also produce the same file
    // name, so the product is removed at the end of each pass; otherwise the second pass could
    // find the first one's file.
    for (const int type : {2, 3}) {
        SCOPED_TRACE(type);
        ReleaseUIController::Info info;
        info.packname = "com.example.hero";
        info.version = "2.1";
        info.appname = "Hero";
        info.code = "7";
        info.type = type;
        info.screen = 1;
        EXPECT_EQ(Run(info), std::nullopt) << "a package hands back no result";
        EXPECT_TRUE(toastsAtEnd_.empty());
        const std::string product = (root_ / "sd" / "Hero_240305140709.zip").string();
        ASSERT_TRUE(fs::exists(product));
        EXPECT_TRUE(DesktopPackage::Verify(
            Config::GetPlatform().appDataFolder + "/signing/cert.pem", product));
        const auto names = EntryNames(product);
        auto has = [&](const std::string& n) {
            return std::find(names.begin(), names.end(), n) != names.end();
        };
        EXPECT_TRUE(has("start.sh"));
        EXPECT_TRUE(has("game.desktop"));
        EXPECT_TRUE(has("icons/hicolor/48x48/apps/com.example.hero.png"));
        // Type 2 carries its data in data.byte and type 3 carries the loose asset files. Comparing
        // with the type checks both directions: present for the one, absent for the other.
        EXPECT_EQ(has("data.byte") || has("assets/data.byte"), type == 2);
        EXPECT_EQ(has("assets/icon/icon.png"), type == 3);
        for (const auto& n : names) {
            // The template's folder name must not show up in any entry of a finished game, and the
            // private key must never travel with it.
            EXPECT_EQ(n.find("NewProject"), std::string::npos) << n;
            EXPECT_EQ(n.find("key.pem"), std::string::npos) << n;
        }
        const auto config = nlohmann::json::parse(EntryText(product, "assets/config.txt"));
        EXPECT_EQ(config.at("type"), type);
        // Here the orientation is carried over, unlike in a backup, where it stays 0 for the same
        // input.
        EXPECT_EQ(config.at("s"), 1);
        const auto manifest = nlohmann::json::parse(EntryText(product, "manifest.json"));
        EXPECT_EQ(manifest.at("attributes").at("package"), "com.example.hero");
        EXPECT_EQ(manifest.at("attributes").at("label"), "Hero");
        const std::string entry = EntryText(product, "game.desktop");
        EXPECT_NE(entry.find("Name=Hero\n"), std::string::npos) << entry;
        // The leading line break ties the match to the start of a line; without it a TryExec= key
        // would match as well.
        EXPECT_NE(entry.find("\nExec=sh -c "), std::string::npos) << entry;
        EXPECT_FALSE(fs::exists(Config::ZipCacheFolder()));
        fs::remove(product);
    }
}


// A valid request for any type. The screen field keeps its default, and a test that needs a bad
// value builds its own Info.
ReleaseUIController::Info GameInfo(int type) {
    ReleaseUIController::Info info;
    info.packname = "com.example.hero";
    info.version = "1.0";
    info.appname = "Hero";
    info.code = "1";
    info.type = type;
    return info;
}

// The mask keeps the permission, set-id and sticky bits and drops the file type: 0100644 becomes
// 0644. A path that cannot be read gives 0, which matches none of the expected modes.
unsigned ModeOf(const fs::path& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// A fresh data folder has no key pair: the first publish makes one, says once
// where it is and what losing it means, and every later publish signs with it.
TEST_F(ReleaseRunTest, TheFirstPublishMakesItsKeyPairAndSaysOnceWhereItIs) {
    const fs::path signing = fs::path(Config::GetPlatform().appDataFolder) / "signing";
    ASSERT_FALSE(fs::exists(signing));
    const std::string product = (root_ / "sd" / "Hero_240305140709.zip").string();
    std::string firstKey;
    // The first pass starts without a signing folder and the second finds the pair the first one
    // left, so one test covers both the making and the reuse.
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        EXPECT_EQ(Run(GameInfo(3)), std::nullopt);
        // The streamed message is evaluated only when the check fails, so front() is not called on
        // an empty list.
        EXPECT_TRUE(toastsAtEnd_.empty()) << toastsAtEnd_.front();
        ASSERT_TRUE(fs::exists(product));
        EXPECT_TRUE(DesktopPackage::Verify((signing / "cert.pem").string(), product));
        EXPECT_EQ(ModeOf(signing / "key.pem"), 0600u);
        EXPECT_EQ(ModeOf(signing), 0700u);
        const std::string key = ReadFile(signing / "key.pem");
        EXPECT_NE(key.find("BEGIN PRIVATE KEY"), std::string::npos);
        if (run == 0) firstKey = key;
        EXPECT_EQ(key, firstKey) << "the pair is made once and kept";
        const auto notices = Notices();
        // Both runs end with exactly one notice. Only its text differs: the sentence about the new
        // pair appears in the first run and not in the second.
        ASSERT_EQ(notices.size(), 1u);
        const bool told = notices.front().find(EventConst::SigningKeyMade) != std::string::npos;
        EXPECT_EQ(told, run == 0) << notices.front();
        if (run == 0) {
            EXPECT_NE(notices.front().find(signing.string()), std::string::npos);
        }
        for (const auto& name : EntryNames(product))
            EXPECT_EQ(name.find("key.pem"), std::string::npos) << name;
        // Drops the open notice, so that the count in the next pass starts from none.
        DialogManager::Reset();
        fs::remove(product);
    }
}

TEST_F(ReleaseRunTest, TheSettingsMayNameAKeyPairOfTheUsersOwn) {
    WriteSigningKeys();
    const fs::path own = root_ / "own";
    fs::create_directories(own);
    // Moving the pair, rather than copying it, leaves the default place without keys. A run that
    // ignored the settings would have to make a new pair there, which the last check would find.
    fs::rename(fs::path(Config::GetPlatform().appDataFolder) / "signing" / "cert.pem",
               own / "mine.pub");
    fs::rename(fs::path(Config::GetPlatform().appDataFolder) / "signing" / "key.pem",
               own / "mine.key");
    NameKeys((own / "mine.pub").string(), (own / "mine.key").string());
    EXPECT_EQ(Run(GameInfo(3)), std::nullopt);
    EXPECT_TRUE(toastsAtEnd_.empty());
    const std::string product = (root_ / "sd" / "Hero_240305140709.zip").string();
    EXPECT_TRUE(DesktopPackage::Verify((own / "mine.pub").string(), product));
    EXPECT_FALSE(fs::exists(fs::path(Config::GetPlatform().appDataFolder) / "signing" / "key.pem"))
        << "no pair is made beside a named one";
}

// A file too large for one package entry is refused before the packing, by
// name, instead of after minutes of packing by the signature step.
TEST_F(ReleaseRunTest, AFileOverTheEntryCapIsRefusedByNameBeforePacking) {
    WriteSigningKeys();
    // The limits are shared by the whole process. They are put back straight after the run, before
    // the first ASSERT, which could leave the test early.
    const ZipLimits saved = ZipLimits::Current();
    std::ofstream(fs::path(Config::ProjectPath) / "image" / "huge.png")
        << std::string(4 << 20, 'x');
    // The file is 4 << 20 = 4194304 bytes and the cap 3 << 20 = 3145728, so whole MiB figures
    // appear in the message.
    ZipLimits::Current().maxEntrySize = 3 << 20;
    EXPECT_EQ(Run(GameInfo(3)), std::nullopt);
    ZipLimits::Current() = saved;
    ASSERT_EQ(toastsAtEnd_.size(), 1u);
    EXPECT_EQ(toastsAtEnd_.front(),
              "打包失败: assets/image/huge.png is 4 MiB, more than the 3 MiB a package entry may "
              "hold");
}

// The product is unpacked with a person's unzip tool, then started through
// its launcher entry from another working folder and through its start
// script with a CDPATH that names a like-named folder elsewhere.
TEST_F(ReleaseRunTest, TheUnpackedProductStartsFromAnyFolderWithSafeModes) {
    WriteSigningKeys();
    EXPECT_EQ(Run(GameInfo(3)), std::nullopt);
    const std::string product = (root_ / "sd" / "Hero_240305140709.zip").string();
    ASSERT_TRUE(fs::exists(product));
    const fs::path game = root_ / "unpacked" / "game";
    fs::create_directories(game);
    // With umask 000 the modes stored in the archive reach the disk unmasked. Under the usual 022
    // an entry stored as 0775 would also come out as 0755, and the checks below would miss it.
    ASSERT_EQ(
        std::system(("umask 000 && unzip -q '" + product + "' -d '" + game.string() + "'").c_str()),
        0);
    for (const char* folder : {"", "assets", "assets/data", "icons"})
        EXPECT_EQ(ModeOf(game / folder), 0755u) << folder;
    EXPECT_EQ(ModeOf(game / "start.sh"), 0755u);
    EXPECT_EQ(ModeOf(game / "vellomar"), 0755u);
    EXPECT_EQ(ModeOf(game / "manifest.json"), 0644u);
    EXPECT_EQ(ModeOf(game / "assets" / "config.txt"), 0644u);

    // The launcher's Exec line, read as the desktop entry format reads it:
    // string escapes first, then quoting, then %k for the entry's own file.
    const fs::path entry = game / "game.desktop";
    std::string exec;
    // rfind with position 0 tests for a prefix, so TryExec= is not taken for the command;
    // substr(5) then drops "Exec=".
    std::istringstream lines(ReadFile(entry));
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("Exec=", 0) == 0) exec = line.substr(5);
    ASSERT_FALSE(exec.empty());
    std::string unescaped;
    for (std::size_t i = 0; i < exec.size(); ++i) {
        // First pass: a doubled backslash becomes one, and other characters pass through. Two
        // backslashes and a dollar sign shrink to one backslash and a dollar sign, which the
        // quoting pass then reduces to the dollar sign alone.
        if (exec[i] == '\\' && i + 1 < exec.size() && exec[i + 1] == '\\') ++i;
        unescaped += exec[i];
    }
    // Starts with one empty argument that characters are added to. The any flag remembers that
    // quotes were seen, so an argument written as "" is kept, while several spaces in a row do not
    // create empty ones. For example, sh -c "a b" gives sh, -c and a b.
    std::vector<std::string> argv(1);
    bool quoted = false, any = false;
    for (std::size_t i = 0; i < unescaped.size(); ++i) {
        const char c = unescaped[i];
        if (quoted && c == '\\' && i + 1 < unescaped.size()) {
            // Inside quotes a backslash takes the next character as it is, so an escaped quote
            // does not end the argument.
            argv.back() += unescaped[++i];
        } else if (c == '"') {
            quoted = !quoted;
            any = true;
        } else if (c == ' ' && !quoted) {
            if (any || !argv.back().empty()) argv.emplace_back();
            any = false;
        } else if (!quoted && c == '%' && i + 1 < unescaped.size()) {
            // Field codes count only outside quotes: %k becomes the entry's path, %% one percent
            // sign, and other codes add nothing.
            const char code = unescaped[++i];
            if (code == 'k')
                argv.back() += entry.string();
            else if (code == '%')
                argv.back() += '%';
        } else {
            argv.back() += c;
        }
    }
    ASSERT_FALSE(quoted) << exec;
    // Starting from the root folder shows that the launcher finds the game through its own path
    // and not through the working folder.
    std::string command = "cd / &&";
    for (const auto& arg : argv) {
        std::string q = "'";
        // Each argument is put in single quotes again, so that the shell popen starts hands it on
        // unchanged. A single quote inside closes the quoting, adds an escaped quote and reopens
        // it: it's becomes 'it'\''s'.
        for (char c : arg) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
        command += " " + q + "'";
    }
    std::string out;
    // Error output is merged into the pipe, so a failing script explains itself in the message of
    // the check below.
    FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    char buf[512];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, pipe)) > 0;) out.append(buf, n);
    EXPECT_EQ(::pclose(pipe), 0) << out;
    // Symbolic links in the temporary path are resolved, because the expected output names the
    // real location.
    const fs::path real = fs::canonical(game);
    EXPECT_EQ(out, "started " + (real / "vellomar").string() + " --assets " +
                       (real / "assets").string() + "\n")
        << exec;

    // A like-named folder that CDPATH would find first.
    const fs::path decoy = root_ / "decoy" / "game";
    fs::create_directories(decoy);
    std::ofstream(decoy / "vellomar") << "#!/bin/sh\necho decoy\n";
    fs::permissions(decoy / "vellomar", fs::perms::owner_all);
    // For a relative folder name without a leading dot, the shell's cd searches CDPATH first. A
    // plain cd game in the start script would land in the decoy and print "decoy" instead of the
    // real paths.
    pipe = ::popen(("cd '" + (root_ / "unpacked").string() + "' && CDPATH='" +
                    (root_ / "decoy").string() + "' sh game/start.sh 2>&1")
                       .c_str(),
                   "r");
    ASSERT_NE(pipe, nullptr);
    out.clear();
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, pipe)) > 0;) out.append(buf, n);
    EXPECT_EQ(::pclose(pipe), 0) << out;
    EXPECT_EQ(out, "started " + (real / "vellomar").string() + " --assets " +
                       (real / "assets").string() + "\n");
}

// What the packed game's worker finds damaged reaches the user through the
// main thread, and the project is left as it was.
TEST_F(ReleaseRunTest, ADamagedMapIsToldOnTheMainThreadAndNothingIsKeptInTheProject) {
    support::ExpectWarnings(1);  // the damaged file's log line
    WriteSigningKeys();
    // The editor's own reading of the project, which finds the map list.
    const bool wasGame = Config::isGame;
    // The changed mode is followed by a fresh load, so nothing read under the previous mode is
    // reused. The old value returns after the run.
    Config::isGame = false;
    DataManager::Reset();
    SingleData::Load();
    const fs::path data = fs::path(Config::ProjectPath) / "data";
    // A lone opening brace is cut-off JSON, so parsing the map has to fail.
    std::ofstream(data / "map0.json") << "{";
    std::vector<std::string> shown;
    const auto mainThread = std::this_thread::get_id();
    // Each toast is checked for its thread as it arrives, since the list of texts alone would not
    // show where it came from.
    PopupManager::SetCompoment([&](const std::string& text) {
        EXPECT_EQ(std::this_thread::get_id(), mainThread) << text;
        shown.push_back(text);
        return PopupManager::EditorToast(text);
    });
    PopupManager::HookDataToasts();  // as start-up does
    EXPECT_EQ(Run(GameInfo(2)), std::nullopt);
    // The hook and the mode are process-wide, so both are put back before the checks.
    DataHooks::SetToast({});
    Config::isGame = wasGame;
    // Comparing the whole list also proves that the user is told once and not again for later
    // steps.
    EXPECT_EQ(shown, std::vector<std::string>{"数据文件损坏"});
    EXPECT_TRUE(fs::exists(root_ / "sd" / "Hero_240305140709.zip"));
    for (const auto& e : fs::directory_iterator(data))
        EXPECT_EQ(e.path().filename().string().find(".damaged-"), std::string::npos)
            << e.path();
}

// The screen saver stays off while the run works and is back after it.
TEST_F(ReleaseRunTest, TheScreenSaverIsOffForTheRunAndRestoredAfter) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    // SDL turns the screen saver off by default when video starts. Switching it on first gives the
    // run a state to change and to restore; otherwise the check during the run would pass without
    // any work by the controller.
    SDL_EnableScreenSaver();
    bool called = false;
    // The controller is started directly and not through Run, because the state has to be read
    // between two frames while the work is going on.
    auto* run = BaseController::CreateK<ReleaseUIController>(
        GameInfo(4), [&](const ScreenData&) { called = true; });
    host_->AddChild(run);
    app_.Step(1);
    // Requiring that the callback has not come yet makes sure the reading belongs to a run still
    // in progress.
    const bool offWhileRunning = !called && SDL_IsScreenSaverEnabled() == SDL_FALSE;
    for (int i = 0; i < 4000 && !called; ++i) {
        app_.Step(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    for (int i = 0; i < 50; ++i) {
        FileOperate::WaitForWorker();
        app_.Step(1);
    }
    EXPECT_TRUE(offWhileRunning);
    EXPECT_EQ(SDL_IsScreenSaverEnabled(), SDL_TRUE);
    // Pairs with SDL_InitSubSystem above, which counts its users.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// One way to break a run. spoil damages the set-up after the fixture has built it, and warnings is
// the number of log warnings the test announces in advance.
struct FailureCase {
    std::string name;
    int type;
    std::string packname;
    std::function<void()> spoil;
    std::string toast;   // the failed step
    std::string reason;  // what the toast says after it, in part
    int warnings = 0;
};

// Joins the publishing fixture with the case table, so each case gets a fresh project, clock and
// plug-in set-up.
class ReleaseFailureTest : public ReleaseRunTest,
                           public ::testing::WithParamInterface<FailureCase> {};

// Every failure names its step and why, in words, on the toast itself.
TEST_P(ReleaseFailureTest, ShowsItsStepAndWhyEndsWithNullAndLeavesNoWorkFolder) {
    const FailureCase& c = GetParam();
    support::ExpectWarnings(c.warnings);
    // Runs after SetUp, because it needs the copied project, the configured folders and the app to
    // damage.
    c.spoil();
    ReleaseUIController::Info info;
    info.packname = c.packname;
    info.version = "1.0";
    info.appname = "Game";
    info.code = "1";
    info.type = c.type;
    EXPECT_EQ(Run(info), std::nullopt);
    ASSERT_EQ(toastsAtEnd_.size(), 1u);
    const std::string& toast = toastsAtEnd_.front();
    // The toast must begin with the step, a colon and a space. The reason is only searched for,
    // since the full text may contain paths that differ from run to run.
    EXPECT_EQ(toast.rfind(c.toast + ": ", 0), 0u) << toast;
    EXPECT_NE(toast.find(c.reason), std::string::npos) << toast;
    EXPECT_FALSE(fs::exists(Config::ZipCacheFolder()));
    // Nothing but folders may remain beside the project, so a half-written product would be found
    // here. A case that removes the project leaves the folder empty, which passes as well.
    for (const auto& entry : fs::directory_iterator(root_ / "sd"))
        EXPECT_TRUE(fs::is_directory(entry.path())) << "no product: " << entry.path();
}

// A file plug-in whose package copy fails while writing the work folder.
class FullDiskPlugin : public DesktopFilePlugin {
  public:
    // Answers at once with an error text and copies nothing, so a full disk can be tested without
    // filling one. The destination is joined directly with the file name and is expected to end in
    // a slash.
    void copyPackageToSD(const std::string& destination) override {
        Answer("cannot write " + destination + "vellomar: No space left on device");
    }
};

// The cases cover failures while configuring, reading and writing. The lambda at the end turns the
// case name into part of the test name, so names must be unique and use only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Runs, ReleaseFailureTest,
    ::testing::Values(
        FailureCase{"BackupOfAMissingProjectFolder", 4, "",
                    [] { fs::remove_all(Config::ProjectPath); }, "配置失败", "Game", 1},
        FailureCase{"PackageNamePartStartingWithADigit", 2, "com.1game", [] {}, "配置失败",
                    "not a package name: \"com.1game\""},
        FailureCase{"UnreadableUsedFile", 2, "com.example.game",
                    [] {
                        fs::remove(Config::SplashPath());
                        // The link opens like a normal file, but reading from offset 0 fails
                        // because that address is not mapped. Unlike removed permission bits, this
                        // also works when the tests run as root.
                        fs::create_symlink("/proc/self/mem", Config::SplashPath());
                    },
                    "配置失败", "cannot read"},
        FailureCase{"SettingsNameAMissingKeyPair", 3, "com.example.game",
                    [] { NameKeys("/nowhere/cert.pem", "/nowhere/key.pem"); }, "配置失败",
                    "/nowhere/cert.pem named in the settings is missing"},
        FailureCase{"APublicKeyWithoutItsPrivateKey", 3, "com.example.game",
                    [] {
                        const fs::path folder =
                            fs::path(Config::GetPlatform().appDataFolder) / "signing";
                        fs::create_directories(folder);
                        // The content need not be a valid key, since the expected failure is about
                        // the missing private half.
                        std::ofstream(folder / "cert.pem") << "public";
                    },
                    "配置失败", "key.pem is missing"},
        FailureCase{"AnotherProjectHasThePackageName", 3, "com.example.game",
                    [] {
                        // A second project folder beside the tested one. Its system.json holds
                        // just the package name, which is all the clash needs.
                        const fs::path other = fs::path(Config::RootPath()) / "Other" / "data";
                        fs::create_directories(other);
                        std::ofstream(other / "system.json")
                            << R"({"packageName":"com.example.game"})";
                    },
                    "配置失败", "the project \"Other\" has the package name com.example.game"},
        FailureCase{"ProgramIsNotAFile", 2, "com.example.game",
                    [] { DesktopFilePlugin::SetProgramPath(Config::ProjectPath); }, "读取失败",
                    "is not a file"},
        FailureCase{"TheCopyCannotWrite", 2, "com.example.game",
                    [] {
                        auto plugin = std::make_shared<FullDiskPlugin>();
                        plugin->setEngineCallback(FileOperate::Name, "Receive");
                        DesktopFilePlugin::SetInst(plugin);
                        // The file service gets a plain pointer of its own, so changing the shared
                        // instance alone would leave it on the old plug-in.
                        if (auto* files = FileOperate::Inst()) files->ajo = plugin.get();
                        pluginReplaced = true;
                    },
                    "写入失败", "No space left on device"},
        FailureCase{"NoRoomForTheWorkFolder", 3, "com.example.game",
                    [] {
                        // The application data folder is a file, so nothing goes
                        // below it.
                        fs::remove_all(Config::GetPlatform().appDataFolder);
                        // Creating a folder below a plain file fails for any user, root included,
                        // so the case does not depend on permissions.
                        std::ofstream(Config::GetPlatform().appDataFolder) << "x";
                    },
                    "写入失败", "cannot create the work folder"}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return info.param.name; });

}  // namespace
