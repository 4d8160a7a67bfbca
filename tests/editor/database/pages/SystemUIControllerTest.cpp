/*
 * Tests the system page: the package name, publishing, the settings list with its dialogs and
 * pickers, the switches and the shortcut buttons. Widgets edit page_->sysdata, and Saved() rereads
 * the file to show what was written, in most tests after the page is closed. Publishing goes
 * through a replaceable factory, which the fixture swaps for one that records the request and
 * returns an empty screen. That factory and the asset reader are shared by the whole program, so
 * TearDown() puts them back.
 */
#include "editor/database/pages/SystemUIController.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "data/DataHooks.h"
#include "editor/database/DatabasePageTestSupport.h"
#include "editor/database/pages/ShortCutUIController.h"
#include "editor/pickers/SelectAudioUIController.h"
#include "editor/pickers/SelectImgUIController.h"
#include "editor/pickers/SelectListUIController.h"
#include "engine/Window.h"
#include "support/DriverWindow.h"
#include "support/ExpectedWarnings.h"

namespace {

using namespace editortest;
namespace fs = std::filesystem;

constexpr int kSystemPage = 0;

class SystemPageTest : public DatabasePageTest {
  protected:
    // The current services are copied before the factory is replaced, because TearDown() restores
    // them from that copy.
    void SetUp() override {
        DatabasePageTest::SetUp();
        seams_ = SystemUIController::Seams();
        SystemUIController::Seams().createRelease =
            [this](const SystemUIController::ReleaseRequest& request) -> BaseController* {
            // Keeps a copy, as the request is only passed by reference and the tests look at it
            // after the call.
            requests_.push_back(request);
            release_ = BaseController::CreateK<HostScreen>();
            return release_;
        };
    }
    // The replaced factory captures this fixture, so it must be gone before the fixture is. The
    // window is released last, after the screens that may hold pictures on the GPU.
    void TearDown() override {
        SystemUIController::Seams() = seams_;
        DataHooks::SetAssetReader({});
        DatabasePageTest::TearDown();
        window_.reset();
    }
    SystemUIController* Open() {
        page_ = dynamic_cast<SystemUIController*>(OpenPage(kSystemPage));
        return page_;
    }
    EventEditor::UI_SystemPanel& Panel() { return *page_->view; }
    // A store without data gives a default record instead of failing, so a missing file shows up
    // as wrong values in the checks that follow.
    SystemModel Saved() {
        auto store = Reread<SystemDataServer>(Config::SystemPath());
        return store.Data ? *store.Data : SystemModel{};
    }
    // Types into the open input dialog and confirms it.
    void Type(const std::string& text) {
        InputDialogUIController* input = OpenInput();
        // An ASSERT in a helper leaves only the helper. The calling test goes on, and its own
        // checks then fail too.
        ASSERT_NE(input, nullptr);
        input->view->m_nameInput->SetText(text);
        Click(input->view->m_confirmBtn);
    }
    // A tap on a row of the settings list, scrolled into view first.
    void TapSetting(int row) {
        // The list is virtual, so a row outside the view may have no widget to tap until the list
        // has been scrolled and refreshed.
        Panel().m_list->ScrollToView(row);
        Panel().m_list->RefreshVirtualList();
        TapRow(Panel().m_list, row);
    }
    // The index is also the position in menuSwitch: box 5 is stored as menuSwitch[5].
    ui::Button* SwitchBox(int index) {
        return dynamic_cast<ui::Button*>(Panel().m_show->GetChildAt(index));
    }

