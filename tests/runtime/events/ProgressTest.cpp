/*
 * Checks what a save keeps and what a load does with it. Some tests change the running game, write
 * it out with SaveProgress() and load again. Others put values straight into the save before the
 * first Start(), to show how good and bad records are taken up. Both ways work because Start()
 * loads from the fixture's one save object. The last test uses the same fixture to check worn
 * equipment and button binds.
 */
#include "data/CommandParams.h"
#include "runtime/RuntimeFixture.h"

namespace rt {
namespace {

using ProgressTest = Game;

TEST_F(ProgressTest, TheCountdownIsSavedInWholeSeconds) {
    Start();
    evm->StartTimer(40);
    // Runs the countdown from 40 to about 37.6, where cutting the fraction gives 37 but rounding
    // would give 38. The two assertions below make sure the frame count really landed there.
    const int frames = static_cast<int>((40.0f - 37.6f) / kDt);
    Frames(frames);
    ASSERT_GT(evm->timer, 37.5f);
    ASSERT_LT(evm->timer, 37.7f);
    evm->SaveProgress();
    EXPECT_EQ(save->timer, 37);
    evm->LoadSaveSystem();
    // The fraction is not in the save, so reading it back drops the running timer from about 37.6
    // to 37.
    EXPECT_FLOAT_EQ(evm->timer, 37.0f);
}

TEST_F(ProgressTest, ACopyIsGoneAfterLoadingAndItsReusedIdStartsClean) {
    VariableModel self;
    self.parm = {VariableParm::SelfSwitch, 1, 0, 0, 0, 0};
    EventPageModel page = Page(3, List({Poly<CommandItemModel>(self)}));
    SingleData::stuffs->push_back(Event(1, 0, {page}));
    map.MapEventList = {Event(1, 10, {Page(0, List({}))})};
    Start();
    // With one event on the map the copy gets id 10001. Its automatic page turns on its own self
    // switch in the next frame, which leaves a record that a later copy with the same id must not
    // inherit.
    evm->CreateEvent(1, 20);
    Frame();
    ASSERT_EQ(evm->SelfSwitches(10001), 1);
    evm->SaveProgress();
    Start();
    EXPECT_EQ(evm->Actor(10001), nullptr);
    EXPECT_EQ(evm->SelfSwitches(10001), 0);
}

TEST_F(ProgressTest, AnEventStandsWhereItWasSaved) {
    map.MapEventList = {Event(1, 10, {Page(0, List({}))})};
    Start();
    ActorAt(0).pos = evm->mapdata->GetPos(30);
    ActorAt(0).facing = eDir::UP;
    ActorAt(0).speed = 4;
    ActorAt(0).frequency = 3;
    evm->SaveProgress();
    Start();
    // The factory keeps the actors of both loads, so index 0 is the old actor and index 1 the one
    // made by the second Start().
    FakeActor& again = ActorAt(1);
    EXPECT_EQ(evm->mapdata->GetIndex(again.pos), 30);
    EXPECT_EQ(again.facing, eDir::UP);
    EXPECT_EQ(again.speed, 4);
    EXPECT_EQ(again.frequency, 3);
}

TEST_F(ProgressTest, SavedValuesOutOfRangeAreNotRestored) {
    map.MapEventList = {Event(1, 10, {Page(0, List({}))})};
    // The record of event 1 on map 1 has to be filled before Start(), which reads it while placing
    // the actor.
    auto& record = save->GetEvent(1, 1);
    record.dir = 16 * 4;
    record.frequ = 9;
    record.pos = 9999;
    record.speed = 1000;
    Start();
    // Cell 9999 is not on the map, so the event stands at cell 10, where the map puts it. The bad
    // direction and frequency likewise give way to 0 and 2.
    EXPECT_EQ(evm->mapdata->GetIndex(ActorAt(0).pos), 10);
    EXPECT_EQ(ActorAt(0).facing, 0);
    EXPECT_EQ(ActorAt(0).frequency, 2);
}

TEST_F(ProgressTest, ParallelCommonEventsAreLiveAfterALoad) {
    CommonEvModel common;
    common.id = 2;
    common.execute = 2;
    common.triggerSwitch = 1;
    common.commandList = List({SetVar(1, 1, 1)});
    SingleData::comeves->push_back(common);
    // The switch is already on in the save, so the run must start from loading alone, with no
    // switch change to prompt a recheck.
    save->switches[1] = 1;
    Start();
    Frame();
    EXPECT_EQ(Var(1), 1);
}

TEST_F(ProgressTest, RestoringGlobalStateFollowsTheSave) {
    save->bp = 0;
    save->Bgm = "a.ogg";
    save->ep = 1;
    save->Evn = "rain.ogg";
    save->hphide = 1;
    save->gt = 75;
    ArchiveModel::ImgModel img;
    // The first number is the image's number, as the expected "show image 2" shows. The next
    // record has only two of the seven numbers and is skipped.
    img.ii = {2, 5, 6, 100, 100, 0, 4};
    img.path = "p.png";
    ArchiveModel::ImgModel shortImg;
    shortImg.ii = {3, 1};
    // Numbers the editor never offers are not shown, however the record came.
    ArchiveModel::ImgModel outside = img;
    outside.ii[0] = 201;
    ArchiveModel::ImgModel negative = img;
    negative.ii[0] = -1;
    save->imgs = {img, shortImg, outside, negative};
    Start();
    EXPECT_NE(std::find(sound.calls.begin(), sound.calls.end(), "pause 0"), sound.calls.end());
    EXPECT_NE(std::find(sound.calls.begin(), sound.calls.end(), "play 1 rain.ogg"),
              sound.calls.end());
    EXPECT_NE(std::find(hud.calls.begin(), hud.calls.end(), "hide info"), hud.calls.end());
    EXPECT_NE(std::find(hud.calls.begin(), hud.calls.end(), "show image 2 p.png"), hud.calls.end());
    // Counting is needed here, because finding image 2 alone would not reveal that one of the
    // three bad records was shown too.
    EXPECT_EQ(std::count_if(hud.calls.begin(), hud.calls.end(),
                            [](const std::string& c) { return c.rfind("show image", 0) == 0; }),
              1);
    EXPECT_FLOAT_EQ(evm->gametimer, 75);
}

}  // namespace
}  // namespace rt

