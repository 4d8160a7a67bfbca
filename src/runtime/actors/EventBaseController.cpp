/*
 * Moves a map actor from cell to cell by working through a queue of numeric move codes. Step runs
 * once a frame, records the clock and calls SmoothMovement, where state selects one handler:
 * TakeCode starts the next code when idle, the others carry on a step, jump, path or wait until
 * state is idle again. Routes fill _moveQueue, while jumpQueue holds one value pair per queued
 * jump, path or wait code, so the two must be filled and cleared together. Step moves nothing
 * until Awake has found the animation controller, which holds facing and speed.
 */
#include "runtime/actors/EventBaseController.h"

#include <cmath>

#include "data/CheckedAccess.h"
#include "data/Config.h"
#include "data/PathHelper.h"
#include "data/SingleData.h"
#include "engine/App.h"
#include "engine/Random.h"
#include "runtime/actors/CharAnimationController.h"
#include "runtime/ports/RunHud.h"
#include "services/images/GM.h"
#include "services/images/SpriteExtend.h"

namespace {

// Room made once so that routes of ordinary length never grow the queues while
// the world runs.
constexpr std::size_t kQueueRoom = 32;

bool ValidDir(int dir) {
    return dir >= 0 && dir < eDir::kCount;
}

}  // namespace

EventBaseController::EventBaseController() = default;
EventBaseController::~EventBaseController() = default;

void EventBaseController::Awake() {
    target = Position();
    _moveQueue.reserve(kQueueRoom);
    jumpQueue.reserve(kQueueRoom);
    manimCtrl = Object()->GetComponent<CharAnimationController>();
    if (!manimCtrl) manimCtrl = Object()->AddComponent<CharAnimationController>();
}

void EventBaseController::Update() {
    engine::App* app = engine::App::Current();
    if (!app) return;
    const engine::Clock& clock = app->GetClock();
    Step(static_cast<float>(clock.DeltaTime()), static_cast<float>(clock.Time()));
}

// ---- properties ----

float EventBaseController::MoveSpeed() const {
    return manimCtrl ? static_cast<float>(manimCtrl->AnimSpeed) : 0.0f;
}

void EventBaseController::SetMoveSpeed(int cellsPerSecond) {
    if (manimCtrl) manimCtrl->AnimSpeed = cellsPerSecond;
}

float EventBaseController::Frequency() const {
    // A level outside the table (a hand-edited save or page) decides at the
    // default level's pace.
    return CheckedGet(Config::MoveFrequency, frequ, Config::MoveFrequency[2]);
}

int EventBaseController::CurrentDir() const {
    return manimCtrl ? manimCtrl->CurrentDir() : eDir::DOWN;
}

void EventBaseController::SetCurrentDir(int dir) {
    if (manimCtrl && ValidDir(dir)) manimCtrl->SetCurrentDir(dir);
}

int EventBaseController::DirFrameToInt() const {
    // The cell number in the 4 x 4 sheet, row times 4 plus column: facing 2 with standing frame 1
    // gives 9, which SetDirFrameToInt splits again.
    return manimCtrl ? manimCtrl->CurrentDir() * 4 + manimCtrl->DefaultFrame : 0;
}

void EventBaseController::SetDirFrameToInt(int value) {
    if (!manimCtrl || value < 0) return;
    // A cell number past the sheet's 16 faces down with its column's frame.
    const int dir = value / 4;
    manimCtrl->SetCurrentDir(ValidDir(dir) ? dir : eDir::DOWN);
    manimCtrl->DefaultFrame = value % 4;
}

int EventBaseController::Frame() const {
    return manimCtrl ? manimCtrl->DefaultFrame : 0;
}

const engine::Sprite* EventBaseController::Img() const {
    return manimCtrl ? manimCtrl->SpriteSet() : nullptr;
}

float EventBaseController::SpriteHeight() const {
    const engine::Sprite* sprite = Img();
    return sprite ? sprite->SizeInUnits().y : 0.0f;
}

