// Draws the weapon, armor, goods and enemy pages, the drop pop-up and the
// enemy's behaviour options headless into the test-output folder for a person
// to look at, with a few pixel probes.
#include <gtest/gtest.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include "editor/database/DatabasePageTestSupport.h"
#include "editor/database/pages/ArmorUIController.h"
#include "editor/database/pages/DropStuffUIController.h"
#include "editor/database/pages/EnemyUIController.h"
#include "editor/database/pages/GoodsUIController.h"
#include "editor/database/pages/WeaponUIController.h"
#include "engine/Camera.h"
#include "engine/Image.h"
#include "engine/Window.h"
#include "services/images/GM.h"
#include "services/images/TextureLoader.h"
#include "ui/List.h"

namespace {

using namespace editortest;

// PixelColor counts rows from the bottom, while the probes are given from the top. In a picture
// 1280 high, 40 from the top is row 1280 - 1 - 40 = 1239.
engine::Color At(const engine::Image& img, int x, int yFromTop) {
    return img.PixelColor(x, img.Height() - 1 - yFromTop);
}

class ItemPagesShot : public DatabasePageTest {
  protected:
    // The order matters: the textures are disposed of and the screens torn down while the window
    // and its GL context still exist, and the window goes last.
    void TearDown() override {
        GM::TextureDispose();
        DatabasePageTest::TearDown();
        window.reset();
    }
    std::unique_ptr<engine::Window> window;
};

TEST_F(ItemPagesShot, TheFourPagesAndTheDropPopUp) {
#if defined(__SANITIZE_ADDRESS__)
    // Lives until the end of the test, so the leak checker ignores whatever this thread allocates
    // from here on, the graphics driver's allocations included.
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
    auto* camera = engine::SceneObject::Create("Main Camera")->AddComponent<engine::Camera>();
    camera->isMain = true;

    const std::string dir = VELLOMAR_TEST_OUTPUT_DIR;
    // Lets the screen settle for some steps, asks for a picture and runs one more step, in which
    // it is taken. A failed shot is only an EXPECT here, so callers assert on the returned image
    // before probing it.
    auto shoot = [&](const std::string& name, int settle = 12) {
        app_.Step(settle);
        const std::string path = dir + "/" + name;
        // Removes the picture of an earlier run, which could otherwise be loaded as if it were the
        // new one.
        std::filesystem::remove(path);
        window->RequestScreenshot(path);
        app_.Step(1);
        EXPECT_TRUE(window->ScreenshotTaken()) << window->ScreenshotError();
        return engine::Image::Load(path);
    };

    auto* weapons = dynamic_cast<WeaponUIController*>(OpenPage(6));
    ASSERT_NE(weapons, nullptr);
    auto weaponShot = shoot("database-weapon.png");
    ASSERT_TRUE(weaponShot);
    // The window is 720 wide, so x = 360 probes the middle column.
    EXPECT_GT(At(*weaponShot, 360, 40).b, 0.6f) << "the blue title bar";
    // The template's ranged weapon shows its bullet side.
    TapRow(weapons->view->m_list, 2);
    ASSERT_TRUE(shoot("database-weapon-ranged.png"));

    SwitchTo(7);
    ASSERT_NE(CurrentAs<ArmorUIController>(), nullptr);
    ASSERT_TRUE(shoot("database-armor.png"));

    SwitchTo(5);
    ASSERT_NE(CurrentAs<GoodsUIController>(), nullptr);
    ASSERT_TRUE(shoot("database-goods.png"));

    SwitchTo(3);
    auto* enemies = CurrentAs<EnemyUIController>();
    ASSERT_NE(enemies, nullptr);
    auto enemyShot = shoot("database-enemy.png");
    ASSERT_TRUE(enemyShot);
    EXPECT_GT(At(*enemyShot, 360, 40).b, 0.6f) << "the blue title bar";
    TapRow(enemies->view->m_behave, 0);
    ASSERT_TRUE(shoot("database-enemy-behaviour-options.png"));
    TapRow(enemies->view->m_behave, 0);  // a second tap closes them

    Click(enemies->view->m_drop1);
    auto dropShot = shoot("database-enemy-drop.png");
    ASSERT_TRUE(dropShot);
    // A pop-up is added as a child of the page that opened it, so the newest one is at the back.
    auto* drop = dynamic_cast<DropStuffUIController*>(enemies->children().back());
    ASSERT_NE(drop, nullptr);
    // The dimmed backdrop above the pop-up.
    const engine::Color dim = At(*dropShot, 360, 60);
    // The three channels add up to 3.0 at full white, so the limit of 1.5 asks for less than half
    // of full brightness on average.
    EXPECT_LT(dim.r + dim.g + dim.b, 1.5f);
    // Child 0 is the backdrop, and a click on it dismisses the pop-up.
    Click(drop->mview->GetChildAt(0));
    app_.Step(2);
}

}  // namespace
