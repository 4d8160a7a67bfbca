// Publishing end to end: the template project published as a packed (type 2)
// and a plain (type 3) game, each product unpacked into a fresh folder and
// started through its own start script as a person would; and a backup
// (type 4) imported back as the same project.
#include <gtest/gtest.h>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <sys/stat.h>
#include <algorithm>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <thread>

#include <nlohmann/json.hpp>

#include "data/SingleData.h"
#include "frame/FileChooserScreen.h"
#include "frame/views/widgets/UI_FileChooser.h"
#include "projects/ProjectsTestSupport.h"
#include "projects/publishing/ReleaseUIController.h"
#include "services/bridges/desktop/DesktopFilePlugin.h"
#include "services/bridges/desktop/DesktopGalleryPlugin.h"
#include "services/bridges/desktop/SharedLibraries.h"
#include "services/zip/ZipArchive.h"
#include "support/ExpectedWarnings.h"
#include "support/ZipTestSupport.h"

namespace {

using namespace projecttest;

const fs::path kTemplate = fs::path(VELLOMAR_SHIPPED_ASSETS_DIR) / "NewProject";

struct Host : BaseController {
    void OnInit() override {
        mview = std::make_shared<ui::Component>();
        mview->SetSize(720, 1280);
        BaseController::OnInit();
    }
};

// Quotes a path for the shell commands below (paths here are our own).
std::string Q(const fs::path& p) {
    return "'" + p.string() + "'";
}

// Runs a shell command; its exit status and what it printed.
int Shell(const std::string& command, std::string* output = nullptr) {
    std::string text;
    FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
    if (!pipe) return -1;
    char buf[4096];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, pipe)) > 0;) text.append(buf, n);
    const int status = ::pclose(pipe);
    if (output) *output = text;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Every file under the folder by its relative path, with its bytes.
std::map<std::string, std::string> Tree(const fs::path& root) {
    std::map<std::string, std::string> files;
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator();
         ++it)
        if (it->is_regular_file())
            files[fs::relative(it->path(), root).string()] = ReadFile(it->path());
    return files;
}

