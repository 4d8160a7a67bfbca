// Draws every component of the editor package headless, each alone on a light
// page of the phone's portrait size, and saves it as
// test-output/editor-components/<name>.png for a person to look at. A component
// added to the package is drawn here without any test change.
#include <gtest/gtest.h>

#include <filesystem>

#include "frame/views/EventEditorViews.h"
#include "support/EditorShotWindow.h"

namespace {

TEST(EditorComponentShotsTest, EveryComponentIsDrawnOnItsOwnPage) {
    std::string error;
    auto shots = testsupport::EditorShotWindow::Open(&error);
    if (!shots) GTEST_SKIP() << "no GL window: " << error;
    ASSERT_TRUE(shots->PackageAdded()) << shots->PackageError();
    const ui::Package* package = ui::Package::GetByName(EventEditor::kPackageName);
    ASSERT_NE(package, nullptr);
    const std::filesystem::path dir =
        std::filesystem::path(VELLOMAR_TEST_OUTPUT_DIR) / "editor-components";
    int drawn = 0;
    for (const auto& item : package->Items()) {
        if (item->type != ui::PackageItemType::Component) continue;
        auto view = std::dynamic_pointer_cast<ui::Component>(
            ui::Package::CreateObject(EventEditor::kPackageName, item->name));
        ASSERT_NE(view, nullptr) << item->name << ": " << ui::Package::LastError();
        auto page = testsupport::EditorShotWindow::Page();
        // Small parts sit with a margin; full-screen panels fill the page.
        if (view->Width() < 700 && view->Height() < 1200) view->SetXY(24, 24);
        page->AddChild(view);
        shots->Shoot(page, dir / (item->name + ".png"));
        ++drawn;
    }
    EXPECT_GT(drawn, 0);
}

}  // namespace
