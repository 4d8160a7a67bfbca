/*
 * Drives the route dialog through its controls and checks the route it holds, the record it hands
 * back and its effect on the map file and the cameras. A test opens the dialog on a route, acts
 * through the fixture's small helpers and compares the dialog's record, turned into text by Steps,
 * with an expected string. Confirming or going back reaches the base fixture's callback, so the
 * outcome is read after stepping the app. The last tests follow a route further: through the
 * palette into the command list, and through the map file to an actor that walks it.
 */
#include "editor/events/dialogs/MoveUIController.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "MapDialogFixture.h"
#include "data/EventConst.h"
#include "frame/views/widgets/UI_DropdownList.h"
#include "frame/views/widgets/UI_SliderInput.h"
#include "mapengine/TileMapManager.h"
#include "runtime/actors/CharAnimationController.h"
#include "runtime/actors/EventBaseController.h"
#include "runtime/actors/SceneActorFactory.h"
#include "ui/List.h"

namespace dialogtest {
namespace {

// A route's steps as text: codes, values in brackets, "+" for the insertion row.
std::string Steps(const MoveModel& route) {
    // Two right steps, a jump and the last row read "2 2 29(-1,1) +". A step of any other kind
    // adds only its separating space, so the comparison with the expected text still fails.
    std::string s;
    for (const auto& step : route.moveList) {
        if (!s.empty()) s += " ";
        if (step.As<AddModel>()) {
            s += "+";
        } else if (const auto* j = step.As<JumpItemModel>()) {
            // at() throws if a step holds fewer than two values, so a short list fails the test
            // instead of reading past its end.
            s += std::to_string(j->code) + "(" + std::to_string(j->parm.at(0)) + "," +
                 std::to_string(j->parm.at(1)) + ")";
        } else if (const auto* m = step.As<MoveItemModel>()) {
            s += std::to_string(m->code);
        }
    }
    return s;
}

MoveModel RouteOf(std::vector<int> codes) {
    MoveModel m;
    // Drops whatever a default route holds, so the result has exactly the given codes and one
    // insertion row: {16, 17} becomes "16 17 +", and an empty list "+".
    m.moveList.clear();
    for (int c : codes) m.moveList.push_back(Poly<CommandItemModel>(MoveItemModel(c)));
    m.moveList.push_back(Poly<CommandItemModel>(AddModel()));
    return m;
}

// The helpers are public because the case table calls them through a MoveDialogTest&, and C++ does
// not let the derived test class reach protected members through a reference to its base.
class MoveDialogTest : public MapDialogTest {
  public:
    MoveUIController* OpenRoute(const MoveModel& route = MoveModel()) {
        // Open also clears result_ and delivered_, so checks after this call concern the latest
        // dialog alone.
        dialog_ = Open<MoveUIController>(CommandRecord(route));
        return dialog_;
    }
    EventEditor::UI_MovePanel& View() { return *dialog_->view; }
    // The argument is the position in the grid, not the step code: cell 5 writes code 4 and cell
    // 14 writes code 18. Cells 4 and 9 need a Level call to finish the step, and cells 19, 22, 23
    // and 24 a pop-up.
    void Cell(int cell) { View().m_movelist->GetChildAt(cell)->DispatchEvent(ui::Events::kClick); }
    // Needs Cell(4) or Cell(9) first, which decides what the row means: row 2 after cell 4 writes
    // 21, row 0 after cell 9 writes 24.
    void Level(int row) { View().m_drop->GetChildAt(row)->DispatchEvent(ui::Events::kClick); }
    void SelectRow(int row) { View().m_eventList->SetSelectedIndex(row); }
    // The parameter pop-up of a grid cell, on a page, with values or variables.
    void JumpPop(int cell, int page, int x, int y) {
        // The cell is clicked first because it decides which step the shared pop-up will write;
        // the page and values are then set on the opened pop-up.
        Cell(cell);
        auto* pop = View().m_jumppop;
        pop->m_c1->SetSelectedIndex(page);
        pop->m_x->SetValue(static_cast<float>(x));
        pop->m_y->SetValue(static_cast<float>(y));
    }
    void SubmitJump() { View().m_jumppop->m_confirm->DispatchEvent(ui::Events::kClick); }
    void PickInto(ui::Object* button, int row) {
        // The click opens the variable picker as a child of the dialog, which is where
        // PickVariable looks for it.
        button->DispatchEvent(ui::Events::kClick);
        PickVariable(dialog_, row);
    }
    // The dialog's own copy, as the next confirmation would hand it back.
    const MoveModel& Route() const { return dialog_->record; }

