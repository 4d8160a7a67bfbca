/*
 * Checks the disk cache for pictures named by URL: where a file is kept, what a lookup calls back,
 * and what clearing deletes. The cache folder is the static ImageCacheManager::rootpath, which the
 * fixture points into the test folder and empties again afterwards. Lookups go through Ask, which
 * records the loaded, error and placeholder callbacks so that a whole outcome can be compared with
 * a table row. An empty rootpath stands for the default folder, which the last test relies on.
 */
#include "services/images/ImageCacheManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>

#include "data/Config.h"
#include "support/ExpectedWarnings.h"
#include "support/ImageTestSupport.h"

namespace {

namespace fs = std::filesystem;

class ImageCacheManagerTest : public imagetest::ImageTest {
  protected:
    void SetUp() override {
        ImageTest::SetUp();
        // The trailing slash is needed because the file name is appended to rootpath as plain
        // text. The base SetUp runs first, since root_ belongs to it.
        ImageCacheManager::rootpath = (root_ / "imgcache").string() + "/";
    }
    void TearDown() override {
        // rootpath is static and would otherwise carry this test's folder into the next one.
        ImageCacheManager::rootpath.clear();
        ImageTest::TearDown();
    }

    // What one lookup called, in order.
    struct Calls {
        // Three outcomes are kept apart: nullopt when the loaded callback was not called, -1 when
        // it was called with a null texture, and otherwise the texture's width.
        std::optional<int> loadedWidth;
        std::vector<std::string> errors;
        std::vector<std::string> placeholders;
    };
    // The callbacks hold references to the local calls, so they must have run by the time the
    // lookup returns. This works because a lookup reads the disk at once and does not wait for
    // anything.
    static Calls Ask(const std::string& url) {
        Calls calls;
        ImageCacheManager::GetTextureWithPlaceholderurl(
            url, "ui://placeholder", [&](const std::string& p) { calls.placeholders.push_back(p); },
            [&](std::shared_ptr<engine::Texture> t) { calls.loadedWidth = t ? t->Width() : -1; },
            [&](const std::string& e) { calls.errors.push_back(e); });
        return calls;
    }
};

TEST_F(ImageCacheManagerTest, CacheFileIsNamedByTheMd5OfTheUrl) {
    EXPECT_EQ(ImageCacheManager::CachePath("http://example.org/pic/a.png"),
              ImageCacheManager::rootpath + "91cbb37241a9acc3dc9f7fc924b6906e.jpg");
    EXPECT_TRUE(fs::is_directory(ImageCacheManager::rootpath)) << "made when missing";
}

TEST_F(ImageCacheManagerTest, LooksUpTheDiskCacheAndNeverDownloads) {
    const std::string cached = "http://example.org/pic/a.png";
    const std::string damaged = "http://example.org/pic/b.png";
    const std::string queried = "http://example.org/pic/c.png?size=2";
    {
        engine::Image img(6, 3, 0xff00ff00u);
        // PNG data goes into a file whose name ends in .jpg, so the lookup has to decode by
        // content and not by extension.
        ASSERT_TRUE(img.SavePNG(ImageCacheManager::CachePath(cached)));
        std::ofstream(ImageCacheManager::CachePath(damaged)) << "not a picture";
        // A file for the query URL itself: it must not be taken.
        ASSERT_TRUE(img.SavePNG(ImageCacheManager::CachePath(queried)));
    }
    // A damaged file reports an error and shows the placeholder, while a URL with no cached file
    // or with a query calls nothing at all. A URL ending in a slash has no file name and is an
    // error too.
    struct Case {
        std::string url;
        std::optional<int> loadedWidth;
        std::vector<std::string> errors;
        bool placeholder;
    } cases[] = {
        {cached, 6, {}, false},
        {damaged, std::nullopt, {"Load Net Work Texture Error! Net Work Not Link!"}, true},
        {"http://example.org/pic/missing.png", std::nullopt, {}, false},  // nothing downloads
        {queried, std::nullopt, {}, false},
        {"http://example.org/pic/",
         std::nullopt,
         {" Load path Error http://example.org/pic/"},
         true},
    };
    support::ExpectWarnings(2);  // the damaged file, asked for twice
    for (const Case& c : cases) {
        const Calls got = Ask(c.url);
        EXPECT_EQ(got.loadedWidth, c.loadedWidth) << c.url;
        EXPECT_EQ(got.errors, c.errors) << c.url;
        EXPECT_EQ(got.placeholders, c.placeholder ? std::vector<std::string>{"ui://placeholder"}
                                                  : std::vector<std::string>{})
            << c.url;
    }
    // The shorter forms: without a placeholder nothing else is called.
    int loaded = 0, errors = 0;
    ImageCacheManager::GetTexture(cached, [&](std::shared_ptr<engine::Texture>) { ++loaded; });
    ImageCacheManager::GetTexture(
        damaged, [&](std::shared_ptr<engine::Texture>) { ++loaded; },
        [&](const std::string&) { ++errors; });
    // The cached picture raised loaded to 1; the damaged one raised only errors.
    EXPECT_EQ(loaded, 1);
    EXPECT_EQ(errors, 1);
}

TEST_F(ImageCacheManagerTest, ClearDeletesTheCacheFolderOnly) {
    ImageCacheManager::rootpath.clear();
    const fs::path folder = ImageCacheManager::RootPath();
    EXPECT_EQ(folder, fs::path(Config::CacheFolder() + "images/"))
        << "by default a folder of the program's cache";
    std::ofstream(ImageCacheManager::CachePath("http://example.org/x.png")) << "x";
    // A file beside the images folder, to show that clearing does not reach up into the rest of
    // the cache.
    std::ofstream(Config::CacheFolder() + "keep.data") << "k";
    ImageCacheManager::ClearImageCache();
    EXPECT_FALSE(fs::exists(folder));
    EXPECT_TRUE(fs::exists(Config::CacheFolder() + "keep.data"));
    fs::remove(Config::CacheFolder() + "keep.data");

    // A relative folder is never cleared: it depends on where the program runs.
    fs::create_directories("imgcache-relative");
    // The refusal gives the one expected warning and leaves the folder in place, so the test
    // removes it itself.
    ImageCacheManager::rootpath = "imgcache-relative/";
    support::ExpectWarnings(1);
    ImageCacheManager::ClearImageCache();
    EXPECT_TRUE(fs::is_directory("imgcache-relative"));
    fs::remove("imgcache-relative");
}

}  // namespace
