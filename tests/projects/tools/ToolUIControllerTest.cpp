// The tool centre: the rules of its lists, its first-use install, the
// 60000-second gate of the web check, the update offer and the downloads.
#include "projects/tools/ToolUIController.h"

#include <gtest/gtest.h>

#include "../ProjectsTestSupport.h"
#include "data/JsonReader.h"
#include "frame/DialogManager.h"
#include "support/ExpectedWarnings.h"
#include "ui/List.h"

namespace {

using namespace projecttest;
using Tool = ToolUIController::Info;

// Derives the name and, unless a url is passed, the download address from the id: Entry(5, "1.0")
// is "tool 5" with an https address ending in 5.zip. No digest is set, so a test that needs one
// fills in sha256 itself.
Tool Entry(int id, std::string ver, std::string pun = "PaintTool", std::string url = {}) {
    Tool t;
    t.id = id;
    t.name = "tool " + std::to_string(id);
    t.ver = std::move(ver);
    t.pun = std::move(pun);
    t.url = url.empty() ? "https://tools.invalid/" + std::to_string(id) + ".zip" : url;
    return t;
}

TEST(ToolRules, UpdateListOffersNewToolsAndNewerVersionsInWebOrder) {
    const std::vector<Tool> installed = {Entry(1, "1.9"), Entry(2, "2.0"), Entry(3, "1.0")};
    // Against the installed list, 9 is unknown and 1 rises from 1.9 to 1.10, which is newer only
    // when the parts compare as numbers, since as text "1.10" sorts before "1.9". 2 is equal, 3 is
    // older, and the puns of the last three break the rule checked in the next test.
    const std::vector<Tool> web = {Entry(9, "1.0"),
                                   Entry(1, "1.10"),
                                   Entry(2, "2.0"),
                                   Entry(3, "0.9"),
                                   Entry(4, "1.0", "../x"),
                                   Entry(5, "1.0", ""),
                                   Entry(6, "1.0", std::string(65, 'a'))};
    std::vector<int> offered;
    for (const auto& t : ToolUIController::UpdateList(installed, web)) offered.push_back(t.id);
    // 9 comes before 1 because the order is that of the web list, not of the installed one.
    EXPECT_EQ(offered, (std::vector<int>{9, 1}));
}

TEST(ToolRules, PunsPackageFileNamesGateAndDigest) {
    // The accepted samples hold letters, digits and an underscore, and 64 characters is the
    // longest that passes. Path characters, spaces and non-ASCII text are refused.
    for (const auto& [pun, ok] :
         std::vector<std::pair<std::string, bool>>{{"PaintTool", true},
                                                   {"a_1", true},
                                                   {std::string(64, 'z'), true},
                                                   {std::string(65, 'z'), false},
                                                   {"", false},
                                                   {"a/b", false},
                                                   {"..", false},
                                                   {"a b", false},
                                                   {"名字", false}})
        EXPECT_EQ(ToolUIController::IsValidPun(pun), ok) << pun;
    // The id is padded to two digits and longer ids stay whole. An installed tool keeps this name
    // in its url field, and its package lies under it in the sys folder.
    EXPECT_EQ(ToolUIController::PackageFileName(1), "01");
    EXPECT_EQ(ToolUIController::PackageFileName(7), "07");
    EXPECT_EQ(ToolUIController::PackageFileName(107), "107");
    // The gate includes its limit: 1000 to 60999 is 59999, one short, while 1000 to 61000 is
    // exactly 60000 and due.
    EXPECT_TRUE(ToolUIController::IsDue(0, 60000));
    EXPECT_FALSE(ToolUIController::IsDue(1000, 60999));
    EXPECT_TRUE(ToolUIController::IsDue(1000, 61000));
    const std::vector<std::uint8_t> abc = {'a', 'b', 'c'};
    // The digest of the bytes in abc, in lower-case hex. The upper-case copy below must match as
    // well, so letter case does not count.
    const std::string digest = "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";
    EXPECT_TRUE(ToolUIController::MatchesDigest(abc, digest));
    std::string upper = digest;
    // toupper is undefined for negative values, which a plain char may hold, hence the cast to
    // unsigned char first.
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_TRUE(ToolUIController::MatchesDigest(abc, upper));
    EXPECT_FALSE(ToolUIController::MatchesDigest({'a', 'b'}, digest));
    EXPECT_TRUE(ToolUIController::MatchesDigest({'x'}, ""));
}

// Runs the controller against fakes put in through its seams. A web request stays open until the
// test calls its stored answer, a download is answered on the spot from served_, and starting a
// tool only records its name. requests_ and answers_ grow together, so one index fits both.
class ToolCentreTest : public ProjectScreenTest {
  protected:
    void SetUp() override {
        ProjectScreenTest::SetUp();
        auto& seams = ToolUIController::Seams();
        // Starting from the defaults gives each test the same base, and a seam not replaced below
        // keeps its normal behaviour.
        seams = ToolUIController::DefaultSeams();
        seams.now = [this] { return now_; };
        seams.request = [this](const std::string& url,
                               std::function<void(const DownloadResponse&)> answer) {
            requests_.push_back(url);
            answers_.push_back(std::move(answer));
        };
        // The url is recorded before the lookup, so a failed download shows in downloads_ too. An
        // url absent from served_ fails. Either callback runs before this call returns, and
        // progress is never reported.
        seams.download = [this](const std::string& url,
                                std::function<void(const DownloadResponse&)> ok,
                                std::function<void()> fail, std::function<void(float)>) {
            downloads_.push_back(url);
            auto it = served_.find(url);
            if (it == served_.end()) return fail();
            ok(Answer(it->second));
        };
        // With a null runner no tool screen is made, so the tests judge a start by ran_ alone.
        seams.createRunner = [this](const Tool& tool) -> BaseController* {
            ran_.push_back(tool.name);
            return nullptr;
        };
        // The packages and the tests' own fixture files are written straight into this folder, so
        // it has to exist first.
        fs::create_directories(Config::sys());
        // The shipped tool list is read as the program reads its assets.
        FileOperate::ServeDataAssets();
    }
    void TearDown() override {
        // The seams outlive the fixture and their lambdas hold its this pointer, so they must be
        // replaced before the fixture is destroyed.
        ToolUIController::Seams() = ToolUIController::DefaultSeams();
        ProjectScreenTest::TearDown();
    }
    // Shows a fresh page the way navigation does and lets its opening work settle, so the list is
    // loaded and a due web check has been sent when it returns.
    ToolUIController* Open() {
        auto* page = BaseController::CreateK<ToolUIController>();
        StateManager::Instance()->Push(page);
        Settle();
        return page;
    }
    // Reads the list back from disk rather than from the page, so it proves what was saved. An
    // unreadable file fails the test and gives an empty list, which the callers' size assertions
    // then stop on.
    ToolUIController::LocInfo Stored() {
        auto read = ReadJson<ToolUIController::LocInfo>(ReadFile(Config::ToolPath()),
                                                        JsonReadMode::Lenient);
        EXPECT_TRUE(read);
        return read ? *read : ToolUIController::LocInfo{};
    }
    // Puts an earlier install on disk: one package file per tool and the list, with t as the time
    // of the last web check. A t of 0 lies far more than 60000 before now_, so the next page asks
    // the web.
    void Install(std::vector<Tool> tools, int t) {
        ToolUIController::LocInfo loc;
        loc.t = t;
        for (auto& tool : tools) {
            // The web address gives way to the local file name, the form in which installed
            // entries are stored.
            tool.url = ToolUIController::PackageFileName(tool.id);
            WriteFile(Config::sys() + tool.url, "package " + tool.ver);
        }
        loc.l = std::move(tools);
        ASSERT_TRUE(DataManager::SaveData(Config::ToolPath(), loc));
    }
    // Must stay within the range of int, because the gate test casts times near it to int.
    std::int64_t now_ = 1'700'000'000;
    std::vector<std::string> downloads_;
    // Package bodies by url, for the download fake.
    std::map<std::string, std::string> served_;
    std::vector<std::string> ran_;
};

TEST_F(ToolCentreTest, FirstUseInstallsTheShippedToolsWithoutAskingTheWeb) {
    auto* page = Open();
    SettleWhileWaiting();
    EXPECT_TRUE(requests_.empty());
    ASSERT_EQ(page->Model().l.size(), 1u);
    const auto stored = Stored();
    EXPECT_EQ(stored.t, 0) << "the next visit checks the web";
    ASSERT_EQ(stored.l.size(), 1u);
    EXPECT_EQ(stored.l[0].url, "01");
    EXPECT_EQ(stored.l[0].pun, "PaintTool");
    // The installed package must equal the shipped archive byte for byte.
    EXPECT_EQ(ReadFile(Config::sys() + "01"),
              ReadFile(fs::path(VELLOMAR_SHIPPED_ASSETS_DIR) / "tool" / "paint.zip"));
    ASSERT_TRUE(page->View() && page->View()->m_btns);
    ASSERT_EQ(page->View()->m_btns->NumChildren(), 1);
    EXPECT_EQ(page->View()->m_btns->GetChildAt(0)->Text(), "Paint");
    // A shipped tool runs at once.
    page->Open(0);
    EXPECT_EQ(ran_, std::vector<std::string>{"Paint"});
}

TEST_F(ToolCentreTest, TheWebIsAskedOnlyOnceIn60000Seconds) {
    struct Case {
        std::int64_t sinceLastCheck;
        bool asks;
    };
    for (const Case c : {Case{59999, false}, Case{60000, true}, Case{3, false}}) {
        SCOPED_TRACE(c.sinceLastCheck);
        // Only requests_ is emptied; answers_ keeps those of earlier rounds, which is why the
        // reply below goes to back() and not to index 0.
        requests_.clear();
        Install({Entry(1, "1.0")}, static_cast<int>(now_ - c.sinceLastCheck));
        auto* page = Open();
        EXPECT_EQ(requests_.size(), c.asks ? 1u : 0u);
        // No answer has been given yet, so the time is stored when the request goes out, not when
        // it is answered. A page that does not ask leaves the old time alone.
        EXPECT_EQ(Stored().t, c.asks ? now_ : now_ - c.sinceLastCheck);
        EXPECT_EQ(page->Model().l.size(), 1u);
        if (c.asks) {
            EXPECT_EQ(requests_[0], Config::ToolURL());
            answers_.back()(Answer("{\"l\": []}"));
        }
        // Closes the page so that the next round opens a new one, which reads the newly installed
        // list.
        StateManager::Instance()->Pop();
        Settle();
    }
}

TEST_F(ToolCentreTest, AnUpdateIsDownloadedOverTlsCheckedAndAskedBeforeItRuns) {
    Install({Entry(1, "1.9"), Entry(2, "1.0")}, 0);
    fs::remove(Config::sys() + "02");  // its package is gone: it drops out
    auto* page = Open();
    ASSERT_EQ(page->Model().l.size(), 1u);
    ASSERT_EQ(answers_.size(), 1u);
    // One entry for each outcome: newer replaces tool 1, fresh is added, plain is refused for its
    // http address, forged names a digest its bytes do not match, and declined is turned down by
    // the user.
    Tool newer = Entry(1, "1.10");
    Tool fresh = Entry(5, "1.0", "Other");
    Tool plain = Entry(6, "1.0", "Plain", "http://tools.invalid/6.zip");
    Tool forged = Entry(7, "1.0", "Forged");
    forged.sha256 = std::string(64, '0');
    Tool declined = Entry(8, "1.0", "Declined");
    // Served like the others, so its absence from downloads_ can only come from the user's refusal
    // and not from a failed lookup.
    served_[declined.url] = "declined";
    served_[newer.url] = "new paint";
    served_[fresh.url] = "other tool";
    served_[plain.url] = "plain";
    served_[forged.url] = "forged";
    // The order of this list sets the order of the questions and downloads checked below. Only
    // entry 7 carries a sha256, so it alone is fetched without a question of its own.
    const std::string list =
        "{\"l\": [" + std::string("{\"id\":1,\"name\":\"tool 1\",\"ver\":\"1.10\",\"url\":\"") +
        newer.url + "\",\"pun\":\"PaintTool\"}," +
        "{\"id\":5,\"name\":\"tool 5\",\"ver\":\"1.0\",\"url\":\"" + fresh.url +
        "\",\"pun\":\"Other\"}," + "{\"id\":6,\"name\":\"tool 6\",\"ver\":\"1.0\",\"url\":\"" +
        plain.url + "\",\"pun\":\"Plain\"}," +
        "{\"id\":7,\"name\":\"tool 7\",\"ver\":\"1.0\",\"url\":\"" + forged.url +
        "\",\"pun\":\"Forged\",\"sha256\":\"" + forged.sha256 + "\"}," +
        "{\"id\":8,\"name\":\"tool 8\",\"ver\":\"1.0\",\"url\":\"" + declined.url +
        "\",\"pun\":\"Declined\"}]}";
    answers_[0](Answer(list));
    Settle();
    auto* question = OpenDialog(page);
    ASSERT_NE(question, nullptr) << "the user is asked first";
    Click(question->view->m_confirmBtn);
    Settle();
    // A package the list gives no digest for is fetched only when the user,
    // told so, agrees; one the user declines is never fetched.
    for (const char* name : {"tool 1", "tool 5", "tool 8"}) {
        question = OpenDialog(page);
        ASSERT_NE(question, nullptr) << name << " has no digest: the user is asked";
        ASSERT_NE(question->view->m_title, nullptr);
        EXPECT_NE(question->view->m_title->Text().find(name), std::string::npos);
        EXPECT_NE(question->view->m_title->Text().find("校验值"), std::string::npos);
        Click(std::string(name) == "tool 8" ? question->view->m_cancelBtn
                                            : question->view->m_confirmBtn);
        Settle();
    }
    EXPECT_EQ(OpenDialog(page), nullptr);
    // The plain-http entry is never fetched.
    EXPECT_EQ(downloads_, (std::vector<std::string>{newer.url, fresh.url, forged.url}));
    const auto stored = Stored();
    // The updated tool keeps its place and the new one is appended. The forged package was
    // downloaded, but neither its file nor its entry is kept.
    ASSERT_EQ(stored.l.size(), 2u);
    EXPECT_EQ(stored.l[0].id, 1);
    EXPECT_EQ(stored.l[0].ver, "1.10");
    EXPECT_EQ(stored.l[1].id, 5);
    EXPECT_EQ(ReadFile(Config::sys() + "01"), "new paint");
    EXPECT_EQ(ReadFile(Config::sys() + "05"), "other tool");
    EXPECT_FALSE(fs::exists(Config::sys() + "07"));
    EXPECT_FALSE(fs::exists(Config::sys() + "06"));
    EXPECT_FALSE(fs::exists(Config::sys() + "08"));

    // A tool from the web runs only after the user agrees, once.
    page->Open(1);
    Settle();
    EXPECT_TRUE(ran_.empty());
    question = OpenDialog(page);
    ASSERT_NE(question, nullptr);
    Click(question->view->m_confirmBtn);
    Settle();
    EXPECT_EQ(ran_, std::vector<std::string>{"tool 5"});
    // The consent is saved with the entry, so the second Open runs the tool at once, without a
    // question or a Settle in between.
    EXPECT_TRUE(Stored().l[1].ok);
    page->Open(1);
    EXPECT_EQ(ran_.size(), 2u);
}

// The page closed while a chain of downloads runs: the chain still installs
// every tool, writes the list, and hides its progress overlay at the end, so
// the screen below it takes touches and the back key again.
TEST_F(ToolCentreTest, ClosingThePageMidDownloadLetsTheChainFinishAndHideItsOverlay) {
    Install({Entry(1, "1.0")}, 0);
    std::vector<std::function<void()>> pending;
    // Holds each download back as a closure, so the page can be closed between request and answer.
    // The lambda refers to the local pending, so no download may start after the test body ends.
    ToolUIController::Seams().download =
        [&](const std::string& url, std::function<void(const DownloadResponse&)> ok,
            std::function<void()>, std::function<void(float)> progress) {
            downloads_.push_back(url);
            // The body is copied when the download is asked for, so served_ must be filled before
            // then. Progress is reported first, which here happens after the page has gone.
            pending.push_back([ok, progress, body = served_[url]] {
                progress(0.5f);
                ok(Answer(body));
            });
        };
    auto* page = Open();
    ASSERT_EQ(answers_.size(), 1u);
    Tool first = Entry(5, "1.0", "First");
    Tool second = Entry(6, "1.0", "Second");
    served_[first.url] = "first tool";
    served_[second.url] = "second tool";
    // Both vouched for by their digests, so nothing but the update question asks.
    const std::string firstDigest =
        "a7612627256c870c4fa03a8b92018c97e3f0c3300b7d499dcc227446031e3b6f";
    const std::string secondDigest =
        "9a8c91f11ca724c1639bb93042993ef0e66a9f817cced243ea59ae3dd9122e83";
    answers_[0](Answer("{\"l\": [{\"id\":5,\"name\":\"tool 5\",\"ver\":\"1.0\",\"url\":\"" +
                       first.url + "\",\"pun\":\"First\",\"sha256\":\"" + firstDigest +
                       "\"},{\"id\":6,\"name\":\"tool 6\"," + "\"ver\":\"1.0\",\"url\":\"" +
                       second.url + "\",\"pun\":\"Second\",\"sha256\":\"" + secondDigest +
                       "\"}]}"));
    Settle();
    auto* question = OpenDialog(page);
    ASSERT_NE(question, nullptr);
    Click(question->view->m_confirmBtn);
    Settle();
    // Downloads run one after another: the second is requested only once the first has been
    // answered.
    ASSERT_EQ(pending.size(), 1u);
    EXPECT_TRUE(DialogManager::isProcess());

    StateManager::Instance()->Pop();  // the back button, mid-download
    Settle();
    // Answering the first download appends the second to pending, so the size is read again on
    // each pass. The closure is copied out before the call because that append may move the
    // vector's elements.
    for (std::size_t i = 0; i < pending.size(); ++i) {
        auto answer = pending[i];
        answer();
        Settle();
    }
    EXPECT_EQ(downloads_, (std::vector<std::string>{first.url, second.url}));
    EXPECT_FALSE(DialogManager::isProcess()) << "the overlay went with the chain's end";
    const auto stored = Stored();
    // Tool 1 was not in the web list and stays installed; the two new tools follow it in list
    // order.
    ASSERT_EQ(stored.l.size(), 3u);
    EXPECT_EQ(stored.l[1].id, 5);
    EXPECT_EQ(stored.l[2].id, 6);
    EXPECT_EQ(ReadFile(Config::sys() + "06"), "second tool");
}

}  // namespace
