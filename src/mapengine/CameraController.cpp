/*
 * Turns one frame of touch and mouse input into camera pans, size changes and click calls. Update
 * passes the App's input and clock time to Step, which first gives way to the UI, then handles one
 * finger, the pan buttons, the wheel and two fingers in that order. State between frames lives in
 * ismove, presstimer and the last pointer positions; presstimer is a deadline while positive, 0
 * when idle and -1 once the long press has been reported.
 */
#include "mapengine/CameraController.h"

#include <algorithm>
#include <cmath>

#include "engine/App.h"
#include "engine/Log.h"
#include "engine/SceneSingleton.h"
#include "engine/Window.h"
#include "mapengine/MapPointer.h"

namespace {

float Distance(engine::Vec2 a, engine::Vec2 b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

}  // namespace

CameraController* CameraController::Inst() {
    engine::Scene* scene = engine::Scene::Current();
    if (!scene) return nullptr;
    // A controller already in the scene is returned as it stands; only a newly made one is
    // disabled here.
    if (auto* found = scene->FindObjectOfType<CameraController>(true)) return found;
    auto* made = engine::FindOrAddSingleton<CameraController>("CmaeraController");
    if (made) made->SetEnabled(false);
    return made;
}

void CameraController::Update() {
    engine::App* app = engine::App::Current();
    if (!app) return;
    Step(app->GetInput(), app->GetClock().Time());
}

void CameraController::Click(int type, engine::Vec2 pos) {
    if (clickAction) clickAction(type, pos);
}

// The camera moves against the pointer, so the content moves with it. At size 5 a drag of 100
// pixels moves it 100 * 0.002 * 5 = 1 unit, and a larger view moves further per pixel.
void CameraController::Pan(engine::Vec2 screenDelta) {
    if (!camera) return;
    const float size = camera->orthographicSize;
    engine::Vec3 p = camera->Object()->Position();
    p.x -= screenDelta.x * kPanFactor * size;
    p.y -= screenDelta.y * kPanFactor * size;
    // Equal limits mean none.
    if (!(minPos == maxPos)) {
        // The limits are sorted for each axis because std::clamp needs the lower one first.
        p.x = std::clamp(p.x, std::min(minPos.x, maxPos.x), std::max(minPos.x, maxPos.x));
        p.y = std::clamp(p.y, std::min(minPos.y, maxPos.y), std::max(minPos.y, maxPos.y));
    }
    camera->Object()->SetPosition(p);
}

void CameraController::Step(const engine::Input& input, double now) {
    if (!camera) return;
    const int touches = input.TouchCount();
    if (MapPointer::OverUi(input)) {
        // A long press that ends over the UI still owes its release.
        if (touches == 1) {
            const engine::Touch& t = input.Touches()[0];
            const bool lifted =
                t.phase == engine::TouchPhase::Ended || t.phase == engine::TouchPhase::Cancelled;
            // A negative presstimer means the long press was reported and its release was not.
            // Other input over the UI is dropped by the return below.
            if (lifted && presstimer < 0) {
                presstimer = 0;
                engine::Log::Info("sow");
                if (!ismove) Click(1, MapPointer::ToScreen(t.x, t.y));
            }
        }
        return;
    }

    // One-finger handling, drags included, runs only while a click action is set.
    if (touches == 1 && clickAction) {
        const engine::Touch& t = input.Touches()[0];
        const engine::Vec2 p = MapPointer::ToScreen(t.x, t.y);
        switch (t.phase) {
            case engine::TouchPhase::Began:
                ismove = false;
                // A press at 12.0 s becomes a long press after 12.5 s.
                presstimer = static_cast<float>(now) + longpresstimer;
                lastpos = newpos = {p.x, p.y, 0};
                break;
            case engine::TouchPhase::Moved:
            case engine::TouchPhase::Stationary:
                // After a long press, movement is ignored until the finger lifts, so ismove stays
                // false and the release still sends type 1 after the type 2.
                if (presstimer < 0) break;
                lastpos = newpos;
                newpos = {p.x, p.y, 0};
                if (ismove) {
                    Pan({newpos.x - lastpos.x, newpos.y - lastpos.y});
                } else if (Distance({newpos.x, newpos.y}, {lastpos.x, lastpos.y}) > moveThreshold) {
                    // The threshold applies to the movement between two frames, not to the
                    // distance from the press. This frame only marks the drag; panning starts with
                    // the next one.
                    ismove = true;
                } else if (presstimer > 0 && now > presstimer) {
                    engine::Log::Info("触发长按");
                    // Set before the call, so a held finger reports its long press once.
                    presstimer = -1;
                    Click(2, p);
                }
                break;
            case engine::TouchPhase::Ended:
            case engine::TouchPhase::Cancelled:
                presstimer = 0;
                engine::Log::Info("sow");
                // A drag ends without a click.
                if (!ismove) Click(1, p);
                break;
        }
    }

    // The middle or right mouse button pans as a drag does; the press frame only
    // records where the pointer is.
    const bool panHeld = input.ButtonHeld(engine::MouseButton::Middle) ||
                         input.ButtonHeld(engine::MouseButton::Right);
    if (panHeld) {
        const engine::Vec2 p = MapPointer::ToScreen(input.PointerX(), input.PointerY());
        if (!middleHeld_) {
            // Without this first recording, the pan would jump from wherever the pointer was last
            // noted.
            middleHeld_ = true;
            lastpos = newpos = {p.x, p.y, 0};
        } else {
            lastpos = newpos;
            newpos = {p.x, p.y, 0};
            Pan({newpos.x - lastpos.x, newpos.y - lastpos.y});
        }
    } else {
        middleHeld_ = false;
    }

    // Only the sign of the wheel counts: a frame changes the size by one kWheelStep, where a
    // larger size shows more of the map.
    if (input.WheelY() < 0) {
        if (camera->orthographicSize <= maxScale) camera->orthographicSize += kWheelStep;
    } else if (input.WheelY() > 0) {
        if (camera->orthographicSize >= minScale) camera->orthographicSize -= kWheelStep;
    }

    if (touches == 2) {
        const engine::Touch& t1 = input.Touches()[0];
        const engine::Touch& t2 = input.Touches()[1];
        const engine::Vec2 p1 = MapPointer::ToScreen(t1.x, t1.y);
        const engine::Vec2 p2 = MapPointer::ToScreen(t2.x, t2.y);
        // A new second finger, or the first frame with two, only records the points, since there
        // is no earlier pair to compare with.
        if (t2.phase == engine::TouchPhase::Began || !pinchKnown_) {
            oldTouch1 = p1;
            oldTouch2 = p2;
            pinchKnown_ = true;
            return;
        }
        const float oldDistance = Distance(oldTouch1, oldTouch2);
        const float newDistance = Distance(p1, p2);
        // On a screen 1000 pixels wide, the fingers must be at least 300 apart to zoom.
        if (newDistance >= kPinchMinSpread * static_cast<float>(engine::Screen::Width())) {
            const float change = newDistance - oldDistance;
            if (engine::Log::Enabled()) engine::Log::Info("pinch " + std::to_string(change));
            // The factor is negative, so spreading the fingers by 20 pixels lowers the size by 1
            // and zooms in.
            const float size = camera->orthographicSize + change * kPinchFactor;
            camera->orthographicSize =
                std::clamp(size, std::min(minScale, maxScale), std::max(minScale, maxScale));
        }
        // The midpoint drives the pan: fingers moving apart evenly leave it in place and only
        // zoom.
        const engine::Vec2 oldCentre = (oldTouch1 + oldTouch2) * 0.5f;
        const engine::Vec2 newCentre = (p1 + p2) * 0.5f;
        Pan(newCentre - oldCentre);
        oldTouch1 = p1;
        oldTouch2 = p2;
    } else {
        // Lifting a finger forgets the pair, so the next pinch starts with fresh points.
        pinchKnown_ = false;
    }
}
