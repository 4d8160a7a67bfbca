// Draws the stat-curve pop-up, the EXP pop-up and the behaviour pop-up with
// its range view headless into the test-output folder for a person to look
// at, with pixel probes on the charts and the range view.
#include <gtest/gtest.h>

#include <filesystem>

#include "data/ProcessState.h"
#include "editor/EditorTestSupport.h"
#include "editor/database/AttrPopUIController.h"
#include "editor/database/BehaveUIController.h"
#include "editor/database/ExpPopUIController.h"
#include "editor/database/MoreListController.h"
#include "editor/database/pages/CareerUIController.h"
#include "engine/Image.h"
#include "mapengine/ResCreator.h"
#include "services/images/TextureLoader.h"
#include "support/SceneWindow.h"

namespace {

using namespace editortest;

engine::Color At(const engine::Image& img, int x, int yFromTop) {
    return img.PixelColor(x, img.Height() - 1 - yFromTop);
}

class CareerShot : public EditorScreenTest {
  protected:
    void SetUp() override {
        EditorScreenTest::SetUp();
        std::string error;
        scene_ = testsupport::SceneWindow::Open(app_, &error);
        if (!scene_) GTEST_SKIP() << "no GL window: " << error;
        TextureLoader::Register();
        ResCreator::Load();
        engine::Camera* camera = scene_->MainCamera();
        camera->nearClip = -20;
        camera->farClip = 20;
        Host();
    }
    void TearDown() override {
        StateManager::DestroyOnQuit();
        ResCreator::Reset();
        EditorScreenTest::TearDown();
        scene_.reset();
    }
    std::optional<engine::Image> Shoot(const std::string& name, int settle = 12) {
        const std::string path = std::string(VELLOMAR_TEST_OUTPUT_DIR) + "/" + name;
        scene_->Capture(path, settle);
        return engine::Image::Load(path);
    }
    // The screen point of a local point of a UI object (the window is the design size).
    static ui::Vec2 ScreenOf(ui::Object* o, ui::Vec2 local) { return o->LocalToGlobal(local); }

