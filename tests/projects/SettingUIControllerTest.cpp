/*
 * Drives the settings screen through its rows, its update check, its package download and its
 * cache clearing. The fixture swaps the screen's request, download, install and browser calls for
 * recorders before it creates the screen, so nothing leaves the test. A test then clicks or calls
 * the controller, feeds an answer to a stored callback, and reads the recorded calls, the toasts
 * and the open dialog. Work that goes on after a call, such as deleting the cache, is finished
 * with Settle before its result is read.
 */
#include "projects/more/SettingUIController.h"

#include <gtest/gtest.h>

#include "ProjectsTestSupport.h"
#include "services/util/Encrypt.h"
#include "support/ExpectedWarnings.h"
#include "ui/List.h"

namespace {

using namespace projecttest;

class SettingScreenTest : public ProjectScreenTest {
  protected:
    void SetUp() override {
        ProjectScreenTest::SetUp();
        // The hooks are shared by the class and not held per screen, so they are replaced before
        // the screen is created.
        auto& s = SettingUIController::Seams();
        s.request = [this](const std::string& url,
                           std::function<void(const DownloadResponse&)> answer) {
            requests_.push_back(url);
            answers_.push_back(std::move(answer));
        };
        // Nothing is downloaded: the address is noted and only the failure callback is kept. A
        // download therefore stays open until the test calls failDownload_.
        s.download = [this](const std::string& url, const std::string&,
                            std::function<void(const std::string&)>, std::function<void()> fail,
                            std::function<void(float)>) {
            downloads_.push_back(url);
            failDownload_ = std::move(fail);
        };
        s.install = [this](const std::string& path) { installed_.push_back(path); };
        s.openUrl = [this](const std::string& url) { browsed_.push_back(url); };
        screen_ = BaseController::CreateK<SettingUIController>();
        StateManager::Instance()->Push(screen_);
        // Gives the pushed screen some frames to come up before a test reads its rows.
        app_.Step(6);
    }
    // Gives null when the child is not a long button; the callers use the result unchecked, so i
    // must be a valid row.
    EventEditor::UI_LongButton* Row(int i) {
        return dynamic_cast<EventEditor::UI_LongButton*>(screen_->View()->m_btns->GetChildAt(i));
    }
    // Runs one whole update check: the request is recorded by the hook, then the newest stored
    // callback gets the given text. The callback runs inside this call, so the toast or question
    // can be read right after it.
    void Check(const std::string& answer) {
        screen_->CheckUpdate();
        ASSERT_FALSE(answers_.empty());
        answers_.back()(Answer(answer));
    }

