// Draws the animation page (the template's "Slash" on the canvas), a frame of
// several cells with a figure behind them, and the settings page headless into
// the test-output folder for a person to look at, with pixel probes on the
// canvas; plays the animation on the page through the app's own clock.
#include <gtest/gtest.h>

#include "editor/database/DatabasePageTestSupport.h"
#include "editor/database/pages/AniPopUIController.h"
#include "editor/database/pages/AniUIController.h"
#include "editor/pickers/FolderPicker.h"
#include "editor/pickers/SelectCharUIController.h"
#include "engine/Image.h"
#include "services/images/GM.h"
#include "services/images/TextureLoader.h"
#include "support/ExpectedWarnings.h"
#include "support/SceneWindow.h"

namespace {

using namespace editortest;

engine::Color At(const engine::Image& img, int x, int yFromTop) {
    return img.PixelColor(x, img.Height() - 1 - yFromTop);
}

class AniPagesShot : public DatabasePageTest {
  protected:
    void TearDown() override {
        StateManager::DestroyOnQuit();
        GM::TextureDispose();
        DatabasePageTest::TearDown();
        scene.reset();
    }
    std::unique_ptr<testsupport::SceneWindow> scene;
};

// How far a colour is from the canvas's empty background at the same place.
float Difference(engine::Color a, engine::Color b) {
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
}

TEST_F(AniPagesShot, ThePageShowsTheCellsAndTheSettingsPageItsFields) {
    std::string error;
    scene = testsupport::SceneWindow::Open(app_, &error);
    if (!scene) GTEST_SKIP() << "no GL window: " << error;
    TextureLoader::Register();

    const std::string dir = VELLOMAR_TEST_OUTPUT_DIR;
    auto shoot = [&](const std::string& name, int settle = 12) {
        const std::string path = dir + "/" + name;
        scene->Capture(path, settle);
        return engine::Image::Load(path);
    };

    auto* page = dynamic_cast<AniUIController*>(OpenPage(9));
    ASSERT_NE(page, nullptr);
    EffectManager& canvas = *page->effectmag;
    ASSERT_TRUE(canvas.texture()) << "the sheet is loaded";
    ui::Object* shown = page->view->m_perview;
    // The canvas element's centre on the screen (the window is the design size).
    const ui::Vec2 centre = shown->LocalToGlobal({shown->Width() / 2, shown->Height() / 2});
    const ui::Vec2 corner = shown->LocalToGlobal({8, 8});

    auto first = shoot("database-animation.png");
    ASSERT_TRUE(first);
    EXPECT_GT(At(*first, 360, 40).b, 0.6f) << "the blue title bar";
    const engine::Color empty = At(*first, int(corner.x), int(corner.y));
    // Cell 0 of the sheet (the first sparks of the slash) lies within a cell's
    // size of the canvas centre, and nothing is drawn far from it.
    auto strongest = [&](const engine::Image& shot, int cx, int cy, int half) {
        float best = 0;
        for (int dy = -half; dy <= half; dy += 2)
            for (int dx = -half; dx <= half; dx += 2)
                best = std::max(best, Difference(At(shot, cx + dx, cy + dy), empty));
        return best;
    };
    EXPECT_GT(strongest(*first, int(centre.x), int(centre.y), 110), 0.3f)
        << "the first frame's cell is drawn on the canvas";
    EXPECT_LT(strongest(*first, int(corner.x) + 60, int(corner.y) + 60, 50), 0.05f);

    // Several cells and a figure behind them, as the frame editor leaves them.
    canvas.SetTarget("Hero.png", 0);
    canvas.InsertSprite(1, EffectManager::ViewportToWorld(0.25f, 0.7f));
    canvas.InsertSprite(3, EffectManager::ViewportToWorld(0.75f, 0.3f));
    canvas.SetFrameIndex(0);
    ASSERT_TRUE(shoot("database-animation-cells.png"));

    // Playing on the page runs through the frames and ends on frame 0;
    // choosing another row while it plays stops it.
    Click(page->view->m_playBtn);
    app_.Step(2);
    EXPECT_TRUE(canvas.Playing());
    app_.Step(40);
    EXPECT_FALSE(canvas.Playing());
    EXPECT_EQ(canvas.FrameIndex(), 0);
    Click(page->view->m_addbtn);
    Click(page->view->m_playBtn);
    app_.Step(3);
    ASSERT_TRUE(canvas.Playing());
    TapRow(page->view->m_list, 1);
    EXPECT_FALSE(canvas.Playing());
    EXPECT_EQ(canvas.model().id, 1);
    EXPECT_EQ(canvas.FrameIndex(), 0);

    // The settings page of the record without a sheet.
    Click(page->view->m_editBtn);
    app_.Step(6);
    auto* settings = CurrentAs<AniPopUIController>();
    ASSERT_NE(settings, nullptr);
    ASSERT_TRUE(shoot("database-animation-settings.png"));
    Click(settings->view->m_top->m_back_btn);
    app_.Step(6);
    EXPECT_EQ(Current(), page);
    // The first record keeps the cells added to it.
    TapRow(page->view->m_list, 0);
    EXPECT_EQ(canvas.model().frames[0].size(), 3u);

    // Its settings, as the frame editor opens them, name the template's sheet.
    StateManager::Instance()->Push(
        BaseController::CreateK<AniPopUIController>(ScreenData(page->effectmag)));
    app_.Step(6);
    settings = CurrentAs<AniPopUIController>();
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(settings->view->m_aniimg->Text(), "Slash.png");
    ASSERT_TRUE(shoot("database-animation-settings-slash.png"));

    // The three pickers: each opens on what its button names, and a pick
    // shows on the button; cancelling the page then changes nothing.
    auto pickIn = [&](ui::Object* button, const std::string& file) -> FilePicker* {
        Click(button);
        auto* picker = dynamic_cast<FilePicker*>(settings->children().back());
        EXPECT_NE(picker, nullptr);
        if (!picker) return nullptr;
        app_.Step(4);
        int index = -1;
        for (std::size_t i = 0; i < picker->Rows().size(); ++i)
            if (picker->Rows()[i].file == file) index = int(i);
        EXPECT_GE(index, 0) << file << " is not offered";
        if (index < 0) return nullptr;
        auto* list = dynamic_cast<ui::List*>(picker->mview->GetChild("valueList"));
        if (auto* folder = dynamic_cast<FolderPicker*>(picker)) list = folder->View()->m_imageList;
        if (auto* chars = dynamic_cast<SelectCharUIController*>(picker))
            list = chars->View()->m_valueList;
        EXPECT_NE(list, nullptr);
        if (!list) return nullptr;
        list->ScrollToView(index);
        list->RefreshVirtualList();
        TapRow(list, index);
        return picker;
    };
    auto confirm = [&](FilePicker* picker) {
        ASSERT_NE(picker, nullptr);
        auto* top = dynamic_cast<ui::Component*>(picker->mview->GetChild("top"));
        ASSERT_NE(top, nullptr);
        Click(top->GetChild("com_btn"));
        app_.Step(4);
    };
    auto* sheets = dynamic_cast<FolderPicker*>(pickIn(settings->view->m_aniimg, "Slash.png"));
    ASSERT_NE(sheets, nullptr);
    EXPECT_EQ(sheets->selectpath(), "Slash.png") << "the current sheet preselected";
    EXPECT_EQ(sheets->Folder(), Config::AnimationLibFolder());
    confirm(sheets);
    EXPECT_EQ(settings->view->m_aniimg->apath(), std::optional<std::string>("Slash.png"));
    confirm(pickIn(settings->view->m_audio, ""));
    EXPECT_EQ(settings->view->m_audio->Text(), EventConst::NullStr);
    auto* figures =
        dynamic_cast<SelectCharUIController*>(pickIn(settings->view->m_tarimg, "Girl.png"));
    ASSERT_NE(figures, nullptr);
    // Cell 5: the second column of the second row of the 4 x 4 sheet.
    ui::Graph* box = figures->View()->m_selectcom->m_box;
    figures->ChooseAt(box->Width() * 1.5f, box->Height() * 1.5f);
    confirm(figures);
    EXPECT_EQ(settings->view->m_tarimg->Text(), "Girl.png");
    EXPECT_EQ(settings->ind, 5);
    Click(settings->view->m_top->m_back_btn);
    app_.Step(6);
    EXPECT_EQ(Current(), page);
    EXPECT_EQ(canvas.tarpath, "Hero.png");
    EXPECT_EQ(canvas.model().audio, std::optional<std::string>("Hit.wav"));
}

}  // namespace
