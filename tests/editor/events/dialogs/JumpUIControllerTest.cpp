/*
 * Drives the transfer dialog through its map list, map taps and variable page, and checks the six
 * values it stores, the map views it builds and the cameras it borrows. A test opens a record,
 * changes it through the helpers and confirms; the last one also saves the result with a map and
 * lets the interpreter run it. For a fixed place the values start with mode, target, cell and map,
 * the cell being x + y * width. Helpers share dialog_, so OpenJump has to come first.
 */
#include "editor/events/dialogs/JumpUIController.h"

#include <gtest/gtest.h>

#include <vector>

#include "MapDialogFixture.h"
#include "data/EventConst.h"
#include "frame/views/widgets/UI_DropdownList.h"
#include "frame/views/widgets/UI_textBGLBtn.h"
#include "mapengine/TileMapManager.h"
#include "runtime/events/EventManager.h"
#include "support/RuntimeFakes.h"
#include "ui/List.h"

namespace dialogtest {
namespace {

using rt::FakeActor;
using rt::FakeCamera;
using rt::FakeEffects;
using rt::FakeFactory;
using rt::FakeHud;
using rt::FakeMaps;
using rt::FakeSound;

JumpModel Jump(std::vector<int> parm) {
    JumpModel j;
    j.parm = std::move(parm);
    return j;
}

class JumpDialogTest : public MapDialogTest {
  public:
    void SetUp() override {
        MapDialogTest::SetUp();
        // Two templates to create copies of.
        SingleData::stuffs->clear();
        // Ids 4 and 9 differ from the rows 0 and 1, so storing a row in place of a template's id
        // would show.
        for (int id : {4, 9}) {
            MapElementModel t;
            t.Id = id;
            t.Name = "Template " + std::to_string(id);
            SingleData::stuffs->push_back(t);
        }
    }
    JumpUIController* OpenJump(const JumpModel& record = JumpModel()) {
        dialog_ = Open<JumpUIController>(CommandRecord(record));
        return dialog_;
    }
    EventEditor::UI_JumpPanel& View() { return *dialog_->view; }
    // Selecting by code is followed by the change event, because the dialog reacts to the event a
    // user's choice would send. ChooseMapRow does the same with a click on the row.
    void ChooseTarget(int id) {
        View().m_eventdrop->SelectId(id);
        View().m_eventdrop->DispatchEvent(ui::Events::kChanged);
    }
    void ChooseMapRow(int row) {
        View().m_list->SetSelectedIndex(row);
        View().m_list->DispatchEvent(ui::Events::kClickItem);
    }
    // Returns an empty list when the dialog refused or gave another record, so a comparison with
    // six values fails plainly instead of crashing.
    std::vector<int> Confirmed() {
        Confirm(dialog_);
        app_.Step(4);
        const JumpModel* j = Result<JumpModel>();
        return j ? j->parm : std::vector<int>{};
    }

