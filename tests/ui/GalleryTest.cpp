// Renders the gallery package headless through the engine's window and batch
// and saves a screenshot into the build folder for a person to look at.
#include <gtest/gtest.h>

#include <filesystem>

#include "UiTestSupport.h"
#include "engine/App.h"
#include "engine/Image.h"
#include "engine/InputInjector.h"
#include "engine/Window.h"
#include "ui/Button.h"
#include "ui/List.h"
#include "ui/TextField.h"
#include "ui/Transition.h"
#include "ui/UiRenderer.h"

using namespace ui;

namespace {

class GalleryTest : public uitest::UiTest {};

struct Rgb {
    int r, g, b;
};
Rgb At(const engine::Image& img, int x, int yFromTop) {
    // The image's rows run from the bottom.
    engine::Color c = img.PixelColor(x, img.Height() - 1 - yFromTop);
    return {int(std::lround(c.r * 255)), int(std::lround(c.g * 255)), int(std::lround(c.b * 255))};
}
bool Near(Rgb a, Rgb b, int tol = 12) {
    return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol;
}

TEST_F(GalleryTest, ScreenshotOfEveryKind) {
    engine::WindowOptions o;
    o.width = 720;
    o.height = 1280;
    o.hidden = true;
    o.vsync = false;
    std::string error;
    auto window = engine::Window::Open(o, &error);
    if (!window) GTEST_SKIP() << "no GL window: " << error;
    {
        engine::App app;
        app.GetClock().SetFixedFrameTime(1.0 / 60);
        window->AttachTo(app);
        root().Attach(app);
        struct Detacher {
            ~Detacher() { ui::Root::Reset(); }  // before the app and the GL context go
        } detacher;
        ASSERT_TRUE(Package::AddPackage(uitest::FixturePath("ui/Gallery")));
        auto main = Package::Create<Component>("Gallery", "Main");
        ASSERT_NE(main, nullptr) << Package::LastError();
        root().NormalLayer()->AddChild(main);
        auto emojies = std::make_shared<RichText::EmojiTable>(RichText::EmojiTable{
            {0x1F600, "ui://ga11ery0e1f600"}, {0x1F62E, "ui://ga11ery0e1f62e"}});
        main->GetChildAs<RichText>("rich")->SetEmojies(emojies);
        main->GetChildAs<TextInput>("input")->SetText("Hello 你好");
        auto* typing = main->GetChildAs<TextField>("typing");
        TypingEffect effect(typing);
        effect.Start();
        for (int i = 0; i < 18; ++i) effect.Print();
        main->GetChildAs<List>("list")->SetSelectedIndex(1);
        main->GetTransition("spin")->Play({}, -1);

        app.Step(20);
        std::string dir = VELLOMAR_TEST_OUTPUT_DIR;
        std::filesystem::create_directories(dir);
        std::string path = dir + "/ui-gallery.png";
        std::filesystem::remove(path);
        window->RequestScreenshot(path);
        app.Step(1);
        ASSERT_TRUE(window->ScreenshotTaken()) << window->ScreenshotError();
        ASSERT_NE(root().GetRenderer(), nullptr);
        EXPECT_LT(root().GetRenderer()->LastDrawCalls(), 80);

        auto img = engine::Image::Load(path);
        ASSERT_TRUE(img);
        ASSERT_EQ(img->Width(), 720);
        // Probes: the title bar, the page background, the progress bar's filled part,
        // the highlighted (selected) list row.
        EXPECT_TRUE(Near(At(*img, 700, 40), {0x2f, 0x3b, 0x4c}));
        EXPECT_TRUE(Near(At(*img, 700, 590), {0xee, 0xf2, 0xf5}));
        EXPECT_TRUE(Near(At(*img, 60, 765), {0x4a, 0xa3, 0x6a}));
        EXPECT_TRUE(Near(At(*img, 600, 910 + 68 + 30), {0xcf, 0xe4, 0xff}));

        // A tap through the real window and input path presses the OK button.
        int clicks = 0;
        main->GetChild("ok")->OnClick([&](EventContext&) { ++clicks; });
        engine::InputInjector inj(app);
        inj.TouchDown(0, 100, 190);
        inj.TouchUp(0, 100, 190);
        app.Step(2);
        EXPECT_EQ(clicks, 1);
    }
    window.reset();
}

}  // namespace
