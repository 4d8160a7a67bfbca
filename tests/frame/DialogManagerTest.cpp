/*
 * Opens the ready-made dialogs, notices and overlays through DialogManager's static calls and
 * checks their texts, actions and reuse. A dialog becomes a child of the current screen, so the
 * fixture pushes one before each test. A closed question or input dialog is paused, drops its
 * actions and waits in a pool for the next call. The wait and progress overlays lie on the popup
 * layer instead and are hidden, not destroyed.
 */
#include "frame/DialogManager.h"

#include <gtest/gtest.h>

#include "FrameUiSupport.h"
#include "engine/AppServices.h"
#include "engine/InputInjector.h"
#include "support/ExpectedWarnings.h"

namespace {

struct Screen : BaseController {
    void OnInit() override {
        mview = std::make_shared<ui::Component>();
        mview->SetSize(720, 1280);
        BaseController::OnInit();
    }
};

class DialogManagerTest : public FrameUiTest {
  protected:
    void SetUp() override {
        FrameUiTest::SetUp();
        screen_ = BaseController::CreateK<Screen>();
        StateManager::Instance()->Push(screen_);
        // Lets the screen finish its slide, so that touches are on when a test begins.
        app_.Step(4);
    }
    void TearDown() override {
        // The manager and the URL opener are shared by the whole program. They are reset first,
        // while the fixture that the pooled dialogs were opened in still exists.
        DialogManager::Reset();
        engine::SetUrlOpener(nullptr);
        FrameUiTest::TearDown();
    }
    // Gives the controller made last, which is not the one shown last when an older one was
    // reused. Needs an earlier ShowNormal, since back() on an empty pool is undefined.
    static NormalDialogUIController* LastNormal() {
        return static_cast<NormalDialogUIController*>(
            DialogManager::Inst().normalPool.back().Get());
    }
    static InputDialogUIController* LastInput() {
        return static_cast<InputDialogUIController*>(DialogManager::Inst().inputPool.back().Get());
    }
    static void Click(ui::Object* o) { o->DispatchEvent(ui::Events::kClick); }
    Screen* screen_ = nullptr;
};

TEST_F(DialogManagerTest, ConfirmRunsBeforeTheDialogLeavesAndBackRunsCancelAfterTheSound) {
    std::vector<std::string> log;
    root().SetButtonSound("click");
    DialogManager::ShowNormal(
        "删除？",
        [&] { log.push_back(LastNormal()->isRunning() ? "confirm:open" : "confirm:gone"); },
        [&] { log.push_back("cancel"); });
    NormalDialogUIController* d = LastNormal();
    ASSERT_TRUE(d->isRunning());
    EXPECT_EQ(d->GetParent(), screen_);
    EXPECT_EQ(d->view->m_title->Text(), "删除？");
    Click(d->view->m_confirmBtn);
    // Paused and not disposed: the dialog's view stays inside its container, and only the
    // container leaves the screen. Reopening needs no new view.
    EXPECT_EQ(d->state(), UState::STATE_PAUSED) << "closed and kept for reuse";
    EXPECT_EQ(d->view->Parent(), d->mview.get());
    EXPECT_EQ(d->mview->Parent(), nullptr);

    DialogManager::ShowNormal("again", {}, [&] { log.push_back("cancel"); });
    EXPECT_EQ(LastNormal(), d) << "the closed dialog is reused";
    engine::InputInjector inject(app_);
    app_.Step(4);
    int sounds = 0;
    // The player is set only now, so the log holds no sound from the first dialog.
    root().soundPlayer = [&](const std::string&, float) {
        log.push_back("sound");
        ++sounds;
    };
    inject.Back();
    app_.Frame();
    // The first dialog's cancel action is missing here: a dialog that was confirmed does not also
    // cancel.
    EXPECT_EQ(log, (std::vector<std::string>{"confirm:open", "sound", "cancel"}));
    EXPECT_EQ(sounds, 1);
}

TEST_F(DialogManagerTest, DialogsOpenedTogetherUseTwoPooledControllers) {
    DialogManager::ShowNormal("one");
    DialogManager::ShowNormal("two");
    // The first dialog was still open, so the second call could not reuse it and added a
    // controller.
    ASSERT_EQ(DialogManager::Inst().normalPool.size(), 2u);
    EXPECT_EQ(screen_->children().size(), 2u);
    Click(LastNormal()->view->m_cancelBtn);
    // Takes over the controller that was just closed, so the pool stays at two: it grows only when
    // no pooled dialog is free.
    DialogManager::ShowNormal("three");
    EXPECT_EQ(DialogManager::Inst().normalPool.size(), 2u);
}

TEST_F(DialogManagerTest, LongQuestionsGetATallerTitle) {
    struct Case {
        std::size_t chars;
        float height;
    };
    // The title stays 130 high for 70 characters and grows to 200 for 90, so the change lies
    // between the two.
    for (Case c : {Case{10, 130}, Case{70, 130}, Case{90, 200}}) {
        std::string q;
        // One character, but three bytes in UTF-8: 70 of them make a string of 210 bytes.
        for (std::size_t i = 0; i < c.chars; ++i) q += "问";
        DialogManager::ShowNormal(q);
        EXPECT_FLOAT_EQ(LastNormal()->view->m_title->Height(), c.height) << c.chars;
        // Closed, so that the next round reuses this dialog and does not stack another on top.
        Click(LastNormal()->view->m_cancelBtn);
    }
}

TEST_F(DialogManagerTest, InputConfirmThatRefusesKeepsTheDialogOpenWithTheText) {
    std::vector<std::string> tried;
    DialogManager::ShowInput("名称", "Hero", [&](const std::string& t) {
        tried.push_back(t);
        // Refuses the first try, when the size is 1, and accepts the second. The returned value
        // decides whether the dialog closes.
        return tried.size() > 1;
    });
    InputDialogUIController* d = LastInput();
    EXPECT_EQ(d->view->m_nameInput->Text(), "Hero");
    EXPECT_EQ(root().Focus(), d->view->m_nameInput);
    Click(d->view->m_confirmBtn);
    EXPECT_TRUE(d->isRunning());
    d->view->m_nameInput->SetText("Knight");
    // Enter takes the same path as the confirm button, including the question whether the text is
    // accepted.
    d->view->m_nameInput->DispatchEvent(ui::Events::kSubmit);  // the keyboard's enter
    EXPECT_EQ(tried, (std::vector<std::string>{"Hero", "Knight"}));
    EXPECT_EQ(d->state(), UState::STATE_PAUSED);
}

TEST_F(DialogManagerTest, BackdropTapCancels) {
    int cancelled = 0;
    DialogManager::ShowInput("名称", "", {}, [&] { ++cancelled; });
    // Touches are off while the dialog rises, so an earlier tap would be lost.
    app_.Step(4);
    Tap(20, 20);
    EXPECT_EQ(cancelled, 1);
    EXPECT_EQ(LastInput()->state(), UState::STATE_PAUSED);
}

TEST_F(DialogManagerTest, NoticeLinkOpensTheBrowserAndLeavesTheDialogOpen) {
    support::ExpectWarnings(1);
    std::vector<std::string> opened;
    // Records the links instead of opening a browser.
    engine::SetUrlOpener([&](const char* url) {
        opened.emplace_back(url);
        return 0;
    });
    DialogManager::ShowBbs("公告", "see [url=https://example.org/news]news[/url]");
    // The notice is found through the screen's children, as the two pools hold only question and
    // input dialogs.
    auto* bbs = dynamic_cast<BBSDialogUIController*>(screen_->children().back());
    ASSERT_NE(bbs, nullptr);
    EXPECT_EQ(bbs->view->m_top->Text(), "公告");
    bbs->view->m_title->DispatchEvent(ui::Events::kClickLink,
                                      std::string("https://example.org/news"));
    // A link with the file scheme never reaches the opener. It accounts for the one warning
    // expected above.
    bbs->view->m_title->DispatchEvent(ui::Events::kClickLink, std::string("file:///etc/passwd"));
    EXPECT_EQ(opened, (std::vector<std::string>{"https://example.org/news"}));
    EXPECT_TRUE(bbs->isRunning());
}

TEST_F(DialogManagerTest, WaitAndProgressOverlaysAttachUpdateAndDetach) {
    DialogManager::HideWait();  // never shown: nothing
    DialogManager::ShowWait("请稍候");
    EXPECT_TRUE(DialogManager::isWait());
    DialogManager::ShowProgress("下载", 0.12345);
    EXPECT_TRUE(DialogManager::isProcess());
    ui::Component* layer = UIRoot::PopupRoot();
    ASSERT_EQ(layer->NumChildren(), 2);
    auto* progress = dynamic_cast<EventEditor::UI_ProgressPopup*>(layer->GetChildAt(1));
    ASSERT_NE(progress, nullptr) << "the progress overlay lies above the wait overlay";
    // The text is cut, not rounded, while the bar keeps the full value: 0.12345 gives "12.34%" and
    // 12.345.
    EXPECT_EQ(progress->m_progress->m_text->Text(), "12.34%");
    EXPECT_NEAR(progress->m_progress->Value(), 12.345, 1e-9);
    // An empty title keeps the one shown before, so a caller can move the bar alone.
    DialogManager::ShowProgress("", 0.5);
    EXPECT_EQ(progress->m_title->Text(), "下载");
    EXPECT_EQ(progress->m_progress->m_text->Text(), "50%");
    // The reverse case: a negative value leaves the bar and its text alone and changes only the
    // title.
    DialogManager::ShowProgress("解压", -1);
    EXPECT_EQ(progress->m_title->Text(), "解压");
    EXPECT_EQ(progress->m_progress->m_text->Text(), "50%");
    DialogManager::HideProgress();
    DialogManager::HideWait();
    EXPECT_FALSE(DialogManager::isWait());
    EXPECT_FALSE(DialogManager::isProcess());
    EXPECT_FALSE(progress->Disposed()) << "kept for the next time";
}

TEST_F(DialogManagerTest, DialogCoveredWithItsScreenKeepsItsTextAndItsActions) {
    // Confirmed, cancelled and typed into after a full screen covered the
    // dialog's screen and closed again: every button still does what it says.
    std::vector<std::string> done;
    DialogManager::ShowNormal(
        "删除？", [&] { done.push_back("delete"); }, [&] { done.push_back("keep"); });
    DialogManager::ShowNormal(
        "保存？", [&] { done.push_back("save"); }, [&] { done.push_back("discard"); });
    DialogManager::ShowInput("名称", "Hero", [&](const std::string& t) {
        done.push_back("name " + t);
        return true;
    });
    auto& pool = DialogManager::Inst().normalPool;
    // Taken from the pool by position, because LastNormal would give only the second. The order is
    // that of the calls above.
    auto* deletion = static_cast<NormalDialogUIController*>(pool[0].Get());
    auto* saving = static_cast<NormalDialogUIController*>(pool[1].Get());
    InputDialogUIController* naming = LastInput();
    // Covering the screen pauses its dialogs too, the same state that a closed dialog ends in. The
    // two must be told apart, as only a closed dialog may lose its actions.
    StateManager::Instance()->Push(BaseController::CreateK<Screen>({}, {}, "Cover"));
    app_.Step(4);
    EXPECT_FALSE(deletion->isRunning());
    StateManager::Instance()->Pop();
    app_.Step(4);
    ASSERT_TRUE(deletion->isRunning());
    EXPECT_EQ(deletion->view->m_title->Text(), "删除？");
    EXPECT_EQ(naming->view->m_nameInput->Text(), "Hero");
    naming->view->m_nameInput->SetText("Knight");
    // Closed in another order than they were opened, so a mix-up of the stored actions would show
    // in the log.
    Click(naming->view->m_confirmBtn);
    Click(saving->view->m_cancelBtn);
    Click(deletion->view->m_confirmBtn);
    EXPECT_EQ(done, (std::vector<std::string>{"name Knight", "discard", "delete"}));
    EXPECT_EQ(deletion->state(), UState::STATE_PAUSED);

    // Closed, the dialog keeps no actions: reopened, it runs only the new ones.
    DialogManager::ShowNormal("again");
    ASSERT_TRUE(deletion->isRunning()) << "the first closed dialog is reused";
    Click(deletion->view->m_confirmBtn);
    // The new question has no actions. A fourth entry would mean that the old "delete" had run
    // again.
    EXPECT_EQ(done.size(), 3u);
}

TEST_F(DialogManagerTest, NoticeOpenedTwiceIsOneChildOfItsScreen) {
    DialogManager::ShowBbs("公告", "one");
    DialogManager::ShowBbs("公告", "two");
    // The second call came while the first notice was open. Were the notice listed twice, one
    // press would leave an entry behind.
    EXPECT_EQ(screen_->children().size(), 1u);
    auto* bbs = dynamic_cast<BBSDialogUIController*>(screen_->children().back());
    ASSERT_NE(bbs, nullptr);
    Click(bbs->view->m_confirmBtn);
    EXPECT_TRUE(screen_->children().empty()) << "one press closes it";
}

TEST_F(DialogManagerTest, ProgressStateShowsItsDataAndIgnoresTheBackKey) {
    auto* p = BaseController::CreateK<ProgressDiaUIController>(std::string("导出中"));
    screen_->AddChild(p);
    // The data given at creation becomes the title, and AddChild enters the state at once, so no
    // frame is needed before the check.
    EXPECT_EQ(p->view->m_title->Text(), "导出中");
    EXPECT_EQ(p->mview->Parent(), UIRoot::PopupRoot());
    engine::InputInjector inject(app_);
    inject.Back();
    app_.Frame();
    // A progress display ends when the work does, so the back key must not close it.
    EXPECT_TRUE(p->isRunning());
}

TEST_F(DialogManagerTest, ProgressTextCutsToHundredthsWithoutTrailingZeros) {
    // The cut leaves two decimals, then zeros at the end go, and the point with them: 10.10
    // becomes "10.1%" and 50.00 becomes "50%".
    for (auto [v, t] : std::vector<std::pair<double, std::string>>{
             {0, "0%"}, {0.5, "50%"}, {0.12345, "12.34%"}, {0.101, "10.1%"}, {1, "100%"}})
        EXPECT_EQ(DialogManager::ProgressText(v), t) << v;
}

}  // namespace
