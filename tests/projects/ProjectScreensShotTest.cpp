// Draws the project list with a few projects, the creation screen and the
// More page headless into the test-output folder for a person to look at,
// with a few pixel probes.
#include <gtest/gtest.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include "ProjectsTestSupport.h"
#include "engine/Image.h"
#include "engine/Window.h"
#include "projects/list/ProjectListFile.h"
#include "services/images/TextureLoader.h"

namespace {

using namespace projecttest;

// The image counts its rows from the bottom, the probes from the top. In a picture 1280 high, 40
// from the top is row 1239.
engine::Color At(const engine::Image& img, int x, int yFromTop) {
    return img.PixelColor(x, img.Height() - 1 - yFromTop);
}

class ProjectScreensShot : public ProjectScreenTest {
  protected:
    // Outlives the fixture's tear-down, which frees the UI's textures.
    std::unique_ptr<engine::Window> window;
};

TEST_F(ProjectScreensShot, ListCreationAndMorePages) {
#if defined(__SANITIZE_ADDRESS__)
    // Allocations made until the end of the test are left out of the leak report, because the
    // graphics driver keeps some of its own.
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
    // The request is carried out by the next step, so one step has to follow before the file can
    // be loaded. Removing the old picture first keeps a failed screenshot from passing with the
    // file of an earlier run.
    auto shoot = [&](const std::string& name) {
        const std::string path = dir + "/" + name;
        std::filesystem::remove(path);
        window->RequestScreenshot(path);
        app_.Step(1);
        EXPECT_TRUE(window->ScreenshotTaken()) << window->ScreenshotError();
        return engine::Image::Load(path);
    };

    ProjectListModel model;
    const fs::path shippedIcon = fs::path(VELLOMAR_SHIPPED_ASSETS_DIR) / "NewProject/icon/icon.png";
    // The times cover different sizes: 3725 is 1 h 2 min 5 s, 86400 + 7200 is 1 day 2 h, and 59
    // stays under a minute.
    const std::vector<std::pair<std::string, int>> projects = {
        {"草原冒险", 3725}, {"Dungeon Tales", 86400 + 7200}, {"My first game", 59}};
    for (const auto& [name, timer] : projects) {
        const std::string folder = MakeProject(name);
        std::error_code ec;
        fs::create_directories(fs::path(folder) / "icon");
        // The error code keeps a failed copy from throwing; the pictures are then still drawn.
        fs::copy_file(shippedIcon, fs::path(folder) / "icon/icon.png", ec);
        model.list.push_back({name, folder, "1700000000", timer});
    }
    bool unreadable = false;
    ASSERT_TRUE(ProjectListFile::Save(model, unreadable));

    auto* list = BaseController::CreateK<ProjectListUIController>();
    StateManager::Instance()->Push(list);
    app_.Step(20);
    auto listShot = shoot("projects-list.png");
    ASSERT_TRUE(listShot);
    // Halfway across the 720 wide window and 40 below its top edge.
    EXPECT_GT(At(*listShot, 360, 40).b, 0.6f) << "the blue title bar";

    auto* create = ProjectListUIController::Seams().createProjectCreation({});
    StateManager::Instance()->Push(create);
    app_.Step(20);
    auto createShot = shoot("projects-create.png");
    ASSERT_TRUE(createShot);

    // Returns to the list first, so that the More page opens above it and not above the creation
    // screen.
    StateManager::Instance()->Pop();
    app_.Step(10);
    StateManager::Instance()->Push(ProjectListUIController::Seams().createMorePage());
    app_.Step(20);
    auto moreShot = shoot("projects-more.png");
    ASSERT_TRUE(moreShot);
}

}  // namespace
