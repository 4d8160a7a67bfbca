// Renders the gallery package headless through the engine's window and batch
// and saves a screenshot into the build folder for a person to look at.
#include <gtest/gtest.h>

#include <filesystem>

#include "UiTestSupport.h"
#include "engine/App.h"
#include "engine/Batch.h"
#include "engine/Image.h"
#include "engine/InputInjector.h"
#include "engine/RenderTarget.h"
#include "engine/Window.h"
#include "ui/Button.h"
#include "ui/Image.h"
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

        // Two hosts: a render texture shown by a graph, and a graph where someone
        // else draws straight through the batch in the UI's order.
        auto target = engine::RenderTarget::Create(40, 40);
        ASSERT_NE(target, nullptr);
        engine::Batch& batch = engine::Batch::Shared();
        batch.Begin(target.get(), {0, 0, 40, 40}, engine::Mat4::Identity());
        engine::Color cyan{0, 0.8f, 0.9f, 1};
        batch.Clear({0, 0, 40, 40}, &cyan, false);
        batch.End();
        auto textureHost = std::make_shared<Graph>();
        textureHost->SetSize(40, 40);
        textureHost->SetXY(640, 304);
        textureHost->SetHostedTexture(
            TextureRegion::Whole(Texture::FromEngine(target->ColorTexture())));
        main->AddChild(textureHost);
        auto sceneHost = std::make_shared<Graph>();
        sceneHost->SetSize(60, 40);
        sceneHost->SetXY(560, 304);
        sceneHost->SetHostedDraw([](const HostContext& c) {
            engine::Batch& b = engine::Batch::Shared();
            b.BeginScreen(nullptr, {c.viewportX, c.viewportY, c.viewportW, c.viewportH});
            engine::DrawState s;
            engine::Vertex* v = b.AddQuad(s);
            float x0 = c.rect.x * c.scale, y0 = c.rect.y * c.scale;
            float x1 = (c.rect.x + c.rect.width) * c.scale, y1 = (c.rect.y + c.rect.height) * c.scale;
            std::uint32_t red = engine::PackRGBA(220, 30, 30, 255);
            v[0] = {x0, y0, 0, 0, 0, red};
            v[1] = {x1, y0, 0, 1, 0, red};
            v[2] = {x1, y1, 0, 1, 1, red};
            v[3] = {x0, y1, 0, 0, 1, red};
            b.End();
        });
        main->AddChild(sceneHost);

        app.Step(20);
        std::string dir = VELLOMAR_TEST_OUTPUT_DIR;
        std::filesystem::create_directories(dir);
        std::string path = dir + "/ui-gallery.png";
        std::filesystem::remove(path);
        window->RequestScreenshot(path);
        app.Step(1);
        ASSERT_TRUE(window->ScreenshotTaken()) << window->ScreenshotError();
        ASSERT_NE(root().GetRenderer(), nullptr);
        // Texts, fills and pictures interleave on a few textures; batches that
        // reach past what they do not overlap keep this to a handful (40 without).
        EXPECT_LT(root().GetRenderer()->LastDrawCalls(), 25);
        RecordProperty("drawCalls", int(root().GetRenderer()->LastDrawCalls()));

        auto img = engine::Image::Load(path);
        ASSERT_TRUE(img);
        ASSERT_EQ(img->Width(), 720);
        // Probes: the title bar, the page background, the progress bar's filled part,
        // the highlighted (selected) list row.
        EXPECT_TRUE(Near(At(*img, 700, 40), {0x2f, 0x3b, 0x4c}));
        EXPECT_TRUE(Near(At(*img, 700, 590), {0xee, 0xf2, 0xf5}));
        EXPECT_TRUE(Near(At(*img, 60, 765), {0x4a, 0xa3, 0x6a}));
        EXPECT_TRUE(Near(At(*img, 600, 910 + 68 + 30), {0xcf, 0xe4, 0xff}));
        EXPECT_TRUE(Near(At(*img, 660, 324), {0, 204, 230}));  // the render texture
        EXPECT_TRUE(Near(At(*img, 590, 324), {220, 30, 30}));  // the scene host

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