    SettingUIController* screen_ = nullptr;
    std::vector<std::string> downloads_, installed_, browsed_;
    std::function<void()> failDownload_;
};

// An empty name in MoreItemNames marks a separator, which shows as page 1 of the row's controller;
// named rows are on page 0. Each click on the switch flips it and stores the new state at once, 0
// for off and 1 for on.
TEST_F(SettingScreenTest, TenRowsWithSeparatorsAndTheBackupSwitch) {
    ASSERT_EQ(screen_->View()->m_btns->NumChildren(), 10);
    for (int i = 0; i < 10; ++i) {
        const bool separator = EventConst::MoreItemNames[i].empty();
        EXPECT_EQ(Row(i)->m_c1->SelectedIndex(), separator ? 1 : 0) << i;
        EXPECT_EQ(Row(i)->m_title->Text(), EventConst::MoreItemNames[i]);
    }
    EXPECT_EQ(screen_->title(), EventConst::More);
    EXPECT_EQ(screen_->View()->m_version->Text(), Config::Version());
    auto* sw = screen_->BackupSwitch();
    ASSERT_NE(sw, nullptr);
    EXPECT_EQ(sw->Parent(), Row(6));
    EXPECT_TRUE(sw->Selected()) << "no stored preference: on";
    Click(sw);
    EXPECT_FALSE(sw->Selected());
    EXPECT_EQ(Config::Backup(), 0);
    Click(sw);
    EXPECT_EQ(Config::Backup(), 1);
}

TEST_F(SettingScreenTest, RowsOpenTheirPagesAndSeparatorsDoNothing) {
    for (int i : {0, 2, 3, 4, 5, 6, 8}) screen_->ClickRow(i);
    // The exact list shows that just three of the seven clicks open the browser, in click order.
    // The others must not cause a request or a toast.
    EXPECT_EQ(browsed_, (std::vector<std::string>{Config::TalkURL(), Config::ProjectURL(),
                                                  Config::MateralURL()}));
    EXPECT_TRUE(requests_.empty());
    EXPECT_TRUE(toasts_.empty());
}

// Parts are compared as numbers and a missing part counts as 0. Against 1.9, the answer 1.8.99 is
// older because 8 is below 9, 1.9.0 is equal, and 1.10 is newer because 10 is above 9, though it
// would sort lower as text. "[]" is valid JSON but no version record, so it fails like broken
// text.
TEST_F(SettingScreenTest, TheUpdateCheckComparesVersionsPartByPart) {
    Config::Platform platform = Config::GetPlatform();
    platform.version = "1.9";
    Config::SetPlatform(platform);
    struct Case {
        std::string answer;
        std::string toast;  // "" when the question shows
    };
    for (const Case& c : std::vector<Case>{
             {R"({"version":"1.9","url":"https://x/a"})", EventConst::IsLatestVersion},
             {R"({"version":"1.8.99"})", EventConst::IsLatestVersion},
             {R"({"version":"1.9.0"})", EventConst::IsLatestVersion},
             {R"({"version":"1.10","content":"new [img]u[/img]"})", ""},
             {"not json", EventConst::CheckFail},
             {"[]", EventConst::CheckFail}}) {
        // Old toasts are dropped so that back() can only be this case's.
        toasts_.clear();
        Check(c.answer);
        EXPECT_FALSE(DialogManager::isWait());
        auto* question = OpenDialog(screen_);
        if (c.toast.empty()) {
            ASSERT_NE(question, nullptr) << c.answer;
            // The image tag and its content are taken out of the text before it is shown.
            EXPECT_EQ(question->view->m_title->Text(), "new ");
            // The question is closed so that the next case does not find it still open.
            Click(question->view->m_cancelBtn);
        } else {
            EXPECT_EQ(question, nullptr) << c.answer;
            ASSERT_FALSE(toasts_.empty()) << c.answer;
            EXPECT_EQ(toasts_.back(), c.toast) << c.answer;
        }
    }
    screen_->CheckUpdate();
    // A request that fails outright ends in the same toast as an unreadable answer.
    DownloadResponse failed;
    failed.error = "no route";
    answers_.back()(failed);
    EXPECT_EQ(toasts_.back(), EventConst::CheckFail);
}

TEST_F(SettingScreenTest, ConfirmingOpensTheBrowserUnlessTheAppDownloadsItself) {
    Check(R"({"version":"99","url":"https://x/page","force":"y"})");
    Click(OpenDialog(screen_)->view->m_confirmBtn);
    Check(R"({"version":"99","url":"https://x/page2"})");
    Click(OpenDialog(screen_)->view->m_confirmBtn);
    EXPECT_EQ(browsed_, (std::vector<std::string>{"https://x/page", "https://x/page2"}));
    // This answer, with "n" for force and an md5, makes the app download the package itself. With
    // "y", or with no force at all, the address went to the browser.
    Check(R"({"version":"99","url":"https://x/pkg.zip","force":"n","md5":"ab"})");
    Click(OpenDialog(screen_)->view->m_confirmBtn);
    EXPECT_EQ(downloads_, std::vector<std::string>{"https://x/pkg.zip"});
    // The progress dialog stays up while the download runs and must close when it fails.
    EXPECT_TRUE(DialogManager::isProcess());
    failDownload_();
    EXPECT_FALSE(DialogManager::isProcess());
    EXPECT_EQ(toasts_.back(), EventConst::UpdateFail);
}

// A cached package is installed without a download only if its MD5 equals the expected one, in
// either letter case. With another sum, or none at all, the file is deleted and the download
// starts anew.
TEST_F(SettingScreenTest, ACachedPackageIsReusedOnlyWhenItsMd5Matches) {
    const std::string url = "https://updates.example/vellomar.zip";
    // Asking for the path by address puts the planted file exactly where DownloadApp looks for it.
    const std::string cache = DownloadManager::GetCachePath(url);
    const std::string md5 = Encrypt::MD5Encrypt("package");
    struct Case {
        const char* what;
        std::string md5;
        bool reused;
    };
    for (const Case& c : std::vector<Case>{{"match", md5, true},
                                           {"match in capitals", "", true},
                                           {"mismatch", Encrypt::MD5Encrypt("other"), false},
                                           {"missing", "", false}}) {
        std::string expected = c.md5;
        // The table leaves this row's sum empty; it is filled in here with the right sum in
        // capitals.
        if (std::string(c.what) == "match in capitals") {
            expected = md5;
            for (auto& ch : expected) ch = static_cast<char>(std::toupper(ch));
        }
        // Written anew for each case, because a mismatch deletes it.
        WriteFile(cache, "package");
        installed_.clear();
        downloads_.clear();
        screen_->DownloadApp(url, expected);
        if (c.reused) {
            EXPECT_EQ(installed_, std::vector<std::string>{cache}) << c.what;
            EXPECT_TRUE(downloads_.empty()) << c.what;
        } else {
            EXPECT_TRUE(installed_.empty()) << c.what;
            EXPECT_FALSE(fs::exists(cache)) << c.what << ": the stale file goes";
            EXPECT_EQ(downloads_, std::vector<std::string>{url}) << c.what;
            // Ends the pending download so that the next case starts without one.
            failDownload_();
        }
    }
}

TEST_F(SettingScreenTest, OnlyHttpsUpdatesAreDownloaded) {
    // One warning for each of the two addresses with a wrong scheme. The empty address further
    // down gives the same toast but is not counted here.
    support::ExpectWarnings(2);
    for (const std::string url : {"http://plain.example/a.zip", "file:///tmp/a.zip"}) {
        screen_->DownloadApp(url, "ab");
        EXPECT_EQ(toasts_.back(), EventConst::UpdateFail) << url;
    }
    screen_->DownloadApp("", "ab");
    EXPECT_EQ(toasts_.back(), EventConst::UpdateFail);
    EXPECT_TRUE(downloads_.empty());
}

TEST_F(SettingScreenTest, ClearingTheCacheAsksWithItsSizeAndDeletesIt) {
    screen_->ClearCache();
    EXPECT_EQ(toasts_.back(), EventConst::NoCacheNeedClear);
    // Together the files hold 1546 bytes, about 1.5 times 1024, which the question shows as "2K".
    WriteFile(Config::CacheFolder() + "a.data", std::string(1536, 'x'));
    WriteFile(Config::CacheFolder() + "tool/b.data", std::string(10, 'x'));
    screen_->ClearCache();
    auto* ask = OpenDialog(screen_);
    ASSERT_NE(ask, nullptr);
    EXPECT_EQ(ask->view->m_title->Text(), "2K" + EventConst::ConfirmCacheClear);
    Click(ask->view->m_confirmBtn);
    // Confirming only starts the deletion; the wait dialog stays up until Settle has let it
    // finish.
    EXPECT_TRUE(DialogManager::isWait());
    Settle();
    EXPECT_FALSE(DialogManager::isWait());
    EXPECT_FALSE(fs::exists(Config::CacheFolder()));
    EXPECT_EQ(toasts_.back(), EventConst::Success);
}

TEST_F(SettingScreenTest, ACacheFolderThatIsALinkIsNeverCleared) {
    support::ExpectWarnings(1);
    fs::create_directories(tree_ / "elsewhere");
    WriteFile(tree_ / "elsewhere" / "keep.txt", "keep");
    // The cache folder's place is taken by a link. Deleting through it would remove "keep.txt",
    // which lies outside the cache.
    fs::create_directory_symlink(tree_ / "elsewhere", AppData() / "caches");
    // Called directly, without the question, so the check on the link has to be in the deletion
    // itself.
    screen_->DeleteCache();
    Settle();
    EXPECT_FALSE(DialogManager::isWait());
    EXPECT_EQ(toasts_.back(), EventConst::DeleteFail);
    EXPECT_EQ(ReadFile(tree_ / "elsewhere" / "keep.txt"), "keep");
}

}  // namespace
