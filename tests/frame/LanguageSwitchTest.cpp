/*
 * Checks how a language name decides between the built-in Chinese texts and translated ones, how
 * locale names become language names, and how the XML of layout strings is parsed. The fixture
 * gives LanguageSwitch::Apply a Resources object that reads from a map in memory and stores the
 * installed layout strings in a member, so a test can damage or remove a resource by editing the
 * map. The text table and the log hook are global, so both are reset around each test.
 */
#include "frame/LanguageSwitch.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>

#include "data/DataHooks.h"
#include "data/EventConst.h"
#include "engine/AppServices.h"
#include "support/ExpectedWarnings.h"

namespace {

class LanguageSwitchTest : public ::testing::Test {
  protected:
    // The callbacks capture the fixture, so the global log hook has to be reset in TearDown before
    // the fixture is destroyed.
    void SetUp() override {
        EventConst::Reset();
        DataHooks::SetLog([this](const std::string& l) { logs_.push_back(l); });
        resources_.read = [this](const std::string& name) -> std::optional<std::string> {
            auto it = files_.find(name);
            // An empty optional is how a reader reports a resource that does not exist.
            if (it == files_.end()) return std::nullopt;
            return it->second;
        };
        resources_.installStrings = [this](LayoutStrings s) { installed_ = std::move(s); };
    }
    void TearDown() override {
        EventConst::Reset();
        DataHooks::Reset();
    }
    // The table names just two texts, so a test can see that the others stay Chinese. The "&amp;"
    // checks that entities are decoded.
    std::map<std::string, std::string> files_ = {
        {"English", R"({"NullStr":"None","Say":"says"})"},
        {"EnglishUI",
         R"(<strings><component name="Top"><string name="title">Back &amp; forth</string>)"
         R"(</component></strings>)"}};
    LanguageSwitch::Resources resources_;
    // Stays empty until installStrings is called, which tells "never installed" apart from
    // "installed with no entries".
    std::optional<LayoutStrings> installed_;
    std::vector<std::string> logs_;
};

// The match is case-sensitive: "chinese" is treated like any other foreign name and gets the
// English table, as do "Japanese" and "Unknown".
TEST_F(LanguageSwitchTest, OnlyNamesWithChineseKeepTheChineseTable) {
    struct Case {
        const char* name;
        bool english;
    } cases[] = {{"ChineseSimplified", false},
                 {"ChineseTraditional", false},
                 {"Chinese", false},
                 {"English", true},
                 {"Japanese", true},
                 {"Unknown", true},
                 {"chinese", true}};
    for (auto c : cases) {
        // Without a reset in each round, texts set by an earlier case could decide the result of a
        // later one.
        EventConst::Reset();
        installed_.reset();
        EXPECT_EQ(LanguageSwitch::Apply(c.name, resources_), c.english) << c.name;
        EXPECT_EQ(EventConst::NullStr, c.english ? "None" : "无") << c.name;
        EXPECT_EQ(installed_.has_value(), c.english) << c.name;
    }
}

TEST_F(LanguageSwitchTest, InstallsLayoutTranslations) {
    LanguageSwitch::Apply("English", resources_);
    ASSERT_TRUE(installed_.has_value());
    EXPECT_EQ((*installed_)["Top"]["title"], "Back & forth");
    EXPECT_EQ(EventConst::Add, "添加");  // not named by the resource
}

// One resource is unreadable JSON and the other is absent, which accounts for the two warnings.
// Apply still returns true: its result says which way the name was judged, not whether loading
// worked.
TEST_F(LanguageSwitchTest, MissingOrDamagedResourcesAreLoggedAndLeaveChinese) {
    support::ExpectWarnings(2);
    files_["English"] = "{broken";
    files_.erase("EnglishUI");
    EXPECT_TRUE(LanguageSwitch::Apply("English", resources_));
    EXPECT_EQ(EventConst::NullStr, "无");
    EXPECT_FALSE(installed_.has_value());
    EXPECT_EQ(logs_.size(), 2u);
}

// Case is ignored and "-" counts like "_". Chinese is traditional for TW, HK, MO or Hant and
// simplified otherwise, even with no region; "C", "POSIX" and an empty locale give "Unknown".
TEST_F(LanguageSwitchTest, LocaleNames) {
    struct Case {
        const char* locale;
        const char* name;
    } cases[] = {{"zh_CN.UTF-8", "ChineseSimplified"},
                 {"zh_TW", "ChineseTraditional"},
                 {"zh_HK.UTF-8", "ChineseTraditional"},
                 {"zh", "ChineseSimplified"},
                 {"en_US.UTF-8", "English"},
                 {"ja_JP", "Japanese"},
                 {"C", "Unknown"},
                 {"", "Unknown"},
                 {"POSIX", "Unknown"},
                 {"ZH_cn.UTF-8", "ChineseSimplified"},
                 {"zh-TW", "ChineseTraditional"},
                 {"zh_Hant_HK", "ChineseTraditional"},
                 {"zh_MO", "ChineseTraditional"},
                 {"EN_gb", "English"},
                 {"de-DE", "German"}};
    for (auto c : cases) EXPECT_EQ(LanguageSwitch::LanguageName(c.locale), c.name) << c.locale;
    // A name passed in comes back as it is, without a look at the environment.
    EXPECT_EQ(LanguageSwitch::SystemLanguage(std::string("German")), "German");
}

// The engine's language (with its command-line override) decides Chinese or
// not; the locale only names the variant.
TEST_F(LanguageSwitchTest, SystemLanguageAgreesWithTheEngine) {
    // The environment belongs to the whole process, so the old values are kept as copies; the
    // pointer from getenv may not survive a later setenv or unsetenv. Clearing all three variables
    // lets LANG alone decide.
    std::map<std::string, std::optional<std::string>> saved;
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = std::getenv(var);
        saved[var] = v ? std::optional<std::string>(v) : std::nullopt;
        ::unsetenv(var);
    }
    // In the last three cases the override wins over the locale. French with a Chinese override
    // has no variant to take from the locale and falls back to simplified, while zh_TW keeps its
    // traditional one.
    struct Case {
        const char* lang;
        std::optional<engine::Language> override;
        const char* name;
    } cases[] = {
        {"zh_TW.UTF-8", std::nullopt, "ChineseTraditional"},
        {"ZH_cn", std::nullopt, "ChineseSimplified"},
        {"fr_FR", std::nullopt, "French"},
        {"fr_FR", engine::Language::Chinese, "ChineseSimplified"},
        {"zh_TW", engine::Language::English, "English"},
        {"zh_TW", engine::Language::Chinese, "ChineseTraditional"},
    };
    for (const Case& c : cases) {
        ::setenv("LANG", c.lang, 1);
        engine::SetLanguageOverride(c.override);
        EXPECT_EQ(LanguageSwitch::SystemLanguage(), c.name) << c.lang;
    }
    engine::SetLanguageOverride(std::nullopt);
    // A variable that was not set before is removed again, not left as an empty string.
    for (const auto& [var, value] : saved) {
        if (value) {
            ::setenv(var.c_str(), value->c_str(), 1);
        } else {
            ::unsetenv(var.c_str());
        }
    }
}

