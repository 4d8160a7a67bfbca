// Every page of the move-route, transfer and screen-effect dialogs over the
// template project's first map, saved as PNGs for a person to look at; a few
// probes check that the map shows through the preview area.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <set>
#include <string>

#include "MapDialogFixture.h"
#include "data/EventConst.h"
#include "editor/events/dialogs/JumpUIController.h"
#include "editor/events/dialogs/MoveUIController.h"
#include "editor/events/dialogs/PictureUIController.h"
#include "engine/Image.h"
#include "frame/views/widgets/UI_DropdownList.h"
#include "frame/views/widgets/UI_Input.h"
#include "frame/views/widgets/UI_SliderInput.h"

namespace dialogtest {
namespace {

class MapDialogsShot : public MapDialogTest {
  public:
    fs::path Shot(const std::string& name) {
        const fs::path path = fs::path(VELLOMAR_TEST_OUTPUT_DIR) / "map-dialogs" / (name + ".png");
        scene_->Capture(path, 4);
        return path;
    }
    // Whether the preview area shows a picture: more than one colour in a
    // row of samples across it.
    static bool ShowsPicture(const fs::path& png, int y) {
        auto img = engine::Image::Load(png.string());
        if (!img) return false;
        const std::uint32_t first = img->Pixel(20, y);
        for (int x = 40; x < img->Width(); x += 20)
            if (img->Pixel(x, y) != first) return true;
        return false;
    }
};

TEST_F(MapDialogsShot, EveryPageOfTheMapDialogs) {
    // The move route: a few steps, then each pop-up and the level list.
    MoveModel route;
    route.moveList.clear();
    for (int code : {2, 2, 0, 21})
        route.moveList.push_back(Poly<CommandItemModel>(MoveItemModel(code)));
    JumpItemModel jump;
    jump.code = 29;
    jump.parm = {2, -1};
    route.moveList.push_back(Poly<CommandItemModel>(jump));
    route.moveList.push_back(Poly<CommandItemModel>(AddModel()));
    auto* move = Open<MoveUIController>(CommandRecord(route));
    move->setTitle(EventConst::btnNames[7]);
    // Every cell of the grid says what it does, each something else.
    std::set<std::string> captions;
    for (int i = 0; i < move->view->m_movelist->NumChildren(); ++i)
        captions.insert(move->view->m_movelist->GetChildAt(i)->Text());
    EXPECT_EQ(captions.size(), 25u);
    EXPECT_EQ(captions.count(""), 0u);
    const fs::path editing = Shot("move-0-editing");
    EXPECT_TRUE(ShowsPicture(editing, 400)) << "the map under the route";
    move->ClickCommand(19);
    Shot("move-1-parameters-numbers");
    move->view->m_jumppop->m_c1->SetSelectedIndex(1);
    Shot("move-1-parameters-variables");
    move->view->m_jumppop->m_c1->SetSelectedIndex(2);
    Shot("move-1-parameters-cell-variable");
    move->view->m_c1->SetSelectedIndex(0);
    move->ClickCommand(23);
    Shot("move-2-wait");
    move->view->m_c1->SetSelectedIndex(0);
    move->ClickCommand(4);
    Shot("move-3-speed-levels");
    move->view->m_c1->SetSelectedIndex(0);
    move->view->m_n29->FireClick(false);
    Shot("move-4-sheet-lowered");
    Back(move);
    app_.Step(6);

    // The transfer: the hero's map list, an event on the current map, the
    // variable pages and a template copy.
    auto* jumpDialog = Open<JumpUIController>(CommandRecord(JumpModel()));
    jumpDialog->setTitle(EventConst::btnNames[8]);
    const fs::path hero = Shot("transfer-0-hero-map-list");
    EXPECT_TRUE(ShowsPicture(hero, 400)) << "the hero's destination map";
    jumpDialog->view->m_list->SetSelectedIndex(1);
    jumpDialog->ClickItem(1);
    Shot("transfer-1-hero-second-map");
    jumpDialog->view->m_eventdrop->SetSelectedIndex(2);
    jumpDialog->view->m_eventdrop->DispatchEvent(ui::Events::kChanged);
    Shot("transfer-2-event");
    jumpDialog->view->m_check->FireClick(false);
    Shot("transfer-3-template");
    jumpDialog->view->m_n8->FireClick(false);
    Shot("transfer-4-variables-x-y");
    jumpDialog->view->m_y->FireClick(false);
    Shot("transfer-5-variables-cell");
    Back(jumpDialog);
    app_.Step(6);

    // The screen effect: one page a kind, both pages of the camera move.
    PictureModel effect;
    effect.parm = {0, 0, 0, 0, 0, 30};
    auto* picture = Open<PictureUIController>(CommandRecord(effect));
    picture->setTitle(EventConst::btnNames[10]);
    const char* names[] = {"follow", "zoom", "move", "tone", "flash", "shake", "weather"};
    for (int kind = 0; kind < 7; ++kind) {
        picture->view->m_c1->SetSelectedIndex(kind);
        if (kind == 1) {
            picture->view->m_scaleLevel->SelectId(2);
            picture->ScaleChange();
        }
        if (kind == 3) {
            picture->view->m_slider1->SetValue(50);
            picture->view->m_slider2->SetValue(-20);
            picture->view->m_slider4->SetValue(30);
            picture->SetColor();
        }
        if (kind == 4) {
            picture->view->m_slider1->SetValue(100);
            picture->view->m_slider2->SetValue(100);
            picture->view->m_slider3->SetValue(100);
            picture->view->m_slider4->SetValue(60);
            picture->SetFlash();
        }
        if (kind == 6) {
            picture->view->m_weather->SelectId(1);
            picture->view->m_slider3->SetValue(9);
            picture->WeatherChange();
            app_.Step(40);
        }
        Shot("effect-" + std::to_string(kind) + "-" + names[kind]);
        if (kind == 2) {
            picture->view->m_n25->FireClick(false);
            picture->view->m_xInput->setText("12");
            picture->view->m_yInput->setText("7");
            Shot("effect-2-move-position");
        }
    }
    Back(picture);
    app_.Step(6);
}

}  // namespace
}  // namespace dialogtest
