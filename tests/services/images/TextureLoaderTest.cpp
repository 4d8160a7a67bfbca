#include "services/images/TextureLoader.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "data/Config.h"
#include "engine/App.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "engine/WebRequest.h"
#include "services/web/DownloadManager.h"
#include "support/ExpectedWarnings.h"
#include "support/ImageTestSupport.h"
#include "support/LoopbackHttp.h"
#include "ui/Package.h"

namespace {

using testsupport::LoopbackHttp;

TEST(TextureProtocolParse, BracketForm) {
    // A part runs from a "[" to the next "]" and must hold at least one character. In
    // "[][a][b][c]" the first "]" therefore counts as content and the part becomes "][a", which
    // leaves three parts, one too few. The first four parts fill title, real, backup and data in
    // that order; with fewer, all fields stay empty.
    struct Case {
        std::string input;
        bool isProtocol;
        std::string title, real, backup, data;
    } cases[] = {
        {"[cutqtr://][file:///c/a.png][ui://glvlvwg8sixe2u][5]", true, "cutqtr://",
         "file:///c/a.png", "ui://glvlvwg8sixe2u", "5"},
        {"[a][b][c][d]", true, "a", "b", "c", "d"},
        {"x[a]y[b]z[c][d][e][f]", true, "a", "b", "c",
         "d"},  // text outside and extra parts ignored
        {"[a\n1][b[c][d][e]", true, "a\n1", "b[c", "d",
         "e"},  // newlines and "[" are characters too
        {"[a][b][c]", false, "", "", "", ""},
        {"file:///dir/[a][b].png", false, "", "", "", ""},
        {"[][a][b][c]", false, "", "", "", ""},  // "[]" is no part: "][a" is the first
        {"", false, "", "", "", ""},
    };
    for (const auto& c : cases) {
        const auto m = TextureProtocolParse::Parse(c.input);
        EXPECT_EQ(m.IsProtocol, c.isProtocol) << c.input;
        EXPECT_EQ(m.ProtocolTitle, c.title) << c.input;
        EXPECT_EQ(m.RealData, c.real) << c.input;
        EXPECT_EQ(m.BackupData, c.backup) << c.input;
        EXPECT_EQ(m.Data, c.data) << c.input;
    }
    // Structure given two values makes two parts, which Parse does not take for the protocol.
    const std::string two = TextureProtocolParse::Structure("file:///a.png", "ui://x");
    EXPECT_EQ(two, "[file:///a.png][ui://x]");
    EXPECT_FALSE(TextureProtocolParse::Parse(two).IsProtocol);
}

// Loader URLs come from project records and web answers: a hostile length
// must be read in one pass, never by a matcher that recurses per character.
TEST(TextureProtocolParse, HostileLengthsParseWithoutCrashing) {
    const std::string run(50000, 'a');
    // In the last case the first "[" opens the part and the 50000 after it are its text, so the
    // title has 50000 characters. An unclosed run is no part at all.
    struct Case {
        std::string input;
        bool isProtocol;
        std::size_t titleSize;
    } cases[] = {
        {"[" + run, false, 0},
        {"[" + run + "]", false, 0},
        {"[" + run + "][b][c][d]", true, run.size()},
        {std::string(50000, '['), false, 0},
        {"[" + std::string(50000, '[') + "][b][c][d]", true, 50000},
    };
    for (const auto& c : cases) {
        const auto m = TextureProtocolParse::Parse(c.input);
        // Failures print the length, since the input itself would flood the output.
        EXPECT_EQ(m.IsProtocol, c.isProtocol) << c.input.size();
        EXPECT_EQ(m.ProtocolTitle.size(), c.titleSize) << c.input.size();
    }
}

TEST(TextureLoaderCells, CellOfAFourByFourSheet) {
    // Cells are a quarter of the sheet each way, and rows count from the top: cell 5 of 128 x 192
    // is column 1, row 1, which gives x 32 and y 48. The engine rectangle of the same cell has y
    // 96, because it counts from the bottom.
    struct Case {
        int w, h, n;
        ui::Rect rect;
    } cases[] = {
        {128, 192, 0, {0, 0, 32, 48}},
        {128, 192, 5, {32, 48, 32, 48}},
        {128, 192, 15, {96, 144, 32, 48}},
        {100, 100, 3, {75, 0, 25, 25}},
    };
    for (const auto& c : cases) {
        const ui::Rect r = TextureLoader::CellRect(c.w, c.h, c.n);
        EXPECT_EQ(r.x, c.rect.x) << c.n;
        EXPECT_EQ(r.y, c.rect.y) << c.n;
        EXPECT_EQ(r.width, c.rect.width) << c.n;
        EXPECT_EQ(r.height, c.rect.height) << c.n;
    }
}

class TextureLoaderTest : public imagetest::ImageTest {
  protected:
    void SetUp() override {
        ImageTest::SetUp();
        // Only the app data folder is changed in a copy of the current platform settings, so that
        // files kept there land in the test folder. This is done before the app is created.
        Config::Platform p = Config::GetPlatform();
        p.appDataFolder = (root_ / "appdata").string();
        Config::SetPlatform(p);
        app_ = std::make_unique<engine::App>();
        scene_ = std::make_unique<engine::Scene>();
        WritePlaceholderPackage();
        TextureLoader::Register();
    }
    void TearDown() override {
        // The factory and the packages are static and would outlast the test. The scene goes
        // before the app, the reverse of SetUp.
        ui::Loader::SetLoaderFactory(nullptr);
        ui::Package::RemoveAllPackages();
        scene_.reset();
        app_.reset();
        // Waits for the web request workers to end before the base fixture is taken down.
        engine::WebRequest::JoinAll();
        ImageTest::TearDown();
    }
    // The editor package's two stand-in items, so showing them can be seen.
    void WritePlaceholderPackage() {
        const auto folder = root_ / "UI" / "Placeholders";
        // The sizes differ on purpose: a shown width of 4 means the no-graphic item and 6 means
        // the loading item.
        WritePng("UI/Placeholders/none.png", 4, 4);
        WritePng("UI/Placeholders/loading.png", 6, 6);
        std::ofstream(folder / "package.json") << R"({"id": "glvlvwg8", "name": "Placeholders",
          "items": [{"id": "sixe2u", "name": "none", "type": "image", "file": "none.png"},
                    {"id": "vtp3ja3", "name": "loading", "type": "image", "file": "loading.png"}]})";
        ASSERT_TRUE(ui::Package::AddPackage(folder.string())) << ui::Package::LastError();
    }
    // Makes a loader through the registered factory and waits for an uncached read to finish. It
    // does not wait for a download, so a web URL comes back still showing the loading item. A
    // loader of another type gives null and fails the test.
    std::shared_ptr<TextureLoader> Make(const std::string& url) {
        auto loader = std::dynamic_pointer_cast<TextureLoader>(ui::Loader::Create());
        EXPECT_NE(loader, nullptr);
        if (loader) loader->SetUrl(url);
        // Uncached files arrive from a worker through the main-thread queue.
        if (loader) PumpUntil([&] { return !loader->ReadingUncached(); });
        return loader;
    }
    // Gives up after 2000 rounds, at least four seconds of sleep, and does so without a failure.
    // Callers must therefore check the awaited state again afterwards.
    void PumpUntil(const std::function<bool()>& done) {
        for (int i = 0; i < 2000 && !done(); ++i) {
            app_->Frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    // Builds the four-part form: title, sheet file, no-graphic item as the fallback, and cell
    // number. The sheet name is appended directly to the folder text.
    static std::string Bracket(const std::string& sheet, int cell) {
        return "[cutqtr://][file:///" + Config::CharacterLibFolder() + sheet + "][" +
               TextureProtocolParse::cuturl + "][" + std::to_string(cell) + "]";
    }
    // Returns -1 when no picture is shown, so one number covers both cases in the tables.
    static float W(const std::shared_ptr<TextureLoader>& l) {
        return l->GetTexture() ? l->GetTexture().rect.width : -1;
    }

    std::unique_ptr<engine::App> app_;
    std::unique_ptr<engine::Scene> scene_;
};

TEST_F(TextureLoaderTest, CharacterSheetCellOrTheNoGraphicItem) {
    support::ExpectWarnings(2);
    const std::string folder = Config::CharacterLibFolder();
    // WritePng takes a path relative to the test folder, so the library folder is converted first.
    WritePng(std::filesystem::relative(folder + "hero.png", root_).string(), 128, 192);
    auto shown = Make(Bracket("hero.png", 5));
    ASSERT_TRUE(shown->GetTexture());
    const ui::Rect r = shown->GetTexture().rect;
    EXPECT_EQ(r.x, 32);
    EXPECT_EQ(r.y, 48);
    EXPECT_EQ(r.width, 32);
    EXPECT_EQ(r.height, 48);
    // The whole sheet stays the texture and only the rectangle picks the cell; nothing is cut into
    // a new image.
    EXPECT_EQ(shown->GetTexture().texture->Width(), 128);
    EXPECT_TRUE(shown->ShownItem().empty());

    // No sheet by that name, no sheet name at all, and cell numbers just outside 0 to 15 on either
    // side. Each ends in the fallback item, which counts as a shown picture and not as a failed
    // load.
    for (const std::string& url : {Bracket("missing.png", 5), Bracket("", 5),
                                   Bracket("hero.png", 16), Bracket("hero.png", -1)}) {
        auto fallback = Make(url);
        EXPECT_EQ(fallback->ShownItem(), TextureProtocolParse::cuturl) << url;
        EXPECT_FALSE(fallback->LoadFailed()) << url;
        EXPECT_EQ(W(fallback), 4) << url;  // the no-graphic item's picture
    }
}

TEST_F(TextureLoaderTest, UrlForms) {
    support::ExpectWarnings(2);
    const std::string plain = WritePng("pics/a.png", 10, 6);
    const std::string brackets = WritePng("pics/[a][b].png", 12, 6);
    // A missing file is a failed load, but an unknown scheme or an unknown bracket title is passed
    // over: no picture, no failure and no fallback item, even though the bracketed URL names one.
    struct Case {
        std::string url;
        float width;  // -1: no picture
        bool failed;
    } cases[] = {
        {"file:///" + plain, 10, false},
        {"file:///" + brackets, 12, false},  // two parts are no bracket form
        {"file:///" + (root_ / "pics/none.png").string(), -1, true},
        {"nocache://" + plain, 10, false},
        {"nocache://" + (root_ / "pics/none.png").string(), -1, true},
        {"[other://][file:///" + plain + "][ui://glvlvwg8sixe2u][0]", -1, false},  // ignored
        {"abc://picture", -1, false},                                              // ignored
    };
    for (const auto& c : cases) {
        auto loader = Make(c.url);
        EXPECT_EQ(W(loader), c.width) << c.url;
        EXPECT_EQ(loader->LoadFailed(), c.failed) << c.url;
        EXPECT_TRUE(loader->ShownItem().empty()) << c.url;
    }
}

TEST_F(TextureLoaderTest, NocacheReadsTheFileEveryTime) {
    const std::string path = WritePng("icon.png", 8, 8);
    auto first = Make("nocache://" + path);
    EXPECT_EQ(W(first), 8);
    // The same path gets a picture of another size, so a width of 8 below would mean that the
    // earlier picture was used again.
    WritePng("icon.png", 16, 16);
    auto second = Make("nocache://" + path);
    EXPECT_EQ(W(second), 16);
}

// A slow or large file must not hold a frame up: the picture arrives frames
// later, only to the loader that still wants it.
TEST_F(TextureLoaderTest, AnUncachedFileIsReadOffTheFrameAndReachesOnlyTheLoaderThatWantsIt) {
    const std::string small = WritePng("small.png", 8, 8);
    const std::string big = WritePng("big.png", 16, 16);
    auto loader = std::dynamic_pointer_cast<TextureLoader>(ui::Loader::Create());
    ASSERT_NE(loader, nullptr);
    // SetUrl is called directly because Make would pump frames until the read was over, and the
    // state in between is what is looked at here.
    loader->SetUrl("nocache://" + small);
    EXPECT_TRUE(loader->ReadingUncached()) << "the read left the frame";
    EXPECT_EQ(W(loader), -1) << "nothing is shown before the file is read";
    loader->SetUrl("nocache://" + big);  // the first answer is no longer wanted
    PumpUntil([&] { return !loader->ReadingUncached(); });
    // Both reads were started, and whichever ends last, the width must be that of the second file.
    EXPECT_EQ(W(loader), 16);
    EXPECT_FALSE(loader->LoadFailed());

    auto gone = std::dynamic_pointer_cast<TextureLoader>(ui::Loader::Create());
    gone->SetUrl("nocache://" + small);
    // A weak pointer does not keep the loader alive. That it has expired after the reset shows
    // that the read under way holds no owning reference either.
    std::weak_ptr<TextureLoader> watch = gone;
    gone->Dispose();
    gone.reset();
    EXPECT_TRUE(watch.expired());
    for (int i = 0; i < 20; ++i) {  // the answer lands on no one
        app_->Frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // The answer meant for the destroyed loader must not change another one.
    EXPECT_EQ(W(loader), 16);
}

// Uncached URLs come from project records, web answers and tools: a huge
// file was read whole on the main thread before the decoder refused it.
TEST_F(TextureLoaderTest, AnUncachedFileLargerThanAnyPictureIsRefusedUnread) {
    support::ExpectWarnings(1);
    const auto path = root_ / "pics" / "huge.png";
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path) << "";
    // 8 << 30 bytes are 8 GiB. The cast comes before the shift because the result does not fit in
    // an int.
    std::filesystem::resize_file(path, std::uintmax_t(8) << 30);  // sparse: takes no disk
    auto loader = Make("nocache://" + path.string());
    EXPECT_TRUE(loader->LoadFailed());
    EXPECT_EQ(W(loader), -1);
    std::filesystem::remove(path);
}

TEST_F(TextureLoaderTest, WebImagesComeThroughTheDownloadCache) {
    support::ExpectWarnings(3);
    LoopbackHttp server;
    const std::string png = WritePng("served.png", 20, 10);
    std::ifstream in(png, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    // The table of answers is filled before any loader asks. The junk entry answers with status
    // 200, so its failure has to come from decoding and not from the request.
    server.Set("/served.png", {200, bytes, false, 50});
    server.Set("/junk.png", {200, "not a picture"});
    const std::string url = server.Url("/served.png");

    auto loader = Make(url);
    // Make has returned while the download is still under way, so the loading item must be showing
    // now.
    EXPECT_EQ(loader->ShownItem(), TextureLoader::kLoadingItem);
    EXPECT_EQ(W(loader), 6);  // the loading item meanwhile
    PumpUntil([&] { return W(loader) == 20; });
    EXPECT_EQ(W(loader), 20);
    EXPECT_FALSE(loader->LoadFailed());
    EXPECT_TRUE(std::filesystem::exists(DownloadManager::GetCachePath(url)));

    // A new loader for the same URL gets its picture from the file the first one left behind. The
    // hit count staying at 1 proves that no second request went out.
    auto again = Make(url);
    PumpUntil([&] { return W(again) == 20; });
    EXPECT_EQ(W(again), 20);
    EXPECT_EQ(server.Hits("/served.png"), 1);  // the second came from the cache

    // One URL the server has no answer set for, and one whose body is no picture. Both must end as
    // failed loads.
    for (const std::string& bad : {server.Url("/missing.png"), server.Url("/junk.png")}) {
        auto failing = Make(bad);
        PumpUntil([&] { return failing->LoadFailed(); });
        EXPECT_TRUE(failing->LoadFailed()) << bad;
    }
}

TEST_F(TextureLoaderTest, ALateDownloadForAnEarlierUrlIsDropped) {
    LoopbackHttp server;
    const std::string png = WritePng("late.png", 20, 10);
    std::ifstream in(png, std::ios::binary);
    server.Set("/late.png",
               {200, std::string((std::istreambuf_iterator<char>(in)), {}), false, 100});
    const std::string local = WritePng("now.png", 7, 7);
    auto loader = Make(server.Url("/late.png"));
    // The loader turns to a local file while its download is still running; the local picture
    // shows at once.
    loader->SetUrl("file:///" + local);
    EXPECT_EQ(W(loader), 7);
    // The cache file shows that the download has really finished. Without this wait the last check
    // could pass simply because the late answer had not come yet.
    PumpUntil([&] {
        return std::filesystem::exists(DownloadManager::GetCachePath(server.Url("/late.png")));
    });
    // More frames after the file exists, so that a finished download still waiting for delivery
    // gets its chance to reach the loader.
    app_->Step(3);
    EXPECT_EQ(W(loader), 7);
}

}  // namespace

namespace {

// The editor package itself holds the two pictures the loader shows in place
// of a graphic: none, and a download under way.
TEST(TextureLoaderPackage, TheEditorPackageHoldsTheNoGraphicAndLoadingPictures) {
    ui::Package::RemoveAllPackages();
    auto r = ui::Package::AddPackage((engine::Resources::Folder() / "UI/EventEditor").string());
    ASSERT_TRUE(r) << r.error;
    // Each URL must both name an image item and give a usable picture, since an item can be listed
    // without its picture being loadable.
    for (const char* url : {TextureProtocolParse::cuturl, TextureLoader::kLoadingItem}) {
        const ui::PackageItem* item = ui::Package::ItemByUrl(url);
        ASSERT_NE(item, nullptr) << url;
        EXPECT_EQ(item->type, ui::PackageItemType::Image) << url;
        EXPECT_TRUE(ui::Package::ImageByUrl(url)) << url;
    }
    // Packages are registered for the whole process, so they are removed again for the tests that
    // follow.
    ui::Package::RemoveAllPackages();
}

}  // namespace
