// Publishing the template project as a type-2 game package, the whole run:
// the package copy with the program and its libraries, unpacking it, the used
// files and "data.byte", the icons, the manifest, the zip of the product and
// its signature, driven frame by frame as the editor runs it (headless). The
// program packed is a small stand-in script, so the figure is the pipeline's
// own; compare it with BM_Zip5OfTheSameFiles plus the icon work (goal: within
// 1.5 times).
#include <benchmark/benchmark.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "data/Config.h"
#include "data/DataManager.h"
#include "data/SingleData.h"
#include "engine/App.h"
#include "engine/Image.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "frame/DialogManager.h"
#include "frame/PopupManager.h"
#include "frame/StateManager.h"
#include "frame/UIManager.h"
#include "frame/UIRoot.h"
#include "frame/views/EventEditorBinder.h"
#include "projects/publishing/ReleaseUIController.h"
#include "services/bridges/FileOperate.h"
#include "services/bridges/desktop/DesktopFilePlugin.h"
#include "services/images/SaveImage.h"
#include "services/zip/ZipProxy.h"
#include "ui/Package.h"
#include "ui/Root.h"
#include "ui/Timers.h"

namespace fs = std::filesystem;

namespace {

// Times a whole publishing run and sets it against a plain zip plus the icon scaling. The setup
// builds a temporary tree with the template project, a signing key pair and a tiny script as the
// program, then pushes a bare host screen. Each pass adds a publishing controller to the host and
// steps the app until the controller's callback reports the end. The last product is then unpacked
// and zipped again to give the baseline, and the counters are worked out from those times.
struct Host : BaseController {
    void OnInit() override {
        mview = std::make_shared<ui::Component>();
        mview->SetSize(720, 1280);
        BaseController::OnInit();
    }
};

// Makes a new Ed25519 pair on each call. Despite its name, cert.pem receives a bare public key and
// not a certificate; key.pem receives the private key without a passphrase, as no cipher is
// passed.
void WriteKeys(const fs::path& folder) {
    fs::create_directories(folder);
    EVP_PKEY* key = EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519");
    BIO* out = BIO_new_file((folder / "cert.pem").c_str(), "wb");
    PEM_write_bio_PUBKEY(out, key);
    // Freeing the BIO flushes and closes the file, which must happen before the pointer is reused
    // for the second one.
    BIO_free(out);
    out = BIO_new_file((folder / "key.pem").c_str(), "wb");
    PEM_write_bio_PrivateKey(out, key, nullptr, nullptr, 0, nullptr, nullptr);
    BIO_free(out);
    EVP_PKEY_free(key);
}

void BM_PublishType2WholePipeline(benchmark::State& state) {
    const fs::path tree =
        fs::temp_directory_path() / ("vellomar-pipeline-bench-" + std::to_string(::getpid()));
    fs::remove_all(tree);
    Config::Platform platform;
    platform.appDataFolder = (tree / "app").string();
    platform.rootPath = (tree / "root").string() + "/";
    platform.assetBase = "/!/assets";
    Config::SetPlatform(platform);
    Config::isGame = false;
    Config::ProjectPath = (tree / "root" / "Game").string();
    fs::create_directories(tree / "root");
    fs::copy(fs::path(VELLOMAR_ASSETS_FOR_BENCH) / "NewProject", Config::ProjectPath,
             fs::copy_options::recursive);
    WriteKeys(tree / "app" / "signing");
    // The temporary stream closes at the end of this statement, so the script is complete on disk
    // before its path is handed over.
    std::ofstream(tree / "vellomar") << "#!/bin/sh\n";
    DesktopFilePlugin::SetProgramPath((tree / "vellomar").string());

    engine::Resources::SetFolder(fs::path(VELLOMAR_ASSETS_FOR_BENCH));
    engine::App app;
    app.GetClock().SetFixedFrameTime(1.0 / 60);
    engine::Scene scene;
    ui::Root::Inst().SetScreenSize(720, 1280);
    ui::Root::Inst().Attach(app);
    ui::Package::AddPackage((engine::Resources::Folder() / "UI/EventEditor").string());
    EventEditorBinder::BindAll();
    PopupManager::SetCompoment(PopupManager::EditorToast);
    SingleData::Load();
    auto* host = BaseController::CreateK<Host>();
    StateManager::Instance()->Push(host);
    // A few frames let the pushed host come up before the timing starts, as the runs are added to
    // it as children.
    app.Step(4);

    // Summed apart from the benchmark's own timer, because the ratio counter at the end needs the
    // run times in milliseconds.
    double pipelineMs = 0;
    for (auto _ : state) {
        const auto runStart = std::chrono::steady_clock::now();
        ReleaseUIController::Info info;
        info.packname = "com.example.game";
        info.version = "1.0";
        info.appname = "Game";
        info.code = "1";
        info.type = 2;
        bool done = false;
        // The callback captures done by reference. That holds because the loop below does not
        // leave this scope until the flag is set.
        auto* run = BaseController::CreateK<ReleaseUIController>(
            info, [&done](const ScreenData&) { done = true; });
        host->AddChild(run);
        while (!done) {
            // Background file and zip work is waited for before each step, so the frame that
            // follows can take the run on to its next stage.
            FileOperate::WaitForWorker();
            ZipProxy::WaitIdle();
            ZipProxy::checkoutZipProxy();
            app.Step(1);
            // The pause is skipped once the run is done. It does count towards the time of the
            // turns before: 50 of them add at least 10 ms.
            if (!done) std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        pipelineMs +=
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - runStart)
                .count();
        state.PauseTiming();
        // Extra untimed frames give work still queued after the callback time to finish before the
        // product is moved.
        for (int i = 0; i < 10; ++i) {
            FileOperate::WaitForWorker();
            app.Step(1);
        }
        // The product is recognised by its extension, whatever its name. Moving it out of the root
        // folder means the next pass finds just its own zip, and leaves the last run's product for
        // the baseline.
        bool found = false;
        for (const auto& e : fs::directory_iterator(tree / "root"))
            if (e.path().extension() == ".zip") {
                found = true;
                fs::remove(tree / "product.zip");
                fs::rename(e.path(), tree / "product.zip");
            }
        if (!found) state.SkipWithError("no product written");
        state.ResumeTiming();
    }
    // The baseline: "zip -5" of the product's own files, unpacked, as a
    // counter beside the pipeline's time (milliseconds a run).
    const fs::path unpacked = tree / "unpacked";
    const std::string unzip = "unzip -q '" + (tree / "product.zip").string() + "' -d '" +
                              unpacked.string() + "' >/dev/null 2>&1";
    // Without a working unzip the baseline, icon and ratio counters are left out, and the
    // pipeline's own time is still reported.
    if (std::system(unzip.c_str()) == 0) {
        const std::string zip = "cd '" + unpacked.string() + "' && zip -5 -q -r '" +
                                (tree / "baseline.zip").string() + "' . >/dev/null 2>&1";
        constexpr int kRuns = 5;
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kRuns; ++i) {
            // An existing archive would be updated by zip, which is different work from writing a
            // new one.
            fs::remove(tree / "baseline.zip");
            if (std::system(zip.c_str()) != 0) break;
        }
        const std::chrono::duration<double, std::milli> spent =
            std::chrono::steady_clock::now() - start;
        state.counters["zip5_of_product_ms"] = spent.count() / kRuns;
        // Bytes are divided by 2^20, so a file of 3,145,728 bytes shows as 3.
        state.counters["product_MB"] =
            static_cast<double>(fs::file_size(tree / "product.zip")) / (1 << 20);
        // The icon work the goal allows on top of the zip: the template's icon
        // scaled to each size and written, as the run does it.
        const auto iconStart = std::chrono::steady_clock::now();
        // The icon is loaded again in each round, so decoding it is part of the icon time.
        for (int i = 0; i < kRuns; ++i) {
            auto icon = engine::Image::Load(Config::ProjectPath + "/icon/icon.png");
            if (!icon) break;
            // Width and height get their own factors: a 512 x 256 icon going to 128 is scaled by
            // 0.25 and 0.5, which makes the result square.
            for (const int size : ReleaseUIController::IconSizes())
                SaveImage::ScaleTexture(*icon, static_cast<double>(size) / icon->Width(),
                                        static_cast<double>(size) / icon->Height())
                    .SavePNG((tree / ("icon" + std::to_string(size) + ".png")).string());
        }
        const std::chrono::duration<double, std::milli> icons =
            std::chrono::steady_clock::now() - iconStart;
        // With runs averaging 300 ms, a zip of 180 ms and icons of 20 ms, the ratio below is 300 /
        // 200 = 1.5, the edge of the goal.
        state.counters["icons_ms"] = icons.count() / kRuns;
        // The goal: a run within 1.5 times the zip and the icons.
        state.counters["ratio_to_zip5_and_icons"] =
            static_cast<double>(state.iterations() ? pipelineMs / state.iterations() : 0) /
            (state.counters["zip5_of_product_ms"] + state.counters["icons_ms"]);
    }
    // The screens go first, while the managers, root and packages they were built on still exist.
    StateManager::DestroyOnQuit();
    DialogManager::Reset();
    PopupManager::Reset();
    UIManager::Reset();
    UIRoot::Reset();
    ui::Root::Reset();
    ui::Timers::Reset();
    ui::Package::RemoveAllPackages();
    FileOperate::ResetForTests();
    DesktopFilePlugin::SetProgramPath("");
    SingleData::Reset();
    DataManager::Reset();
    // An empty optional takes back the folder set at the start.
    engine::Resources::SetFolder(std::nullopt);
    Config::Reset();
    std::error_code ec;
    fs::remove_all(tree, ec);
}
// A fixed count keeps the library from calling the function repeatedly to find one, which would
// repeat the long setup and the baseline.
BENCHMARK(BM_PublishType2WholePipeline)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