    std::unique_ptr<testsupport::SceneWindow> scene_;
};

TEST_F(CareerShot, TheCurveAndExpChartsAreDrawn) {
    AttrPopUIController::Curves curves(5, std::vector<int>(99, 1));
    for (int i = 0; i < 99; ++i) curves[0][i] = 60 * (i + 1);
    auto* attr = AttrPopUIController::Open(host_, {0, curves}, {});
    app_.Step(6);
    ui::Graph* img = attr->View()->m_img;
    auto shot = Shoot("career_curve_popup.png");
    ASSERT_TRUE(shot);
    // A red bar at the right end (level 99 stands at about 60 % of the
    // height), transparent above it, and nothing at the top of the left end.
    const ui::Vec2 rightLow = ScreenOf(img, {img->Width() - 4, img->Height() - 20});
    const ui::Vec2 rightHigh = ScreenOf(img, {img->Width() - 4, 20});
    const ui::Vec2 leftHigh = ScreenOf(img, {4, img->Height() - 60});
    const engine::Color bar = At(*shot, int(rightLow.x), int(rightLow.y));
    EXPECT_GT(bar.r, 0.8f);
    EXPECT_LT(bar.g, 0.3f);
    // The chart's own background there (no red bar: green as high as red).
    EXPECT_GT(At(*shot, int(rightHigh.x), int(rightHigh.y)).g, 0.8f);
    EXPECT_GT(At(*shot, int(leftHigh.x), int(leftHigh.y)).g, 0.8f);
    // A drag across the chart raises the bars under it.
    const ui::Vec2 from = ScreenOf(attr->View()->m_touch, {40, 40});
    const ui::Vec2 to = ScreenOf(attr->View()->m_touch, {200, 40});
    input_.TouchDown(1, from.x, from.y);
    app_.Step(1);
    input_.TouchMove(1, to.x, to.y);
    app_.Step(1);
    input_.TouchUp(1, to.x, to.y);
    auto drawn = Shoot("career_curve_popup_drawn.png");
    ASSERT_TRUE(drawn);
    const ui::Vec2 mid = ScreenOf(img, {120, 60});
    const engine::Color raised = At(*drawn, int(mid.x), int(mid.y));
    EXPECT_GT(raised.r, 0.8f) << "the dragged bars reach the top";
    EXPECT_LT(raised.g, 0.3f);
    EXPECT_GT(attr->careerdata()[0][10], 9000);
    Click(attr->mview->GetChildAt(0));
    app_.Step(3);

    auto* exp = ExpPopUIController::Open(host_, {30, 30, 30}, {});
    app_.Step(6);
    auto expShot = Shoot("career_exp_popup.png");
    ASSERT_TRUE(expShot);
    ui::Graph* expImg = exp->View()->m_img;
    const ui::Vec2 grayBar = ScreenOf(expImg, {expImg->Width() - 4, expImg->Height() - 4});
    const engine::Color gray = At(*expShot, int(grayBar.x), int(grayBar.y));
    EXPECT_NEAR(gray.r, 0.5f, 0.1f);
    EXPECT_NEAR(gray.g, gray.r, 0.05f);
}

TEST_F(CareerShot, TheRangeViewShowsTheGridAndTheFrame) {
    *SingleData::switches = {"door"};
    auto* pop = BehaveUIController::Create({});
    pop->Open(host_, {2, 2, 30, 40, -1, 1, 4, 3});
    app_.Step(6);
    auto closed = Shoot("behave_popup.png");
    ASSERT_TRUE(closed);
    pop->OpenRange();
    auto open = Shoot("behave_popup_range.png");
    ASSERT_TRUE(open);
    ui::Object* view = pop->View()->m_rangev->m_bg;
    // Away from the grid the background is the range view's dark gray.
    const ui::Vec2 corner = ScreenOf(view, {6, 6});
    const engine::Color bg = At(*open, int(corner.x), int(corner.y));
    EXPECT_NEAR(bg.r, 0.2f, 0.08f);
    EXPECT_NEAR(bg.b, 0.2f, 0.08f);
    pop->Release();
    app_.Step(2);
}

TEST_F(CareerShot, TheCareerPageAndItsPermissionPopUp) {
    ConfigState::Reset();
    OpenTemplateProject();
    ListOperateStatic::Release();
    ConfigState::Preferences().SetInt(MoreListController::kSettingKey, 2);
    MoreListController::SwitchOpen();
    app_.Step(6);
    auto* page = dynamic_cast<CareerUIController*>(StateManager::Instance()->CurState());
    ASSERT_NE(page, nullptr);
    auto shot = Shoot("career_page.png");
    ASSERT_TRUE(shot);
    // The HP row's chart: the template's Swordsman reaches about 6 % of the
    // HP scale at level 99, so its bottom right is red.
    ui::List* rows = page->view->m_attrlist;
    auto* hp = dynamic_cast<EventEditor::UI_GraphicBtn*>(rows->GetChildAt(0));
    ASSERT_NE(hp, nullptr);
    ui::Graph* chart = hp->m_Graphic;
    const ui::Vec2 low = ScreenOf(chart, {chart->Width() - 3, chart->Height() - 2});
    const engine::Color bar = At(*shot, int(low.x), int(low.y));
    EXPECT_GT(bar.r, 0.8f);
    EXPECT_LT(bar.g, 0.3f);
    // The attack row is green.
    auto* attack = dynamic_cast<EventEditor::UI_GraphicBtn*>(rows->GetChildAt(1));
    ASSERT_NE(attack, nullptr);
    const ui::Vec2 low1 = ScreenOf(
        attack->m_Graphic, {attack->m_Graphic->Width() - 3, attack->m_Graphic->Height() - 2});
    EXPECT_GT(At(*shot, int(low1.x), int(low1.y)).g, 0.8f);
    EXPECT_LT(At(*shot, int(low1.x), int(low1.y)).r, 0.3f);

    // The option menu beside a permission row.
    ui::List* equis = page->view->m_skilllist;
    ASSERT_GT(equis->NumChildren(), 0);
    equis->GetChildAt(0)->DispatchEvent(ui::Events::kClick);
    ASSERT_TRUE(Shoot("career_page_menu.png"));
    page->view->m_edit->m_optionPop->GetChildAt(0)->DispatchEvent(ui::Events::kClick);
    app_.Step(6);
    ASSERT_TRUE(Shoot("career_permission_popup.png"));
    StateManager::DestroyOnQuit();
    ConfigState::Reset();
}

}  // namespace