TEST_F(LanguageSwitchTest, ShippedResourcesApplyCleanly) {
    auto shipped =
        LanguageSwitch::FolderResources(std::string(VELLOMAR_FIXTURES_DIR) + "/../../assets");
    // Reading still comes from the assets folder; only the installing step is replaced, so the
    // result can be inspected.
    shipped.installStrings = [this](LayoutStrings s) { installed_ = std::move(s); };
    EXPECT_TRUE(LanguageSwitch::Apply("English", shipped));
    EXPECT_TRUE(logs_.empty());
    EXPECT_TRUE(installed_.has_value());
    EXPECT_EQ(EventConst::btnNames[0], "Text");
    EXPECT_EQ(EventConst::equiname.size(), 5u);
}

// The bad documents are, in order: empty, wrong root, a component without a name, a wrong closing
// tag, an unknown entity, and text after the root.
TEST(StringsXml, RefusesMalformedDocumentsWithTheLine) {
    for (const char* bad : {"", "<other/>", "<strings><component></component></strings>",
                            "<strings><component name=\"a\"><string name=\"b\">x</strong>",
                            "<strings>\n<component name=\"a\"><string name=\"b\">&bogus;</string>"
                            "</component></strings>",
                            "<strings></strings>trailing"}) {
        auto r = StringsXml::Parse(bad);
        EXPECT_FALSE(r.ok()) << bad;
        if (!r.ok()) {
            EXPECT_NE(r.error().find("line"), std::string::npos);
        }
    }
    // One document with a byte order mark, a declaration, a comment, single quotes, a self-closing
    // tag and both number forms: hexadecimal 89D2 is 角 and decimal 33394 is 色.
    auto ok = StringsXml::Parse(
        "\xEF\xBB\xBF<?xml version=\"1.0\"?><!-- c --><strings><component name='A'>"
        "<string name='e'>&#x89D2;&#33394;</string><string name='empty'/></component></strings>");
    ASSERT_TRUE(ok.ok()) << ok.error();
    EXPECT_EQ((*ok)["A"]["e"], "角色");
    EXPECT_EQ((*ok)["A"]["empty"], "");
}

}  // namespace