namespace rt {
namespace {

using EquipmentTest = Game;

TEST_F(EquipmentTest, EquippedTestsAndFrozenSlots) {
    save->btnsc = {ButtonBind(1, 0, 0), ButtonBind(2, 7, 0)};
    RoleModel role;
    role.id = 1;
    role.careerid = 0;
    // Five slots, 0 to 4. The leading 1 freezes slot 1, and -1 means that nothing is worn.
    role.equips = {SEquiModel{0, -1}, SEquiModel{1, -1}, SEquiModel{0, -1}, SEquiModel{0, -1},
                   SEquiModel{0, -1}};
    CareerModel career;
    career.id = 0;
    career.param = std::vector<std::vector<int>>(5, std::vector<int>(10, 1));
    SingleData::roles = std::make_shared<RecordList<RoleModel>>(1, role);
    SingleData::careers = std::make_shared<RecordList<CareerModel>>(1, career);
    Start();
    SingleData::archve = save;
    ASSERT_NE(SingleData::ChangeActor(1), nullptr);
    // Kind 0 is answered from the button binds: 7 is bound to the second button and 8 to none.
    EXPECT_TRUE(evm->CheckEqui(0, 7));
    EXPECT_FALSE(evm->CheckEqui(0, 8));
    EXPECT_TRUE(evm->WearEqui(1, 0, 12));
    EXPECT_FALSE(evm->WearEqui(1, 1, 3)) << "slot 1 is frozen";
    EXPECT_FALSE(evm->WearEqui(1, 9, 3)) << "no such slot";
    EXPECT_TRUE(evm->WearEqui(1, 2, 5));
    // Kind 1 finds 12 in slot 0 and kind 2 finds 5 in slot 2. Item 12 does not count for kinds 2
    // and 3, since each kind looks at its own slots.
    EXPECT_TRUE(evm->CheckEqui(1, 12));
    EXPECT_TRUE(evm->CheckEqui(2, 5));
    EXPECT_FALSE(evm->CheckEqui(2, 12));
    EXPECT_FALSE(evm->CheckEqui(3, 12));
}

}  // namespace
}  // namespace rt
