#pragma once
// The screen's corners and centre in screen pixels and, through the main
// camera, in world positions; taken once, when first asked for, and kept.
#include "engine/Math.h"

class CommonConst {
  public:
    static engine::Vec2 ScreenLTPos();
    static engine::Vec2 ScreenRBPos();
    static engine::Vec2 ScreenCenterPos();
    // Without a main camera when first asked for, the world points stay at the
    // origin.
    static engine::Vec2 WorldLTPos();
    static engine::Vec2 WorldRBPos();
    static engine::Vec2 WorldCenterPos();

    // True when a circle of the radius around the position reaches the edge of
    // the visible world rectangle or goes beyond it.
    static bool IsBeyond(engine::Vec2 position, float radius);
};
