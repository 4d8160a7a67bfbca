#pragma once
// The editors' two cameras: the scene's main camera and a "mini" camera that pickers
// and map previews draw with, whose state a dialog saves and restores around its use.
//
// Both initial positions put the top-left corner of the camera's view on the world
// origin (the top-left corner of a map).
#include "engine/Camera.h"
#include "engine/Math.h"
#include "engine/SceneObject.h"

class Cameras : public engine::Component {
  public:
    // The picker viewport of the mini camera.
    static constexpr engine::Rect kPickerRect{0, 0.423f, 1, 0.5f};

    // The singleton; the first use makes "MiniCamera" with the mini camera.
    static Cameras* Inst();
    static engine::Camera* mini();
    static engine::Camera* main();

    // Main camera off, mini camera on; the mini camera's viewport, background,
    // size and position are saved.
    static void MarkMini();
    // The mini camera in the picker viewport at its initial position.
    static void SetMini();
    // Puts back what MarkMini saved, drops the mini camera's target, mini off, main on.
    static void ResetMini();
    // The main camera at its initial position with the default editor size.
    static void ResetMain();

    engine::Camera* mainCamera = nullptr;
    engine::Camera* miniCamera = nullptr;
    engine::Vec3 initMainPos;
    engine::Vec3 initMiniPos;
    engine::Rect markRect;
    engine::Vec3 markPos;
    engine::Color markColor;
    float markSize = 5;

  protected:
    void Awake() override;

  private:
    static engine::Vec3 TopLeftOnOrigin(const engine::Camera& camera);
};
