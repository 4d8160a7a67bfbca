// Draws the variable, branch and attribute dialogs headless, a few pages each,
// into the test-output folder ("dialogs/...png") for a person to look at.
#include <gtest/gtest.h>

#include <filesystem>

#include "data/MapStores.h"
#include "editor/events/dialogs/AttrUIController.h"
#include "editor/events/dialogs/DecideUIController.h"
#include "editor/events/dialogs/DialogHarness.h"
#include "editor/events/dialogs/VariableUIController.h"
#include "engine/Image.h"
#include "engine/Window.h"
#include "services/images/TextureLoader.h"
#include "support/DriverWindow.h"

namespace {

class DialogShot : public dialogtest::DialogTest {
  protected:
    // The window goes last, after the base fixture has let go of the screens that drew into it.
    void TearDown() override {
        DialogTest::TearDown();
        window_.reset();
    }
    testsupport::DriverWindowPtr window_;
};

// Builds a record of any model that keeps its values in parm. The path is used for AttrModel
// alone; for other types the constexpr branch is dropped at compile time, so they need no path
// member, and a path passed for them is ignored.
template <class M>
CommandRecord Rec(std::vector<int> parm, Text path = std::nullopt) {
    M m;
    m.parm = std::move(parm);
    if constexpr (std::is_same_v<M, AttrModel>) m.path = std::move(path);
    return CommandRecord(std::move(m));
}

TEST_F(DialogShot, VariableBranchAndAttributeDialogs) {
    std::string error;
    window_ = testsupport::OpenDriverWindow(false, &error);
    if (!window_) GTEST_SKIP() << "no GL window: " << error;
    window_->AttachTo(app_);
    TextureLoader::Register();
    const auto project = OpenTemplateProject();
    EventDataServer map;
    // The template's first map is read and made the current map before a dialog opens, so that
    // dialogs which look at the map's data find it.
    map.InitData(std::any((project / "data" / "map0.json").string()));
    SingleData::mapdata = map.Data;

    const std::filesystem::path dir = std::filesystem::path(VELLOMAR_TEST_OUTPUT_DIR) / "dialogs";
    std::filesystem::create_directories(dir);
    struct Shot {
        const char* file;
        CommandRecord record;
    };
    // Each entry pairs a picture with the stored record that brings up the page to be shown, so a
    // new page needs only a new line here. The attribute sheet is the one record that also carries
    // a path.
    const std::vector<Shot> shots = {
        {"variable-operation.png", Rec<VariableModel>({0, 1, 1, 6, 0, 4})},
        {"variable-random.png", Rec<VariableModel>({0, 0, 1, 2, -5, 12})},
        {"variable-switch.png", Rec<VariableModel>({1, 1, 1, 0, 0, 0})},
        {"variable-timer.png", Rec<VariableModel>({3, 1, 90, 0, 0, 0})},
        {"variable-goods.png", Rec<VariableModel>({4, 1, 2, 5, 0, 0})},
        {"variable-gold.png", Rec<VariableModel>({7, 1, 0, 0, 1, 0})},
        {"branch-variable.png", Rec<DecideModel>({0, 1, 3, 10, 0, 1})},
        {"branch-self-switch.png", Rec<DecideModel>({2, 1, 1, 0, 0, 0})},
        {"branch-goods.png", Rec<DecideModel>({4, 1, 2, 3, 0, 1})},
        {"branch-gold.png", Rec<DecideModel>({7, 0, 1, 500, 0, 0})},
        {"attribute-hp.png", Rec<AttrModel>({0, 1, 0, 40, -1})},
        {"attribute-ability.png", Rec<AttrModel>({3, 0, 1, 2, 4})},
        {"attribute-equipment.png", Rec<AttrModel>({4, 0, 1, 1, 0})},
        {"attribute-sheet.png", Rec<AttrModel>({6, 0, 0, 0, 0}, std::string("Girl.png"))},
    };
    for (const auto& s : shots) {
        SCOPED_TRACE(s.file);
        // A dialog that fails to open ends the test, since every later step would photograph the
        // wrong screen.
        ASSERT_NE(Open(s.record), nullptr);
        app_.Step(6);
        const auto path = dir / s.file;
        // Removed first, so that the load below can only succeed on a picture taken in this run.
        std::filesystem::remove(path);
        window_->RequestScreenshot(path.string());
        // The screenshot is taken while this frame runs, not at the request.
        app_.Step(1);
        EXPECT_TRUE(window_->ScreenshotTaken()) << window_->ScreenshotError();
        auto shot = engine::Image::Load(path.string());
        ASSERT_TRUE(shot);
        // Only the width is checked; whether the page looks right is for the viewer to judge.
        EXPECT_EQ(shot->Width(), 720);
        // Leaves the dialog before the next record opens, so the pictures do not stack screens on
        // one another.
        EXPECT_FALSE(Cancel());
    }
}

}  // namespace