class PublishE2E : public ProjectScreenTest {
  protected:
    void SetUp() override {
        ProjectScreenTest::SetUp();
        FileOperate::ResetForTests();
        Config::ProjectPath = (Root() / "Hero").string();
        fs::copy(kTemplate, Config::ProjectPath, fs::copy_options::recursive);
        SingleData::Load();
        // Published as built, debug information and all: the product carries
        // the program without it, which is this copy's size.
        const fs::path program = tree_ / "bin" / fs::path(VELLOMAR_PROGRAM).filename();
        fs::create_directories(program.parent_path());
        std::string out;
        ASSERT_EQ(Shell("objcopy --strip-debug " + Q(VELLOMAR_PROGRAM) + " " + Q(program), &out), 0)
            << out;
        stripped_ = program;
        DesktopFilePlugin::SetProgramPath(VELLOMAR_PROGRAM);
        // A sanitizer build's program outgrows even the stripped size: let one
        // entry hold it, as the settings file lets a user do for a very large
        // asset.
        savedLimits_ = ZipLimits::Current();
        const std::uint64_t size = fs::file_size(program);
        ZipLimits::Current().maxEntrySize = std::max(savedLimits_.maxEntrySize, size + (size >> 3));
        host_ = BaseController::CreateK<Host>();
        StateManager::Instance()->Push(host_);
        app_.Step(4);
    }
    void TearDown() override {
        DesktopGalleryPlugin::ResetForTests();
        FileOperate::WaitForWorker();
        DesktopFilePlugin::SetProgramPath("");
        ZipLimits::Current() = savedLimits_;
        SingleData::Reset();
        ProjectScreenTest::TearDown();
        // Each run leaves copies of the program (hundreds of megabytes in a
        // sanitizer build); a passed run needs none of them.
        if (!HasFailure()) {
            std::error_code ec;
            fs::remove_all(tree_, ec);
        }
    }
    void WriteSigningKeys() {
        const fs::path folder = AppData() / "signing";
        fs::create_directories(folder);
        EVP_PKEY* key = EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519");
        ASSERT_NE(key, nullptr);
        BIO* out = BIO_new_file((folder / "cert.pem").c_str(), "wb");
        ASSERT_EQ(PEM_write_bio_PUBKEY(out, key), 1);
        BIO_free(out);
        out = BIO_new_file((folder / "key.pem").c_str(), "wb");
        ASSERT_EQ(PEM_write_bio_PrivateKey(out, key, nullptr, nullptr, 0, nullptr, nullptr), 1);
        BIO_free(out);
        EVP_PKEY_free(key);
    }
    // Runs one publishing request to its end; the product it wrote.
    fs::path Publish(ReleaseUIController::Info info, const std::string& prefix) {
        bool called = false;
        auto* run = BaseController::CreateK<ReleaseUIController>(
            info, [&](const ScreenData&) { called = true; });
        host_->AddChild(run);
        const auto limit = std::chrono::steady_clock::now() + std::chrono::minutes(5);
        while (!called && std::chrono::steady_clock::now() < limit) {
            Settle(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_TRUE(called) << "the run never ended";
        Settle(20);
        for (const auto& e : fs::directory_iterator(Root()))
            if (e.path().filename().string().rfind(prefix + "_", 0) == 0 &&
                e.path().extension() == ".zip")
                return e.path();
        ADD_FAILURE() << "no product " << prefix
                      << "; toasts: " << (toasts_.empty() ? "" : toasts_.back());
        return {};
    }
    Host* host_ = nullptr;
    ZipLimits savedLimits_;
    fs::path stripped_;
};

TEST_F(PublishE2E, PublishedGamesStartFromTheirOwnFoldersAndKeepTheirSavesApart) {
    WriteSigningKeys();
    const fs::path xdg = tree_ / "xdg";
    std::map<int, fs::path> unpacked;
    for (const int type : {2, 3}) {
        SCOPED_TRACE(type);
        ReleaseUIController::Info info;
        info.packname = "com.example.hero" + std::to_string(type);
        info.version = "1.0";
        info.appname = "Hero" + std::to_string(type);
        info.code = "1";
        info.type = type;
        const fs::path product = Publish(info, info.appname);
        ASSERT_FALSE(product.empty());

        // Unpacked by a person's own unzip tool into a fresh folder.
        const fs::path game = tree_ / ("game" + std::to_string(type));
        std::string out;
        ASSERT_EQ(Shell("unzip -q " + Q(product) + " -d " + Q(game), &out), 0) << out;
        unpacked[type] = game;

        // The signature and the digest list verify with openssl and sha256sum.
        ASSERT_EQ(
            Shell("openssl pkeyutl -verify -pubin -inkey " + Q(AppData() / "signing/cert.pem") +
                      " -rawin -in " + Q(game / "META-INF/SHA256SUMS") + " -sigfile " +
                      Q(game / "META-INF/SHA256SUMS.sig"),
                  &out),
            0)
            << out;
        ASSERT_EQ(Shell("cd " + Q(game) + " && sha256sum --quiet -c META-INF/SHA256SUMS", &out), 0)
            << out;

        // Every library beyond the base system resolves inside the product.
        const fs::path program = game / fs::path(VELLOMAR_PROGRAM).filename();
        ASSERT_TRUE(fs::is_regular_file(program));
        ASSERT_EQ(Shell("LD_LIBRARY_PATH=" + Q(game / "lib") + " ldd " + Q(program), &out), 0)
            << out;
        EXPECT_EQ(out.find("not found"), std::string::npos) << out;
        // What the program and the bundled libraries need themselves; a
        // library outside the product that only a base library needs (the
        // sound server client's own helpers) comes with that base library.
        std::set<std::string> needed;
        auto addNeeds = [&](const fs::path& elf) {
            auto names = SharedLibraries::Needed(elf.string());
            ASSERT_TRUE(names) << elf;
            needed.insert(names->begin(), names->end());
        };
        addNeeds(program);
        for (const auto& lib : fs::directory_iterator(game / "lib")) addNeeds(lib.path());
        int inside = 0;
        const std::regex line(R"(^\s*(\S+) => (\S+) \()");
        std::istringstream lines(out);
        for (std::string l; std::getline(lines, l);) {
            std::smatch m;
            if (!std::regex_search(l, m, line)) continue;
            const std::string name = m[1], path = m[2];
            if (path.rfind((game / "lib").string() + "/", 0) == 0) {
                ++inside;
                continue;
            }
            EXPECT_TRUE(SharedLibraries::IsBaseSystem(name) || !needed.count(name))
                << name << " resolves outside: " << path;
        }
        EXPECT_GT(inside, 0) << out;

        // Started headless through its start script as a person would: the
        // title screen, in its own data folder.
        const auto start = [&](const std::string& options) {
            return "cd / && env XDG_DATA_HOME=" + Q(xdg) +
                   " VELLOMAR_ROOT=" + Q(tree_ / "player-root") + " sh " + Q(game / "start.sh") +
                   " --fixed-dt 0.02 --dump " + options;
        };
        const fs::path shot =
            fs::path(VELLOMAR_TEST_OUTPUT_DIR) / ("published-type" + std::to_string(type) + ".png");
        ASSERT_EQ(Shell(start("--frames 400 --screenshot " + Q(shot)), &out), 0) << out;
        EXPECT_NE(out.find("mode game"), std::string::npos) << out;
        EXPECT_NE(out.find("config type " + std::to_string(type)), std::string::npos) << out;
        EXPECT_NE(out.find("GameTittleUICtrl running current"), std::string::npos) << out;
        EXPECT_NE(out.find("data " + (xdg / info.packname).string() + "\n"), std::string::npos)
            << out;

        // Played: fire on the title starts a new game, the left arrow held for
        // 4 s walks the hero from its start cell to the fence's end (the keys
        // wait for a packed game's data, read on a worker before the title).
        const fs::path input = tree_ / ("walk" + std::to_string(type) + ".txt");
        WriteFile(input,
                  "120 keydown Return\n121 keyup Return\n160 keydown Left\n360 keyup Left\n");
        ASSERT_EQ(Shell(start("--frames 380 --input " + Q(input)), &out), 0) << out;
        EXPECT_NE(out.find("GameRunUICtrl running current"), std::string::npos) << out;
        EXPECT_NE(out.find(" cell 141 facing 1 state idle"), std::string::npos) << out;
    }

    // Game 2 saves from its menu into the second slot; game 3, started the
    // same way afterwards, finds every slot of its own still empty. A packed
    // game reads its data on a worker before its title takes keys, so the keys
    // come well after the start, whatever the machine's load.
    constexpr int kTitleReady = 100;
    const auto play = [&](int type, const std::string& keys, int frames) {
        std::string script;
        std::istringstream pairs(keys);
        for (int frame; pairs >> frame;) {
            std::string key;
            pairs >> key;
            frame += kTitleReady;
            script += std::to_string(frame) + " keydown " + key + "\n" + std::to_string(frame + 1) +
                      " keyup " + key + "\n";
        }
        frames += kTitleReady;
        const fs::path input = tree_ / ("keys" + std::to_string(type) + ".txt");
        WriteFile(input, script);
        std::string out;
        const int status = Shell(
            "cd / && env XDG_DATA_HOME=" + Q(xdg) + " VELLOMAR_ROOT=" + Q(tree_ / "player-root") +
                " sh " + Q(unpacked[type] / "start.sh") + " --fixed-dt 0.02 --dump --frames " +
                std::to_string(frames) + " --input " + Q(input),
            &out);
        EXPECT_EQ(status, 0) << out;
        return out;
    };
    const std::string saved =
        play(2, "20 Return 30 Escape 36 Down 40 Down 44 Return 50 Down 54 Return", 62);
    EXPECT_NE(saved.find("已存档"), std::string::npos) << saved;
    std::error_code ec;
    EXPECT_TRUE(fs::is_regular_file(xdg / "com.example.hero2" / "save" / "save11", ec));
    // Each loads the second slot from its title (second row, second slot):
    // game 2 plays on from its save, game 3 has nothing there and stays on
    // its load screen.
    const std::string kLoadSecond = "20 Down 24 Return 30 Down 34 Return";
    const std::string resumed = play(2, kLoadSecond, 44);
    EXPECT_NE(resumed.find("GameRunUICtrl running current"), std::string::npos) << resumed;
    const std::string loading = play(3, kLoadSecond, 44);
    EXPECT_NE(loading.find("GameSaveUICtrl running current"), std::string::npos) << loading;
    EXPECT_EQ(loading.find("GameRunUICtrl"), std::string::npos) << loading;
    EXPECT_FALSE(fs::exists(xdg / "com.example.hero3" / "save" / "save11", ec));

    // Each game wrote only into its own data folder, never the editor's.
    EXPECT_TRUE(fs::is_directory(xdg / "com.example.hero2"));
    EXPECT_TRUE(fs::is_directory(xdg / "com.example.hero3"));
    EXPECT_FALSE(fs::exists(xdg / "vellomar"));
}

TEST_F(PublishE2E, ABackupImportsBackAsTheSameProject) {
    const auto before = Tree(Config::ProjectPath);
    auto* backup = ProjectListUIController::Seams().createBackup("Hero");
    ASSERT_NE(backup, nullptr) << "the list's backup reaches publishing";
    bool called = false;
    backup->CallBack = [&](const ScreenData&) { called = true; };
    host_->AddChild(backup);
    const auto limit = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while (!called && std::chrono::steady_clock::now() < limit) {
        Settle(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(called);
    Settle(20);
    fs::path archive;
    for (const auto& e : fs::directory_iterator(Root()))
        if (e.path().extension() == ".zip") archive = e.path();
    ASSERT_FALSE(archive.empty());

    fs::remove_all(Config::ProjectPath);
    ProjectCreateUIController::Seams().pickArchive =
        [archive](std::function<void(const std::string&)> answer) { answer(archive.string()); };
    auto* create = static_cast<ProjectCreateUIController*>(
        ProjectListUIController::Seams().createProjectCreation({}));
    StateManager::Instance()->Push(create);
    app_.Step(4);
    create->View()->m_projectName->setText("Hero");
    create->View()->m_projectName->m_title->DispatchEvent(ui::Events::kChanged);
    create->Import();
    SettleWhileWaiting();
    ASSERT_FALSE(toasts_.empty());
    EXPECT_EQ(toasts_.back(), EventConst::ImportSuccess);
    const auto after = Tree(Root() / "Hero");
    for (const auto& [name, bytes] : before) {
        if (name.rfind("data/", 0) != 0) continue;
        auto it = after.find(name);
        ASSERT_NE(it, after.end()) << name << " is missing after the import";
        EXPECT_TRUE(it->second == bytes) << name << " differs";
    }
    for (const auto& [name, bytes] : after) {
        if (name.rfind("data/", 0) == 0) {
            EXPECT_TRUE(before.count(name)) << name << " is new";
        }
    }
}

// A new user on a fresh data folder: two projects made one after the other
// through the creation screen, each published as its system page asks (its
// own game name and package name) with no signing key anywhere yet. The
// first publish makes the key pair; each game's window carries its name and
// its saves go to a folder of its own.
TEST_F(PublishE2E, AFreshDataFolderPublishesTwoNewProjectsWhoseGamesKeepTheirSavesApart) {
    ASSERT_FALSE(fs::exists(AppData() / "signing"));
    const fs::path xdg = tree_ / "xdg";
    std::set<std::string> dataFolders;
    for (const std::string name : {"Dragon Tale", "Dragon-Tale"}) {
        SCOPED_TRACE(name);
        auto* create = static_cast<ProjectCreateUIController*>(
            ProjectListUIController::Seams().createProjectCreation({}));
        StateManager::Instance()->Push(create);
        app_.Step(4);
        create->View()->m_projectName->setText(name);
        create->View()->m_projectName->m_title->DispatchEvent(ui::Events::kChanged);
        create->Create();
        SettleWhileWaiting();
        ASSERT_FALSE(toasts_.empty());
        ASSERT_EQ(toasts_.back(), EventConst::CreateSuccess);

        // What the system page sends: the project's own record.
        Config::ProjectPath = (Root() / name).string();
        SingleData::Load();
        const auto system = nlohmann::json::parse(ReadFile(Root() / name / "data" / "system.json"));
        ReleaseUIController::Info info;
        info.packname = system.at("packageName").get<std::string>();
        info.appname = system.at("GameName").get<std::string>();
        info.version = system.at("vn").get<std::string>();
        info.code = std::to_string(system.at("vc").get<int>());
        info.type = 3;
        EXPECT_EQ(info.appname, name);
        const fs::path product = Publish(info, name);
        ASSERT_FALSE(product.empty());

        const fs::path game = tree_ / ("game-" + info.packname);
        std::string out;
        ASSERT_EQ(Shell("umask 000 && unzip -q " + Q(product) + " -d " + Q(game), &out), 0) << out;
        EXPECT_EQ(fs::file_size(game / fs::path(VELLOMAR_PROGRAM).filename()),
                  fs::file_size(stripped_))
            << "the program travels without its debug information";
        struct stat st {};
        ASSERT_EQ(::stat((game / "lib").c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0755u) << "nobody else may plant a library";
        ASSERT_EQ(
            Shell("openssl pkeyutl -verify -pubin -inkey " + Q(AppData() / "signing/cert.pem") +
                      " -rawin -in " + Q(game / "META-INF/SHA256SUMS") + " -sigfile " +
                      Q(game / "META-INF/SHA256SUMS.sig"),
                  &out),
            0)
            << out;
        ASSERT_EQ(Shell("cd / && env XDG_DATA_HOME=" + Q(xdg) +
                            " VELLOMAR_ROOT=" + Q(tree_ / "player-root") + " sh " +
                            Q(game / "start.sh") + " --fixed-dt 0.02 --frames 5 --dump",
                        &out),
                  0)
            << out;
        EXPECT_NE(out.find("mode game"), std::string::npos) << out;
        EXPECT_NE(out.find("title " + name + "\n"), std::string::npos) << out;
        const std::string data = "data " + (xdg / info.packname).string() + "\n";
        EXPECT_NE(out.find(data), std::string::npos) << out;
        dataFolders.insert(info.packname);
        DialogManager::Reset();
    }
    EXPECT_EQ(dataFolders.size(), 2u) << "the two games keep their saves apart";
    struct stat st {};
    ASSERT_EQ(::stat((AppData() / "signing" / "key.pem").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

// Import through the program's own file chooser, as a user does it: a backup
// of the project, picked among the files of its folder, comes back as a new
// project equal to it.
TEST_F(PublishE2E, ABackupPickedInTheFileChooserImportsAsAnEqualProject) {
    const auto before = Tree(Config::ProjectPath);
    auto* backup = ProjectListUIController::Seams().createBackup("Hero");
    ASSERT_NE(backup, nullptr);
    bool called = false;
    backup->CallBack = [&](const ScreenData&) { called = true; };
    host_->AddChild(backup);
    const auto limit = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while (!called && std::chrono::steady_clock::now() < limit) {
        Settle(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(called);
    Settle(20);
    fs::path archive;
    for (const auto& e : fs::directory_iterator(Root()))
        if (e.path().extension() == ".zip") archive = e.path();
    ASSERT_FALSE(archive.empty());
    WriteFile(Root() / "notes.txt", "not an archive");

    // The chooser start-up wires, opened in the backup's folder.
    std::vector<std::string> offered;
    DesktopGalleryPlugin::SetChooser(
        [&](const DesktopGalleryPlugin::Request& request, DesktopGalleryPlugin::Answer answer) {
            offered = request.extensions;
            FileChooserScreen::Show(request.extensions, request.multiple, std::move(answer),
                                    Root().string());
        });
    auto* create = static_cast<ProjectCreateUIController*>(
        ProjectListUIController::Seams().createProjectCreation({}));
    StateManager::Instance()->Push(create);
    app_.Step(4);
    create->View()->m_projectName->setText("Hero again");
    create->View()->m_projectName->m_title->DispatchEvent(ui::Events::kChanged);
    create->Import();
    Settle(4);
    EXPECT_EQ(offered, (std::vector<std::string>{".apk", ".zip"}));
    UStateStack* stack = StateManager::Instance()->stack();
    ASSERT_NE(stack, nullptr);
    auto* chooser = dynamic_cast<FileChooserScreen*>(stack->At(stack->Count() - 1));
    ASSERT_NE(chooser, nullptr) << "the chooser is on top";
    ASSERT_NE(chooser->Chooser(), nullptr);
    const auto& entries = chooser->Chooser()->Entries();
    int index = -1;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        EXPECT_NE(entries[i].name, "notes.txt") << "only archives are offered";
        if (entries[i].name == archive.filename().string()) index = static_cast<int>(i);
    }
    ASSERT_GE(index, 0) << "the backup is offered";
    chooser->Chooser()->Activate(index);
    Settle(4);
    SettleWhileWaiting();
    ASSERT_FALSE(toasts_.empty());
    EXPECT_EQ(toasts_.back(), EventConst::ImportSuccess);
    const auto after = Tree(Root() / "Hero again");
    std::size_t compared = 0;
    for (const auto& [name, bytes] : before) {
        if (name.rfind("data/", 0) != 0) continue;
        auto it = after.find(name);
        ASSERT_NE(it, after.end()) << name << " is missing after the import";
        EXPECT_TRUE(it->second == bytes) << name << " differs";
        ++compared;
    }
    EXPECT_GT(compared, 10u);
    for (const auto& [name, bytes] : after) {
        if (name.rfind("data/", 0) == 0) {
            EXPECT_TRUE(before.count(name)) << name << " is new";
        }
    }
}

}  // namespace
