#include "runtime/actors/EventBaseController.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "ActorFixture.h"
#include "support/RuntimeFakes.h"

namespace actors {
namespace {

using Cellxy = std::pair<int, int>;

// Facings the actor shows, each change recorded once, from the start to the end
// of a route.
std::vector<int> FacingsAlong(ActorTest& t, EventBaseController& a, int frames,
                              std::function<void()> frame) {
    std::vector<int> seen{a.CurrentDir()};
    for (int f = 0; f < frames; ++f) {
        frame();
        if (a.CurrentDir() != seen.back()) seen.push_back(a.CurrentDir());
    }
    (void)t;
    return seen;
}

class RouteTest : public ActorTest {};

TEST_F(RouteTest, TurnsAndStepsFollowTheRouteLanguage) {
    struct Case {
        std::vector<int> route;
        int startFacing;
        std::vector<int> facings;  // the facing after each change
        Cellxy end;                // from cell (5, 5)
    };
    const Case cases[] = {
        // Forward and back: the actor faces the same way throughout.
        {{16, 17}, eDir::RIGHT, {eDir::RIGHT}, {5, 5}},
        // Two left turns come back to the first facing.
        {{8, 8}, eDir::DOWN, {eDir::DOWN, eDir::LEFT, eDir::DOWN}, {5, 5}},
        {{9, 9}, eDir::DOWN, {eDir::DOWN, eDir::RIGHT, eDir::DOWN}, {5, 5}},
        {{10}, eDir::LEFT, {eDir::LEFT, eDir::RIGHT}, {5, 5}},
        {{4, 7, 5, 6}, eDir::DOWN, {eDir::DOWN, eDir::UP, eDir::LEFT, eDir::RIGHT}, {5, 5}},
        // Down is a row further, up a row back.
        {{0, 0, 2}, eDir::UP, {eDir::UP, eDir::DOWN, eDir::RIGHT}, {6, 7}},
        {{3, 1}, eDir::DOWN, {eDir::DOWN, eDir::UP, eDir::LEFT}, {4, 4}},
        // Backing off keeps the facing.
        {{17, 17}, eDir::UP, {eDir::UP}, {5, 7}},
    };
    for (const Case& c : cases) {
        actor_->ClearMove();
        actor_->SetPos(5, -5);
        actor_->SetCurrentDir(c.startFacing);
        actor_->Input(Route(c.route));
        const auto seen = FacingsAlong(*this, *actor_, 200, [this] { app_->Frame(); });
        EXPECT_EQ(seen, c.facings) << "route starting " << c.route[0];
        EXPECT_EQ(Cell(*actor_), c.end) << "route starting " << c.route[0];
        EXPECT_TRUE(Idle(*actor_));
        EXPECT_FALSE(actor_->RouteRunning());
    }
}

TEST_F(RouteTest, ABlockedStepIsDroppedOrRetriedByMust) {
    walls_ = {{1, 0}};
    // must 0: the actor turns toward the wall, the step is skipped, the next code runs.
    actor_->Input(Route({2, 0}, 0, 0));
    ASSERT_GT(RunUntilIdle(*actor_), 0);
    EXPECT_EQ(Cell(*actor_), Cellxy(0, 1));
    EXPECT_EQ(actor_->CurrentDir(), eDir::DOWN);

    // must 1: the actor turns and waits at the wall, trying every idle frame.
    actor_->SetPos(0);
    actor_->Input(Route({2, 0}, 0, 1));
    app_->Step(60);
    EXPECT_EQ(Cell(*actor_), Cellxy(0, 0));
    EXPECT_EQ(actor_->CurrentDir(), eDir::RIGHT);
    ASSERT_EQ(actor_->_moveQueue.size(), 2u);
    EXPECT_TRUE(actor_->RouteRunning());

    walls_.clear();
    ASSERT_GT(RunUntilIdle(*actor_), 0);
    EXPECT_EQ(Cell(*actor_), Cellxy(1, 1));
}

TEST_F(RouteTest, ConsecutiveStepsFlowWithoutAPause) {
    // Two cells at 4 cells a second: about half a second, no idle frame between.
    actor_->Input(Route({0, 0}));
    int idleFrames = 0, frames = 0;
    while (!Idle(*actor_) && frames < 200) {
        app_->Frame();
        ++frames;
        if (actor_->state == EventBaseController::kIdle && !Idle(*actor_)) ++idleFrames;
    }
    EXPECT_EQ(idleFrames, 0);
    EXPECT_NEAR(frames, 30, 2);
    EXPECT_EQ(Cell(*actor_), Cellxy(0, 2));
}

// Walks across a 38 x 30 map to its far corner by path finding, at a frame rate;
// answers the frame time of arrival and the cell.
struct WalkEnd {
    double seconds;
    Cellxy cell;
};

class LongWalkTest : public ActorTest {
  protected:
    WalkEnd Walk(int fps) {
        UseFrameRate(fps);
        SingleData::mapdata = std::make_shared<MapInfoModel>(MapInfoModel{38, 30, 0, 1, "", ""});
        actor_->SetPos(0);
        // A straight path finder: right along the top row, then down the last column.
        actor_->FindPath = [](core::Vec3 from, core::Vec3 to) {
            std::vector<int> codes;
            const int dx =
                static_cast<int>(std::floor(to.x)) - static_cast<int>(std::floor(from.x));
            const int dy =
                static_cast<int>(std::floor(-to.y)) - static_cast<int>(std::floor(-from.y));
            codes.insert(codes.end(), static_cast<std::size_t>(dx), 2);
            codes.insert(codes.end(), static_cast<std::size_t>(dy), 0);
            return codes;
        };
        MoveModel route = Route({});
        route.moveList.insert(route.moveList.begin(), JumpLine(32, 37, 29));
        actor_->Input(route);
        // Taking the code, expanding the path and taking its first step are a fixed
        // count of frames; the walk is timed from its first stride to its rest.
        int frames = 0, firstStride = -1;
        while (!(firstStride >= 0 && Idle(*actor_)) && frames < fps * 40) {
            app_->Frame();
            ++frames;
            if (firstStride < 0 && actor_->state == EventBaseController::kStepping)
                firstStride = frames;
        }
        return {(frames - firstStride) / static_cast<double>(fps), Cell(*actor_)};
    }
};

TEST_F(LongWalkTest, AWalkEndsOnTheSameCellAtTheSameTimeAtEveryFrameRate) {
    const WalkEnd at60 = Walk(60);
    const WalkEnd at30 = Walk(30);
    ASSERT_GT(at60.seconds, 0);
    ASSERT_GT(at30.seconds, 0);
    EXPECT_EQ(at60.cell, Cellxy(37, 29));
    EXPECT_EQ(at30.cell, at60.cell);
    // 66 cells at 4 cells a second.
    EXPECT_NEAR(at60.seconds, 66 / 4.0, 0.2);
    EXPECT_NEAR(at30.seconds, at60.seconds, 1.0 / 30 + 1e-6);
}

TEST_F(RouteTest, AJumpInPlaceLandsOnTheTwentyFirstFrameAtAnyFrameRate) {
    for (int fps : {60, 30, 10}) {
        UseFrameRate(fps);
        actor_->SetPos(14);  // cell (2, 1)
        const core::Vec3 start = actor_->Position();
        MoveModel route = Route({});
        route.moveList.insert(route.moveList.begin(), JumpLine(29, 0, 0));
        actor_->Input(route);
        app_->Frame();  // takes the code
        ASSERT_EQ(actor_->state, EventBaseController::kJumping) << fps;
        int frames = 0;
        float highest = start.y;
        while (actor_->state == EventBaseController::kJumping && frames < 100) {
            app_->Frame();
            ++frames;
            highest = std::max(highest, actor_->Position().y);
            if (actor_->state == EventBaseController::kJumping) {
                // In the air it is drawn in front of its row.
                EXPECT_FLOAT_EQ(actor_->Position().z, 0.1f * actor_->Position().y - 1.1f);
            }
        }
        EXPECT_EQ(frames, 21) << fps;
        EXPECT_GT(highest, start.y + 1) << "the actor rises " << fps;
        EXPECT_FLOAT_EQ(actor_->Position().x, start.x);
        EXPECT_FLOAT_EQ(actor_->Position().y, start.y);
        // Landed on its row's depth.
        EXPECT_FLOAT_EQ(actor_->Position().z, 0.1f * start.y - 0.9f);
    }
}

TEST_F(RouteTest, JumpsByAndToCellsLandExactly) {
    struct Case {
        int code, a, b;
        std::vector<int> variables;  // variables 0, 1, 2 before the route
        Cellxy end;                  // from cell (2, 2)
        int frames;                  // flight frames, 0: not checked
    };
    const Case cases[] = {
        {29, 5, 0, {}, {7, 2}, 24},                 // by five cells: about 24 frames
        {29, -1, 2, {}, {1, 4}, 0},                 // by (a, -b)
        {30, 0, 1, {3, 1, 0}, {5, 3}, 0},           // by two variables
        {35, 9, 7, {}, {9, 7}, 0},                  // to a cell
        {36, 1, 2, {0, 4, 6}, {4, 6}, 0},           // to the cell of two variables
        {37, 2, 0, {0, 0, 12 * 3 + 5}, {5, 3}, 0},  // to the cell index in a variable
    };
    for (const Case& c : cases) {
        for (std::size_t i = 0; i < c.variables.size(); ++i)
            SingleData::archve->variables[i] = c.variables[i];
        actor_->ClearMove();
        actor_->SetPos(2 + 2 * 12);
        MoveModel route = Route({});
        route.moveList.insert(route.moveList.begin(), JumpLine(c.code, c.a, c.b));
        actor_->Input(route);
        app_->Frame();
        int frames = 0;
        while (actor_->state == EventBaseController::kJumping && frames < 200) {
            app_->Frame();
            ++frames;
        }
        EXPECT_EQ(Cell(*actor_), c.end) << "code " << c.code;
        const core::Vec3 p = actor_->Position();
        EXPECT_FLOAT_EQ(p.x - std::floor(p.x), 0.5f) << "code " << c.code;
        if (c.frames) {
            EXPECT_NEAR(frames, c.frames, 1) << "code " << c.code;
        }
    }
}

// Route values and variables are whatever a file holds: a jump by the smallest
// int goes somewhere far, it does not overflow.
TEST_F(RouteTest, JumpsByTheEndsOfTheIntRangeStayFinite) {
    const int lowest = std::numeric_limits<int>::min();
    struct Case {
        int code, a, b, variable;
    };
    const Case cases[] = {
        {29, 0, lowest, 0},
        {29, lowest, lowest, 0},
        {30, 0, 1, lowest},
        {31, 2, 0, lowest},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("code " + std::to_string(c.code));
        SingleData::archve->variables[0] = c.variable;
        SingleData::archve->variables[1] = c.variable;
        SingleData::archve->variables[2] = c.variable;
        actor_->ClearMove();
        actor_->SetPos(2 + 2 * 12);
        MoveModel route = Route({});
        route.moveList.insert(route.moveList.begin(), JumpLine(c.code, c.a, c.b));
        actor_->Input(route);
        app_->Step(5);
        const core::Vec3 p = actor_->Position();
        EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
    }
}

TEST_F(RouteTest, AWaitLastsItsFramesAtTheFrameRateItStartsIn) {
    for (int fps : {60, 30}) {
        UseFrameRate(fps);
        MoveModel route = Route({});
        route.moveList.insert(route.moveList.begin(), JumpLine(38, 30, 99));
        actor_->Input(route);
        const int frames = RunUntilIdle(*actor_);
        EXPECT_NEAR(frames / static_cast<double>(fps), 30.0 / fps, 2.5 / fps) << fps;
    }
}

TEST_F(RouteTest, AWalkToAnUnreachableCellDoesNothingAndTheNextCodeRuns) {
    SingleData::archve->variables[4] = 9;
    SingleData::archve->variables[5] = 9;
    actor_->FindPath = [](core::Vec3, core::Vec3) { return std::vector<int>{}; };
    MoveModel route = Route({0});
    route.moveList.insert(route.moveList.begin(), JumpLine(33, 4, 5));
    actor_->Input(route);
    ASSERT_GT(RunUntilIdle(*actor_), 0);
    EXPECT_EQ(Cell(*actor_), Cellxy(0, 1));
}

TEST_F(RouteTest, ParameterCodesThatNameNoPlaceArePassedOver) {
    // Variables that do not exist, a cell index on a map of no width, a code without
    // values, codes outside the language: each is skipped and the route goes on.
    MoveModel route = Route({});
    route.moveList.insert(
        route.moveList.begin(),
        {JumpLine(30, 50, 1), JumpLine(31, -1, 0), JumpLine(36, 0, 99),
         Poly<CommandItemModel>(MoveItemModel(34)), Poly<CommandItemModel>(MoveItemModel(-3)),
         Poly<CommandItemModel>(MoveItemModel(41)), Poly<CommandItemModel>(MoveItemModel(2))});
    actor_->Input(route);
    ASSERT_GT(RunUntilIdle(*actor_), 0);
    EXPECT_EQ(Cell(*actor_), Cellxy(1, 0));
}

TEST_F(RouteTest, AReplacedRouteUsesItsOwnJumpValues) {
    MoveModel old = Route({});
    old.moveList.insert(old.moveList.begin(), {JumpLine(29, 3, 0), JumpLine(29, 4, 0)});
    MoveModel fresh = Route({});
    fresh.moveList.insert(fresh.moveList.begin(), JumpLine(29, 0, 2));
    actor_->SetPos(5 + 5 * 12);
    actor_->Input(old);
    actor_->Input(fresh);
    ASSERT_GT(RunUntilIdle(*actor_), 0);
    EXPECT_EQ(Cell(*actor_), Cellxy(5, 7));
}

TEST_F(RouteTest, ARunStateBelowTwoFreezesAStepInMidStride) {
    rt::FakeHud hud;
    actor_->hud = &hud;
    actor_->Input(Route({2}));
    app_->Step(5);
    const core::Vec3 mid = actor_->Position();
    ASSERT_GT(mid.x, 0.5f);
    ASSERT_LT(mid.x, 1.5f);
    hud.runState = 1;
    app_->Step(30);
    EXPECT_EQ(actor_->Position().x, mid.x);
    EXPECT_EQ(actor_->state, EventBaseController::kStepping);
    hud.runState = 0;
    app_->Step(30);
    EXPECT_EQ(actor_->Position().x, mid.x);
    hud.runState = 2;
    ASSERT_GT(RunUntilIdle(*actor_), 0);
    EXPECT_EQ(Cell(*actor_), Cellxy(1, 0));
}

TEST_F(RouteTest, ACommandRouteRunsOnceThenTheLoopingPageRouteComesBack) {
    EventPageModel page;
    page.MoveType = 3;
    page.MoveFrequency = 4;  // decides every 0.2 s
    page.MoveSpeed = 4;      // 5 cells a second
    page.MoveRout = Route({0, 3}, 1);
    actor_->SetPos(2 + 2 * 12);
    actor_->SetData(&page);
    actor_->SetCharSprite(Sheet());  // the page names no sheet; the test gives one
    EXPECT_TRUE(actor_->RouteRunning());
    app_->Step(120);
    EXPECT_EQ(Cell(*actor_).first, 2) << "the page route goes up and down";

    actor_->Input(Route({2, 2}));
    EXPECT_TRUE(actor_->RouteRunning());
    int frames = 0;
    while (actor_->RouteRunning() && frames < 600) {
        app_->Frame();
        ++frames;
    }
    ASSERT_LT(frames, 600);
    // The command route ends after its two steps, never repeated.
    const auto end = Cell(*actor_);
    EXPECT_EQ(end.first, 4);
    std::set<int> rows;
    for (int f = 0; f < 240; ++f) {
        app_->Frame();
        EXPECT_EQ(Cell(*actor_).first, 4);
        rows.insert(Cell(*actor_).second);
    }
    EXPECT_EQ(rows.size(), 2u) << "the page route runs again, down and up";
}

TEST_F(RouteTest, ALagSpikeNeverCarriesAnActorThroughAWall) {
    app_->GetClock().SetFixedFrameTime(1.0);  // one frame of a whole second
    actor_->SetMoveSpeed(5);
    walls_ = {{3, 0}};
    actor_->Input(Route({2, 2, 2, 2, 2}));
    for (int f = 0; f < 200; ++f) {
        app_->Frame();
        ASSERT_LT(actor_->Position().x, 3.0f) << "frame " << f;
    }
    EXPECT_EQ(Cell(*actor_), Cellxy(2, 0));
}

TEST_F(RouteTest, TowardAndAwayFromAPointFollowTheLargerDistance) {
    actor_->SetPos(core::Vec3{5, -5, 0});
    struct Case {
        core::Vec3 t;
        int toward, away;
    };
    const Case cases[] = {
        {{8, -5, 0}, eDir::RIGHT, eDir::LEFT}, {{2, -6, 0}, eDir::LEFT, eDir::RIGHT},
        {{5, -9, 0}, eDir::DOWN, eDir::UP},    {{6, 0, 0}, eDir::UP, eDir::DOWN},
        {{7, -7, 0}, eDir::DOWN, eDir::UP},  // a tie goes vertical
        {{5, -5, 0}, eDir::UP, eDir::DOWN},  // on the spot
    };
    for (const Case& c : cases) {
        EXPECT_EQ(actor_->FaceTar(c.t), c.toward) << c.t.x << "," << c.t.y;
        EXPECT_EQ(actor_->BackTar(c.t), c.away) << c.t.x << "," << c.t.y;
    }
}

TEST_F(RouteTest, SpeedFrequencyAndSavedValuesComeFromCheckedTables) {
    actor_->Input(Route({21, 27}));
    RunUntilIdle(*actor_);
    EXPECT_EQ(actor_->MoveSpeed(), 3);
    EXPECT_EQ(actor_->frequ, 3);
    EXPECT_FLOAT_EQ(actor_->Frequency(), 0.8f);

    // Levels outside the tables from a damaged page keep the speed and decide at
    // the default pace.
    EventPageModel page;
    page.MoveSpeed = 9;
    page.MoveFrequency = -4;
    actor_->SetData(&page);
    EXPECT_EQ(actor_->MoveSpeed(), 3);
    EXPECT_FLOAT_EQ(actor_->Frequency(), 1.5f);

    ArchiveModel::EventModel saved;
    saved.pos = 7;
    saved.dir = 2 * 4 + 1;
    saved.speed = 5;
    saved.frequ = 1;
    actor_->SetSave(saved);
    EXPECT_EQ(Cell(*actor_), Cellxy(7, 0));
    EXPECT_EQ(actor_->CurrentDir(), eDir::RIGHT);
    EXPECT_EQ(actor_->Frame(), 1);
    EXPECT_EQ(actor_->MoveSpeed(), 5);
    EXPECT_EQ(actor_->frequ, 1);
    ArchiveModel::EventModel none{0, -1, -1, -1, 0, -1};
    actor_->SetSave(none);
    EXPECT_EQ(Cell(*actor_), Cellxy(7, 0));
    EXPECT_EQ(actor_->DirFrameToInt(), 9);
    EXPECT_EQ(actor_->MoveSpeed(), 5);
}

TEST_F(RouteTest, FacingTheHeroIsRememberedOnceAndRestored) {
    actor_->SetCurrentDir(eDir::LEFT);
    actor_->BeFaceTo(eDir::UP);
    actor_->BeFaceTo(eDir::RIGHT);
    EXPECT_EQ(actor_->Facing(), eDir::RIGHT);
    actor_->RecoveryFace();
    EXPECT_EQ(actor_->Facing(), eDir::LEFT);
    // A fixed image neither turns nor remembers.
    actor_->SetSprite(Sheet(32, 32));
    actor_->BeFaceTo(eDir::UP);
    EXPECT_EQ(actor_->Facing(), eDir::LEFT);
}

TEST_F(RouteTest, AnActorWithoutAGraphicNeverMoves) {
    actor_->SetSprite(std::nullopt);
    actor_->Input(Route({2, 2}));
    app_->Step(120);
    EXPECT_EQ(Cell(*actor_), Cellxy(0, 0));
    EXPECT_EQ(actor_->_moveQueue.size(), 2u);
}

TEST_F(RouteTest, DepthFollowsTheRowOrTheTopLayer) {
    actor_->SetPos(3 + 4 * 12);
    EXPECT_FLOAT_EQ(actor_->Position().z, 0.1f * -4.5f - 0.9f);
    EventPageModel page;
    page.TopLayer = 1;
    actor_->SetData(&page);
    EXPECT_FLOAT_EQ(actor_->Position().z, -11);
}

TEST_F(RouteTest, AnArrivalThatStartsAnEventRunRestsForTheRestOfTheFrame) {
    int arrivals = 0;
    actor_->DoEventCheck = [&arrivals](core::Vec3, int) { return ++arrivals == 1; };
    actor_->Input(Route({0, 0}));
    int pauses = 0;
    for (int f = 0; f < 200 && !Idle(*actor_); ++f) {
        app_->Frame();
        if (actor_->state == EventBaseController::kIdle && !Idle(*actor_)) ++pauses;
    }
    EXPECT_EQ(pauses, 1) << "one idle frame after the arrival that queued a run";
    EXPECT_EQ(arrivals, 2);
    EXPECT_EQ(Cell(*actor_), Cellxy(0, 2));
}

TEST_F(RouteTest, TheFrequencySetsThePauseBetweenOwnDecisions) {
    struct Case {
        int level;
        int minSteps, maxSteps;  // random steps in 8 seconds
    };
    // Level 0 decides every 4 s, level 4 every 0.2 s (each step then takes a little
    // under 0.25 s: it ends within a tenth of a cell of its target).
    const Case cases[] = {{0, 2, 3}, {2, 5, 6}, {4, 20, 36}};
    for (const Case& c : cases) {
        UseFrameRate(60);
        SingleData::mapdata = std::make_shared<MapInfoModel>(MapInfoModel{60, 60, 0, 1, "", ""});
        actor_->SetPos(30 + 30 * 60);
        actor_->MoveType = 1;
        actor_->frequ = c.level;
        int steps = 0;
        for (int f = 0; f < 8 * 60; ++f) {
            const core::Vec3 before = actor_->target;
            app_->Frame();
            if (!(actor_->target == before)) ++steps;  // a new step aims at a new cell
        }
        EXPECT_GE(steps, c.minSteps) << "level " << c.level;
        EXPECT_LE(steps, c.maxSteps) << "level " << c.level;
    }
}

TEST_F(RouteTest, ADroppedActorStopsAtOnce) {
    engine::Ref<EventBaseController> actor(actor_);
    actor_->Input(Route({2, 2, 2}));
    app_->Step(3);
    actors_.clear();  // the event manager lets go of the map's actors
    ASSERT_TRUE(actor.Get()) << "the object goes at the end of the frame";
    EXPECT_FALSE(actor->Enabled());
    app_->Frame();
    EXPECT_FALSE(actor.Get());
}

TEST_F(RouteTest, RandomTurnsFavourDownAndLeft) {
    // A tenth of the unit range per band, four bands round: down and left get three
    // bands each, right and up two.
    int counts[4] = {};
    const int turns = 4000;
    for (int i = 0; i < turns; ++i) {
        actor_->Move(11);
        app_->Frame();
        ++counts[actor_->CurrentDir()];
    }
    const double expected[4] = {0.3, 0.3, 0.2, 0.2};
    for (int d = 0; d < 4; ++d)
        EXPECT_NEAR(counts[d] / static_cast<double>(turns), expected[d], 0.03) << "facing " << d;
}

TEST_F(RouteTest, DirectionInputQueuesOnlyOnAnIdleActor) {
    actor_->StayMove(2);
    actor_->StayMove(0);  // the queue holds a code already
    EXPECT_EQ(actor_->_moveQueue, std::vector<int>{2});
    app_->Step(2);
    ASSERT_EQ(actor_->state, EventBaseController::kStepping);
    actor_->StayMove(0);  // mid-step
    EXPECT_TRUE(actor_->_moveQueue.empty());
    ASSERT_GT(RunUntilIdle(*actor_), 0);
    EXPECT_EQ(Cell(*actor_), Cellxy(1, 0));
}

}  // namespace
}  // namespace actors
