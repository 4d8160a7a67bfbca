/*
 * Gives the corners and centre of the screen in pixels and world units, and tests circles against
 * the visible rectangle. All accessors read one set of points, built by the first call to any of
 * them. Later changes of window size or camera therefore do not show, and the main camera should
 * exist before that first call.
 */
#include "services/util/CommonConst.h"

#include "engine/Camera.h"
#include "engine/Log.h"
#include "engine/Window.h"

namespace {

struct Points {
    engine::Vec2 screenLT, screenRB, screenCenter;
    engine::Vec2 worldLT, worldRB, worldCenter;
};

const Points& Values() {
    // Initialisation of a function-local static runs once, even when several threads arrive
    // together.
    static const Points points = [] {
        Points p;
        const auto w = static_cast<float>(engine::Screen::Width());
        const auto h = static_cast<float>(engine::Screen::Height());
        // Screen y grows upwards here, so the top edge is at h and the bottom edge at 0.
        p.screenLT = {0, h};
        p.screenRB = {w, 0};
        p.screenCenter = {w * 0.5f, h * 0.5f};
        engine::Camera* camera = engine::Camera::Main();
        if (!camera) {
            engine::Log::Warn("screen corners taken without a main camera");
            return p;
        }
        auto world = [camera](engine::Vec2 s) {
            engine::Vec3 v = camera->ScreenToWorldPoint({s.x, s.y, 0});
            return engine::Vec2{v.x, v.y};
        };
        p.worldLT = world(p.screenLT);
        p.worldRB = world(p.screenRB);
        p.worldCenter = world(p.screenCenter);
        return p;
    }();
    return points;
}

}  // namespace

engine::Vec2 CommonConst::ScreenLTPos() {
    return Values().screenLT;
}
engine::Vec2 CommonConst::ScreenRBPos() {
    return Values().screenRB;
}
engine::Vec2 CommonConst::ScreenCenterPos() {
    return Values().screenCenter;
}
engine::Vec2 CommonConst::WorldLTPos() {
    return Values().worldLT;
}
engine::Vec2 CommonConst::WorldRBPos() {
    return Values().worldRB;
}
engine::Vec2 CommonConst::WorldCenterPos() {
    return Values().worldCenter;
}

bool CommonConst::IsBeyond(engine::Vec2 position, float radius) {
    const Points& p = Values();
    // Touching an edge already counts: with the right edge at 8, x = 7 and radius 1 give true.
    // With all world points at the origin, every position with a radius of 0 or more gives true.
    return p.worldLT.x >= position.x - radius || p.worldRB.x <= position.x + radius ||
           p.worldRB.y >= position.y - radius || p.worldLT.y <= position.y + radius;
}
