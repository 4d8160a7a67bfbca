// The command line: the automation options are read as documented and any
// malformed line is refused.
#include "app/ProgramOptions.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

// Splits the line at blanks, so an argument that itself contains a blank can't be tested this way.
// The first word stands for the program's name, which a real command line carries too.
std::optional<ProgramOptions> Parse(const std::string& line) {
    std::vector<std::string> words = {"vellomar"};
    std::istringstream in(line);
    for (std::string w; in >> w;) words.push_back(w);
    // The pointers are taken only once all words are in place; a word added later could move the
    // strings and leave them dangling.
    std::vector<const char*> argv;
    for (const auto& w : words) argv.push_back(w.c_str());
    return ProgramOptions::Parse(static_cast<int>(argv.size()), argv.data());
}

// The lines cover missing values, values that aren't whole numbers of the right form, and numbers
// out of range: 4294967296 is one more than a 32-bit seed holds. Zero frames and a screenshot are
// refused as a pair, and a map for the test play can't be left out.
TEST(ProgramOptionsTest, MalformedCommandLinesAreRefused) {
    for (const char* line : {"--frames",
                             "--frames x",
                             "--frames -1",
                             "--fixed-dt 0",
                             "--fixed-dt inf",
                             "--lang",
                             "--lang fr",
                             "--assets",
                             "--input",
                             "--screenshot",
                             "--frames 0 --screenshot a.png",
                             "--unknown",
                             "extra",
                             "--seed",
                             "--seed -1",
                             "--seed 4294967296",
                             "--seed 1.5",
                             "--seed x",
                             "--window",
                             "--window 800",
                             "--window 800x",
                             "--window x600",
                             "--window 800x600x2",
                             "--window 8x600",
                             "--window 800x9000",
                             "--window -800x600",
                             "--test-play",
                             "--test-play /p",
                             "--test-play /p -1",
                             "--test-play /p one",
                             "--test-play /p 1x"})
        EXPECT_FALSE(Parse(line)) << line;
}

TEST(ProgramOptionsTest, EveryOptionIsRead) {
    auto o = Parse(
        "--frames 12 --fixed-dt 0.5 --screenshot s.png --dump --log --land --lang zh "
        "--assets /tmp/game --input play.txt");
    ASSERT_TRUE(o);
    EXPECT_EQ(o->frames, 12);
    // 0.5 has an exact binary form, so comparing for equality is sound here.
    EXPECT_EQ(o->fixedDt, 0.5);
    EXPECT_EQ(o->screenshot, "s.png");
    EXPECT_TRUE(o->dump && o->log && o->landscape);
    EXPECT_EQ(o->language, engine::Language::Chinese);
    EXPECT_EQ(o->assets, "/tmp/game");
    EXPECT_EQ(o->input, "play.txt");
    auto seams = Parse("--seed 4294967295 --window 720x1280 --test-play /work/Hero 3");
    ASSERT_TRUE(seams);
    // The largest seed accepted, one below the value refused above.
    EXPECT_EQ(seams->seed, 4294967295u);
    EXPECT_EQ(seams->windowWidth, 720);
    EXPECT_EQ(seams->windowHeight, 1280);
    EXPECT_EQ(seams->testPlayFolder, "/work/Hero");
    EXPECT_EQ(seams->testPlayMap, 3);
    // An empty line is valid and shows the defaults: -1 frames and a width of 0 stand for options
    // not given, while the seed is an empty optional, because 0 could be a real seed.
    auto none = Parse("");
    ASSERT_TRUE(none);
    EXPECT_EQ(none->frames, -1);
    EXPECT_TRUE(none->assets.empty() && none->input.empty());
    EXPECT_FALSE(none->seed);
    EXPECT_EQ(none->windowWidth, 0);
    EXPECT_TRUE(none->testPlayFolder.empty());
}

}  // namespace
