// Draws the text, choice, shop (with its line menu and goods pop-up) and
// more-command dialogs headless into the test-output folder for a person to
// look at, with a pixel probe each that the dialog is drawn at all.
#include <gtest/gtest.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include "editor/events/dialogs/DialogUIController.h"
#include "editor/events/dialogs/EngineDialogFixture.h"
#include "editor/events/dialogs/OptionUIController.h"
#include "editor/events/dialogs/ShopPopUIController.h"
#include "editor/events/dialogs/ShopUIController.h"
#include "editor/events/dialogs/SleepUIController.h"
#include "editor/pickers/ValueUIController.h"
#include "engine/Image.h"
#include "engine/Window.h"
#include "services/images/TextureLoader.h"
#include "ui/List.h"

namespace {

class DialogScreensShot : public enginedialogtest::EngineDialogTest {
  protected:
    // The base fixture is torn down first and the window last, so the GL context still exists
    // while the dialogs and their textures are released. A skipped test also comes through here,
    // where resetting an empty pointer does nothing.
    void TearDown() override {
        EngineDialogTest::TearDown();
        window.reset();
    }
    std::unique_ptr<engine::Window> window;
};

// One window and one project serve all the pictures, so each block has to close what it opened
// before the next begins. The pixel probe only proves that a title bar was drawn; layout and
// wording are left to the person looking.
TEST_F(DialogScreensShot, TextChoiceShopAndMoreDialogs) {
#if defined(__SANITIZE_ADDRESS__)
    // Lives until the end of the test body, so the leak checker ignores what this thread allocates
    // in the whole test, not just what the graphics driver does while the window opens.
    __lsan::ScopedDisabler driverAllocations;
#endif
    engine::WindowOptions o;
    o.width = 720;
    o.height = 1280;
    o.hidden = true;
    o.vsync = false;
    std::string error;
    window = engine::Window::Open(o, &error);
    if (!window) GTEST_SKIP() << "no GL window: " << error;
    window->AttachTo(app_);
    TextureLoader::Register();
    OpenTemplateProject();

    const std::string dir = VELLOMAR_TEST_OUTPUT_DIR;
    // A pop-up dims the title bar below it: no probe there.
    auto shoot = [&](const std::string& name, bool dimmed = false) {
        // Twelve frames let the dialog enter and settle before the picture is asked for.
        app_.Step(12);
        const std::string path = dir + "/" + name;
        // An old picture from an earlier run would otherwise load below and hide that no new one
        // was written.
        std::filesystem::remove(path);
        window->RequestScreenshot(path);
        // The request is only carried out by a later frame, so one more step comes before the
        // result is checked.
        app_.Step(1);
        EXPECT_TRUE(window->ScreenshotTaken()) << window->ScreenshotError();
        auto shot = engine::Image::Load(path);
        EXPECT_TRUE(shot) << name;
        // The title bar is drawn across the top.
        if (shot && !dimmed) {
            // Image rows count from the bottom: in a picture 1280 high this reads row 1239, 40
            // pixels below the top edge, at the middle of the 720 wide window.
            EXPECT_GT(shot->PixelColor(360, shot->Height() - 1 - 40).b, 0.5f) << name;
        }
    };
    auto close = [&] {
        input_.Back();
        app_.Step(8);
    };

    DialogModel window6;
    window6.place = 6;
    window6.content = "村长：欢迎来到这里，旅行者。";
    auto* text = Open<DialogUIController>(CommandRecord(window6));
    text->setTitle("文字");
    shoot("dialog-text-window.png");
    // The same dialog is switched from window to bubble, so the second picture also shows the page
    // change.
    Press(text->view->m_miniCheck);
    shoot("dialog-text-bubble.png");
    close();

    OptionModel answers;
    answers.optionlist = {"买东西", "...", "离开"};
    auto* option = Open<OptionUIController>(CommandRecord(answers));
    option->setTitle("选项");
    shoot("dialog-choice.png");
    close();

    ShopModel goods;
    goods.sele = 1;
    goods.stuffs.emplace_back(ShopItemModel(0, 0, -1));
    goods.stuffs.emplace_back(ShopItemModel(1, 0, 120));
    auto* shop = Open<ShopUIController>(CommandRecord(goods));
    shop->setTitle("商店");
    shoot("dialog-shop.png");
    // Rows count from 0, so this is the second of the two goods. The menu it opens dims the shop,
    // hence no probe.
    TapRow(shop->view->m_goodList, 1);
    shoot("dialog-shop-line-menu.png", true);
    TapRow(shop->view->m_optionpop, 0);
    shoot("dialog-shop-goods-pop.png", true);
    // The goods pop-up lies over the shop, so two back presses are needed to leave both.
    close();
    close();

    SingleData::variables = std::make_shared<std::vector<std::string>>(
        std::vector<std::string>{"金币", "步数", "点击位置"});
    for (const auto& [parm, name] :
         std::vector<std::pair<std::vector<int>, std::string>>{{{0, 30, 0}, "wait"},
                                                               {{2, -1, 0}, "animation"},
                                                               {{5, 12, 0}, "event-id"},
                                                               {{5, 12, 2}, "event-id-original"},
                                                               {{6, 2, 1}, "tap"}}) {
        MoreModel more;
        more.parm = parm;
        auto* dialog = Open<SleepUIController>(CommandRecord(more));
        dialog->setTitle("更多");
        shoot("dialog-more-" + name + ".png");
        close();
    }
}

}  // namespace