const char* EventBaseController::StateName() const {
    switch (state) {
        case kStepping:
            return "stepping";
        case kJumping:
            return "jumping";
        case kPathPending:
            return "path";
        case kWaiting:
            return "waiting";
        default:
            return "idle";
    }
}

// ---- placement ----

float EventBaseController::DepthAt(float worldY) const {
    if (top) return static_cast<float>(Config::TopZ);
    return Config::YZscale * worldY + Config::EventPosOffset.z;
}

void EventBaseController::SetPosition3(core::Vec3 p) {
    if (Object()) Object()->SetPosition({p.x, p.y, p.z});
}

void EventBaseController::SetPos(const core::Vec3& world) {
    SetPosition3({world.x, world.y, DepthAt(world.y)});
    // Without this a later ClearMove would put the actor back on the target of its previous step.
    target = Position();
}

void EventBaseController::SetPos(int cell) {
    if (!SingleData::mapdata) return;
    SetPos(SingleData::mapdata->GetPos(cell));
}

void EventBaseController::SetPos(int x, int y) {
    SetPos(core::Vec3{static_cast<float>(x) + Config::EventPosOffset.x,
                      static_cast<float>(y) + Config::EventPosOffset.y, 0});
}

core::Vec3 EventBaseController::Position() const {
    if (!Object()) return {};
    const engine::Vec3 p = Object()->Position();
    return {p.x, p.y, p.z};
}

core::Vec3 EventBaseController::GetCurPos() const {
    const core::Vec3 p = Position();
    // The fraction is cut off toward zero, so (3.7, -2.4) yields (3, -2) plus the offset. What an
    // inexact arrival leaves over therefore does not add up from step to step.
    return core::Vec3{std::trunc(p.x), std::trunc(p.y), 0} + Config::EventPosOffset;
}

// ---- queues and routes ----

void EventBaseController::Move(int code) {
    _moveQueue.push_back(code);
}

void EventBaseController::StayMove(int code) {
    // Accepts a code only when nothing is running or queued, so repeated calls do not pile up
    // steps.
    if (state == kIdle && _moveQueue.empty()) _moveQueue.push_back(code);
}

void EventBaseController::Jump(const std::vector<int>& parm) {
    jumpQueue.push_back({CheckedGet(parm, 0, 0), CheckedGet(parm, 1, 0)});
}

void EventBaseController::Input(const MoveModel& route) {
    isRun = true;
    InputMovement(route);
}

// Replaces both queues with the route's lines and takes over its loop and must flags. The route is
// CustomMove, cacheModel when a loop repeats, or a caller's own, which is copied so that it need
// not outlive the call.
void EventBaseController::InputMovement(const MoveModel& route) {
    loop = route.loop == 1;
    must = route.must == 1;
    // A looping page route is loaded again and again; copying it each time would
    // allocate in the middle of a steady walk, so the copy is kept while it holds
    // the page's route.
    if (&route == &CustomMove) {
        if (!cacheIsPage_) cacheModel = route;
        cacheIsPage_ = true;
    } else if (&route != &cacheModel) {
        cacheModel = route;
        cacheIsPage_ = false;
    }
    _moveQueue.clear();
    jumpQueue.clear();
    for (const auto& line : route.moveList) {
        if (!line) continue;
        if (const auto* jump = line.As<JumpItemModel>()) {
            _moveQueue.push_back(jump->code);
            Jump(jump->parm);
        } else if (const auto* step = line.As<MoveItemModel>()) {
            _moveQueue.push_back(step->code);
        }
    }
}

void EventBaseController::ClearMove() {
    // Finishes a step or jump at once by placing the actor on its target. The depth is worked out
    // anew, because the target of a step carries no row depth.
    SetPosition3({target.x, target.y, DepthAt(target.y)});
    _moveQueue.clear();
    jumpQueue.clear();
    state = kIdle;
}

// ---- facing ----

