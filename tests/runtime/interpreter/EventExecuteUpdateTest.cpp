/*
 * Runs short command lists through the interpreter and checks in which frame each command takes
 * effect. Most tests pass a list to Run(), which makes it the automatic page of a single event.
 * They then step frames, answer boxes with Confirm() and read the variables the list has set.
 * Commands go on within one step until something makes the run wait, so the exact frame counts are
 * part of what is tested. The later tests use several events, a map change or fighters and build
 * their own scene.
 */
#include "runtime/interpreter/EventExecuteUpdate.h"

#include "data/CommandParams.h"
#include "runtime/RuntimeFixture.h"
#include "support/ExpectedWarnings.h"

namespace rt {
namespace {

class RunTest : public Game {
  protected:
    // Runs a list as an automatic page of one event.
    void Run(CommandList list) {
        // Trigger 3 queues the list during Start(), but no command runs before the first Frame().
        map.MapEventList = {Event(1, 10, {Page(3, std::move(list))})};
        Start();
    }
    bool MainEmpty() const { return evm->MainThreadList.empty(); }
};

// Branch on a variable: kind 0, variable, operator, right value, flag, else part.
std::vector<int> IfVar(int variable, int op, int value, int hasElse) {
    return {0, variable, op, value, 0, hasElse};
}

TEST_F(RunTest, AListOfVariableCommandsFinishesInOneFrame) {
    // The last command adds, so variable 1 ends at 1 + 5 = 6. The run also leaves the main list in
    // this same frame.
    Run(List({SetVar(1, 1), SetVar(2, 2), SetVar(3, 3), SetVar(1, 5, 1)}));
    Frame();
    EXPECT_EQ(Var(1), 6);
    EXPECT_EQ(Var(3), 3);
    EXPECT_TRUE(MainEmpty());
}

TEST_F(RunTest, AWaitOfZeroFramesCostsExactlyOneStep) {
    Run(List({More(MoreParm::Wait, 0), SetVar(1, 1)}));
    Frame();
    EXPECT_EQ(Var(1), 0);
    Frame();
    EXPECT_EQ(Var(1), 0) << "the step that polls the wait executes nothing";
    Frame();
    EXPECT_EQ(Var(1), 1);
}

TEST_F(RunTest, AFramesWaitIsABudgetOfFrameTime) {
    Run(List({More(MoreParm::Wait, 10), SetVar(1, 1)}));
    // The first frame starts the wait and the other nine poll it, so one of the ten polls is still
    // to come.
    Frames(10);
    EXPECT_EQ(Var(1), 0);
    Frame();  // the tenth poll ends it
    Frame();
    EXPECT_EQ(Var(1), 1);
}

TEST_F(RunTest, BranchesRunTheirPartAndGoOnInTheSameStep) {
    struct Case {
        int value;
        int op;
        int expectedThen;
        int expectedElse;
    };
    // Operator 3 is greater-or-equal against 5.
    const Case cases[] = {{4, 3, 0, 1}, {5, 3, 1, 0}, {6, 3, 1, 0}, {5, 0, 0, 1}};
    for (const auto& c : cases) {
        // The save is shared by the cases, so a value set by an earlier branch would otherwise be
        // read as this one's result.
        save->variables.assign(20, 0);
        save->variables[3] = c.value;
        // The list is flat and the last argument gives the nesting depth. Branch, Else and End
        // stand at depth 0, their bodies at depth 1, and each body closes with an Add line of its
        // own depth.
        Run(List({Branch(IfVar(3, c.op, 5, 1)), SetVar(1, 1, 0, 1), Add(1), Else(0),
                  SetVar(2, 1, 0, 1), Add(1), End(0), SetVar(4, 1)}));
        Frame();
        EXPECT_EQ(Var(1), c.expectedThen) << c.value << " op " << c.op;
        EXPECT_EQ(Var(2), c.expectedElse) << c.value << " op " << c.op;
        EXPECT_EQ(Var(4), 1);
    }
}

TEST_F(RunTest, ABranchWithoutOtherwisePartSkipsItsBody) {
    // Variable 3 is 0, the comparison with 1 fails, and there is no Else line to go to. The run
    // must therefore land on End and still execute the command after it.
    Run(List({Branch(IfVar(3, 2, 1, 0)), SetVar(1, 1, 0, 1), Add(1), End(0), SetVar(2, 1)}));
    Frame();
    EXPECT_EQ(Var(1), 0);
    EXPECT_EQ(Var(2), 1);
}

TEST_F(RunTest, BreakLeavesTheLoopFromNestedBranches) {
    // loop { v1 += 1; if v1 >= 3 { if v1 >= 3 { break } } } v2 = 1
    Run(List({LoopLine(0), SetVar(1, 1, 1, 1), Branch(IfVar(1, 3, 3, 0), 1),
              Branch(IfVar(1, 3, 3, 0), 2), More(MoreParm::LeaveLoop, 0, 0, 3), Add(3), End(2),
              Add(2), End(1), Add(1), End(0), SetVar(2, 1)}));
    Frame();
    EXPECT_EQ(Var(1), 3);
    EXPECT_EQ(Var(2), 1);
    EXPECT_TRUE(MainEmpty());
}

TEST_F(RunTest, ALoopWithAWaitPassesOnceForEachWait) {
    Run(List({LoopLine(0), More(MoreParm::Wait, 10, 0, 1), SetVar(1, 1, 1, 1),
              Branch(IfVar(1, 3, 3, 0), 1), More(MoreParm::LeaveLoop, 0, 0, 2), Add(2), End(1),
              Add(1), End(0), SetVar(2, 1)}));
    // Far more frames than three waits of ten need. The surplus shows that the loop was really
    // left, since variable 1 would otherwise climb past 3.
    Frames(200);
    EXPECT_EQ(Var(1), 3);
    EXPECT_EQ(Var(2), 1);
}

TEST_F(RunTest, EndOfEventInsideACalledCommonEventEndsTheCaller) {
    CommonEvModel common;
    common.id = 6;
    // The stop is inside the called list, so variable 2 tests the rest of that list and variable 3
    // the rest of the caller.
    common.commandList = List({SetVar(1, 1), More(MoreParm::Stop), SetVar(2, 1)});
    SingleData::comeves->push_back(common);
    Run(List({More(MoreParm::CommonEvent, 6), SetVar(3, 1)}));
    Frame();
    EXPECT_EQ(Var(1), 1);
    EXPECT_EQ(Var(2), 0);
    EXPECT_EQ(Var(3), 0);
    EXPECT_TRUE(MainEmpty());
}

TEST_F(RunTest, ALoopWithoutAWaitGoesOnNextFrameInsteadOfHanging) {
    support::ExpectWarnings(1);
    // One warning is expected for the whole run, although the loop is cut short in both frames.
    expectedWarnings = 1;
    Run(List({LoopLine(0), SetVar(1, 1, 1, 1), Add(1), End(0)}));
    Frame();
    const int first = Var(1);
    // How many passes fit in a frame is left open. What counts is that the loop stops for the
    // frame and continues in the next.
    EXPECT_GT(first, 0);
    Frame();
    EXPECT_GT(Var(1), first);
    EXPECT_FALSE(MainEmpty());
}

TEST_F(RunTest, ACommonEventCallingItselfIsBoundedInDepth) {
    support::ExpectWarnings(1);
    expectedWarnings = 1;
    CommonEvModel common;
    common.id = 2;
    common.commandList = List({SetVar(1, 1, 1), More(MoreParm::CommonEvent, 2)});
    SingleData::comeves->push_back(common);
    Run(List({More(MoreParm::CommonEvent, 2)}));
    Frame();
    // The page's own list takes up one level, so the common event is entered one time fewer than
    // the limit. Each entry adds 1 to variable 1, and the run then ends instead of staying queued.
    EXPECT_EQ(Var(1), EventExecuteUpdate::kMaxDepth - 1);
    EXPECT_TRUE(MainEmpty());
}

TEST_F(RunTest, ResumptionAfterEachKindOfBox) {
    struct Case {
        const char* name;
        Poly<CommandItemModel> line;
        int resumesAfter;  // frames after the confirming frame
    };
    OptionModel choice;
    choice.optionlist = {"a"};
    std::vector<Case> cases;
    cases.push_back({"dialogue box", Text("hi", 3), 1});
    // The second argument of Text picks the form: 3 gives the dialogue box and 0 the bubble, which
    // takes a frame longer to resume.
    cases.push_back({"bubble", Text("hi", 0), 2});
    cases.push_back({"number input", More(MoreParm::NumberInput, 5), 2});
    for (auto& c : cases) {
        save->variables.assign(20, 0);
        Run(List({std::move(c.line), SetVar(1, 1)}));
        Frame();
        ASSERT_EQ(hud.boxes.size(), 1u) << c.name;
        Frames(3);  // the box stays up
        Confirm();  // at frame M
        // Checks the frames before the resuming one. With resumesAfter at 1 there are none and the
        // loop is skipped; at 2 it checks M+1.
        for (int k = 1; k < c.resumesAfter; ++k) {
            Frame();
            EXPECT_EQ(Var(1), 0) << c.name << " at M+" << k;
        }
        Frame();
        EXPECT_EQ(Var(1), 1) << c.name << " at M+" << c.resumesAfter;
    }
}

TEST_F(RunTest, AChoiceRunsTheBodyOfThePickedCase) {
    OptionModel choice;
    choice.optionlist = {"a", "b", "c"};
    Run(List({Poly<CommandItemModel>(choice), Else(0), SetVar(1, 1, 0, 1), Add(1), Else(0),
              SetVar(2, 1, 0, 1), Add(1), Else(0), SetVar(3, 1, 0, 1), Add(1), End(0),
              SetVar(4, 1)}));
    Frame();
    // The answer counts from 0, so 2 picks "c", the body behind the third Else.
    Confirm(2);
    Frame();  // clears the wait
    EXPECT_EQ(Var(3), 0);
    Frame();
    EXPECT_EQ(Var(1), 0);
    EXPECT_EQ(Var(2), 0);
    EXPECT_EQ(Var(3), 1);
    EXPECT_EQ(Var(4), 1);
}

TEST_F(RunTest, TwoTextsShowOneAfterTheOther) {
    Run(List({Text("one"), Text("two")}));
    Frame();
    ASSERT_EQ(hud.boxes.size(), 1u);
    EXPECT_EQ(hud.boxes.front().text, "one");
    Confirm();
    // A confirmed dialogue box resumes in the next frame, so the second text opens its box in that
    // very frame.
    Frame();
    ASSERT_EQ(hud.boxes.size(), 1u);
    EXPECT_EQ(hud.boxes.front().text, "two");
}

TEST_F(RunTest, ATapOutsideTheMapIsIgnored) {
    Run(List({More(MoreParm::Tap, 7, 0), SetVar(1, 1)}));
    Frame();
    // This tap is left of the map and the next is at column 9 of a map 8 cells wide. Neither is
    // stored, and the command goes on waiting.
    hud.tap = core::Vec3{-1, 0, 0};
    Frame();
    hud.tap = core::Vec3{9, -1, 0};
    Frame();
    EXPECT_EQ(Var(7), 0);
    hud.tap = core::Vec3{2.5f, -3.5f, 0};
    Frame();
    hud.tap.reset();
    // The tap falls in column 2 and row 3, which is stored as cell 2 + 3 * 8 = 26.
    EXPECT_EQ(Var(7), 2 + 3 * 8);
    Frame();
    EXPECT_EQ(Var(1), 1);
}

TEST_F(RunTest, AVariableChangeQueuesAnEnabledAutomaticPageBeforeTheNextCommand) {
    EventPageModel enabled = Page(3, List({SetVar(2, 1)}));
    enabled.TriggerSwitch = 5;
    VariableModel on;
    on.parm = {VariableParm::Switch, 1, 5, 0, 0, 0};
    map.MapEventList = {Event(1, 10, {Page(3, List({Poly<CommandItemModel>(on), SetVar(1, 1)}))}),
                        Event(2, 11, {Page(0, List({})), enabled})};
    Start();
    Frame();
    EXPECT_EQ(Var(1), 1);
    // The finished run has already left the list, so the single entry is the page that switch 5
    // enabled.
    ASSERT_EQ(evm->MainThreadList.size(), 1u) << "queued during the step";
    EXPECT_EQ(Var(2), 0) << "it runs only when it reaches the head";
    Frame();
    EXPECT_EQ(Var(2), 1);
}

// Each kind of change lets exactly the pages that read it choose again, within
// the step; a value a tap stored (which chooses no pages by itself) counts at
// the next change.
TEST_F(RunTest, APageReadingWhatAChangeSetIsChosenWithinTheStep) {
    VariableModel selfA;
    selfA.parm = {VariableParm::SelfSwitch, 1, 0, 0, 0, 0};
    VariableModel switchOn;
    switchOn.parm = {VariableParm::Switch, 1, 4, 0, 0, 0};
    struct Case {
        const char* what;
        std::vector<Poly<CommandItemModel>> lines;
        int tapX;            // a tap at this column between frames, -1 none
        int event2, event1;  // the active pages afterwards
    };
    const Case cases[] = {
        {"variable 3", {SetVar(3, 1), SetVar(1, 1)}, -1, 1, 0},
        {"variable 3 and back", {SetVar(3, 1), SetVar(3, 0)}, -1, 0, 0},
        {"another variable", {SetVar(2, 1)}, -1, 0, 0},
        {"switch 4", {Poly<CommandItemModel>(switchOn)}, -1, 2, 0},
        {"own self switch A", {Poly<CommandItemModel>(selfA)}, -1, 0, 1},
        {"tap into variable 3, then another", {More(MoreParm::Tap, 3, 1), SetVar(2, 1)}, 5, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        save->variables.assign(20, 0);
        save->switches.assign(20, 0);
        EventPageModel own = Page(0, List({}));
        // Self switch 0 is the one selfA turns on, so this page becomes active only through the
        // event's own record.
        own.TriggerInward = 0;
        EventPageModel byVariable = Page(0, List({}));
        byVariable.TriggerVarate = 3;
        EventPageModel bySwitch = Page(0, List({}));
        bySwitch.TriggerSwitch = 4;
        map.MapEventList = {Event(1, 10, {Page(3, List(c.lines)), own}),
                            Event(2, 11, {Page(0, List({})), byVariable, bySwitch})};
        // Removes the self switch left by an earlier case; with it, event 1 would start the next
        // case on its second page.
        save->eventlist.clear();
        Start();
        Frame();
        if (c.tapX >= 0) {
            EXPECT_EQ(evm->ActivePageIndex(1), 0) << "a tap waits";
            hud.tap = core::Vec3{static_cast<float>(c.tapX) + 0.5f, -2.5f, 0};
            // This frame stores the tap and the one after it runs the following command, which is
            // where the pages are chosen.
            Frame();
            hud.tap.reset();
            Frame();
        }
        EXPECT_EQ(evm->ActivePageIndex(1), c.event2);
        EXPECT_EQ(evm->ActivePageIndex(0), c.event1);
    }
}

TEST_F(RunTest, SettingTheOwnEventRedirectsThisEventCommands) {
    VariableModel self;
    // Turns on self switch 1, which is bit 1, so the record of an event it was applied to reads 2.
    self.parm = {VariableParm::SelfSwitch, 1, 1, 0, 0, 0};
    map.MapEventList = {
        Event(1, 10,
              {Page(3, List({More(MoreParm::SetEventId, 2, 0), Poly<CommandItemModel>(self),
                             More(MoreParm::SetEventId, 0, 2), Poly<CommandItemModel>(self)}))}),
        Event(2, 11, {Page(0, List({}))})};
    Start();
    Frame();
    EXPECT_EQ(evm->SelfSwitches(2), 2);
    EXPECT_EQ(evm->SelfSwitches(1), 2);
}

}  // namespace
}  // namespace rt

namespace rt {
namespace {

using PendingBoxTest = Game;

TEST_F(PendingBoxTest, AnAnswerArrivingAfterTheRunWasRetiredIsHarmless) {
    OptionModel choice;
    choice.optionlist = {"a", "b"};
    map.MapEventList = {
        Event(1, 10,
              {Page(3, List({Poly<CommandItemModel>(choice), Else(0), SetVar(1, 1, 0, 1), Add(1),
                             Else(0), SetVar(2, 1, 0, 1), Add(1), End(0)}))})};
    MapInfoModel other(4, 4, 0, 2, "", "");
    maps.maps[2] = other;
    Start();
    Frame();
    ASSERT_EQ(hud.boxes.size(), 1u);
    evm->LoadSceneByID(2);  // the run leaves every list and is released
    // The box still holds its answer callback although the run is gone. Choice 1 would set
    // variable 2 if the answer were still acted on.
    Confirm(1);
    Frames(3);
    EXPECT_EQ(Var(2), 0);
}

// The attributes all differ, so a command that reads the wrong one gives a wrong number. Hit
// points change without a clamp at 0 or at the maximum.
class FakeFighter : public FighterValues {
  public:
    int hp = 50;
    int Hp() const override { return hp; }
    int MaxHp() const override { return 80; }
    int Attack() const override { return 7; }
    int Defence() const override { return 6; }
    int Agility() const override { return 5; }
    int Luck() const override { return 4; }
    int Camp() const override { return 1; }
    void AddSubHp(int amount) override { hp += amount; }
    void FullHp() override { hp = 80; }
};

class FightingActor : public FakeActor {
  public:
    FakeFighter values;
    // The pointer refers to a member of the actor, so it is valid only as long as the actor lives.
    FighterValues* Fighter() override { return &values; }
};

class FightingFactory : public ActorFactory {
  public:
    std::shared_ptr<FightingActor> last;
    // Makes a fighting actor for whatever event is asked for, and last then holds the newest one.
    std::shared_ptr<MapActor> CreateActor(const MapElementModel&, int, std::shared_ptr<const EnemyModel>) override {
        last = std::make_shared<FightingActor>();
        return last;
    }
};

TEST_F(PendingBoxTest, AttributesOfAFighterAreReadAndChanged) {
    using namespace VariableParm;
    AttrModel hurt;
    // Takes 30 from the hit points of the run's own actor, so 50 becomes 20.
    hurt.parm = {AttrParm::HP, 1, 0, 30, -1};
    AttrModel heal;
    heal.parm = {AttrParm::FullRecovery, 0, 0, 0, 9};  // no actor 9: nothing
    FightingFactory fighters;
    map.MapEventList = {Event(
        1, 10,
        {Page(
            3,
            List({VarCmd({Variable, Set, 1, FighterAttribute, -1, 3}),
                  VarCmd({Variable, Set, 2, FighterAttribute, -1, 8}), Poly<CommandItemModel>(hurt),
                  VarCmd({Variable, Set, 3, FighterAttribute, -1, 2}), Poly<CommandItemModel>(heal),
                  VarCmd({Variable, Set, 4, FighterAttribute, 9, 2})}))})};
    // The manager is built by hand here because the actor factory in the ports must be replaced
    // before the scene is loaded, which is when actors are made.
    RuntimePorts ports = Ports();
    ports.actors = &fighters;
    evm = std::make_unique<EventManager>(ports, hero);
    evm->Init();
    evm->LoadScene(std::make_shared<MapInfoModel>(map), save);
    Frame();
    EXPECT_EQ(Var(1), 80);
    EXPECT_EQ(Var(2), 1);
    EXPECT_EQ(Var(3), 20);
    EXPECT_EQ(Var(4), 0);
}

}  // namespace
}  // namespace rt
