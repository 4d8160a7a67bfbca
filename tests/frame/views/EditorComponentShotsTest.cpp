// Draws every component of the editor package headless, each alone on a light
// page of the phone's portrait size, and saves it as
// test-output/editor-components/<name>.png for a person to look at. A component
// added to the package is drawn here without any test change.
#include <gtest/gtest.h>

#include <filesystem>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include "data/SingleData.h"
#include "engine/App.h"
#include "engine/Image.h"
#include "engine/Resources.h"
#include "engine/Window.h"
#include "frame/views/EventEditorBinder.h"
#include "frame/views/EventEditorViews.h"
#include "ui/Root.h"
#include "ui/Timers.h"

namespace {

TEST(EditorComponentShotsTest, EveryComponentIsDrawnOnItsOwnPage) {
#if defined(__SANITIZE_ADDRESS__)
    __lsan::ScopedDisabler driverAllocations;  // the GL driver's own, freed at unload
#endif
    engine::WindowOptions o;
    o.width = 720;
    o.height = 1280;
    o.hidden = true;
    o.vsync = false;
    std::string error;
    auto window = engine::Window::Open(o, &error);
    if (!window) GTEST_SKIP() << "no GL window: " << error;
    const std::filesystem::path dir =
        std::filesystem::path(VELLOMAR_TEST_OUTPUT_DIR) / "editor-components";
    std::filesystem::create_directories(dir);
    {
        engine::App app;
        app.GetClock().SetFixedFrameTime(1.0 / 60);
        window->AttachTo(app);
        ui::Root::Inst().Attach(app);
        ui::Root::Inst().SetContentScale(720, 1280);
        struct Cleanup {
            ~Cleanup() {  // before the app and the GL context go
                ui::Root::Reset();
                ui::Timers::Reset();
                ui::Package::RemoveAllPackages();
                ui::Package::ClearPackageItemExtensions();
                SingleData::Reset();
            }
        } cleanup;
        auto added =
            ui::Package::AddPackage((engine::Resources::Folder() / "UI/EventEditor").string());
        ASSERT_TRUE(added) << added.error;
        EventEditorBinder::BindAll();
        const ui::Package* package = ui::Package::GetByName(EventEditor::kPackageName);
        ASSERT_NE(package, nullptr);

        int drawn = 0;
        for (const auto& item : package->Items()) {
            if (item->type != ui::PackageItemType::Component) continue;
            auto view = std::dynamic_pointer_cast<ui::Component>(
                ui::Package::CreateObject(EventEditor::kPackageName, item->name));
            ASSERT_NE(view, nullptr) << item->name << ": " << ui::Package::LastError();
            auto page = std::make_shared<ui::Component>();
            page->SetSize(720, 1280);
            auto bg = std::make_shared<ui::Graph>();
            bg->DrawRect(720, 1280, 0, {0, 0, 0, 0}, {0xee, 0xf2, 0xf5, 255});
            page->AddChild(bg);
            // Small parts sit with a margin; full-screen panels fill the page.
            const bool small = view->Width() < 700 && view->Height() < 1200;
            if (small) view->SetXY(24, 24);
            page->AddChild(view);
            ui::Root::Inst().NormalLayer()->AddChild(page);
            app.Step(3);
            const std::string path = (dir / (item->name + ".png")).string();
            std::filesystem::remove(path);
            window->RequestScreenshot(path);
            app.Step(1);
            EXPECT_TRUE(window->ScreenshotTaken())
                << item->name << ": " << window->ScreenshotError();
            page->RemoveFromParent();
            page->Dispose();
            ++drawn;
        }
        EXPECT_GT(drawn, 0);
    }
    window.reset();
}

}  // namespace
