// The editor's file chooser driven the way a user drives it: keys and the
// mouse injected as platform events into a hidden window, so they travel the
// road real input takes. Ends with a screenshot in the test-output folder.
#include "frame/FileChooserScreen.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include "engine/App.h"
#include "engine/Image.h"
#include "engine/InputInjector.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "engine/Window.h"
#include "frame/PopupManager.h"
#include "frame/UIManager.h"
#include "frame/UIRoot.h"
#include "frame/views/EventEditorBinder.h"
#include "frame/views/EventEditorViews.h"
#include "ui/List.h"
#include "ui/Root.h"
#include "ui/ScrollPane.h"
#include "ui/Timers.h"

namespace {

namespace fs = std::filesystem;
using Strings = std::vector<std::string>;
using engine::MouseButton;

// Written in lower case, yet the tests expect "A.PNG" to be listed for this set, so the chooser
// matches extensions without regard to case.
const Strings kImages{".png", ".jpg", ".jpeg"};
const Strings kAudio{".mp3", ".wav", ".ogg"};
const Strings kArchives{".apk", ".zip"};
// Distance of the first row from the top of the window and from one row to the next, in pixels of
// the 720 x 1280 window. The list must be scrolled to its top for RowY to hit the right row.
constexpr float kListTop = 270, kRowPitch = 73;

class FileChooser : public ::testing::Test {
  protected:
#if defined(__SANITIZE_ADDRESS__)
    // The GL driver's allocations, freed only at unload; the chooser's own
    // code is leak-checked by the window-less frame tests' allocations too.
    __lsan::ScopedDisabler driverAllocations_;
#endif
    // One window serves the whole suite. The static pointer owns it after release() until
    // TearDownTestSuite deletes it; if opening failed it is null and error_ holds the reason.
    static void SetUpTestSuite() {
        engine::WindowOptions o;
        o.width = 720;
        o.height = 1280;
        o.hidden = true;
        o.vsync = false;
#if defined(__SANITIZE_ADDRESS__)
        __lsan::ScopedDisabler driverAllocations;  // the GL driver's own, freed at unload
#endif
        window_ = engine::Window::Open(o, &error_).release();
    }
    static void TearDownTestSuite() {
        delete window_;
        window_ = nullptr;
    }
    // Builds a new app, scene and injector for each test around the shared window. A skip leaves
    // app_ empty, which TearDown takes as the sign that there is nothing to undo.
    void SetUp() override {
        if (!window_) GTEST_SKIP() << "no GL window: " << error_;
        app_.emplace();
        // Fixes a frame at 1/60 s, so that Step(20) is a third of a second of animation however
        // fast the machine runs.
        app_->GetClock().SetFixedFrameTime(1.0 / 60);
        scene_.emplace();
        window_->AttachTo(*app_);
        ui::Root::Inst().Attach(*app_);
        auto r = ui::Package::AddPackage((engine::Resources::Folder() / "UI/EventEditor").string());
        ASSERT_TRUE(r) << r.error;
        EventEditorBinder::BindAll();
        input_.emplace(*app_);
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        root_ = fs::path(VELLOMAR_TEST_OUTPUT_DIR) / "chooser" / info->name();
        // Each test has a folder of its own name; emptying it first keeps files of an earlier run
        // out of the listings.
        fs::remove_all(root_);
        for (const char* d : {"Zeta", "alpha", "music", ".cache"})
            fs::create_directories(root_ / d);
        // The names cover an upper-case extension, a hidden file, a comma inside a name and files
        // inside subfolders. The folders must exist by now, since an ofstream does not create
        // them.
        for (const char* f : {"b.png", "A.PNG", "c.jpeg", "song.mp3", "notes.txt", ".hidden.png",
                              "game.zip", "hero,big.png", "music/theme.ogg", "alpha/deep.png"})
            std::ofstream(root_ / f) << "x";
    }
    // Also runs after a skipped SetUp, hence the guard. The UI singletons are reset while the app
    // they were attached to still exists; the injector, built on the app, goes before it too.
    void TearDown() override {
        if (!app_) return;
        PopupManager::Reset();
        UIManager::Reset();
        UIRoot::Reset();
        ui::Root::Reset();
        ui::Timers::Reset();
        ui::Package::RemoveAllPackages();
        ui::Package::ClearPackageItemExtensions();
        input_.reset();
        scene_.reset();
        app_.reset();
    }
    // Opens a chooser in the fixture folder and lets its entry slide end.
    EventEditor::UI_FileChooser* Open(const Strings& ext, bool multiple = false) {
        answers_.clear();
        // Each call of the callback adds one element to answers_, so its size counts the answers
        // and each element holds the paths of one answer.
        auto* screen = FileChooserScreen::Show(
            ext, multiple, [this](Strings paths) { answers_.push_back(std::move(paths)); },
            root_.string());
        EXPECT_NE(screen, nullptr);
        app_->Step(20);
        return screen ? screen->Chooser() : nullptr;
    }
    // Folders get a trailing slash, so one list comparison checks order and kind together.
    static Strings Names(const EventEditor::UI_FileChooser& c) {
        Strings names;
        for (const auto& e : c.Entries()) names.push_back(e.folder ? e.name + "/" : e.name);
        return names;
    }
    // Press and release are both injected before the frame runs. Callers pass 20 frames when the
    // key closes the chooser.
    void Key(SDL_Scancode key, int frames = 1) {
        input_->KeyDown(key);
        input_->KeyUp(key);
        app_->Step(frames);
    }
    // Press and release fall on separate frames, so a click lasts two frames. Two calls in a row
    // on one row therefore come close enough together to count as a double click.
    void Click(float x, float y) {
        input_->MouseMove(x, y);
        input_->MouseDown(MouseButton::Left, x, y);
        app_->Step(1);
        input_->MouseUp(MouseButton::Left, x, y);
        app_->Step(1);
    }
    // About the middle of a row: row 3 gives 270 + 73 * 3 + 36 = 525.
    static float RowY(int row) {
        return kListTop + kRowPitch * row + 36;
    }
    std::string In(const std::string& name) const {
        return (root_ / name).string();
    }

