#pragma once
// The mini camera and the editor camera controller, borrowed by a command
// dialog that shows a map for as long as it is entered. Taking them puts the
// mini camera in its preview viewport and points the controller at it; giving
// them back leaves both exactly as they were found: the camera's viewport,
// colour, size, position, target, post-process pass and the two cameras'
// switches, the controller's camera, limits, click action and switch, and the
// map pointer's over-the-interface test.
//
// While it is held, a touch on one of the dialog's widgets never pans or taps
// the map. With `holdWhileTouched`, a touch that begins on the interface also
// keeps the map still until it ends, even when it moves onto the map.
#include <memory>

#include "engine/Camera.h"
#include "engine/Math.h"
#include "mapengine/CameraController.h"
#include "mapengine/MapPointer.h"
#include "ui/Connection.h"
#include "ui/Event.h"
#include "ui/Object.h"

class MiniCameraLease {
  public:
    MiniCameraLease(std::weak_ptr<ui::Component> panel, bool holdWhileTouched);
    ~MiniCameraLease();
    MiniCameraLease(const MiniCameraLease&) = delete;
    MiniCameraLease& operator=(const MiniCameraLease&) = delete;

    // Whether a window point lies on one of the panel's widgets (or anything
    // shown above it), not on the see-through part that shows the map.
    static bool OnInterface(const std::weak_ptr<ui::Component>& panel, engine::Vec2 window);

  private:
    void CancelOperateMap(ui::EventContext& ctx);
    void OperateMap(ui::EventContext& ctx);

    struct CameraState {
        engine::Rect rect;
        engine::Color background;
        float size = 5;
        engine::Vec3 position;
        std::shared_ptr<engine::RenderTarget> target;
        std::shared_ptr<engine::Material> postProcess;
        bool enabled = false;
    };
    struct ControllerState {
        bool enabled = false;
        engine::Camera* camera = nullptr;
        CameraController::ClickAction clickAction;
        engine::Vec3 minPos, maxPos;
        float minScale = 5, maxScale = 10;
    };

    std::weak_ptr<ui::Component> panel_;
    bool hooks_ = false;
    bool hadMini_ = false, hadMain_ = false;
    CameraState mini_;
    bool mainEnabled_ = false;
    // What the cameras service had put aside for the previous borrower.
    engine::Rect markRect_;
    engine::Vec3 markPos_;
    engine::Color markColor_;
    float markSize_ = 5;
    ControllerState controller_;
    MapPointer::OverUiTest overUi_;
    // The root's touches that pan the map, while the lease lasts.
    ui::Connections rootHooks_;
};
