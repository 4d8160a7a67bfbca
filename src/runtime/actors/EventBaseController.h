#pragma once
// The base of every map actor (the hero, map events, enemies): a component on its
// own scene object, beside a sprite renderer and the character animator. It holds a
// queue of move codes, and once per frame while the world runs a small state machine
// takes the next code and walks one cell, jumps, expands a walk into a found path,
// or waits. The route language (move codes 0 to 40) is defined here for the whole
// program:
//   0-3 step down/left/right/up, 4-7 face that way, 8/9 turn left/right, 10 turn
//   round, 11 random turn, 12/13 step toward/away from the hero, 14/15 face
//   toward/away, 16 forward, 17 back, 18 random step, 19-23 speed 1-5, 24-28
//   frequency 0-4, 29-31 jump by (a, b), 32-34 walk to cell (a, b) by path finding,
//   35-37 jump to cell (a, b), 38-40 wait parm[0] frames.
// Codes 29 to 40 take their values from the parameter queue, one list per code.
//
// Facings follow eDir (0 down, 1 left, 2 right, 3 up). One world unit is one cell;
// cell (x, y) has its centre at (x + 0.5, -y - 0.5).
//
// The event manager (or whoever makes the actor) installs the four tests; until
// then nothing blocks, no event is met, no arrival starts anything and no path is
// found.
//
// Derived classes that replace InputMovement() hide the route-taking overload
// InputMovement(const MoveModel&); they bring it back with a using-declaration.
#include <array>
#include <functional>
#include <optional>
#include <vector>

#include "core/Geometry.h"
#include "data/CommandModels.h"
#include "engine/SceneObject.h"
#include "engine/SpriteRenderer.h"
#include "runtime/ports/MapActor.h"

class CharAnimationController;
class RunHud;
namespace engine {
class Random;
}

class EventBaseController : public engine::Component, public MapActor {
  public:
    using CollisionTest = std::function<bool(core::Vec3 from, core::Vec3 direction)>;
    using EventTest = std::function<int(core::Vec3 cellCentre, int mindex)>;
    using ArrivalTest = std::function<bool(core::Vec3 position, int mindex)>;
    using PathFinder = std::function<std::vector<int>(core::Vec3 from, core::Vec3 to)>;

    enum State { kIdle = 0, kStepping = 1, kJumping = 2, kPathPending = 3, kWaiting = 4 };

    static constexpr std::array<int, 4> leftturnint = {1, 0, 3, 2};
    static constexpr std::array<core::Vec3, 4> movetemp = {
        core::Vec3{0, -1, 0}, core::Vec3{-1, 0, 0}, core::Vec3{1, 0, 0}, core::Vec3{0, 1, 0}};
    // Squared launch speed, gravity and simulated seconds of one jump frame.
    static constexpr float speed = 25;
    static constexpr float gravity = 9.8f;
    static constexpr float deltatimer = 0.05f;
    // Frame times above this are cut before they move anything, so a lag spike never
    // carries an actor through a wall.
    static constexpr float kMaxFrameTime = 0.1f;
    static constexpr int kLastCode = 40;

    EventBaseController();
    ~EventBaseController() override;

    // Cell index under the actor, recomputed every frame while the world runs.
    int pos = 0;
    // Drawn over everything.
    bool top = false;
    CharAnimationController* manimCtrl = nullptr;
    // The page's own movement: 0 fixed, 1 random, 2 toward the hero, 3 its own route.
    int MoveType = 0;
    // Movement frequency level 0 to 4.
    int frequ = 0;
    bool loop = false;
    bool must = false;
    bool runani = true;
    bool idleani = false;
    MoveModel cacheModel;
    MoveModel CustomMove;
    // Clock time before which the actor's own movement decides nothing new.
    float timer = 0;
    core::Vec3 target{};
    float vx = 0, vy = 0, vys = 0, vz = 0;
    std::vector<int> _moveQueue;
    // One parameter pair per pending code 29 to 40, in the order of those codes.
    std::vector<std::array<int, 2>> jumpQueue;
    int state = kIdle;
    // A route given by a command or by the page is running.
    bool isRun = false;
    CollisionTest IsCollionFunc;
    EventTest IsEventCollion;
    ArrivalTest DoEventCheck;
    PathFinder FindPath;
    int _cacheDir = -1;
    core::Vec3 tardir{};