    static inline engine::Window* window_ = nullptr;
    static inline std::string error_;
    std::optional<engine::App> app_;
    std::optional<engine::Scene> scene_;
    std::optional<engine::InputInjector> input_;
    fs::path root_;
    std::vector<Strings> answers_;
};

TEST_F(FileChooser, ListsFoldersFirstThenTheFilesOfTheKindAsked) {
    struct Case {
        Strings extensions;
        Strings listed;
    };
    // Sorted without regard to case; plain byte order would put "Zeta/" first. The folder ".cache"
    // is expected to be left out.
    const Strings folders{"alpha/", "music/", "Zeta/"};
    // The last case asks for no extension and gets every kind of file, though still not
    // ".hidden.png".
    const std::vector<Case> cases = {
        {kImages, {"A.PNG", "b.png", "c.jpeg", "hero,big.png"}},
        {kAudio, {"song.mp3"}},
        {kArchives, {"game.zip"}},
        {{}, {"A.PNG", "b.png", "c.jpeg", "game.zip", "hero,big.png", "notes.txt", "song.mp3"}},
    };
    for (const auto& c : cases) {
        auto* chooser = Open(c.extensions);
        ASSERT_NE(chooser, nullptr);
        Strings want = folders;
        want.insert(want.end(), c.listed.begin(), c.listed.end());
        EXPECT_EQ(Names(*chooser), want);
        ASSERT_NE(chooser->m_list, nullptr);
        EXPECT_EQ(chooser->m_list->NumChildren(), static_cast<int>(want.size()));
        Key(SDL_SCANCODE_ESCAPE, 20);
        // Cancelling is expected to give one answer with an empty list, which differs from no
        // answer at all.
        EXPECT_EQ(answers_, std::vector<Strings>{Strings{}}) << "Escape cancels, answering once";
    }
}

TEST_F(FileChooser, TheKeyboardOpensFoldersGoesUpAndPicks) {
    auto* chooser = Open(kImages);
    ASSERT_NE(chooser, nullptr);
    EXPECT_EQ(chooser->Selected(), 0);
    Key(SDL_SCANCODE_RETURN);  // opens "alpha"
    EXPECT_EQ(chooser->Folder(), In("alpha"));
    EXPECT_EQ(Names(*chooser), Strings{"deep.png"});
    Key(SDL_SCANCODE_BACKSPACE);
    EXPECT_EQ(chooser->Folder(), root_.string());
    EXPECT_EQ(chooser->Selected(), 0) << "the folder just left is selected";
    // From row 0, four steps down and one up end on row 3, the first file after the three folders:
    // "A.PNG".
    Key(SDL_SCANCODE_DOWN);
    Key(SDL_SCANCODE_DOWN);
    Key(SDL_SCANCODE_DOWN);
    Key(SDL_SCANCODE_DOWN);
    Key(SDL_SCANCODE_UP);
    EXPECT_EQ(chooser->Selected(), 3);
    EXPECT_TRUE(answers_.empty());
    Key(SDL_SCANCODE_RETURN, 20);
    EXPECT_EQ(answers_, std::vector<Strings>{Strings{In("A.PNG")}});
    // The screen is gone: a further key reaches nothing.
    Key(SDL_SCANCODE_RETURN);
    EXPECT_EQ(answers_.size(), 1u);
}

TEST_F(FileChooser, TheMouseSelectsOpensWithADoubleClickAndScrolls) {
    // Thirty more files make 37 rows of 73 pixels, far taller than the window, so there is
    // something to scroll. "pic10" to "pic39" sort after "hero,big.png", so rows 0 to 4 keep their
    // entries.
    for (int i = 0; i < 30; ++i) std::ofstream(root_ / ("pic" + std::to_string(10 + i) + ".png"));
    auto* chooser = Open(kImages, true);
    ASSERT_NE(chooser, nullptr);
    auto* pane = chooser->m_list->GetScrollPane();
    ASSERT_NE(pane, nullptr);
    input_->MouseMove(360, 700);
    app_->Step(1);
    input_->Wheel(0, -3);  // toward the user: down the list
    app_->Step(10);
    EXPECT_GT(pane->PosY(), 0) << "the wheel scrolls the list";
    // Back to the top, because RowY does not allow for scrolling.
    pane->ScrollTop();
    app_->Step(2);

    // Several files: clicks add files to the selection, the pick button takes them.
    Click(360, RowY(3));  // A.PNG
    Click(360, RowY(4));  // b.png
    // With rows 3 and 4 both picked, Selected() still reports 3.
    EXPECT_EQ(chooser->Selected(), 3);
    app_->Step(30);       // no double click
    Click(360, RowY(0));  // a folder replaces the file selection
    Click(360, RowY(0));  // ... and a second click opens it
    EXPECT_EQ(chooser->Folder(), In("alpha"));
    Key(SDL_SCANCODE_BACKSPACE);
    app_->Step(30);
    Click(360, RowY(3));
    Click(360, RowY(4));
    ASSERT_NE(chooser->m_openBtn, nullptr);
    Click(620, 1212);
    app_->Step(20);
    // The inner parentheses keep the preprocessor from taking the comma between the two paths as a
    // macro argument separator.
    EXPECT_EQ(answers_, std::vector<Strings>{(Strings{In("A.PNG"), In("b.png")})});
}

TEST_F(FileChooser, Screenshot) {
    auto* chooser = Open(kImages, true);
    ASSERT_NE(chooser, nullptr);
    Key(SDL_SCANCODE_DOWN);
    Key(SDL_SCANCODE_DOWN);
    Key(SDL_SCANCODE_DOWN);
    Click(360, RowY(4));
    const std::string path = std::string(VELLOMAR_TEST_OUTPUT_DIR) + "/editor-file-chooser.png";
    // Removed first, so that a picture left by an earlier run cannot pass for the new one.
    fs::remove(path);
    window_->RequestScreenshot(path);
    app_->Step(1);
    ASSERT_TRUE(window_->ScreenshotTaken()) << window_->ScreenshotError();
    auto shot = engine::Image::Load(path);
    ASSERT_TRUE(shot);
    // PixelColor counts rows from the bottom, so this is 50 pixels below the top edge.
    engine::Color bar = shot->PixelColor(700, shot->Height() - 1 - 50);
    EXPECT_GT(bar.b, 0.8f) << "the blue title bar";
    Key(SDL_SCANCODE_ESCAPE, 20);
}

}  // namespace
