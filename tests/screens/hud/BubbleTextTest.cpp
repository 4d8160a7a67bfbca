/*
 * Feeds a table of texts to the bubble clamp and compares the cut and the line break with the
 * expected result. Lengths count in UTF-16 units, so the table mixes letters, CJK characters and
 * an emoji that takes two units.
 */
#include "screens/hud/BubbleText.h"

#include <gtest/gtest.h>

#include "data/Utf.h"

namespace {

struct Case {
    const char* what;
    std::string in;
    std::string out;
};

TEST(BubbleText, ClampCutsAndBreaksByUtf16Units) {
    const std::string smile = "\xF0\x9F\x98\x80";  // U+1F600, two UTF-16 units
    // In the case of the emoji across the cut, 21 letters leave one unit free of 22. The emoji
    // needs two, so it is dropped and the letters split into 11 and 10.
    const Case cases[] = {
        {"short text unchanged", "hello", "hello"},
        {"11 units: no break", "abcdefghijk", "abcdefghijk"},
        {"12 units: break after 11", "abcdefghijkl", "abcdefghijk\nl"},
        {"longer than 22: cut to 22, then break", "abcdefghijklmnopqrstuvwxyz",
         "abcdefghijk\nlmnopqrstuv"},
        {"CJK counts one unit a character", "一二三四五六七八九十甲乙",
         "一二三四五六七八九十甲\n乙"},
        {"emoji across the cut is left out whole", std::string(21, 'a') + smile + "b",
         std::string(11, 'a') + "\n" + std::string(10, 'a')},
        {"emoji across the break moves the break before it", std::string(10, 'a') + smile + "b",
         std::string(10, 'a') + "\n" + smile + "b"},
        {"emoji that fits stays", std::string(9, 'a') + smile + "bc",
         std::string(9, 'a') + smile + "\nbc"},
    };
    for (const Case& c : cases) {
        const std::string got = BubbleText::Clamp(c.in);
        EXPECT_EQ(got, c.out) << c.what;
        // Never a lone surrogate: the round trip through UTF-16 keeps every emoji.
        EXPECT_EQ(got.find("\xEF\xBF\xBD"), std::string::npos) << c.what;
        // The one unit on top is the line break that was put in: 26 letters are cut to 22 and come
        // back as 23 units.
        EXPECT_LE(Utf::Utf8ToUtf16(got).size(), BubbleText::kMaxUnits + 1) << c.what;
    }
}

}  // namespace