void EventBaseController::BeFaceTo(int dir) {
    if (!manimCtrl || manimCtrl->GetSpriteFrames().empty()) return;
    // Only the first turn remembers the old facing, so several turns in a row still return to the
    // original one.
    if (_cacheDir < 0) _cacheDir = CurrentDir();
    SetCurrentDir(dir);
}

void EventBaseController::RecoveryFace() {
    if (!manimCtrl || manimCtrl->GetSpriteFrames().empty()) return;
    if (_cacheDir >= 0) SetCurrentDir(_cacheDir);
    _cacheDir = -1;
}

// The longer axis decides and a tie goes to the vertical one: from (5, 5) toward (2, 4) dx is 3
// and dy is 1, which gives LEFT. Standing on the target itself gives UP.
int EventBaseController::FaceTar(core::Vec3 t) const {
    const core::Vec3 p = Position();
    const float dx = p.x - t.x, dy = p.y - t.y;
    if (std::fabs(dx) > std::fabs(dy)) return dx > 0 ? eDir::LEFT : eDir::RIGHT;
    return dy > 0 ? eDir::DOWN : eDir::UP;
}

int EventBaseController::BackTar(core::Vec3 t) const {
    const core::Vec3 p = Position();
    const float dx = p.x - t.x, dy = p.y - t.y;
    if (std::fabs(dx) > std::fabs(dy)) return dx > 0 ? eDir::RIGHT : eDir::LEFT;
    return dy > 0 ? eDir::UP : eDir::DOWN;
}

int EventBaseController::FacePlayer() const {
    return FaceTar(hero ? hero->Position() : Position());
}

int EventBaseController::BackPlayer() const {
    return BackTar(hero ? hero->Position() : Position());
}

int EventBaseController::RandomDir() {
    engine::Random& r = random ? *random : engine::Random::Shared();
    // Uneven on purpose: 0 and 1 come three times in ten, 2 and 3 twice.
    return static_cast<int>(std::fmod(r.Value() * 10.0f, 4.0f)) % eDir::kCount;
}

// ---- graphics and pages ----

void EventBaseController::SetCharSprite(const engine::Sprite& sheet) {
    _cacheDir = -1;
    if (manimCtrl) manimCtrl->SetSpriteCharSet(sheet);
}

void EventBaseController::SetSprite(std::optional<engine::Sprite> image) {
    _cacheDir = -1;
    if (manimCtrl) manimCtrl->SetSpriteSet(std::move(image));
}

namespace {

// The tile of the current map's tileset image, none when it cannot be had.
std::optional<engine::Sprite> MapTile(int index) {
    if (!SingleData::mapdata) return std::nullopt;
    auto tileset = SingleData::GetTile(SingleData::mapdata->TileID);
    const std::string path = tileset ? tileset->path.value_or(std::string()) : std::string();
    if (path.empty() || !PathHelper::IsBareName(path)) return std::nullopt;
    return SpriteExtend::CreateMaptile(GM::Texture(Config::TilesetLibFolder() + path), index);
}

}  // namespace

