#include "services/zip/ZipArchive.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

TEST(ZipArchive, SafeRelativePathRefusesEveryEscape) {
    struct Case {
        std::string name;
        std::optional<std::string> expected;
    };
    const Case cases[] = {
        {"a.txt", "a.txt"},
        {"data/system.json", "data/system.json"},
        {"image/", "image/"},
        {"a//b.txt", "a/b.txt"},
        {"a\\b.txt", "a/b.txt"},  // backslash read as a separator
        {"../evil.txt", std::nullopt},
        {"a/../../evil.txt", std::nullopt},
        {"a/../b.txt", std::nullopt},  // any ".." part, even one that stays inside
        {"./a.txt", std::nullopt},
        {"a/./b.txt", std::nullopt},
        {"..\\evil.txt", std::nullopt},
        {"a\\..\\..\\evil.txt", std::nullopt},
        {"/etc/passwd", std::nullopt},
        {"\\server\\share.txt", std::nullopt},
        {"C:/Windows/x.txt", std::nullopt},
        {"c:x.txt", std::nullopt},
        {std::string("a\0b.txt", 7), std::nullopt},
        {"", std::nullopt},
        {"/", std::nullopt},
        {"..", std::nullopt},
        {"...txt", "...txt"},
        {"a..b/c", "a..b/c"},
    };
    for (const auto& c : cases) EXPECT_EQ(ZipSafeRelativePath(c.name), c.expected) << c.name;
}

TEST(ZipArchive, NamesDecodeAsUtf8OrGbk) {
    const std::string utf8 = "角色.txt";
    const std::string gbk = "\xBD\xC7\xC9\xAB.txt";  // the same name in GBK
    struct Case {
        std::string raw;
        std::string strict;  // what the library makes of it under the archive's flags
        std::string expected;
    };
    const Case cases[] = {
        {"plain.txt", "plain.txt", "plain.txt"},
        {utf8, utf8, utf8},                // flagged UTF-8
        {utf8, "garbled", utf8},           // unflagged but valid UTF-8
        {gbk, "garbled", utf8},            // unflagged GBK
        {"\x81", "\xC3\xBC", "\xC3\xBC"},  // neither: the library's CP437 reading
    };
    for (const auto& c : cases) EXPECT_EQ(ZipDecodeName(c.raw, c.strict), c.expected) << c.raw;
}

TEST(ZipArchive, Utf8Validation) {
    EXPECT_TRUE(IsValidUtf8("abc"));
    EXPECT_TRUE(IsValidUtf8("角色😀"));
    EXPECT_FALSE(IsValidUtf8("\xC0\xAF"));          // overlong "/"
    EXPECT_FALSE(IsValidUtf8("\xED\xA0\x80"));      // surrogate
    EXPECT_FALSE(IsValidUtf8("\xE8\xA7"));          // cut short
    EXPECT_FALSE(IsValidUtf8("\xBD\xC7\xC9\xAB"));  // GBK
}

}  // namespace
