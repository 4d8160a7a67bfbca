/*
 * Keeps an orthographic camera over the map and runs its follow, zoom, move and shake. SetZoom
 * measures the visible area and derives moveRect from it; Clamp then applies that rectangle in
 * LateUpdate and in both SetPos overloads, so a change of Width, Height or view size needs another
 * SetZoom. Smoothed zooms and moves and the shake run as routines whose ids are kept in members,
 * where 0 means none is running and a routine clears its own id as it ends.
 */
#include "mapengine/CameraBehaviour.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "data/Config.h"
#include "engine/App.h"
#include "engine/Log.h"
#include "mapengine/Vibration.h"

namespace {

// The frame time; before the first frame has run, the step the clock will take.
float FrameTime() {
    engine::App* app = engine::App::Current();
    // Without an App the time is 0, which gives SetFollow a DampTime of 0 and makes LateUpdate
    // snap.
    if (!app) return 0;
    const double dt = app->GetClock().DeltaTime();
    if (dt > 0) return static_cast<float>(dt);
    return static_cast<float>(app->GetClock().FixedFrameTime().value_or(1.0 / 60));
}

// One NaN or infinite component rejects the whole vector. Clamp would not stop a NaN, because its
// comparisons with the limits are all false.
bool Finite(engine::Vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

}  // namespace

// Speed 1 gives (10 - 1) * 0.1 = 0.9 s a cycle and speed 9 gives 0.1 s, the same as kMinCycleTime.
float CameraBehaviour::ShakeCycleTime(int speedParameter) {
    return static_cast<float>(10 - std::clamp(speedParameter, 1, 9)) * 0.1f;
}

// Rounds up, so the cycles last at least as long as the frames: 50 frames of 1/60 s are 0.83 s,
// and with 0.2 s cycles that makes 5.
int CameraBehaviour::ShakeCycles(float frameTime, int frames, float cycleTime) {
    if (!(cycleTime > 0) || !std::isfinite(frameTime)) return 0;
    const double cycles = std::ceil(static_cast<double>(frameTime) * frames / cycleTime);
    if (!(cycles > 0)) return 0;
    // The cap comes before the cast, since converting a double outside the int range is undefined.
    return cycles > 1e6 ? 1000000 : static_cast<int>(cycles);
}

// The camera has to be looked up before SetZoom, which does nothing without it and otherwise fills
// moveRect for the first time.
void CameraBehaviour::Awake() {
    if (Config::isLand) offset = {0, 0, 0};
    m_camera = Object()->GetComponent<engine::Camera>();
    SetZoom(5);
}

// moveRect.height is zero or negative because the map runs downward, so moveRect.y is the upper
// limit and y + height the lower one. z passes through unchanged.
engine::Vec3 CameraBehaviour::Clamp(engine::Vec3 p) const {
    p.x = std::clamp(p.x, moveRect.x, moveRect.x + moveRect.width);
    p.y = std::clamp(p.y, moveRect.y + moveRect.height, moveRect.y);
    return p;
}

void CameraBehaviour::SetZoom(float size) {
    if (!m_camera || !std::isfinite(size) || size <= 0) return;
    engine::SceneObject* o = Object();
    const engine::Vec3 remembered = o->Position();
    // The view is measured from x 0, y 0, so each way out below has to place the object again.
    o->SetPosition({0, 0, remembered.z});
    m_camera->orthographicSize = size;
    const engine::Vec3 a = m_camera->ViewportToWorldPoint({0, 0, 0});
    const engine::Vec3 b = m_camera->ViewportToWorldPoint({1, 1, 0});
    const float w = std::fabs(b.x - a.x), h = std::fabs(b.y - a.y);
    // Built only when logging is on: a smoothed zoom measures every frame.
    if (engine::Log::Enabled())
        engine::Log::Info("camera view " + std::to_string(w) + " x " + std::to_string(h));
    const int below = sceneoffsetH + Height;
    // A view larger than the map leaves a rectangle of no extent, which pins that axis. The
    // middles are whole numbers: Width 11 gives 5, and a depth of 15 gives floor(-7.5) = -8.
    if (w > static_cast<float>(Width)) {
        moveRect.x = static_cast<float>(Width / 2);
        moveRect.width = 0;
    } else {
        moveRect.x = w / 2;
        moveRect.width = static_cast<float>(Width) - w;
    }
    if (h > static_cast<float>(below)) {
        moveRect.y = std::floor(-static_cast<float>(below) / 2);
        moveRect.height = 0;
    } else {
        // With Width 10, a depth of 15 and a view of 8 x 6, x may run from 4 to 6 and y from -3
        // down to 6 - 15 - 3 = -12, where the lower edge of the view is at -15.
        moveRect.y = -h / 2;
        moveRect.height = h - static_cast<float>(below);
    }
    engine::SceneObject* target = Target.Get();
    if (!target) {
        o->SetPosition(remembered);
        return;
    }
    // With a target the camera goes straight to its clamped place, without damping.
    const engine::Vec3 t = target->Position();
    const engine::Vec3 goal = Clamp({t.x + offset.x, t.y + offset.y, 0});
    o->SetPosition({goal.x, goal.y, remembered.z});
}

void CameraBehaviour::LateUpdate() {
    engine::SceneObject* target = Target.Get();
    if (!target) return;
    engine::SceneObject* o = Object();
    const engine::Vec3 at = o->Position();
    const engine::Vec3 t = target->Position();
    engine::Vec3 goal = Clamp({t.x + offset.x, t.y + offset.y, 0});
    // Depth is taken from the camera itself, so damping works on x and y only.
    goal.z = at.z;
    if (!Finite(goal)) return;
    // The negated test also takes a NaN. Clearing velocity lets a later damped follow start from
    // rest.
    if (!(DampTime > 0)) {
        velocity = {};
        o->SetPosition(goal);
        return;
    }
    // velocity carries the damping state from one frame to the next, so it must persist between
    // calls.
    o->SetPosition(engine::SmoothDamp(at, goal, velocity, DampTime, FrameTime()));
}

void CameraBehaviour::SetScale(float size, int smooth) {
    if (!std::isfinite(size) || size <= 0) return;
    if (smooth <= 0 || !m_camera) {
        SetZoom(size);
        return;
    }
    zooming_ = false;
    if (ZoomSmooth) StopRoutine(ZoomSmooth);
    zooming_ = true;
    // Going from size 5 to 8 in 30 frames gives 0.1 a step.
    zoomspped = std::fabs(size - m_camera->orthographicSize) / static_cast<float>(smooth);
    const bool shrink = size < m_camera->orthographicSize;
    // Each step moves by zoomspped without passing the goal, so at most smooth steps
    // and the final one run; a stuck size still ends by the count.
    // Counted wide: a count at the end of the int range must not wrap.
    ZoomSmooth =
        StartRoutine([this, size, shrink, left = static_cast<long long>(smooth) + 1]() mutable {
            // If the camera is gone, cur equals the goal and the routine ends on this step.
            const float cur = m_camera ? m_camera->orthographicSize : size;
            const bool more = shrink ? size < cur : cur < size;
            if (more && left-- > 0 && zoomspped > 0) {
                // Each step goes through SetZoom so that moveRect follows the changing view.
                SetZoom(shrink ? std::max(cur - zoomspped, size) : std::min(cur + zoomspped, size));
                return engine::Yield::Next();
            }
            SetZoom(size);
            zooming_ = false;
            ZoomSmooth = 0;
            return engine::Yield::Stop();
        });
    // No routine id means nothing will finish the zoom later, so it is done here and a wait on
    // Zooming still ends.
    if (!ZoomSmooth) {
        SetZoom(size);
        zooming_ = false;
    }
}

// Places the camera at once and takes z from pos. Target is left alone, so a followed object takes
// the camera back in the next LateUpdate.
void CameraBehaviour::SetPos(engine::Vec3 pos) {
    if (!Finite(pos)) return;
    const engine::Vec3 goal = Clamp(pos);
    Object()->SetPosition({goal.x, goal.y, pos.z});
}

void CameraBehaviour::SetPos(engine::Vec3 pos, int smooth) {
    // Following ends first; otherwise LateUpdate would pull the camera toward the target during
    // the move.
    Target = {};
    if (!Finite(pos)) return;
    if (smooth <= 0) {
        moving_ = false;
        SetPos(pos);
        return;
    }
    if (PosSmooth) StopRoutine(PosSmooth);
    moving_ = true;
    engine::Vec3 goal = Clamp(pos);
    goal.z = Object()->Position().z;
    // A constant step: 6 units in 30 frames move 0.2 a frame.
    const float step = engine::Length(goal - Object()->Position()) / static_cast<float>(smooth);
    PosSmooth =
        StartRoutine([this, goal, step, left = static_cast<long long>(smooth) + 1]() mutable {
            engine::SceneObject* o = Object();
            // The move ends within 0.01 of the goal or when the count runs out, and the exact goal
            // is then set.
            if (engine::Length(goal - o->Position()) >= 0.01f && step > 0 && left-- > 0) {
                o->SetPosition(engine::MoveTowards(o->Position(), goal, step));
                return engine::Yield::Next();
            }
            o->SetPosition(goal);
            moving_ = false;
            PosSmooth = 0;
            return engine::Yield::Stop();
        });
    if (!PosSmooth) {
        Object()->SetPosition(goal);
        moving_ = false;
    }
}

void CameraBehaviour::SetFollow(engine::SceneObject* tar, int smooth) {
    smooth = std::max(smooth, 0);
    // An immediate follow keeps the present distance to the target as offset, so the picture does
    // not jump. A smoothed follow drops the offset and glides until the target is centred; a null
    // target also clears it.
    if (smooth != 0 || !tar) {
        offset = {0, 0, 0};
    } else {
        const engine::Vec3 me = Object()->Position(), it = tar->Position();
        offset = {me.x - it.x, me.y - it.y, 0};
    }
    Target = tar;
    // 30 frames of 1/60 s give a DampTime of 0.5 s; 0 frames make LateUpdate snap.
    DampTime = FrameTime() * static_cast<float>(smooth);
}

void CameraBehaviour::StartShake(engine::Vec3 power, float speed, int count, int smooth) {
    if (!cache.Get()) cache = Target;
    ShakeStop();
    // A cycle of no length would never end its first cycle.
    cycleTime = std::isfinite(speed) && speed >= kMinCycleTime ? speed : kMinCycleTime;
    cycleCount = count;
    // A power that is not finite becomes zero: the cycles still run and the device vibrates, but
    // the camera stays still.
    positionShake = curPositonShake = Finite(power) ? power : engine::Vec3{};
    fixShake = smooth > 0;
    currentTime = 0;
    curCycle = 0;
    // Read after ShakeStop, which has put the object back from a shake still running; earlier, the
    // displaced position would become the new base.
    startPosition = Object()->LocalPosition();
    ShakeSmoth = StartRoutine([this, first = true]() mutable {
        if (first) {
            first = false;
            Vibration::Device().Vibrate();
        }
        if (curCycle >= cycleCount) {
            StopShake();
            return engine::Yield::Stop();
        }
        currentTime += FrameTime();
        const bool moves = !(positionShake == engine::Vec3{});
        // A long frame can complete several cycles: 0.5 s with 0.2 s cycles counts two and leaves
        // 0.1 s. The loop ends because cycleTime is at least kMinCycleTime.
        while (currentTime >= cycleTime) {
            currentTime -= cycleTime;
            ++curCycle;
            if (curCycle >= cycleCount) {
                StopShake();
                return engine::Yield::Stop();
            }
            // Without fixShake the swing shrinks by cycle: with 6 cycles it is full in the first,
            // 5/6 in the second and 1/6 in the last.
            if (!fixShake && moves)
                curPositonShake = positionShake * (static_cast<float>(cycleCount - curCycle) /
                                                   static_cast<float>(cycleCount));
        }
        if (moves) {
            // One cycle is one full sine wave, so a 0.2 s cycle peaks at 0.05 s and is back at the
            // start at 0.1 s. The swing is added to startPosition, not to the current position, so
            // it cannot drift.
            const float s = std::sin(2.0f * 3.14159265358979f * currentTime / cycleTime);
            Object()->SetLocalPosition(startPosition + curPositonShake * s);
        }
        return engine::Yield::Next();
    });
}

void CameraBehaviour::ShakeStop() {
    // With no shake running, startPosition may be out of date and must not be written to the
    // object.
    if (!ShakeSmoth) return;
    StopRoutine(ShakeSmoth);
    StopShake();
}

// Common end of a finished and an interrupted shake. It only forgets the routine id, so a running
// shake has to be ended through ShakeStop, which stops the routine first.
void CameraBehaviour::StopShake() {
    ShakeSmoth = 0;
    Target = cache;
    Object()->SetLocalPosition(startPosition);
}