// Takes over a page's graphic, layer, speed, pace and movement. A null page removes the graphic,
// and Step then no longer moves the actor.
void EventBaseController::SetData(const EventPageModel* page) {
    if (!page) {
        SetSprite(std::nullopt);
        return;
    }
    runani = page->run == 1;
    idleani = page->idle == 1;

    const std::string head = page->HeadPath.value_or(std::string());
    if (head.empty()) {
        SetSprite(std::nullopt);
    } else if (head[0] == '[') {
        SetSprite(MapTile(page->HeadIndex));
    } else {
        // A name from the page that leaves the character folder loads nothing.
        std::shared_ptr<engine::Texture> sheet =
            PathHelper::IsBareName(head) ? GM::Texture(Config::CharacterLibFolder() + head)
                                         : nullptr;
        if (!sheet) {
            SetSprite(std::nullopt);
        } else if (page->FreezeDir != 1) {
            SetDirFrameToInt(page->HeadIndex);
            SetCharSprite(engine::Sprite::Of(sheet, CharAnimationController::kPixelsPerUnit,
                                             {Config::CharPivot.x, Config::CharPivot.y}));
        } else {
            SetSprite(SpriteExtend::CreateRole(sheet, page->HeadIndex));
        }
    }

    top = page->TopLayer == 1;
    const core::Vec3 p = Position();
    SetPosition3({p.x, p.y, DepthAt(p.y)});

    if (const int* cells = CheckedAt(Config::MoveSpeed, page->MoveSpeed)) SetMoveSpeed(*cells);
    frequ = page->MoveFrequency;
    MoveType = page->MoveType;
    CustomMove = page->MoveRout ? *page->MoveRout : MoveModel{};
    // CustomMove keeps its address while its content changes, so without this reset a loop would
    // go on with the copy of the previous page's route.
    cacheIsPage_ = false;
    if (manimCtrl) manimCtrl->IsAnimated = idleani;
    if (MoveType == 3) {
        isRun = true;
        // The route is queued right away instead of waiting for the timer. Once it is used up,
        // MoveCommand loads it again only if its loop is 1.
        InputMovement(CustomMove);
    }
}

void EventBaseController::SetSave(const ArchiveModel::EventModel& saved) {
    if (saved.pos >= 0) SetPos(saved.pos);
    if (saved.dir >= 0) SetDirFrameToInt(saved.dir);
    if (saved.speed >= 0) SetMoveSpeed(saved.speed);
    if (saved.frequ >= 0) frequ = saved.frequ;
    RestoreSelfSwitches(saved.indepenes);
}

// ---- the per-frame step ----

void EventBaseController::Step(float frameTime, float clockTime) {
    // A non-finite or negative frame time counts as 0, and a long one is cut so that a hitch
    // cannot carry the actor far past its target.
    frameTime_ =
        std::isfinite(frameTime) ? std::fmin(std::fmax(frameTime, 0.0f), kMaxFrameTime) : 0.0f;
    clockTime_ = clockTime;
    if (hud && hud->RunState() < 2) return;
    if (SingleData::mapdata) pos = SingleData::mapdata->GetIndex(Position());
    if (!manimCtrl || !manimCtrl->HasGraphic()) return;
    SmoothMovement();
}

void EventBaseController::SmoothMovement() {
    switch (state) {
        case kIdle:
            TakeCode();
            break;
        case kStepping:
            AdvanceStep();
            break;
        case kJumping:
            AdvanceJump();
            break;
        case kPathPending:
            ExpandPath();
            break;
        case kWaiting:
            // While waiting, vys holds the clock time at which the wait ends, not a launch speed
            // as in a jump.
            if (clockTime_ > vys) state = kIdle;
            break;
        default:
            state = kIdle;
            break;
    }
}

// TakeCode calls this before it takes a code, and EnemyController replaces it with its own choice.
// An empty queue means the route is over and clears isRun; the timer then spaces out new
// decisions.
void EventBaseController::InputMovement() {
    if (!_moveQueue.empty()) return;
    isRun = false;
    if (clockTime_ > timer) {
        timer = clockTime_ + Frequency();
        MoveCommand();
    }
}

void EventBaseController::MoveCommand() {
    if (loop) {
        InputMovement(cacheModel);
        return;
    }
    switch (MoveType) {
        case 3:
            if (CustomMove.loop == 1) InputMovement(CustomMove);
            break;
        case 2:
            Move(12);
            break;
        case 1:
            Move(18);
            break;
        default:
            break;
    }
}

