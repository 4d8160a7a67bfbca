// The command line: the automation options are read as documented and any
// malformed line is refused.
#include "app/ProgramOptions.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

std::optional<ProgramOptions> Parse(const std::string& line) {
    std::vector<std::string> words = {"vellomar"};
    std::istringstream in(line);
    for (std::string w; in >> w;) words.push_back(w);
    std::vector<const char*> argv;
    for (const auto& w : words) argv.push_back(w.c_str());
    return ProgramOptions::Parse(static_cast<int>(argv.size()), argv.data());
}

TEST(ProgramOptionsTest, MalformedCommandLinesAreRefused) {
    for (const char* line : {"--frames", "--frames x", "--frames -1", "--fixed-dt 0",
                             "--fixed-dt inf", "--lang", "--lang fr", "--assets", "--input",
                             "--screenshot", "--frames 0 --screenshot a.png", "--unknown", "extra"})
        EXPECT_FALSE(Parse(line)) << line;
}

TEST(ProgramOptionsTest, EveryOptionIsRead) {
    auto o = Parse(
        "--frames 12 --fixed-dt 0.5 --screenshot s.png --dump --log --land --lang zh "
        "--assets /tmp/game --input play.txt");
    ASSERT_TRUE(o);
    EXPECT_EQ(o->frames, 12);
    EXPECT_EQ(o->fixedDt, 0.5);
    EXPECT_EQ(o->screenshot, "s.png");
    EXPECT_TRUE(o->dump && o->log && o->landscape);
    EXPECT_EQ(o->language, engine::Language::Chinese);
    EXPECT_EQ(o->assets, "/tmp/game");
    EXPECT_EQ(o->input, "play.txt");
    auto none = Parse("");
    ASSERT_TRUE(none);
    EXPECT_EQ(none->frames, -1);
    EXPECT_TRUE(none->assets.empty() && none->input.empty());
}

}  // namespace