    JumpUIController* dialog_ = nullptr;
};

TEST_F(JumpDialogTest, ANewTransferForTheHeroGoesToTheFirstListedMap) {
    OpenJump();
    EXPECT_EQ(View().m_c2->SelectedIndex(), 0) << "the hero: the map list is offered";
    EXPECT_EQ(dialog_->lastid, 0);
    ASSERT_NE(dialog_->MapView(0), nullptr);
    EXPECT_TRUE(dialog_->MapView(0)->IsOperateMap()) << "the shown map takes taps";
    EXPECT_EQ(Confirmed(), (std::vector<int>{0, 0, 0, 0, 0, 0}));
}

TEST_F(JumpDialogTest, ATouchPicksTheCellAndATouchBesideTheMapKeepsIt) {
    OpenJump();
    // Column 3 of row 2 on a map 20 cells wide gives 3 + 2 * 20 = 43, the third value confirmed at
    // the end.
    Tap(CellPoint(3, 2));
    EXPECT_EQ(dialog_->lastpos, 3 + 2 * 20);
    // The map's left edge brought into view, then a touch left of it.
    engine::SceneObject* cam = Cameras::mini()->Object();
    // Moving the camera 3 to the left puts column -2 in view, so the touch lands on the screen but
    // beside the map.
    cam->SetPosition(cam->Position() - engine::Vec3{3, 0, 0});
    Tap(CellPoint(-2, 2));
    EXPECT_EQ(dialog_->lastpos, 3 + 2 * 20) << "never -1";
    // A tap on the controls is no tap on the map below them.
    const engine::Vec2 onList = View().m_list->LocalToGlobal({10, 10});
    Tap({onList.x, onList.y});
    EXPECT_EQ(dialog_->lastpos, 3 + 2 * 20);
    // Both stray taps left the cell alone, so the first pick is what gets stored.
    EXPECT_EQ(Confirmed(), (std::vector<int>{0, 0, 43, 0, 0, 0}));
}

TEST_F(JumpDialogTest, EditingKeepsTheCellAndTheMapUntilTheyAreChanged) {
    OpenJump(Jump({0, 0, 17, 2, 0, 0}));
    EXPECT_EQ(View().m_list->SelectedIndex(), 2);
    EXPECT_EQ(dialog_->lastid, 2);
    TileMapManager* shown = dialog_->MapView(2);
    ASSERT_NE(shown, nullptr);
    const int w = shown->MapTilesWidth();
    EXPECT_TRUE(shown->SelectBox()->ActiveSelf()) << "the stored cell is marked";
    // The cell is taken apart again: the column is the remainder, the row the quotient, and y is
    // negative because rows run downwards. With a width of 20, cell 17 would be column 17, row 0.
    EXPECT_EQ(shown->SelectBox()->Position().x, static_cast<float>(17 % w));
    EXPECT_EQ(shown->SelectBox()->Position().y, -static_cast<float>(17 / w));
    EXPECT_EQ(Confirmed(), (std::vector<int>{0, 0, 17, 2, 0, 0}));

    // Another map for the hero, then an event instead: events stay on the current map.
    OpenJump(Jump({0, 0, 17, 2, 0, 0}));
    ChooseMapRow(1);
    EXPECT_EQ(dialog_->lastid, 1);
    const int eventId = DataManager::Get<EventDataServer>()->Data->MapEventList[0].Id;
    // Map 1 was chosen for the hero first, so the return to the current map is a real change. The
    // cell 17 survives the change of target, while the stored map becomes 0.
    ChooseTarget(eventId);
    EXPECT_EQ(View().m_c2->SelectedIndex(), 1);
    EXPECT_EQ(dialog_->lastid, dialog_->curMapid);
    EXPECT_EQ(Confirmed(), (std::vector<int>{0, eventId, 17, 0, 0, 0}));
}

TEST_F(JumpDialogTest, EachMapIsBuiltOnceAndAllGoWithTheDialog) {
    OpenJump();
    TileMapManager* first = dialog_->MapView(0);
    ChooseMapRow(1);
    ChooseMapRow(2);
    ChooseMapRow(0);
    // Four showings of three different maps: coming back to map 0 uses the view already built.
    EXPECT_EQ(dialog_->BuiltMaps(), 3);
    EXPECT_EQ(dialog_->MapView(0), first) << "shown again, not built again";
    EXPECT_TRUE(first->Object()->ActiveSelf());
    EXPECT_FALSE(dialog_->MapView(1)->Object()->ActiveSelf());
    EXPECT_FALSE(dialog_->MapView(1)->IsOperateMap());
    // These references can still be asked once the views are gone and then give null; plain
    // pointers would dangle after the dialog closes.
    std::vector<engine::Ref<TileMapManager>> views;
    for (int id : {0, 1, 2}) views.emplace_back(dialog_->MapView(id));
    Back(dialog_);
    app_.Step(6);
    for (auto& v : views) EXPECT_EQ(v.Get(), nullptr) << "disposed with the dialog";
}

// The variable page: the buttons hold the stored positions, a cell index in
// one variable writes -1 for y, and a template copy adds 2 to the mode.
TEST_F(JumpDialogTest, VariableModesWriteTheHeldVariables) {
    // An empty expected list marks a case whose first confirm must be refused; it is then
    // completed by hand inside the loop.
    struct Case {
        const char* what;
        std::vector<int> record;
        bool templateBox;
        bool oneVariable;
        std::vector<int> expected;
    };
    const Case cases[] = {
        {"the stored variables, untouched", {1, 0, 2, 3, 4, 0}, false, false, {1, 0, 2, 3, 4, 0}},
        {"a template from one variable", {0, 0, 0, 0, 0, 0}, true, true, {3, 4, 0, 0, -1, 0}},
        {"x and y again after one variable", {1, 0, 2, 3, -1, 0}, false, false, {}},
    };
    for (const Case& c : cases) {
        toasts_.clear();
        OpenJump(Jump(c.record));
        View().m_n8->FireClick(false);  // the variable page
        EXPECT_EQ(View().m_c1->SelectedIndex(), 1) << c.what;
        EXPECT_FALSE(View().m_list->InternalVisible()) << c.what;
        if (c.templateBox) View().m_check->FireClick(false);
        if (c.oneVariable) View().m_y->FireClick(false);
        // Only a record that opened with one variable needs this click. Pressing it for the
        // untouched case as well would blur what that case proves.
        if (!c.oneVariable && View().m_c3->SelectedIndex() == 1) View().m_x->FireClick(false);
        if (c.expected.empty()) {
            // y was never a variable: confirming must not pass -1 off as one.
            Confirm(dialog_);
            app_.Step(4);
            EXPECT_EQ(toasts_, std::vector<std::string>{EventConst::PleaseSelectValueId}) << c.what;
            EXPECT_EQ(StateManager::Instance()->CurState(), dialog_) << c.what;
            // With variable 5 picked for y the same dialog can be confirmed, and the -1 in the
            // fifth value is replaced by 5 while the others stay as stored.
            View().m_YBtn->DispatchEvent(ui::Events::kClick);
            PickVariable(dialog_, 5);
            EXPECT_EQ(Confirmed(), (std::vector<int>{1, 0, 2, 3, 5, 0})) << c.what;
            continue;
        }
        // For the template case, mode 3 is 1 for variables plus 2 for a copy, and 4 is the id of
        // the first template from the set-up.
        EXPECT_EQ(Confirmed(), c.expected) << c.what;
    }
}

TEST_F(JumpDialogTest, EmptyChoicesAreRefusedAndShortRecordsPadded) {
    // A record of an older file with three values opens on its map and cell.
    OpenJump(Jump({0, 0, 5}));
    // Padding happens on opening, before anything is confirmed, so the dialog can read all six
    // values from a short record.
    EXPECT_EQ(dialog_->record.parm.size(), 6u);
    EXPECT_EQ(Confirmed(), (std::vector<int>{0, 0, 5, 0, 0, 0}));

    // No templates in the project: the template box cannot be confirmed.
    SingleData::stuffs->clear();
    OpenJump();
    View().m_check->FireClick(false);
    Confirm(dialog_);
    app_.Step(4);
    EXPECT_EQ(toasts_, std::vector<std::string>{EventConst::SelectCantEmpty});
    EXPECT_EQ(StateManager::Instance()->CurState(), dialog_);
    Back(dialog_);
    app_.Step(4);

    // No map in the list: the hero has nowhere to go, no map id is made up.
    toasts_.clear();
    // Empties the shared map list itself, so it has to come before the dialog opens and reads it.
    DataManager::Get<MapInfoDataServer>()->MapList().clear();
    OpenJump();
    // The -1 means no map is chosen. It may stand in the open dialog but must not be stored, so
    // confirming is refused.
    EXPECT_EQ(dialog_->lastid, -1);
    Confirm(dialog_);
    app_.Step(4);
    EXPECT_EQ(toasts_, std::vector<std::string>{EventConst::SelectCantEmpty});
    EXPECT_FALSE(result_.has_value());
    Back(dialog_);
    app_.Step(4);
}

TEST_F(JumpDialogTest, TheMiniCameraAndTheControllerComeBackAsTheyWere) {
    // Both snapshots are taken before the dialog opens: one is the state to return to after it
    // closes, the other the state expected while another page covers it.
    const CameraSnapshot before = CameraSnapshot::Take();
    const CameraSnapshot covered = TakeUnderCover();
    OpenJump();
    // The bounds follow the map's size: x runs up to 20, and y down to -15 because rows go
    // downwards.
    EXPECT_EQ(CameraController::Inst()->maxPos.x, 20.f) << "panning bounded by the map";
    EXPECT_EQ(CameraController::Inst()->minPos.y, -15.f);
    ChooseMapRow(2);
    auto* cover = BaseController::CreateK<CoverPage>();
    StateManager::Instance()->Push(cover);
    app_.Step(4);
    // Covering the dialog has to give the cameras back at once, not only when it closes.
    ExpectSame(CameraSnapshot::Take(), covered);
    StateManager::Instance()->Pop();
    app_.Step(4);
    EXPECT_TRUE(dialog_->MapView(2)->IsOperateMap()) << "entered again, the map takes taps";
    Tap(CellPoint(1, 1));
    // The width is asked from map 2 itself, as the cell index depends on the map now shown and not
    // on the first one.
    EXPECT_EQ(dialog_->lastpos, 1 + 1 * dialog_->MapView(2)->MapTilesWidth());
    Confirm(dialog_);
    app_.Step(6);
    ExpectSame(CameraSnapshot::Take(), before);
}

// Edited in the dialog, written with the map, read back and run by the
// interpreter: the hero lands on the picked cell of the chosen map.
TEST_F(JumpDialogTest, ATransferMadeHereLandsTheHeroOnThePickedCell) {
    OpenJump();
    ChooseMapRow(1);
    Tap(CellPoint(4, 3));
    Confirm(dialog_);
    app_.Step(4);
    ASSERT_NE(Result<JumpModel>(), nullptr);
    auto store = DataManager::Get<EventDataServer>();
    MapElementModel event = store->Data->MapEventList[0];
    EventPageModel auto_run;
    auto_run.Execute = 3;
    auto_run.CommandList = {*result_, Poly<CommandItemModel>(AddModel())};
    event.PageList = RecordList<EventPageModel>{auto_run};
    // Only this event runs on the map.
    store->Data->MapEventList = {event};
    // Saved and loaded again, so the transfer has to survive being written to the file as well as
    // being run.
    ASSERT_TRUE(store->SaveData());
    auto here = SavedMap();
    auto there = EventDataServer::GetMapInfo(DataFile("map1.json").string());
    ASSERT_TRUE(here && there);

    FakeHud hud;
    FakeFactory factory;
    FakeCamera camera;
    FakeEffects effects;
    FakeSound sound;
    FakeMaps maps;
    // A fixed seed makes every run draw the same numbers.
    engine::Random random(5);
    maps.maps[0] = *here;
    maps.maps[1] = *there;
    // The ports only point at the fakes, which therefore must outlive the event manager; being
    // declared before it, they are destroyed after it.
    RuntimePorts ports;
    ports.hud = &hud;
    ports.actors = &factory;
    ports.camera = &camera;
    ports.effects = &effects;
    ports.sound = &sound;
    ports.maps = &maps;
    ports.random = &random;
    auto hero = std::make_shared<FakeActor>();
    auto save = std::make_shared<ArchiveModel>();
    save->variables.assign(20, 0);
    save->switches.assign(20, 0);
    // The hero starts on map 0, so finding map 1 loaded afterwards proves that the transfer took
    // place.
    save->mapID = 0;
    EventManager evm(ports, hero);
    evm.Init();
    evm.LoadScene(here, save);
    evm.LoadSaveSystem();
    for (int f = 0; f < 3; ++f) {
        // Set again before each update, so a change made during one frame does not carry over into
        // the next.
        hud.runState = 2;
        evm.Update(1.0f / 60);
    }
    ASSERT_NE(evm.mapdata, nullptr);
    EXPECT_EQ(evm.mapdata->MapID, 1);
    // The expected spot is worked out with the width of the map arrived at: on one 20 cells wide,
    // column 4 of row 3 would be cell 64.
    EXPECT_EQ(hero->pos.x, evm.mapdata->GetPos(4 + 3 * there->Width).x);
    EXPECT_EQ(hero->pos.y, evm.mapdata->GetPos(4 + 3 * there->Width).y);
}

}  // namespace
}  // namespace dialogtest
