// Draws the system-operation, sound and picture dialogs headless into the
// test-output folder for a person to look at, with a pixel probe each.
#include <gtest/gtest.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include "data/Config.h"
#include "editor/EditorTestSupport.h"
#include "editor/events/dialogs/AudioUIController.h"
#include "editor/events/dialogs/ImageUIController.h"
#include "editor/events/dialogs/SysEveUIController.h"
#include "engine/Image.h"
#include "engine/Window.h"
#include "services/images/GM.h"
#include "services/images/TextureLoader.h"

namespace {

using namespace editortest;

// The probes count rows from the top, the image from the bottom, so the row is flipped: in a shot
// 1280 high, 40 from the top is row 1239.
engine::Color At(const engine::Image& img, int x, int yFromTop) {
    return img.PixelColor(x, img.Height() - 1 - yFromTop);
}

class MediaDialogsShot : public EditorScreenTest {
  protected:
    void SetUp() override {
        EditorScreenTest::SetUp();
#if defined(__SANITIZE_ADDRESS__)
        // Comes before the window can fail to open: TearDown also runs after a skipped SetUp, so
        // this call and __lsan_enable stay paired. Allocations made in between are left out of the
        // leak report.
        __lsan_disable();
#endif
        engine::WindowOptions o;
        o.width = 720;
        o.height = 1280;
        o.hidden = true;
        o.vsync = false;
        std::string error;
        window_ = engine::Window::Open(o, &error);
        // A machine that cannot open a window skips the test instead of failing it.
        if (!window_) GTEST_SKIP() << "no GL window: " << error;
        window_->AttachTo(app_);
        TextureLoader::Register();
        OpenTemplateProject();
        Host();
    }
    void TearDown() override {
        // Textures go while the window, and with it the GL context, still exists; that is why the
        // window is reset after them.
        GM::TextureDispose();
        EditorScreenTest::TearDown();
        window_.reset();
#if defined(__SANITIZE_ADDRESS__)
        __lsan_enable();
#endif
    }
    std::optional<engine::Image> Shoot(const std::string& name) {
        // Gives the new dialog a few frames to settle before it is drawn.
        app_.Step(12);
        const std::string path = std::string(VELLOMAR_TEST_OUTPUT_DIR) + "/" + name;
        // Removing the old picture keeps one from an earlier run from being loaded as this one.
        std::filesystem::remove(path);
        window_->RequestScreenshot(path);
        // The request is served by the next frame, so the result can only be checked after this
        // step.
        app_.Step(1);
        EXPECT_TRUE(window_->ScreenshotTaken()) << window_->ScreenshotError();
        return engine::Image::Load(path);
    }
    template <class D, class R>
    D* Push(const R& record) {
        // No callback is passed, so nothing collects a result; the test leaves each dialog by its
        // back button.
        auto* d = BaseController::CreateK<D>(CommandRecord(record));
        StateManager::Instance()->Push(d);
        return d;
    }
    std::unique_ptr<engine::Window> window_;
};

TEST_F(MediaDialogsShot, SystemSoundAndPictureDialogs) {
    auto* sys = Push<SysEveUIController>(SysEveModel{});
    auto sysShot = Shoot("dialog-system.png");
    ASSERT_TRUE(sysShot);
    EXPECT_GT(At(*sysShot, 360, 40).b, 0.6f) << "the blue title bar";
    Click(sys->view->m_top->m_back_btn);
    app_.Step(6);

    AudioModel music;
    music.loop = 1;
    music.optiontype = 1;
    music.path = "rain.ogg";
    auto* audio = Push<AudioUIController>(music);
    ASSERT_TRUE(Shoot("dialog-sound.png"));
    Click(audio->view->m_top->m_back_btn);
    app_.Step(6);

    std::filesystem::create_directories(Config::PictureLibFolder());
    engine::Image picture(160, 100, 0xe08030ffu);
    // The file must be in the picture library before the dialog opens, because the record below
    // names it by this file name.
    ASSERT_TRUE(picture.SavePNG(Config::PictureLibFolder() + "sun.png"));
    PhotoModel photo;
    photo.parm = {0, 2, 120, -40, 150, 100, 4, 30, 15, 0, 0, 0, 0};
    photo.path = "sun.png";
    auto* image = Push<ImageUIController>(photo);
    auto imageShot = Shoot("dialog-picture.png");
    ASSERT_TRUE(imageShot);
    EXPECT_GT(At(*imageShot, 360, 40).b, 0.6f) << "the blue title bar";
    Click(image->view->m_top->m_back_btn);
    app_.Step(6);
}

}  // namespace
