/*
 * Checks the shared texture pool behind GM and the saving of pictures into the paint folder.
 * GM::Texture keeps one entry per path text in the ImagePool singleton, Release drops one entry,
 * TextureDispose drops them all, and TextureN goes round the pool. The tests follow this through
 * Count and by comparing texture pointers. SaveImg takes a bare name, picks the first free
 * numbered file for it and reports the path it wrote; names that could lead elsewhere are refused.
 */
#include "services/images/ImagePool.h"

#include <gtest/gtest.h>

#include <fstream>

#include "services/images/GM.h"
#include "support/ExpectedWarnings.h"
#include "support/ImageTestSupport.h"

namespace {

using imagetest::ImageTest;
using ImagePoolTest = ImageTest;

TEST_F(ImagePoolTest, EmptyPathGivesNothingAndCachesNothing) {
    EXPECT_EQ(GM::Texture(""), nullptr);
    EXPECT_EQ(ImagePool::Inst().Count(), 0);
}

TEST_F(ImagePoolTest, OneImagePerPathText) {
    const std::string path = WritePng("a/b.png", 8, 4);
    auto first = GM::Texture(path);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->Width(), 8);
    EXPECT_EQ(first->Height(), 4);
    EXPECT_EQ(first->Filter(), engine::TextureFilter::Point);
    // Equal pointers mean the same texture object was handed out, not merely an equal picture.
    EXPECT_EQ(GM::Texture(path), first);
    // The same file under another path text is another entry.
    const std::string doubled = root_.string() + "/a//b.png";
    auto second = GM::Texture(doubled);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_EQ(ImagePool::Inst().Count(), 2);
}

TEST_F(ImagePoolTest, UnreadableAndUndecodableFilesGiveNothingAndAreTriedAgain) {
    support::ExpectWarnings(4);
    const std::string path = (root_ / "late.png").string();
    EXPECT_EQ(GM::Texture(path), nullptr);
    EXPECT_EQ(GM::Texture(path), nullptr);
    EXPECT_EQ(ImagePool::Inst().Count(), 0);

    const std::string junk = (root_ / "junk.png").string();
    std::ofstream(junk) << "this is not a picture";
    EXPECT_EQ(GM::Texture(junk), nullptr);
    EXPECT_EQ(ImagePool::Inst().Count(), 0);

    // The file appears only after two failed tries at the same path. It loads now because a
    // failure leaves no entry behind that would answer in its place.
    WritePng("late.png", 2, 2);
    EXPECT_NE(GM::Texture(path), nullptr);
    EXPECT_EQ(ImagePool::Inst().Count(), 1);
}

TEST_F(ImagePoolTest, ReleaseAndDisposeDropEntries) {
    const std::string a = WritePng("a.png", 2, 2), b = WritePng("b.png", 2, 2);
    GM::Release(a);  // not cached: nothing
    // The test keeps ta and tb for its whole length. The old textures therefore stay alive after
    // they leave the pool, and a newly decoded one cannot get the same address, which makes the
    // pointer comparisons below reliable.
    auto ta = GM::Texture(a);
    auto tb = GM::Texture(b);
    EXPECT_EQ(ImagePool::Inst().Count(), 2);
    GM::Release(a);
    EXPECT_EQ(ImagePool::Inst().Count(), 1);
    auto again = GM::Texture(a);
    EXPECT_NE(again, ta);  // decoded anew
    EXPECT_EQ(GM::Texture(b), tb);
    GM::TextureDispose();
    EXPECT_EQ(ImagePool::Inst().Count(), 0);
    EXPECT_NE(GM::Texture(b), tb);
    // TextureN never caches.
    GM::TextureDispose();
    EXPECT_NE(GM::TextureN(a), nullptr);
    EXPECT_EQ(ImagePool::Inst().Count(), 0);
}

TEST_F(ImagePoolTest, SaveImgNumbersTheGivenNameAndRefusesNamesThatMislead) {
    auto target = engine::RenderTarget::Create(4, 4);
    ASSERT_NE(target, nullptr);
    const std::string folder = Config::PaintFolder();
    std::filesystem::create_directories(folder);
    // With pic.png and pic1.png taken, the first free name is pic2.png. A name that is still free
    // gets no number, as "fresh" shows further down.
    std::ofstream(folder + "pic.png") << "x";
    std::ofstream(folder + "pic1.png") << "x";
    std::string written;
    ASSERT_TRUE(GM::SaveImg(*target, "pic", &written).ok());
    EXPECT_EQ(written, folder + "pic2.png");
    EXPECT_TRUE(std::filesystem::exists(folder + "pic2.png"));
    // Numbered from the given name each time, so many saves keep short names.
    for (int i = 3; i <= 150; ++i) {
        ASSERT_TRUE(GM::SaveImg(*target, "pic", &written).ok()) << i;
        EXPECT_EQ(written, folder + "pic" + std::to_string(i) + ".png");
    }
    ASSERT_TRUE(GM::SaveImg(*target, "fresh", &written).ok());
    EXPECT_EQ(written, folder + "fresh.png");
    // Path separators, an empty name, control characters, a leading dash and a name of 201
    // characters are all refused. The explicit length 3 keeps the zero byte inside "x\0y"; without
    // it the string would end at "x".
    const std::string misleading[] = {"../escape",   "a/b", "",          std::string("x\0y", 3),
                                      "line\nbreak", "-rf", "tab\there", std::string(201, 'n')};
    for (const std::string& bad : misleading) EXPECT_FALSE(GM::SaveImg(*target, bad).ok()) << bad;
    // This is the file that would appear if the name with the zero byte were cut short at that
    // byte.
    EXPECT_FALSE(std::filesystem::exists(folder + "x.png"));
    EXPECT_FALSE(std::filesystem::exists(root_ / "root" / "escape.png"));
}

TEST_F(ImagePoolTest, SaveImgOfAPictureInMemoryFollowsTheSameNamesAndLeavesNoPartFile) {
    engine::Image picture(3, 2, 0xff0000ffu);
    const std::string folder = Config::PaintFolder();
    std::filesystem::create_directories(folder);
    std::ofstream(folder + "tile.png") << "x";
    std::string written;
    ASSERT_TRUE(GM::SaveImg(picture, "tile", &written).ok());
    EXPECT_EQ(written, folder + "tile1.png");
    auto back = engine::Image::Load(written);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->Width(), 3);
    // The last column of the last row, so the whole 3 x 2 picture must have come back.
    EXPECT_EQ(back->Pixel(2, 1), picture.Pixel(2, 1));
    for (const char* bad : {"../escape", "a/b", "", ".."})
        EXPECT_FALSE(GM::SaveImg(picture, bad).ok()) << bad;
    // Looks at the folder after both the successful save and the refused ones.
    for (const auto& e : std::filesystem::directory_iterator(folder))
        EXPECT_NE(e.path().extension(), ".part") << e.path();
    EXPECT_FALSE(std::filesystem::exists(root_ / "root" / "escape.png"));
}

}  // namespace
