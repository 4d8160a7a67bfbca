// Product names, package names and the run configuration of a product.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "data/DataTestSupport.h"
#include "projects/publishing/ReleaseNames.h"

namespace {

// The base fixture supplies the pinned wall clock that the product path test relies on.
class ReleaseNamesTest : public DataFixture {};

TEST_F(ReleaseNamesTest, ProductNameIsOneFileNameOfAtMostAHundredBytes) {
    struct Case {
        std::string name;
        std::string expected;
    };
    const std::string han = "\xE5\x8B\x87";  // one three-byte character
    std::string longHan;
    for (int i = 0; i < 40; ++i) longHan += han;  // 120 bytes
    std::string cutHan;
    for (int i = 0; i < 33; ++i) cutHan += han;  // 99 bytes: the 34th would pass 100
    // Slashes, backslashes, tabs and line breaks each become one underscore, while dots inside a
    // longer name stay. A name that is empty or just ".." becomes a single underscore. The cut
    // never splits a character: the 34th would end at byte 102, so the result stops at 99 bytes.
    const std::vector<Case> cases = {
        {"Hero", "Hero"},
        {"../../etc/x", ".._.._etc_x"},
        {"a\\b", "a_b"},
        {std::string("tab\there\nnl"), "tab_here_nl"},
        {"", "_"},
        {"..", "_"},
        {std::string(150, 'a'), std::string(100, 'a')},
        {longHan, cutHan},
    };
    for (const auto& c : cases) EXPECT_EQ(ReleaseNames::SanitiseName(c.name), c.expected) << c.name;
}

TEST_F(ReleaseNamesTest, ProductPathCarriesTheWallClockStamp) {
    // The fixture pins 3 February 2025, 21:05:09 local time.
    EXPECT_EQ(ReleaseNames::ProductPath("/sd/", "Hero", ".apk"), "/sd/Hero_250203210509.apk");
    // A root without its trailing slash gets one, so both spellings of the root give a single
    // separator.
    EXPECT_EQ(ReleaseNames::ProductPath("/sd", "a/b", ".zip"), "/sd/a_b_250203210509.zip");
}

TEST_F(ReleaseNamesTest, PackageNamePartsStartWithALetter) {
    struct Case {
        std::string name;
        bool valid;
    };
    // A valid name needs at least two parts. A leading, trailing or doubled dot leaves an empty
    // part, and a letter outside ASCII is refused too.
    const std::vector<Case> cases = {
        {"com.example.game", true},
        {"com.Game_2.x1", true},
        {"game", false},
        {"com.1game", false},
        {"com._game", false},
        {"com..game", false},
        {".com.game", false},
        {"com.game.", false},
        {"com.ga-me", false},
        {"com.gäme", false},
        {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(ReleaseNames::IsValidPackName(c.name), c.valid) << c.name;
}

TEST_F(ReleaseNamesTest, RunConfigIsAsciiJsonOfTypeVersionAndOrientation) {
    const std::string text = ReleaseNames::RunConfig(4, 0);
    // Where plain char is signed, bytes from 0x80 up are negative and would pass the comparison,
    // hence the cast.
    for (const char c : text) EXPECT_LT(static_cast<unsigned char>(c), 0x80);
    const auto json = nlohmann::json::parse(text);
    EXPECT_EQ(json.at("type"), 4);
    EXPECT_EQ(json.at("s"), 0);
    EXPECT_EQ(json.at("version"), Config::Version());
    // A non-zero orientation shows that "s" follows the second argument and is not fixed at 0.
    EXPECT_EQ(nlohmann::json::parse(ReleaseNames::RunConfig(2, 1)).at("s"), 1);
}

}  // namespace
