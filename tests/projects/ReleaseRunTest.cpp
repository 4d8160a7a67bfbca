// Whole publishing runs on a copy of the template project, driven frame by
// frame through the real file, zip and package services.
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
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
#include "data/DataManager.h"
#include "data/SingleData.h"
#include "frame/DialogManager.h"
#include "frame/FrameUiSupport.h"
#include "frame/PopupManager.h"
#include "frame/StateManager.h"
#include "projects/publishing/ReleaseUIController.h"
#include "services/bridges/FileOperate.h"
#include "services/bridges/desktop/DesktopFilePlugin.h"
#include "services/bridges/desktop/DesktopPackage.h"
#include "support/ExpectedWarnings.h"

namespace fs = std::filesystem;

namespace {

const fs::path kTemplate = fs::path(VELLOMAR_SHIPPED_ASSETS_DIR) / "NewProject";

struct Host : BaseController {
    void OnInit() override {
        mview = std::make_shared<ui::Component>();
        mview->SetSize(720, 1280);
        BaseController::OnInit();
    }
};

std::string EntryText(const std::string& archive, const std::string& name) {
    int code = 0;
    zip_t* za = zip_open(archive.c_str(), ZIP_RDONLY, &code);
    if (!za) return "<no archive>";
    std::string text = "<no entry>";
    if (zip_file_t* f = zip_fopen(za, name.c_str(), 0)) {
        text.clear();
        char buf[4096];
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

class ReleaseRunTest : public FrameUiTest {
  protected:
    void SetUp() override {
        FrameUiTest::SetUp();
        FileOperate::ResetForTests();
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        root_ = fs::temp_directory_path() / ("vellomar-release-" + std::string(info->name()) + "-" +
                                             std::to_string(::getpid()));
        fs::remove_all(root_);
        fs::create_directories(root_ / "sd");
        Config::Platform platform = Config::GetPlatform();
        platform.appDataFolder = (root_ / "app").string();
        platform.rootPath = (root_ / "sd").string() + "/";
        Config::SetPlatform(platform);
        Config::ProjectPath = (root_ / "sd" / "Game").string();
        fs::copy(kTemplate, Config::ProjectPath, fs::copy_options::recursive);
        SingleData::Load();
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
        // A small stand-in for the program, so the package copy stays quick.
        std::ofstream(root_ / "vellomar") << "#!/bin/sh\n";
        DesktopFilePlugin::SetProgramPath((root_ / "vellomar").string());
        PopupManager::SetCompoment(PopupManager::EditorToast);
        host_ = BaseController::CreateK<Host>();
        StateManager::Instance()->Push(host_);
        app_.Step(4);
    }
    void TearDown() override {
        FileOperate::WaitForWorker();
        DialogManager::Reset();
        PopupManager::Reset();
        DataClock::SetSource(nullptr);
        DesktopFilePlugin::SetProgramPath("");
        DataManager::Reset();
        SingleData::Reset();
        FrameUiTest::TearDown();
        Config::Reset();
        std::error_code ec;
        fs::remove_all(root_, ec);
    }
    // Runs one request to its end; returns what the callback received.
    std::optional<std::string> Run(const ReleaseUIController::Info& info) {
        std::optional<std::string> got;
        bool called = false;
        auto* run = BaseController::CreateK<ReleaseUIController>(info, [&](const ScreenData& d) {
            called = true;
            if (auto* s = d.Get<std::string>()) got = *s;
        });
        host_->AddChild(run);
        for (int i = 0; i < 4000 && !called; ++i) {
            app_.Step(1);
            if (!called) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_TRUE(called) << "the run never ended";
        toastsAtEnd_ = Toasts();
        // The work folder's deletion runs behind the closed overlay.
        for (int i = 0; i < 50; ++i) {
            FileOperate::WaitForWorker();
            app_.Step(1);
        }
        return got;
    }
    static std::vector<std::string> Toasts() {
        std::vector<std::string> out;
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
    EXPECT_EQ(Run(info), std::optional<std::string>("ok"));
    const std::string archive = (root_ / "sd" / "Game_240305140709.zip").string();
    ASSERT_TRUE(fs::exists(archive));
    const auto config = nlohmann::json::parse(EntryText(archive, "assets/config.txt"));
    EXPECT_EQ(config.at("type"), 4);
    EXPECT_EQ(config.at("s"), 0);
    EXPECT_EQ(EntryText(archive, "assets/data/system.json"),
              ReadFile(kTemplate / "data" / "system.json"));
    EXPECT_FALSE(fs::exists(Config::ZipCacheFolder()));
    EXPECT_TRUE(Toasts().empty());
}

TEST_F(ReleaseRunTest, PackagesAreSignedGamesWithTheirOwnNameIconsAndConfig) {
    WriteSigningKeys();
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
        EXPECT_EQ(has("data.byte") || has("assets/data.byte"), type == 2);
        EXPECT_EQ(has("assets/icon/icon.png"), type == 3);
        for (const auto& n : names) {
            EXPECT_EQ(n.find("NewProject"), std::string::npos) << n;
            EXPECT_EQ(n.find("key.pem"), std::string::npos) << n;
        }
        const auto config = nlohmann::json::parse(EntryText(product, "assets/config.txt"));
        EXPECT_EQ(config.at("type"), type);
        EXPECT_EQ(config.at("s"), 1);
        const auto manifest = nlohmann::json::parse(EntryText(product, "manifest.json"));
        EXPECT_EQ(manifest.at("attributes").at("package"), "com.example.hero");
        EXPECT_EQ(manifest.at("attributes").at("label"), "Hero");
        const std::string entry = EntryText(product, "game.desktop");
        EXPECT_NE(entry.find("Name=Hero\n"), std::string::npos) << entry;
        EXPECT_NE(entry.find("Exec=sh start.sh\n"), std::string::npos) << entry;
        EXPECT_FALSE(fs::exists(Config::ZipCacheFolder()));
        fs::remove(product);
    }
}

struct FailureCase {
    std::string name;
    int type;
    std::string packname;
    std::function<void()> spoil;
    std::string toast;
    int warnings = 0;
};

class ReleaseFailureTest : public ReleaseRunTest,
                           public ::testing::WithParamInterface<FailureCase> {};

TEST_P(ReleaseFailureTest, ShowsItsToastEndsWithNullAndLeavesNoWorkFolder) {
    const FailureCase& c = GetParam();
    support::ExpectWarnings(c.warnings);
    c.spoil();
    ReleaseUIController::Info info;
    info.packname = c.packname;
    info.version = "1.0";
    info.appname = "Game";
    info.code = "1";
    info.type = c.type;
    EXPECT_EQ(Run(info), std::nullopt);
    EXPECT_EQ(toastsAtEnd_, std::vector<std::string>{c.toast});
    EXPECT_FALSE(fs::exists(Config::ZipCacheFolder()));
    for (const auto& entry : fs::directory_iterator(root_ / "sd"))
        EXPECT_TRUE(fs::is_directory(entry.path())) << "no product: " << entry.path();
}

INSTANTIATE_TEST_SUITE_P(
    Runs, ReleaseFailureTest,
    ::testing::Values(
        FailureCase{"BackupOfAMissingProjectFolder", 4, "",
                    [] { fs::remove_all(Config::ProjectPath); }, "配置失败", 1},
        FailureCase{"PackageNamePartStartingWithADigit", 2, "com.1game", [] {}, "配置失败"},
        FailureCase{"UnreadableUsedFile", 2, "com.example.game",
                    [] {
                        fs::remove(Config::SplashPath());
                        fs::create_symlink("/proc/self/mem", Config::SplashPath());
                    },
                    "配置失败"},
        FailureCase{"NoSigningKeyPair", 3, "com.example.game", [] {}, "配置失败"},
        FailureCase{"ProgramIsNotAFile", 2, "com.example.game",
                    [] { DesktopFilePlugin::SetProgramPath(Config::ProjectPath); }, "读取失败"},
        FailureCase{"NoRoomForTheWorkFolder", 3, "com.example.game",
                    [] {
                        // The application data folder is a file, so nothing goes
                        // below it.
                        fs::remove_all(Config::GetPlatform().appDataFolder);
                        std::ofstream(Config::GetPlatform().appDataFolder) << "x";
                    },
                    "读取失败"}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return info.param.name; });

}  // namespace