    SystemUIController* page_ = nullptr;
    SystemUIController::Services seams_;
    // The screen the factory made last, kept only to compare it with the page's children.
    BaseController* release_ = nullptr;
    testsupport::DriverWindowPtr window_;
    std::vector<SystemUIController::ReleaseRequest> requests_;
};

TEST_F(SystemPageTest, PackageNamesTakeLettersDigitsAndDotsNotStartingWithADigit) {
    struct Case {
        const char* typed;
        bool kept;
        const char* toast;
    };
    // A leading dot is accepted, while a leading digit, an underscore, a hyphen and a space are
    // refused. An empty name has its own message. The accepted names carry no toast, and none is
    // expected for them.
    const Case cases[] = {
        {"1a", false, "包名格式错误，请参考:com.vellomar.xxx"},
        {"a_b", false, "包名格式错误，请参考:com.vellomar.xxx"},
        {"a-b", false, "包名格式错误，请参考:com.vellomar.xxx"},
        {"a b", false, "包名格式错误，请参考:com.vellomar.xxx"},
        {"", false, "包名不能为空"},
        {".abc", true, nullptr},
        {"Com.A1", true, nullptr},
    };
    ASSERT_NE(Open(), nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // Taken anew in each round, because an accepted name becomes the one that the next refusal
        // has to leave alone.
        const std::string before = page_->sysdata->packageName.value_or("");
        toasts_.clear();
        Click(Panel().m_packagename);
        Type(c.typed);
        if (c.kept) {
            EXPECT_TRUE(toasts_.empty());
            EXPECT_EQ(page_->sysdata->packageName, std::optional<std::string>(c.typed));
            EXPECT_EQ(Panel().m_packagename->Text(), c.typed);
            EXPECT_EQ(OpenInput(), nullptr) << "the dialog closes";
        } else {
            EXPECT_EQ(toasts_, Names({c.toast}));
            EXPECT_EQ(page_->sysdata->packageName, std::optional<std::string>(before));
            ASSERT_NE(OpenInput(), nullptr) << "the dialog stays";
            // A refused name leaves the dialog open. It is dismissed here so that the next round
            // starts with a dialog of its own.
            Click(OpenInput()->mview->GetChildAt(0));  // the backdrop
            app_.Step(2);
        }
    }
}

TEST_F(SystemPageTest, EveryPublishRequestConsumesAVersionCode) {
    ASSERT_NE(Open(), nullptr);
    // Each press of the button takes a code, whatever the answer: two refusals bring the file to
    // old + 2, and the accepted third request carries old + 3.
    const int old = page_->sysdata->vc;
    Click(Panel().m_releaseBtn);
    Answer(false);
    app_.Step(2);
    Click(Panel().m_releaseBtn);
    Answer(false);
    app_.Step(2);
    EXPECT_TRUE(requests_.empty());
    EXPECT_EQ(Saved().vc, old + 2) << "written before the question";
    // The game runs in landscape: switch 4 off.
    SwitchBox(4)->SetSelected(false);
    Click(Panel().m_releaseBtn);
    Answer(true);
    ASSERT_EQ(requests_.size(), 1u);
    const auto& request = requests_[0];
    EXPECT_EQ(request.code, std::to_string(old + 3));
    EXPECT_EQ(request.type, 2);
    EXPECT_EQ(request.screen, 1);
    EXPECT_EQ(request.packname, "com.vellomar.newproject");
    EXPECT_EQ(request.appname, "NewProject");
    EXPECT_EQ(request.version, "1.0");
    EXPECT_EQ(Saved().vc, old + 3);
    ASSERT_FALSE(page_->children().empty());
    EXPECT_EQ(page_->children().back(), release_) << "the publishing screen is the page's child";
}

TEST_F(SystemPageTest, AnEmptyGameNameRefusesPublishingAfterTakingTheCode) {
    ASSERT_NE(Open(), nullptr);
    // The code is taken before the name is checked, so the refused attempt still leaves old + 1 in
    // the file, though no question was asked.
    const int old = page_->sysdata->vc;
    Panel().m_tittleName->setText("");
    Click(Panel().m_releaseBtn);
    EXPECT_EQ(toasts_, Names({"项目名称不能为空"}));
    EXPECT_EQ(OpenQuestion(), nullptr);
    EXPECT_EQ(Saved().vc, old + 1);
}

TEST_F(SystemPageTest, TheSkinRowReportsSuccessOnlyForASkinThatIsThere) {
    struct Case {
        const char* name;
        bool present;
        bool assetReadable;
        bool placed;
    };
    // A skin that is there is kept even if the template cannot be read. A missing one is copied
    // from the assets, and only a missing skin with an unreadable template fails.
    const Case cases[] = {
        {"kept", true, false, true},
        {"copied", false, true, true},
        {"unreadable template", false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path skin = Config::SkinPath();
        // Removes the whole folder, so that no case profits from the skin placed by the one
        // before.
        fs::remove_all(skin.parent_path());
        if (c.present) {
            fs::create_directories(skin.parent_path());
            std::ofstream(skin, std::ios::binary) << "own skin";
        }
        // Replaces the source of the shipped assets. The flag is captured by value, so the reader
        // does not depend on the loop variable. Files are read as binary, which keeps the bytes,
        // and with them the size compared below, unchanged.
        DataHooks::SetAssetReader(
            [readable = c.assetReadable](const std::string& asset) -> std::optional<std::string> {
                if (!readable) return std::nullopt;
                std::ifstream in(fs::path(VELLOMAR_SHIPPED_ASSETS_DIR) / asset, std::ios::binary);
                return std::string(std::istreambuf_iterator<char>(in), {});
            });
        if (!c.assetReadable && !c.present) {
            // The warning has to be announced before the tap that causes it.
            support::ExpectWarnings(1);
        }
        // One page serves all cases. It is opened only in the first round, after that round's skin
        // and reader are in place.
        if (!page_) {
            ASSERT_NE(Open(), nullptr);
        }
        toasts_.clear();
        TapSetting(0);
        EXPECT_EQ(toasts_, Names({c.placed ? "文件已放置在/image/system/下"
                                           : "文件未能放置在/image/system/下"}));
        EXPECT_EQ(fs::exists(skin), c.placed);
        if (c.present) {
            std::ifstream in(skin, std::ios::binary);
            // The content is compared, not just the existence, because overwriting the user's skin
            // with the template would also leave a file there.
            EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "own skin");
        } else if (c.placed) {
            EXPECT_EQ(fs::file_size(skin), fs::file_size(fs::path(VELLOMAR_SHIPPED_ASSETS_DIR) /
                                                         "NewProject/image/system/Skin.png"));
        }
    }
}

TEST_F(SystemPageTest, RowsShowTheirValuesAndTheirDialogsAndPickersEditTheRecord) {
    ASSERT_NE(Open(), nullptr);
    EXPECT_EQ(Panel().m_list->NumItems(), SystemUIController::kRowCount);
    EXPECT_EQ(Panel().m_dataver->Text(), "数据版本:1.5");
    // Rows of each kind show their value.
    EXPECT_EQ(page_->RowValue(0), "Skin.png");
    EXPECT_EQ(page_->RowValue(1), "Title.png");
    EXPECT_EQ(page_->RowValue(4), "无") << "an empty file";
    EXPECT_EQ(page_->RowValue(8), "Slash");
    EXPECT_EQ(page_->RowValue(9), "无") << "no animation";
    // Row 10 shows the animation in role[3]. An id without a record gives an empty text, unlike
    // -1, which reads as none. The -1 is put back below because the saved list is compared as a
    // whole.
    page_->sysdata->role[3] = 9;
    EXPECT_EQ(page_->RowValue(10), "") << "a deleted animation";
    page_->sysdata->role[3] = -1;
    // Rows 12 and 13 show the names in nlist[0] and nlist[1].
    EXPECT_EQ(page_->RowValue(12), "Start");
    // Edits through the widgets, one of each kind.
    Panel().m_tittleName->setText("Hill Tales");
    Panel().m_roleId->SelectId(1);
    SwitchBox(0)->SetSelected(false);
    SwitchBox(5)->SetSelected(true);
    TapSetting(13);
    // The empty text is refused and the dialog stays open, so the next Type() goes into the same
    // dialog without another tap on the row.
    Type("");
    EXPECT_EQ(toasts_, Names({"输入不能为空"}));
    Type("Resume");
    TapSetting(9);
    auto* picker = dynamic_cast<SelectListUIController*>(page_->children().back());
    ASSERT_NE(picker, nullptr);
    app_.Step(3);
    // In this picker the tap on a row is the whole choice, with no confirm button to click.
    TapRow(picker->View()->m_imageList, 1);  // after the none row: animation 0
    app_.Step(3);
    EXPECT_EQ(page_->RowValue(9), "Slash");
    ClosePage();

    const SystemModel saved = Saved();
    EXPECT_EQ(saved.GameName, std::optional<std::string>("Hill Tales"));
    // role[0] is the actor chosen above, role[1] the animation of row 8, and role[2] the animation
    // 0 just picked in row 9. The last two stay at none.
    EXPECT_EQ(saved.role, (std::vector<int>{1, 0, 0, -1, -1}));
    EXPECT_EQ(saved.menuSwitch, (std::vector<bool>{false, true, true, true, true, true, true}));
    EXPECT_EQ(saved.nlist[1], "Resume");
    EXPECT_EQ(saved.nlist[0], "Start");
}

// Another screen over the page (the tool centre a picker's paint button
// opens) and back: the form is as the user left it, and so is the file.
TEST_F(SystemPageTest, TheFormKeepsItsEditsWhenAnotherScreenCoversThePage) {
    ASSERT_NE(Open(), nullptr);
    Panel().m_tittleName->setText("Hill Tales");
    Panel().m_roleId->SelectId(1);
    SwitchBox(0)->SetSelected(false);
    SwitchBox(5)->SetSelected(true);
    // The asserts on isRunning() show that the page really was paused and resumed. Resuming must
    // not refill the form from the old record, or the edits made before it would be lost.
    StateManager::Instance()->Push(BaseController::CreateK<HostScreen>());
    app_.Step(4);
    ASSERT_FALSE(page_->isRunning());
    StateManager::Instance()->Pop();
    app_.Step(4);
    ASSERT_TRUE(page_->isRunning());
    EXPECT_EQ(Panel().m_tittleName->text(), "Hill Tales");
    EXPECT_EQ(Panel().m_roleId->SelectedId(), 1);
    EXPECT_FALSE(SwitchBox(0)->Selected());
    EXPECT_TRUE(SwitchBox(5)->Selected());
    ClosePage();

    const SystemModel saved = Saved();
    EXPECT_EQ(saved.GameName, std::optional<std::string>("Hill Tales"));
    // at() throws on an empty list, so a record that was not saved fails the test instead of
    // reading past the end.
    EXPECT_EQ(saved.role.at(0), 1);
    EXPECT_EQ(saved.menuSwitch, (std::vector<bool>{false, true, true, true, true, true, true}));
}

// The pickers show pictures on the GPU: a (hidden) window.
TEST_F(SystemPageTest, FileRowsPickInTheirFoldersAndTheNoneRowClears) {
    std::string error;
    window_ = testsupport::OpenDriverWindow(false, &error);
    if (!window_) GTEST_SKIP() << "no GL window: " << error;
    window_->AttachTo(app_);
    ASSERT_NE(Open(), nullptr);
    // Opens the picker of a file row, chooses the given file and confirms. It gives up early if
    // there is no picker or the file is not offered; the checks after the call then see the old
    // value.
    auto pickIn = [&](int row, const std::string& file) {
        TapSetting(row);
        auto* picker = dynamic_cast<FolderPicker*>(page_->children().back());
        EXPECT_NE(picker, nullptr);
        if (!picker) return;
        app_.Step(4);
        // For the file rows the row number is also the index in aiList, and the picker has to
        // start on the file stored there.
        EXPECT_EQ(picker->selectpath(), page_->sysdata->aiList[std::size_t(row)]);
        // Stays at -1 if no row has the file. The none row has an empty file name, so looking for
        // "" finds it.
        int index = -1;
        for (std::size_t i = 0; i < picker->Rows().size(); ++i)
            if (picker->Rows()[i].file == file) index = int(i);
        EXPECT_GE(index, 0) << file << " is not offered";
        if (index < 0) return;
        ui::List* list = picker->View()->m_imageList;
        list->ScrollToView(index);
        list->RefreshVirtualList();
        TapRow(list, index);
        Click(picker->View()->m_top->m_com_btn);
        app_.Step(4);
    };
    pickIn(1, "");
    // None is stored as an empty string here and shown as the word for none.
    EXPECT_EQ(page_->sysdata->aiList[1], "");
    EXPECT_EQ(page_->RowValue(1), "无");
    pickIn(6, "Coin.wav");
    EXPECT_EQ(page_->sysdata->aiList[6], "Coin.wav");
    // A cancelled picker changes nothing.
    TapSetting(3);
    auto* music = dynamic_cast<SelectAudioUIController*>(page_->children().back());
    ASSERT_NE(music, nullptr);
    app_.Step(4);
    // Leaves by the back button, so the stored music has to stay as it was.
    Click(music->View()->m_top->m_back_btn);
    app_.Step(4);
    EXPECT_EQ(page_->sysdata->aiList[3], "Town.wav");
    ClosePage();
    EXPECT_EQ(Saved().aiList[6], "Coin.wav");
}

TEST_F(SystemPageTest, AShortcutButtonEditsACopyAndStoresTheResult) {
    ASSERT_NE(Open(), nullptr);
    // The caption depends on the kind of binding: the first button shows only the kind, the second
    // the name of its goods item.
    EXPECT_EQ(Panel().m_tribtn->Text(), "武器");
    EXPECT_EQ(Panel().m_quabtn->Text(), "Potion");
    Click(Panel().m_quabtn);
    auto* pop = dynamic_cast<ShortCutUIController*>(page_->children().back());
    ASSERT_NE(pop, nullptr);
    app_.Step(3);
    TapRow(pop->view->m_list, 0);
    Press(pop->view->m_freeze);
    // The pop-up already shows another row and lock at this point, but the record changes only on
    // confirming.
    EXPECT_EQ(page_->sysdata->btnsc[1].type, 2) << "the page's record is not edited in place";
    Click(pop->view->m_confirm);
    app_.Step(3);
    // Row 0 hides the button, so the goods id is dropped for -1 while the lock is still kept.
    EXPECT_EQ(page_->sysdata->btnsc[1].type, 0);
    EXPECT_EQ(page_->sysdata->btnsc[1].id, -1);
    EXPECT_EQ(page_->sysdata->btnsc[1].freeze, 1);
    EXPECT_EQ(Panel().m_quabtn->Text(), "隐藏");
    // The button's controller shows the lock, with page 1 for locked.
    EXPECT_EQ(Panel().m_quabtn->m_c1->SelectedIndex(), 1);
    ClosePage();
    EXPECT_EQ(Saved().btnsc[1].freeze, 1);
}

}  // namespace
