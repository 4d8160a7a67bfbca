// Renders a screen with its title bar, a toast and a confirm dialog headless
// and saves them into the build's test-output folder for a person to look at.
#include <gtest/gtest.h>

#include <filesystem>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include "engine/App.h"
#include "engine/Image.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "engine/Window.h"
#include "frame/BaseController.h"
#include "frame/DialogManager.h"
#include "frame/PopupManager.h"
#include "frame/UIManager.h"
#include "frame/UIRoot.h"
#include "frame/views/EventEditorBinder.h"
#include "frame/views/EventEditorViews.h"
#include "ui/Image.h"
#include "ui/Root.h"
#include "ui/Timers.h"

namespace {

// A plain editor screen: a page background, the title bar and a caption.
struct DemoScreen : BaseController {
    // The whole view is assembled before BaseController::OnInit runs, and the title is set last,
    // when the bar that shows it is in place.
    void OnInit() override {
        mview = std::make_shared<ui::Component>();
        mview->name = "DemoScreen";
        mview->SetSize(720, 1280);
        auto bg = std::make_shared<ui::Graph>();
        bg->DrawRect(720, 1280, 0, {0, 0, 0, 0}, {0xee, 0xf2, 0xf5, 255});
        mview->AddChild(bg);
        auto barBg = std::make_shared<ui::Graph>();
        // The blue 0xe9 is 233 / 255, about 0.91, which clears the 0.8 the test asks of the title
        // bar.
        barBg->DrawRect(720, 112, 0, {0, 0, 0, 0}, {0x2b, 0x7d, 0xe9, 255});
        mview->AddChild(barBg);
        auto bar = EventEditor::UI_TopBar::CreateInstance();
        bar->name = "top";
        mview->AddChild(bar);
        auto caption = std::make_shared<ui::TextField>();
        caption->SetFontSize(30);
        caption->SetTextColor({0x33, 0x33, 0x33, 255});
        caption->SetText("事件列表 Events");
        caption->SetXY(40, 180);
        mview->AddChild(caption);
        BaseController::OnInit();
        setTitle("地图编辑 Map");
    }
};

// Turns a row counted from the top into PixelColor's count from the bottom: row 0 of a 1280 pixel
// high image becomes 1279.
engine::Color At(const engine::Image& img, int x, int yFromTop) {
    return img.PixelColor(x, img.Height() - 1 - yFromTop);
}

TEST(FrameScreenshotTest, ScreenToastAndConfirmDialog) {
#if defined(__SANITIZE_ADDRESS__)
    // The GL driver keeps allocations it frees only when unloaded at exit; the
    // frame's own code is leak-checked by the window-less tests.
    __lsan::ScopedDisabler driverAllocations;
#endif
    engine::WindowOptions o;
    o.width = 720;
    o.height = 1280;
    o.hidden = true;
    o.vsync = false;
    std::string error;
    // Declared outside the inner block so that the window and its GL context outlive the app, the
    // scene and the UI.
    auto window = engine::Window::Open(o, &error);
    if (!window) GTEST_SKIP() << "no GL window: " << error;
    const std::string dir = VELLOMAR_TEST_OUTPUT_DIR;
    std::filesystem::create_directories(dir);
    {
        engine::App app;
        app.GetClock().SetFixedFrameTime(1.0 / 60);
        engine::Scene scene;
        window->AttachTo(app);
        ui::Root::Inst().Attach(app);
        // A destructor does the resetting because a failed ASSERT returns from the test at once.
        // Declared after the app and the scene, it is destroyed before them.
        struct Cleanup {
            ~Cleanup() {  // before the app and the GL context go
                DialogManager::Reset();
                PopupManager::Reset();
                UIManager::Reset();
                UIRoot::Reset();
                ui::Root::Reset();
                ui::Timers::Reset();
                ui::Package::RemoveAllPackages();
                ui::Package::ClearPackageItemExtensions();
            }
        } cleanup;
        auto r = ui::Package::AddPackage((engine::Resources::Folder() / "UI/EventEditor").string());
        ASSERT_TRUE(r) << r.error;
        EventEditorBinder::BindAll();
        // Must come before the first ShowMessage: without a factory a toast is not shown, only a
        // warning logged.
        PopupManager::SetCompoment(&PopupManager::EditorToast);

        // Deletes the old picture, asks for a new one, runs the one frame that takes it and loads
        // the file. It uses EXPECT because ASSERT returns no value and this lambda must; callers
        // check the returned image instead.
        auto shoot = [&](const std::string& name) {
            const std::string path = dir + "/" + name;
            std::filesystem::remove(path);
            window->RequestScreenshot(path);
            app.Step(1);
            EXPECT_TRUE(window->ScreenshotTaken()) << window->ScreenshotError();
            return engine::Image::Load(path);
        };

        StateManager::Instance()->Push(BaseController::CreateK<DemoScreen>());
        // A third of a second, for the screen to settle before the picture.
        app.Step(20);
        auto screen = shoot("frame-normal-screen.png");
        ASSERT_TRUE(screen);
        EXPECT_GT(At(*screen, 700, 50).b, 0.8f) << "the blue title bar";

        PopupManager::ShowMessage("项目已保存 Saved");
        app.Step(10);
        auto toast = shoot("frame-toast.png");
        ASSERT_TRUE(toast);
        // 0.81 * 1280 is 1036.8, cut to 1036, and 30 more gives row 1066, just inside the toast
        // whose top lies on the low line.
        EXPECT_LT(At(*toast, 360, int(0.81f * 1280) + 30).r, 0.3f) << "the dark toast, low";

        // 200 frames are 3.3 s, more than the two seconds a toast stays plus its float upwards.
        app.Step(200);  // the toast has gone
        // A failure with its cause, longer than a line: wrapped, nothing cut.
        PopupManager::ShowMessage(
            "配置失败: the signing key file /home/me/keys/games.pub.pem named in the settings "
            "is missing");
        app.Step(10);
        auto longToast = shoot("frame-toast-long.png");
        ASSERT_TRUE(longToast);
        // The list holds weak references with the newest at the back; lock() gives null if the
        // view has already gone.
        auto shown = PopupManager::Inst()->popupList.back().lock();
        ASSERT_NE(shown, nullptr);
        EXPECT_GT(shown->Height(), 84.f) << "the toast grew to hold its lines";

        app.Step(200);
        DialogManager::ShowNormal("确定要删除这个事件吗？Delete this event?");
        app.Step(20);
        auto dialog = shoot("frame-confirm-dialog.png");
        ASSERT_TRUE(dialog);
        // This point lies on the title bar, whose background has a blue of about 0.91, so a value
        // under 0.3 shows that the backdrop covers the bar as well.
        EXPECT_LT(At(*dialog, 20, 20).b, 0.3f) << "the dimmed backdrop";
        EXPECT_GT(At(*dialog, 360, 560).r, 0.9f) << "the white dialog, centred";
    }
    // Closes the window only now that everything attached to it in the block above is destroyed.
    window.reset();
}

}  // namespace
