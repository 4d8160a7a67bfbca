#pragma once
// The camera of a running game, on the main camera's object: it follows a target
// (the hero) with damping inside a movement rectangle made from the map's size and
// the visible area, and runs the smoothed moves, zooms and shakes of the event
// commands. The event interpreter waits on Moving and Zooming; both always end.
//
// World axes are the map's: the map spans x 0..Width and y 0..-Height. The view
// never shows left of 0, right of Width, above 0 or below -(Height + sceneoffsetH)
// unless it is larger than the map, when the camera stays at the middle.
//
// Times given in frames become seconds with the frame time of the frame they start
// in. Smoothing times below zero count as zero; a zoom to a size that is not a
// positive number is ignored.
#include "engine/Camera.h"
#include "engine/Math.h"
#include "engine/SceneObject.h"

class CameraBehaviour : public engine::Component {
  public:
    // The seconds per shake cycle of a shake command's speed 1..9 (values outside
    // are taken as the nearest end), and the cycles that fill a number of frames.
    static float ShakeCycleTime(int speedParameter);
    static int ShakeCycles(float frameTime, int frames, float cycleTime);
    // The shortest cycle a shake runs with, whatever it was given.
    static constexpr float kMinCycleTime = 0.1f;

    float DampTime = 0.15f;
    engine::Ref<engine::SceneObject> Target;
    engine::Vec3 offset{0, -1, 0};
    engine::Vec3 velocity;
    engine::Camera* m_camera = nullptr;
    int sceneoffsetH = 5;
    int Width = 10;
    int Height = 10;
    engine::Rect moveRect;
    float zoomspped = 0.5f;

    engine::Ref<engine::SceneObject> cache;
    engine::Vec3 positionShake;
    engine::Vec3 curPositonShake;
    float cycleTime = 0.2f;
    int cycleCount = 6;
    bool fixShake = false;
    float currentTime = 0;
    int curCycle = 0;
    engine::Vec3 startPosition;

    bool Moving() const { return moving_; }
    bool Zooming() const { return zooming_; }

    void SetScale(float size, int smooth);
    void SetZoom(float size);
    void SetPos(engine::Vec3 pos, int smooth);
    void SetPos(engine::Vec3 pos);
    void SetFollow(engine::SceneObject* tar, int smooth);
    void StartShake(engine::Vec3 power, float speed, int count, int smooth);
    void ShakeStop();
    void StopShake();

    // The camera's centre clamped to the movement rectangle.
    engine::Vec3 Clamp(engine::Vec3 p) const;

  protected:
    void Awake() override;
    void LateUpdate() override;

  private:
    engine::RoutineId ZoomSmooth = 0;
    engine::RoutineId PosSmooth = 0;
    engine::RoutineId ShakeSmoth = 0;
    bool moving_ = false;
    bool zooming_ = false;
};