    // Null until OpenRoute, and replaced by each call, so the helpers act on the dialog opened
    // last.
    MoveUIController* dialog_ = nullptr;
};

// What each control of the grid, the level list and the pop-ups writes, built
// on a new route one action after another.
TEST_F(MoveDialogTest, EveryControlWritesItsStepCode) {
    struct Case {
        const char* what;
        // Takes the fixture as an argument, so the lambdas in the table need no captures.
        std::function<void(MoveDialogTest&)> act;
        std::string steps;
    };
    const Case cases[] = {
        {"the four steps and four facings",
         [](MoveDialogTest& t) {
             // Cell 4 is left out because it opens the speed levels; from cell 5 on the codes
             // therefore lag the cells by one.
             for (int cell : {0, 1, 2, 3, 5, 6, 7, 8}) t.Cell(cell);
         },
         "0 1 2 3 4 5 6 7 +"},
        {"turns, random step, hero-relative moves, forward and back",
         [](MoveDialogTest& t) {
             // Cell 14 breaks the sequence with code 18, so cells 15 to 18 write 12 to 15. Cell 19
             // opens a pop-up and is skipped, and cells 20 and 21 write 16 and 17.
             for (int cell : {10, 11, 12, 13, 14, 15, 16, 17, 18, 20, 21}) t.Cell(cell);
         },
         "8 9 10 11 18 12 13 14 15 16 17 +"},
        {"speed level 3, frequency level 1",
         [](MoveDialogTest& t) {
             t.Cell(4);
             t.Level(2);
             t.Cell(9);
             t.Level(0);
         },
         "21 24 +"},
        {"jump by (2, -1) with numbers",
         [](MoveDialogTest& t) {
             t.JumpPop(19, 0, 2, -1);
             t.SubmitJump();
         },
         "29(2,-1) +"},
        {"walk to a cell from two variables",
         [](MoveDialogTest& t) {
             t.JumpPop(22, 1, 0, 0);
             // On this page the step stores which variables were picked, 3 and 5, and not the
             // zeros set as numbers.
             t.PickInto(t.View().m_jumppop->m_XBtn, 3);
             t.PickInto(t.View().m_jumppop->m_YBtn, 5);
             t.SubmitJump();
         },
         "33(3,5) +"},
        {"jump to the cell one variable holds",
         [](MoveDialogTest& t) {
             // The two sevens must not reach the step: this page uses one variable, so the second
             // value is written as 0.
             t.JumpPop(24, 2, 7, 7);
             t.PickInto(t.View().m_jumppop->m_XBtn, 4);
             t.SubmitJump();
         },
         "37(4,0) +"},
        {"the wait pop-up confirmed untouched",
         [](MoveDialogTest& t) {
             t.Cell(23);
             t.View().m_sleeppop->m_confirm->DispatchEvent(ui::Events::kClick);
         },
         "38(1,0) +"},
        {"a long wait",
         [](MoveDialogTest& t) {
             t.Cell(23);
             // The fraction is dropped, not rounded: 250.7 is stored as 250.
             t.View().m_sleeppop->m_time->SetValue(250.7f);
             t.View().m_sleeppop->m_confirm->DispatchEvent(ui::Events::kClick);
         },
         "38(250,0) +"},
        {"jump values beyond the range are held at its ends",
         [](MoveDialogTest& t) {
             t.JumpPop(19, 0, 500, -500);
             t.SubmitJump();
         },
         "29(99,-99) +"},
    };
    for (const Case& c : cases) {
        // A new dialog for each case keeps the steps of one out of the expected text of the next.
        OpenRoute();
        c.act(*this);
        EXPECT_EQ(Steps(Route()), c.steps) << c.what;
        // Whatever pop-up or level list the action opened, the dialog must be back on its editing
        // page.
        EXPECT_EQ(View().m_c1->SelectedIndex(), MoveUIController::kEditing) << c.what;
        Back(dialog_);
        app_.Step(4);
    }
    // Checked once after the loop, so it covers every case: no action may have raised a message.
    EXPECT_TRUE(toasts_.empty());
}

TEST_F(MoveDialogTest, StepsGoInBeforeTheSelectedRowWhichStaysSelected) {
    OpenRoute(RouteOf({16, 17}));
    // The rows are 16, 17 and the insertion row, so the last index is 2.
    EXPECT_EQ(dialog_->SelectedRow(), 2) << "the insertion row is selected at first";
    // Row 0 is the step 16. Each insertion goes in front of it and pushes it down one, so after
    // two clicks it is row 2 and the new steps stand in click order.
    SelectRow(0);
    Cell(0);
    Cell(3);
    EXPECT_EQ(Steps(Route()), "0 3 16 17 +");
    EXPECT_EQ(dialog_->SelectedRow(), 2) << "still the step that was selected";
    // Deleting: the row above is selected, the first row after removing the first.
    View().m_delete->DispatchEvent(ui::Events::kClick);
    EXPECT_EQ(Steps(Route()), "0 3 17 +");
    // Row 2, the step 16, is gone, and the selection moves up to row 1, the step 3.
    EXPECT_EQ(dialog_->SelectedRow(), 1);
    SelectRow(0);
    View().m_delete->DispatchEvent(ui::Events::kClick);
    EXPECT_EQ(Steps(Route()), "3 17 +");
    EXPECT_EQ(dialog_->SelectedRow(), 0);
    SelectRow(2);
    View().m_delete->DispatchEvent(ui::Events::kClick);
    EXPECT_EQ(Steps(Route()), "3 17 +") << "the insertion row stays";
    // The list holds all messages of the test, so a single entry also shows that the two earlier
    // deletions raised none.
    EXPECT_EQ(toasts_, std::vector<std::string>{EventConst::SelectCanDele});
}

TEST_F(MoveDialogTest, AParameterPopUpWithoutItsVariablesInsertsNothing) {
    OpenRoute();
    JumpPop(22, 1, 0, 0);
    PickInto(View().m_jumppop->m_XBtn, 2);
    SubmitJump();  // the y variable was never chosen
    EXPECT_EQ(Steps(Route()), "+");
    // A refused submission still closes the pop-up, so it has to be opened again below.
    EXPECT_EQ(View().m_c1->SelectedIndex(), MoveUIController::kEditing);
    EXPECT_EQ(toasts_, std::vector<std::string>{EventConst::PleaseSelectValueId});
    // The buttons keep their variables within the dialog: choosing y is enough now.
    JumpPop(22, 1, 0, 0);
    PickInto(View().m_jumppop->m_YBtn, 1);
    EXPECT_TRUE(View().m_jumppop->InternalVisible()) << "the pop-up comes back after the pick";
    SubmitJump();
    // The 2 is the x variable picked before the refusal, the 1 the y variable picked just now.
    EXPECT_EQ(Steps(Route()), "33(2,1) +");
}

TEST_F(MoveDialogTest, ConfirmingNeedsAStepAndWritesTargetAndOptions) {
    OpenRoute();
    // The route holds nothing but its insertion row, which does not count as a step.
    Confirm(dialog_);
    app_.Step(4);
    EXPECT_EQ(StateManager::Instance()->CurState(), dialog_) << "no step: the dialog stays";
    EXPECT_EQ(toasts_, std::vector<std::string>{EventConst::NoOperation});
    Cell(2);
    View().m_eventID->SelectId(0);
    View().m_waitover->FireClick(false);
    View().m_ignore->FireClick(false);
    Confirm(dialog_);
    app_.Step(4);
    const auto* route = Result<MoveModel>();
    ASSERT_NE(route, nullptr);
    // The record handed back keeps its insertion row.
    EXPECT_EQ(Steps(*route), "2 +");
    EXPECT_EQ(route->targetID, 0);
    EXPECT_EQ(route->wait, 1);
    EXPECT_EQ(route->must, 1);
    // The loop option was not touched and must not change along with the other two.
    EXPECT_EQ(route->loop, 0);

    // A new route confirmed after one click moves the running event; cancel gives nothing.
    OpenRoute();
    Cell(1);
    Confirm(dialog_);
    app_.Step(4);
    ASSERT_NE(Result<MoveModel>(), nullptr);
    EXPECT_EQ(Result<MoveModel>()->targetID, -1);
    OpenRoute();
    Cell(1);
    Back(dialog_);
    app_.Step(4);
    // OpenRoute set the count back to 0, so this one delivery is the cancel itself: the callback
    // runs, but without a record.
    EXPECT_EQ(delivered_, 1);
    EXPECT_FALSE(result_.has_value());
}

// A route read from a damaged file may have lost its insertion row or hold
// two; the dialog shows and returns exactly one at the end.
TEST_F(MoveDialogTest, ARouteWithoutItsInsertionRowIsMended) {
    MoveModel broken = RouteOf({3});
    // Removes the insertion row that RouteOf has just added, leaving the step 3 alone.
    broken.moveList.pop_back();
    OpenRoute(broken);
    EXPECT_EQ(Steps(Route()), "3 +");
    EXPECT_EQ(View().m_eventList->NumItems(), 2);
    Confirm(dialog_);
    app_.Step(4);
    ASSERT_NE(Result<MoveModel>(), nullptr);
    EXPECT_EQ(Steps(*Result<MoveModel>()), "3 +");

    MoveModel doubled = RouteOf({3});
    // The route now reads "+ 3 +"; the dialog must drop the leading row and keep the last.
    doubled.moveList.insert(doubled.moveList.begin(), Poly<CommandItemModel>(AddModel()));
    OpenRoute(doubled);
    EXPECT_EQ(Steps(Route()), "3 +");
}

TEST_F(MoveDialogTest, AMapEventsRouteSavesTheMapFirstAndPreviewsItWithoutTaps) {
    // An unsaved change in the map editor's store reaches the file before the preview.
    auto store = DataManager::Get<EventDataServer>();
    ASSERT_FALSE(store->Data->MapEventList.empty());
    store->Data->MapEventList[0].Name = "Renamed before the preview";
    // Two states to compare with, both taken before the dialog opens: the map editor on top, for
    // after the dialog closes, and a plain screen on top, for while the dialog is covered.
    const CameraSnapshot before = CameraSnapshot::Take();
    const CameraSnapshot covered = TakeUnderCover();
    OpenRoute(RouteOf({0}));
    // Reads the file again, not the store, so the name can only be there if opening the dialog
    // saved the map.
    EXPECT_EQ(SavedMap()->MapEventList[0].Name.value_or(""), "Renamed before the preview");
    ASSERT_NE(dialog_->Preview(), nullptr);
    EXPECT_FALSE(dialog_->Preview()->IsOperateMap()) << "the preview only pans";
    EXPECT_TRUE(Cameras::mini()->Enabled());
    EXPECT_FALSE(Cameras::main()->Enabled());
    EXPECT_EQ(CameraController::Inst()->camera, Cameras::mini());
    EXPECT_TRUE(CameraController::Inst()->Enabled());
    // The target list offers the running event, the hero and the map's events.
    EXPECT_EQ(View().m_eventID->Values().size(), store->Data->MapEventList.size() + 2);

    // Panning moves the mini camera; a touch that starts on the controls does not.
    const engine::Vec3 start = Cameras::mini()->Object()->Position();
    const engine::Vec2 onGrid = View().m_movelist->LocalToGlobal({20, 20});
    inject_->MouseMove(onGrid.x, onGrid.y);
    inject_->MouseDown(engine::MouseButton::Left, onGrid.x, onGrid.y);
    app_.Step(1);
    // The drag leaves the grid and runs 240 pixels sideways and 1200 up across the map. The
    // camera's x must still not change, because where the touch began decides. Stepping after each
    // move lets every position be handled in its own frame.
    for (int i = 1; i <= 6; ++i) {
        inject_->MouseMove(onGrid.x + 40.f * i, onGrid.y - 200.f * i);
        app_.Step(1);
    }
    inject_->MouseUp(engine::MouseButton::Left, onGrid.x + 240, onGrid.y - 1200);
    app_.Step(2);
    EXPECT_EQ(Cameras::mini()->Object()->Position().x, start.x) << "a drag from the grid";
    const engine::Vec2 onMap{360, 400};
    inject_->MouseMove(onMap.x, onMap.y);
    inject_->MouseDown(engine::MouseButton::Left, onMap.x, onMap.y);
    app_.Step(1);
    for (int i = 1; i <= 6; ++i) {
        // Six moves of 30 pixels to the left, 180 in all, this time beginning on the map.
        inject_->MouseMove(onMap.x - 30.f * i, onMap.y);
        app_.Step(1);
    }
    inject_->MouseUp(engine::MouseButton::Left, onMap.x - 180, onMap.y);
    app_.Step(2);
    EXPECT_NE(Cameras::mini()->Object()->Position().x, start.x) << "a drag on the map";

    // Left and entered again under another screen, then closed: all as before.
    auto* cover = BaseController::CreateK<CoverPage>();
    StateManager::Instance()->Push(cover);
    app_.Step(4);
    // Being covered makes the dialog exit, so it must already have given the cameras back here,
    // not just when it is closed.
    ExpectSame(CameraSnapshot::Take(), covered);
    StateManager::Instance()->Pop();
    app_.Step(4);
    EXPECT_TRUE(Cameras::mini()->Enabled()) << "entered again, the mini camera shows the map";
    EXPECT_TRUE(dialog_->Preview()->Object()->ActiveSelf());
    Back(dialog_);
    app_.Step(6);
    ExpectSame(CameraSnapshot::Take(), before);
}

TEST_F(MoveDialogTest, ACommonEventsRouteShowsNoMapAndWritesNoFile) {
    UseList(CommandDataServer::EventType::Global);
    // Taken before the dialog opens. Together with the unsaved name below, which a save would
    // write out, it shows that a common event's route leaves the map file alone.
    const auto stamp = fs::last_write_time(DataFile("map0.json"));
    DataManager::Get<EventDataServer>()->Data->MapEventList[0].Name = "not saved";
    OpenRoute(RouteOf({0}));
    EXPECT_EQ(dialog_->currentEventType, CommandDataServer::EventType::Global);
    EXPECT_EQ(dialog_->Preview(), nullptr);
    EXPECT_EQ(fs::last_write_time(DataFile("map0.json")), stamp);
    Back(dialog_);
    app_.Step(4);
}

// Through the palette: the route command and its lines go into the list at
// the edited line, one layer in.
TEST_F(MoveDialogTest, ThePalettesResultPutsTheRouteLinesUnderTheCommand) {
    ASSERT_NE(EventOpUIController::Inst({}), nullptr);  // fills the dialog table
    ASSERT_TRUE(EventOpUIController::OpenCommandPanel(CommandRecord(RouteOf({}))));
    app_.Step(12);
    auto* dialog = dynamic_cast<MoveUIController*>(StateManager::Instance()->CurState());
    ASSERT_NE(dialog, nullptr);
    // Cell 4 opens the speed levels and row 4 picks the fifth, code 23; cell 0 then adds the step
    // with code 0.
    dialog->view->m_movelist->GetChildAt(4)->DispatchEvent(ui::Events::kClick);
    dialog->view->m_drop->GetChildAt(4)->DispatchEvent(ui::Events::kClick);
    dialog->view->m_movelist->GetChildAt(0)->DispatchEvent(ui::Events::kClick);
    Confirm(dialog);
    app_.Step(6);
    ASSERT_GE(list_.size(), 4u);
    EXPECT_EQ(list_[0]->type, "MoveModel");
    EXPECT_EQ(list_[1]->type, "MoveItemModel");
    // The steps are lines of their own in the list, one layer deeper than the command they belong
    // to.
    EXPECT_EQ(list_[1]->layer, list_[0]->layer + 1);
    EXPECT_EQ(list_[1].As<MoveItemModel>()->code, 23);
    EXPECT_EQ(list_[2].As<MoveItemModel>()->code, 0);
}

// Edited in the dialog, stored in a page of the map file, read back and run
// by an actor on the map: it walks the route the dialog showed.
TEST_F(MoveDialogTest, ARouteMadeHereWalksOnTheMap) {
    OpenRoute();
    for (int cell : {2, 2, 0}) Cell(cell);  // right, right, down
    JumpPop(19, 0, -1, 1);                  // jump one left and one down
    SubmitJump();
    Cell(23);
    View().m_sleeppop->m_time->SetValue(5);
    View().m_sleeppop->m_confirm->DispatchEvent(ui::Events::kClick);
    Confirm(dialog_);
    app_.Step(4);
    ASSERT_NE(Result<MoveModel>(), nullptr);

    auto store = DataManager::Get<EventDataServer>();
    MapElementModel& event = store->Data->MapEventList[0];
    (*event.PageList)[0].CommandList = {*result_, Poly<CommandItemModel>(AddModel())};
    // From here the route is read back from the file, so what the actor runs has survived saving
    // and loading.
    ASSERT_TRUE(store->SaveData());
    auto saved = SavedMap();
    const auto& lines = (*saved->MapEventList[0].PageList)[0].CommandList;
    ASSERT_FALSE(lines.empty());
    const MoveModel* route = lines[0].As<MoveModel>();
    ASSERT_NE(route, nullptr);
    EXPECT_EQ(Steps(*route), "2 2 0 29(-1,1) 38(5,0) +");

    // Must be set before the actor moves, because the collision callback below asks this map
    // whether a cell is valid.
    SingleData::mapdata = saved;
    engine::SceneObject* object = SceneActorFactory::MakeActorObject("walker");
    auto* actor = object->AddComponent<EventController>();
    auto hold = SceneActorFactory::Hold(actor);
    engine::Random random(3);
    actor->random = &random;
    // Nothing on the map blocks the walk; only a cell outside the map does, for which the next
    // callback returns 1.
    actor->IsCollionFunc = [](core::Vec3, core::Vec3) { return false; };
    actor->IsEventCollion = [](core::Vec3 cell, int) {
        return SingleData::mapdata->IsValidTilePos(cell) ? 0 : 1;
    };
    // Positions are numbered row by row, so column 2 of row 2 is 2 + 2 * Width.
    actor->SetPos(2 + 2 * saved->Width);  // cell (2, 2)
    engine::Sprite sheet;
    sheet.rect = {0, 0, 128, 192};
    sheet.pixelsPerUnit = CharAnimationController::kPixelsPerUnit;
    actor->SetCharSprite(sheet);
    actor->SetMoveSpeed(4);
    actor->Input(*route);
    // The limit of 600 frames turns a route that never finishes into a failed check instead of an
    // endless loop.
    for (int f = 0; f < 600 && actor->RouteRunning(); ++f) app_.Step(1);
    EXPECT_FALSE(actor->RouteRunning());
    const core::Vec3 p = actor->Position();
    // From (2, 2), two steps right lead to (4, 2), one down to (4, 3), and the jump by (-1, 1) to
    // (3, 4); the wait moves nothing. World y falls as rows go down, so it is negated before it is
    // compared.
    EXPECT_EQ(static_cast<int>(std::trunc(p.x)), 3);
    EXPECT_EQ(static_cast<int>(std::trunc(-p.y)), 4);
}

}  // namespace
}  // namespace dialogtest