void EventBaseController::TakeCode() {
    InputMovement();
    // Set back before each code, so a turn or an empty queue shows the idle setting, while
    // StartStep switches to the running one.
    if (manimCtrl) manimCtrl->IsAnimated = idleani;
    if (_moveQueue.empty()) return;
    const int code = _moveQueue.front();
    _moveQueue.erase(_moveQueue.begin());
    _cacheDir = -1;

    const int facing = ValidDir(CurrentDir()) ? CurrentDir() : eDir::DOWN;
    switch (code) {
        case 0:
        case 1:
        case 2:
        case 3:
            SetCurrentDir(code);
            StartStep(code, code);
            return;
        case 4:
        case 5:
        case 6:
        case 7:
            SetCurrentDir(code - 4);
            return;
        case 8:
            SetCurrentDir(leftturnint[static_cast<std::size_t>(facing)]);
            return;
        case 9:
            // The left turn of the opposite facing is the right turn; directions are numbered so
            // that 3 minus a direction is its opposite.
            SetCurrentDir(leftturnint[static_cast<std::size_t>(3 - facing)]);
            return;
        case 10:
            SetCurrentDir(3 - facing);
            return;
        case 11:
            SetCurrentDir(RandomDir());
            return;
        case 12:
        case 13: {
            const int dir = code == 12 ? FacePlayer() : BackPlayer();
            SetCurrentDir(dir);
            // Passes 12 or 13 rather than the direction, so a blocked step that is queued again
            // looks for the hero afresh.
            StartStep(dir, code);
            return;
        }
        case 14:
            SetCurrentDir(FacePlayer());
            return;
        case 15:
            SetCurrentDir(BackPlayer());
            return;
        case 16:
            StartStep(facing, code);
            return;
        case 17:
            StartStep(3 - facing, code);
            return;
        case 18: {
            const int dir = RandomDir();
            SetCurrentDir(dir);
            StartStep(dir, code);
            return;
        }
        default:
            break;
    }
    if (code >= 19 && code <= 23) {
        SetMoveSpeed(Config::MoveSpeed[static_cast<std::size_t>(code - 19)]);
    } else if (code >= 24 && code <= 28) {
        frequ = code - 24;
    } else if (code >= 29 && code <= kLastCode) {
        StartParameterCode(code);
    }
    // Any other code is no step of the route language and is passed over.
}

// Tests the neighbouring cell and starts walking to it when neither check reports it blocked.
// Callers that turn the actor do so first, so it faces that way even when it cannot go.
void EventBaseController::StartStep(int dir, int code) {
    if (!ValidDir(dir)) return;
    if (manimCtrl) manimCtrl->IsAnimated = runani;
    const core::Vec3 step = movetemp[static_cast<std::size_t>(dir)];
    const core::Vec3 from = GetCurPos();
    const core::Vec3 next = from + step;
    bool blocked = IsEventCollion && IsEventCollion(next, mindex) == 1;
    if (!blocked && IsCollionFunc) blocked = IsCollionFunc(from, step);
    if (!blocked) {
        target = next;
        tardir = step;
        state = kStepping;
        return;
    }
    // A blocked code goes back to the front of the queue and is tried again on the next idle
    // frame; without must it is dropped.
    if (must) _moveQueue.insert(_moveQueue.begin(), code);
}

void EventBaseController::AdvanceStep() {
    core::Vec3 p = Position();
    const float dx = target.x - p.x, dy = target.y - p.y;
    // Arrival is within 0.1 of the target or once the target is no longer ahead. Moving right with
    // the target at 5.5 and the actor at 5.7, dx is -0.2 and the product is negative, which
    // catches a frame that stepped over the target.
    const bool arrived = std::sqrt(dx * dx + dy * dy) < 0.1f || dx * tardir.x + dy * tardir.y <= 0;
    if (arrived) {
        state = kIdle;
        if (DoEventCheck && DoEventCheck(p, mindex)) return;
        // The next code is taken in the same frame, so consecutive steps join without a pause.
        TakeCode();
    }
    if (state != kStepping) return;
    p = Position();
    const float d = MoveSpeed() * frameTime_;
    p.x += tardir.x * d;
    p.y += tardir.y * d;
    SetPosition3({p.x, p.y, DepthAt(p.y)});
}

