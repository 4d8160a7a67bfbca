// Draws the database pages of the frame headless into the test-output folder
// for a person to look at: the system page with its page list open and its
// shortcut pop-up, the actor page and its slot pop-up, and a page of the
// switcher that is not built yet, with a few pixel probes.
#include <gtest/gtest.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include "editor/database/DatabasePageTestSupport.h"
#include "editor/database/pages/RoleUIController.h"
#include "editor/database/pages/ShortCutUIController.h"
#include "editor/database/pages/SystemUIController.h"
#include "engine/Image.h"
#include "engine/Window.h"
#include "services/images/TextureLoader.h"

namespace {

using namespace editortest;

// Image rows count from the bottom, so a distance from the top is flipped: 40 in a 1280-high
// picture is row 1239.
engine::Color At(const engine::Image& img, int x, int yFromTop) {
    return img.PixelColor(x, img.Height() - 1 - yFromTop);
}

class DatabaseScreensShot : public DatabasePageTest {
  protected:
    // The screens are torn down first, while the window they were drawn with still exists.
    void TearDown() override {
        DatabasePageTest::TearDown();
        window.reset();
    }
    std::unique_ptr<engine::Window> window;
};

TEST_F(DatabaseScreensShot, TheFramesPagesAndPopUps) {
#if defined(__SANITIZE_ADDRESS__)
    // Lasts until the test ends, so allocations made in this scope, including the graphics
    // driver's, are not reported as leaks.
    __lsan::ScopedDisabler driverAllocations;
#endif
    engine::WindowOptions o;
    o.width = 720;
    o.height = 1280;
    o.hidden = true;
    o.vsync = false;
    std::string error;
    window = engine::Window::Open(o, &error);
    // A machine that cannot open a GL window skips the test instead of failing it.
    if (!window) GTEST_SKIP() << "no GL window: " << error;
    window->AttachTo(app_);
    TextureLoader::Register();

    const std::string dir = VELLOMAR_TEST_OUTPUT_DIR;
    // Lets the screen settle, deletes the old picture so a failed shot cannot load a stale one,
    // then steps once more because the request is served while a frame is drawn. The result is
    // empty if the file cannot be loaded.
    auto shoot = [&](const std::string& name, int settle = 12) {
        app_.Step(settle);
        const std::string path = dir + "/" + name;
        std::filesystem::remove(path);
        window->RequestScreenshot(path);
        app_.Step(1);
        EXPECT_TRUE(window->ScreenshotTaken()) << window->ScreenshotError();
        return engine::Image::Load(path);
    };

    auto* system = dynamic_cast<SystemUIController*>(OpenPage(0));
    ASSERT_NE(system, nullptr);
    auto systemShot = shoot("database-system.png");
    ASSERT_TRUE(systemShot);
    EXPECT_GT(At(*systemShot, 360, 40).b, 0.6f) << "the blue title bar";

    Click(Bar()->m_n58);
    auto listShot = shoot("database-switcher.png");
    ASSERT_TRUE(listShot);
    Click(Bar()->m_n59);

    Click(system->view->m_quabtn);
    ASSERT_TRUE(shoot("database-shortcut.png"));
    // The pop-up just opened is the last child of its page.
    auto* pop = dynamic_cast<ShortCutUIController*>(system->children().back());
    ASSERT_NE(pop, nullptr);
    // Dismisses the pop-up through its backdrop, so the top bar can be used for the switch.
    Click(pop->mview->GetChildAt(0));

    SwitchTo(1);
    auto* actors = CurrentAs<RoleUIController>();
    ASSERT_NE(actors, nullptr);
    auto actorShot = shoot("database-actor.png");
    ASSERT_TRUE(actorShot);
    EXPECT_GT(At(*actorShot, 360, 40).b, 0.6f) << "the blue title bar";
    TapRow(actors->view->m_equilist, 0);
    ASSERT_TRUE(shoot("database-actor-slot.png"));
    auto* slot = dynamic_cast<SEquiUIController*>(actors->children().back());
    ASSERT_NE(slot, nullptr);
    Click(slot->mview->GetChildAt(0));

    SwitchTo(2);
    ASSERT_TRUE(shoot("database-not-built.png"));
}

}  // namespace
