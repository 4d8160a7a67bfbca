// Draws every component of the running game's package headless, in portrait
// and in landscape, over a plain backdrop standing for the map, and saves each
// as test-output/runui-components/<name>.png (a panel's landscape layout as
// <name>_Land.png) for a person to look at. A component added to the package
// is drawn here without any test change.
#include <gtest/gtest.h>

#include <filesystem>

#include "screens/views/RunUIViews.h"
#include "support/RunUIShotWindow.h"

namespace {

bool IsLandLayout(const std::string& name) {
    return name.size() > 5 && name.compare(name.size() - 5, 5, "_Land") == 0;
}

TEST(RunUIComponentShotsTest, EveryComponentIsDrawnInBothOrientations) {
    const std::filesystem::path dir =
        std::filesystem::path(VELLOMAR_TEST_OUTPUT_DIR) / "runui-components";
    int drawn = 0;
    for (bool land : {false, true}) {
        std::string error;
        auto shots = testsupport::RunUIShotWindow::Open(land, &error);
        if (!shots) GTEST_SKIP() << "no GL window: " << error;
        ASSERT_TRUE(shots->PackageAdded()) << shots->PackageError();
        const ui::Package* package = ui::Package::GetByName(RunUI::kPackageName);
        ASSERT_NE(package, nullptr);
        for (const auto& item : package->Items()) {
            if (item->type != ui::PackageItemType::Component) continue;
            const bool panelLayout =
                IsLandLayout(item->name) || package->ItemByName(item->name + "_Land");
            // Items look the same either way: drawn once, in portrait.
            if (land && !panelLayout) continue;
            if (panelLayout && IsLandLayout(item->name) != land) continue;
            auto view = std::dynamic_pointer_cast<ui::Component>(
                ui::Package::CreateObject(RunUI::kPackageName, item->name));
            ASSERT_NE(view, nullptr) << item->name << ": " << ui::Package::LastError();
            // Hidden-until-used parts of a panel show, so the shot shows them all.
            for (int i = 0; i < view->NumChildren(); ++i) view->GetChildAt(i)->SetVisible(true);
            auto page = shots->Page();
            if (!panelLayout) view->SetXY(24, 24);
            page->AddChild(view);
            shots->Shoot(page, dir / (item->name + ".png"));
            ++drawn;
        }
    }
    EXPECT_GT(drawn, 0);
}

}  // namespace