    // The world runs only at run state 2 of this HUD; without one it always runs.
    const RunHud* hud = nullptr;
    // The actor codes 12 to 15 turn toward or away from; none: the actor itself.
    const MapActor* hero = nullptr;
    // The random service of random turns and steps; none: the shared one.
    engine::Random* random = nullptr;

    // Speed in cells per second (the animator's AnimSpeed).
    float MoveSpeed() const override;
    void SetMoveSpeed(int cellsPerSecond);
    int MoveFrequency() const override { return frequ; }
    // Seconds between decisions of the actor's own movement; checked by level.
    float Frequency() const;
    int CurrentDir() const;
    void SetCurrentDir(int dir);
    // Facing x 4 + standing frame.
    int DirFrameToInt() const;
    void SetDirFrameToInt(int value);
    // The sprite shown now, null without a graphic.
    const engine::Sprite* Img() const;

    // Placement: at a world point, at a cell's centre, or at the cell whose top-left
    // corner is (x, y) in world units; the depth follows the rules of the actor.
    void SetPos(const core::Vec3& world) override;
    void SetPos(int cell);
    void SetPos(int x, int y);
    core::Vec3 Position() const override;
    // The centre of the cell the actor stands in.
    core::Vec3 GetCurPos() const;

    void Move(int code);
    // Appends only while idle with an empty queue (direction input).
    void StayMove(int code);
    void Jump(const std::vector<int>& parm);
    void Input(const MoveModel& route) override;
    void InputMovement(const MoveModel& route);
    void ClearMove() override;
    bool RouteRunning() const override { return isRun; }

    int Facing() const override { return CurrentDir(); }
    int Frame() const override;
    void BeFaceTo(int dir) override;
    void RecoveryFace() override;
    int FacePlayer() const;
    int BackPlayer() const;
    int FaceTar(core::Vec3 t) const;
    int BackTar(core::Vec3 t) const;

    void SetData(const EventPageModel* page) override;
    void SetSave(const ArchiveModel::EventModel& saved) override;
    float SpriteHeight() const override;
    const char* StateName() const override;

    virtual void SetCharSprite(const engine::Sprite& sheet);
    virtual void SetSprite(std::optional<engine::Sprite> image);
    // The actor's own movement source, asked while idle.
    virtual void InputMovement();
    // The state step.
    virtual void SmoothMovement();
    // The decision of the actor's own movement.
    void MoveCommand();

    // The whole per-frame step with the frame's time and the clock time in seconds;
    // the scene calls it with the app clock, tests and benchmarks may call it directly.
    void Step(float frameTime, float clockTime);
    // The frame time and clock time of the frame being stepped.
    float FrameTime() const { return frameTime_; }
    float ClockTime() const { return clockTime_; }

  protected:
    void Awake() override;
    void Update() override;
    // The saved self switches of the actor's event; an enemy reads its death here.
    virtual void RestoreSelfSwitches(int /*indepenes*/) {}

    // Takes the next code while idle.
    void TakeCode();
    // Starts a step in a direction (blocked: dropped, or retried when must is set).
    void StartStep(int dir, int code);
    void AdvanceStep();
    void AdvanceJump();
    void ExpandPath();
    void StartParameterCode(int code);
    void SetupJump(float x, float y);
    int RandomDir();
    // Depth of a position under the actor's rules.
    float DepthAt(float worldY) const;
    void SetPosition3(core::Vec3 p);

  private:
    float frameTime_ = 0;
    float clockTime_ = 0;
    // cacheModel holds a copy of CustomMove that has not been replaced since.
    bool cacheIsPage_ = false;
};

// A plain map event: the actor base and nothing more.
class EventController : public EventBaseController {};
