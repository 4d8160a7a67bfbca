/*
 * Tests the services around the application: opening web addresses, finding the user's language
 * and naming the product. A recording function stands in for the real URL opener, so no browser
 * starts and a test sees which addresses got through. The opener and the language override are
 * process-wide, so they are cleared after use.
 */
#include "engine/AppServices.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>
#include "support/ExpectedWarnings.h"

namespace {

class OpenUrlTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Returning 0 reports success to OpenUrl, a negative value failure.
        engine::SetUrlOpener([this](const char* url) {
            opened.emplace_back(url);
            return 0;
        });
    }
    // The recorder captures the fixture, so it has to be taken out before the fixture is
    // destroyed.
    void TearDown() override { engine::SetUrlOpener(nullptr); }
    std::vector<std::string> opened;
};

TEST_F(OpenUrlTest, OnlyHttpAndHttpsReachTheBrowser) {
    // One warning for each of the eleven refused addresses below; the three that open give none.
    support::ExpectWarnings(11);
    struct Case {
        const char* url;
        bool opens;
    };
    // The scheme is compared without regard to case and must stand at the very start. An address
    // also needs a host, and a space or line break anywhere refuses it.
    const Case cases[] = {
        {"https://example.com/help", true},
        {"http://example.com", true},
        {"HTTPS://Example.com/a?b=c#d", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"JavaScript://%0aalert(1)", false},
        {"ftp://example.com", false},
        {"https://", false},
        {"https:///etc/passwd", false},
        {"https://example.com/ --incognito", false},
        {"https://example.com/\n", false},
        {"", false},
        {"example.com", false},
        {"-https://example.com", false},
    };
    for (const auto& c : cases) {
        opened.clear();
        EXPECT_EQ(engine::OpenUrl(c.url), c.opens) << c.url;
        EXPECT_EQ(opened.size(), c.opens ? 1u : 0u) << c.url;
        if (c.opens && !opened.empty()) {
            // The address arrives unchanged, with its capitals kept.
            EXPECT_EQ(opened[0], c.url);
        }
    }
}

TEST_F(OpenUrlTest, OpenerFailureIsReported) {
    support::ExpectWarnings(1);
    engine::SetUrlOpener([](const char*) { return -1; });
    EXPECT_FALSE(engine::OpenUrl("https://example.com"));
}

TEST(Language, FromLocaleAndOverride) {
    struct Case {
        const char* locale;
        engine::Language expected;
    };
    // The language part must be zh as a whole: zu shares only the first letter and gives English,
    // as do unknown and empty locales.
    const Case cases[] = {
        {"zh_CN.UTF-8", engine::Language::Chinese},
        {"zh_TW", engine::Language::Chinese},
        {"zh", engine::Language::Chinese},
        {"en_US.UTF-8", engine::Language::English},
        {"C", engine::Language::English},
        {"zu_ZA", engine::Language::English},
        {"", engine::Language::English},
    };
    for (const auto& c : cases)
        EXPECT_EQ(engine::LanguageFromLocale(c.locale), c.expected) << c.locale;

    ::setenv("LC_ALL", "zh_CN.UTF-8", 1);
    EXPECT_EQ(engine::SystemLanguage(), engine::Language::Chinese);
    EXPECT_STREQ(engine::LanguageName(engine::SystemLanguage()), "Chinese");
    // The override wins although LC_ALL still names Chinese.
    engine::SetLanguageOverride(engine::ParseLanguage("en"));
    EXPECT_EQ(engine::SystemLanguage(), engine::Language::English);
    // Once cleared, the environment counts again, so the German locale below really tests the
    // fallback to English.
    engine::SetLanguageOverride(std::nullopt);
    ::setenv("LC_ALL", "de_DE.UTF-8", 1);
    EXPECT_EQ(engine::SystemLanguage(), engine::Language::English);
    ::unsetenv("LC_ALL");
    EXPECT_EQ(engine::ParseLanguage("Chinese"), engine::Language::Chinese);
    // An unknown name gives no value rather than a default language.
    EXPECT_EQ(engine::ParseLanguage("klingon"), std::nullopt);
}

TEST(ProductInfo, NameAndVersion) {
    EXPECT_STREQ(engine::ProductName(), "Vellomar");
    std::string v = engine::ProductVersion();
    EXPECT_FALSE(v.empty());
    EXPECT_NE(v, "0.0.0") << "the build gives the project's version";
}

}  // namespace
