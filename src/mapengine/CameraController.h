#pragma once
// Moves and zooms a camera by touch and mouse for the editors, and turns taps and
// long presses into click actions (type 1 a release, 2 a long press; with the
// pointer's screen point).
//
// One finger (or the left mouse button): a press held still for 0.5 s is a long
// press; moving more than 20 pixels between two frames makes it a drag that pans
// the camera with the content under the finger. Middle or right mouse drag pans,
// the wheel zooms by 0.5 a notch, two fingers pinch and pan. Starts disabled: a
// screen enables it while it shows a map.
#include <functional>

#include "engine/Camera.h"
#include "engine/Input.h"
#include "engine/Math.h"
#include "engine/SceneObject.h"

class CameraController : public engine::Component {
  public:
    using ClickAction = std::function<void(int type, engine::Vec2 screenPos)>;
    static constexpr float longpresstimer = 0.5f;
    // World units moved per pixel dragged, per unit of orthographic size.
    static constexpr float kPanFactor = 0.002f;
    static constexpr float kWheelStep = 0.5f;
    static constexpr float kPinchFactor = -0.05f;
    // Fingers closer than this share of the screen width only pan.
    static constexpr float kPinchMinSpread = 0.3f;

    // The singleton, made with its object "CmaeraController" on first use (disabled).
    static CameraController* Inst();

    void SetCamera(engine::Camera* cam) { camera = cam; }
    void SetClickAction(ClickAction call) { clickAction = std::move(call); }
    void SetPosLimit(engine::Vec3 min, engine::Vec3 max) {
        minPos = min;
        maxPos = max;
    }
    void SetScaleLimit(float min, float max) {
        minScale = min;
        maxScale = max;
    }

    engine::Camera* camera = nullptr;
    ClickAction clickAction;
    float moveThreshold = 20;
    float minScale = 5;
    float maxScale = 10;
    engine::Vec3 minPos{0, 0, 0};
    engine::Vec3 maxPos{1, 1, 1};
    bool ismove = false;
    float presstimer = 0;

    // Steps one frame from an input state at clock time now (Update does it with the
    // App's input and clock).
    void Step(const engine::Input& input, double now);

  protected:
    void Update() override;

  private:
    void Pan(engine::Vec2 screenDelta);
    void Click(int type, engine::Vec2 pos);

    engine::Vec3 lastpos, newpos;
    engine::Vec2 oldTouch1, oldTouch2;
    bool middleHeld_ = false;
    bool pinchKnown_ = false;
};
