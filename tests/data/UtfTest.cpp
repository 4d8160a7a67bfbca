/*
 * Checks the conversions between UTF-8 and UTF-16 in both directions, using tables of valid and
 * broken input. Broken input does not make a conversion fail: each bad byte or lone surrogate
 * becomes U+FFFD and the rest is still converted. The single-step functions and the reading of raw
 * UTF-16 bytes are tested directly.
 */
#include "data/Utf.h"

#include <gtest/gtest.h>

namespace {

// Serves both directions: one test converts bytes and expects units, the other converts units and
// expects bytes.
struct Utf8Case {
    const char* name;
    std::string_view bytes;
    std::u16string units;
};

// Each byte that does not start a valid, shortest sequence of a scalar value
// turns into one U+FFFD, and decoding resumes at the next byte.
TEST(UtfTest, Utf8ToUtf16ReplacesWhatIsNotUtf8) {
    const Utf8Case cases[] = {
        {"ascii", "ab", u"ab"},
        {"two bytes", "\xC3\xA9", u"\u00E9"},
        {"three bytes", "\xE8\xA7\x92", u"\u89D2"},
        {"four bytes to a pair", "\xF0\x9F\x98\x80", u"\U0001F600"},
        {"overlong slash", "\xC0\xAF", u"\uFFFD\uFFFD"},
        {"overlong three", "\xE0\x80\xAF", u"\uFFFD\uFFFD\uFFFD"},
        {"encoded surrogate", "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},
        {"past U+10FFFF", "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"lead F5", "\xF5\x80", u"\uFFFD\uFFFD"},
        {"stray continuation", "a\x80z", u"a\uFFFDz"},
        {"cut short", "x\xE8\xA7", u"x\uFFFD\uFFFD"},
        {"bad continuation", "\xC3(", u"\uFFFD("},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Utf::Utf8ToUtf16(c.bytes), c.units) << c.name;
    }
}

TEST(UtfTest, Utf16ToUtf8ReplacesLoneSurrogates) {
    const Utf8Case cases[] = {
        {"pair", "\xF0\x9F\x98\x80", u"\U0001F600"},
        {"bmp", "a\xE8\xA7\x92", u"a\u89D2"},
        {"lone high at end", "a\xEF\xBF\xBD", std::u16string{u'a', char16_t(0xD83D)}},
        {"lone low",
         "\xEF\xBF\xBD"
         "b",
         std::u16string{char16_t(0xDE00), u'b'}},
        {"high then high", "\xEF\xBF\xBD\xF0\x9F\x98\x80",
         std::u16string{char16_t(0xD83D), char16_t(0xD83D), char16_t(0xDE00)}},
        {"reversed pair", "\xEF\xBF\xBD\xEF\xBF\xBD",
         std::u16string{char16_t(0xDE00), char16_t(0xD83D)}},
    };
    // In "high then high" only the first unit is replaced; the second must still pair up with the
    // low one that follows.
    for (const auto& c : cases) {
        EXPECT_EQ(Utf::Utf16ToUtf8(c.units), c.bytes) << c.name;
    }
}

TEST(UtfTest, AppendAndDecodeAgreeAtEveryLengthBoundary) {
    // The values sit on both sides of each change in length (0x7F/0x80, 0x7FF/0x800,
    // 0xFFFF/0x10000) and of the surrogate gap.
    for (std::uint32_t cp : {0x0u, 0x7Fu, 0x80u, 0x7FFu, 0x800u, 0xD7FFu, 0xE000u, 0xFFFDu, 0xFFFFu,
                             0x10000u, 0x10FFFFu}) {
        std::string s;
        Utf::AppendUtf8(s, cp);
        std::uint32_t back = 0;
        EXPECT_EQ(Utf::DecodeUtf8(s, 0, back), s.size()) << cp;
        EXPECT_EQ(back, cp);
    }
    std::uint32_t cp = 0;
    // The result is the number of bytes used, so 0 stands for an invalid sequence.
    EXPECT_EQ(Utf::DecodeUtf8("\xC1\xBF", 0, cp), 0u);  // overlong
    EXPECT_EQ(Utf::DecodeUtf8("a\xC3\xA9", 1, cp), 2u);
    EXPECT_EQ(cp, 0xE9u);
}

TEST(UtfTest, Utf16UnitsReadsEitherByteOrderAndDropsAnOddByte) {
    // Low byte first: 3D D8 reads as D83D, and the fifth byte has no partner and is dropped. The
    // length is given because the data contains a zero byte.
    EXPECT_EQ(Utf::Utf16Units(std::string_view("\x3D\xD8\x00\xDE\x41", 5), false),
              (std::u16string{char16_t(0xD83D), char16_t(0xDE00)}));
    EXPECT_EQ(Utf::Utf16Units(std::string_view("\xD8\x3D\x00\x41", 4), true),
              (std::u16string{char16_t(0xD83D), u'A'}));
    EXPECT_EQ(Utf::Utf16Units("", true), u"");
}

}  // namespace
