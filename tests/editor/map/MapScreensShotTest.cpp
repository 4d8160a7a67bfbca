// Draws the map list of the template project, its option pop and the new-map
// and properties dialogs headless into the test-output folder for a person to
// look at, with a few pixel probes.
#include <gtest/gtest.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include "MapScreensTestSupport.h"
#include "engine/Image.h"
#include "engine/Window.h"
#include "mapengine/ResCreator.h"
#include "services/images/TextureLoader.h"
#include "ui/List.h"

namespace {

using namespace maptest;

// Image rows count from the bottom, so the y is flipped: in a picture 1280 high, 40 from the top
// is row 1239.
engine::Color At(const engine::Image& img, int x, int yFromTop) {
    return img.PixelColor(x, img.Height() - 1 - yFromTop);
}

class MapScreensShot : public MapScreenTest {
  protected:
    // The base closes the screens and drops the packages first, while the window is still there.
    // The window goes afterwards with this object, before app_, which belongs to the base class.
    void TearDown() override {
        MapScreenTest::TearDown();
        ResCreator::Reset();
    }
    // Outlives the fixture's tear-down, which frees the UI's textures.
    std::unique_ptr<engine::Window> window;
};

TEST_F(MapScreensShot, MapListAndMapDialogs) {
#if defined(__SANITIZE_ADDRESS__)
    // Allocations made while this object lives, up to the end of the test, are left out of the
    // leak report.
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
    const std::string dir = VELLOMAR_TEST_OUTPUT_DIR;
    // Deletes the old picture first, so that one from an earlier run can't pass for a new one. The
    // request is served by the next drawn frame, hence the single step before loading.
    auto shoot = [&](const std::string& name) {
        const std::string path = dir + "/" + name;
        std::filesystem::remove(path);
        window->RequestScreenshot(path);
        app_.Step(1);
        EXPECT_TRUE(window->ScreenshotTaken()) << window->ScreenshotError();
        return engine::Image::Load(path);
    };

    auto* list = BaseController::CreateK<MapListUIController>(Entry());
    StateManager::Instance()->Push(list);
    app_.Step(20);
    auto listShot = shoot("maps-list.png");
    ASSERT_TRUE(listShot);
    EXPECT_GT(At(*listShot, 360, 40).b, 0.6f) << "the blue title bar";

    ui::List* rows = list->View()->m_mapList;
    ui::Object* row = rows->GetChildAt(rows->ItemIndexToChildIndex(0));
    row->DispatchEvent(ui::Events::kTouchBegin);
    // Twelve frames of 0.05 s hold the row for 0.6 s, enough for a long press.
    app_.Step(12);
    row->DispatchEvent(ui::Events::kTouchEnd);
    app_.Step(10);
    ASSERT_TRUE(shoot("maps-list-options.png"));
    // Closes the option pop by its state, without picking an entry, before the next dialog is
    // opened.
    list->View()->m_c1->SetSelectedIndex(0);

    list->View()->m_top->m_plusBtn->DispatchEvent(ui::Events::kClick);
    app_.Step(20);
    ASSERT_TRUE(shoot("maps-new.png"));
    StateManager::Instance()->Pop();
    app_.Step(10);

    MapCreateUIController::Info info;
    // The dialog gets its own copy of the model, so the list's entry is not shared with it.
    info.model = std::make_shared<MapListItemModel>(*list->MapInfo()->GetMapByID(0));
    info.Modify = true;
    StateManager::Instance()->Push(BaseController::CreateK<MapCreateUIController>(info));
    app_.Step(20);
    ASSERT_TRUE(shoot("maps-properties.png"));
}

}  // namespace