void EventBaseController::StartParameterCode(int code) {
    // A code without its values (never written by the route dialog) is passed over.
    if (jumpQueue.empty()) return;
    const std::array<int, 2> parm = jumpQueue.front();
    // Removed before any early return, so a code whose variables are missing does not leave its
    // pair to the next one.
    jumpQueue.erase(jumpQueue.begin());
    // Codes run in groups of three: the group gives the action (0 relative jump, 1 path, 2 jump to
    // a cell, 3 wait) and, except for a wait, the remainder tells where the values come from. Code
    // 33 is group 1, remainder 1: a path to a cell given by two variables.
    const int kind = (code - 29) / 3;
    if (kind == 3) {
        vys = clockTime_ + frameTime_ * static_cast<float>(parm[0]);
        state = kWaiting;
        return;
    }

    // Wide: a route's values and the variables it reads may be the smallest int,
    // whose negation does not fit.
    long long a = 0, b = 0;
    const auto& archive = SingleData::archve;
    switch ((code - 29) % 3) {
        case 0:
            a = parm[0];
            b = -static_cast<long long>(parm[1]);
            break;
        case 1: {
            const int* va = archive ? CheckedAt(archive->variables, parm[0]) : nullptr;
            const int* vb = archive ? CheckedAt(archive->variables, parm[1]) : nullptr;
            if (!va || !vb) return;  // a variable that does not exist names no place
            a = *va;
            b = -static_cast<long long>(*vb);
            break;
        }
        default: {
            const int* cell = archive ? CheckedAt(archive->variables, parm[0]) : nullptr;
            const int width = SingleData::mapdata ? SingleData::mapdata->Width : 0;
            if (!cell || width <= 0) return;
            // The variable holds one cell index: 23 on a map 10 wide gives column 3 and, as rows
            // run downward, y -2.
            a = *cell % width;
            // Negated before the division, so both parts truncate toward zero.
            b = -static_cast<long long>(*cell) / width;
            break;
        }
    }

    const core::Vec3 p = Position();
    const core::Vec3 cell =
        core::Vec3{static_cast<float>(a), static_cast<float>(b), 0} + Config::EventPosOffset;
    if (kind == 0) {
        target = core::Vec3{p.x + static_cast<float>(a), p.y + static_cast<float>(b), p.z};
        state = kJumping;
        SetupJump(static_cast<float>(a), static_cast<float>(b));
    } else if (kind == 1) {
        target = cell;
        state = kPathPending;
    } else {
        target = cell;
        state = kJumping;
        SetupJump(target.x - p.x, target.y - p.y);
    }
}

void EventBaseController::SetupJump(float x, float y) {
    const float d2 = x * x + y * y;
    // The absolute value keeps the root real for jumps longer than the launch allows.
    const float r = std::sqrt(std::fabs(speed * speed - gravity * gravity * d2));
    // The flight time: gravity takes vy from its start value to the opposite one in exactly t, and
    // vx and vz cover the distance in the same time. For a jump in place with speed 4 and gravity
    // 2, r is 4, t is 2 and vy is 2.
    const float t = std::sqrt(2 * r + 2 * speed) / gravity;
    vx = x / t;
    vz = y / t;
    vy = vys = gravity * t * 0.5f;
}

void EventBaseController::AdvanceJump() {
    vy -= gravity * deltatimer;
    if (vy >= -vys) {
        core::Vec3 p = Position();
        p.x += vx * deltatimer;
        p.y += (vy + vz) * deltatimer;
        // Drawn in front of its row while in the air.
        SetPosition3({p.x, p.y, Config::YZscale * p.y + Config::EventPosOffset.z - 0.2f});
        return;
    }
    target.z = Config::YZscale * target.y + Config::EventPosOffset.z;
    // Landing puts the actor exactly on the target, so errors from the summed movements do not
    // remain.
    SetPosition3(target);
    state = kIdle;
}

void EventBaseController::ExpandPath() {
    // Set first, so a missing search or an empty path simply ends the code.
    state = kIdle;
    if (!FindPath) return;
    const std::vector<int> codes = FindPath(Position(), target);
    // The path goes in front of the rest of the route, which carries on after it.
    _moveQueue.insert(_moveQueue.begin(), codes.begin(), codes.end());
}
