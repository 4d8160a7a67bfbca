/*
 * Saves the cameras, the controller and the pointer test in the constructor, sets them up for a
 * map preview, and writes the saved values back in the destructor. The order matters at both ends:
 * everything is read before the first change, and the service's own reset runs before the exact
 * values are restored. With the touch hooks on, the controller's switch is also turned off and on
 * as touches begin and end.
 */
#include "editor/events/dialogs/MiniCameraLease.h"

#include "mapengine/Cameras.h"
#include "ui/Root.h"

namespace {

// The see-through parts of the screen: the root, its layers and the panel
// itself (its empty area is where the map shows).
bool IsBackground(ui::Object* hit, const ui::Component* panel) {
    ui::Root& root = ui::Root::Inst();
    return !hit || hit == &root || hit == root.NormalLayer() || hit == root.FixedLayer() ||
           hit == root.PopupLayer() || hit == panel;
}
}  // namespace

// The point is converted to root coordinates before the hit test. If the panel is already gone,
// the pointer is null and just the root, its layers and an empty hit count as background.
bool MiniCameraLease::OnInterface(const std::weak_ptr<ui::Component>& panel, engine::Vec2 window) {
    ui::Root& root = ui::Root::Inst();
    auto shown = panel.lock();
    return !IsBackground(root.HitTest(root.ScreenToRoot({window.x, window.y})), shown.get());
}

MiniCameraLease::MiniCameraLease(std::weak_ptr<ui::Component> panel, bool holdWhileTouched)
    : panel_(std::move(panel)), hooks_(holdWhileTouched) {
    Cameras* cams = Cameras::Inst();
    CameraController* controller = CameraController::Inst();
    if (cams) {
        // Read before MarkMini below, so that a borrower who marked the camera earlier gets those
        // values back.
        markRect_ = cams->markRect;
        markPos_ = cams->markPos;
        markColor_ = cams->markColor;
        markSize_ = cams->markSize;
    }
    if (engine::Camera* mini = Cameras::mini()) {
        // The destructor restores a camera only if it was read here; otherwise it would write the
        // struct's defaults onto it.
        hadMini_ = true;
        mini_ = {mini->rect,
                 mini->backgroundColor,
                 mini->orthographicSize,
                 mini->Object()->Position(),
                 mini->targetTexture,
                 mini->postProcess,
                 mini->Enabled()};
    }
    if (engine::Camera* main = Cameras::main()) {
        hadMain_ = true;
        mainEnabled_ = main->Enabled();
    }
    controller_ = {controller->Enabled(), controller->camera, controller->clickAction,
                   controller->minPos,    controller->maxPos, controller->minScale,
                   controller->maxScale};
    overUi_ = MapPointer::CurrentOverUiTest();

    // The camera is marked while it still has its old settings, and only then switched to the
    // preview.
    Cameras::MarkMini();
    Cameras::SetMini();
    controller->SetEnabled(true);
    controller->SetCamera(Cameras::mini());
    // One finger pans only for someone who takes the taps: a map that is only
    // looked at gets a stand-in that ignores them.
    if (!controller->clickAction) controller->SetClickAction([](int, engine::Vec2) {});
    MapPointer::SetOverUiTest(
        [weak = panel_](engine::Vec2 window) { return OnInterface(weak, window); });
    // The hooks capture this, which holds because the lease cannot be copied and releases them
    // first on destruction.
    if (hooks_) {
        ui::Root& root = ui::Root::Inst();
        rootHooks_.Listen(&root, ui::Events::kTouchBegin,
                          [this](ui::EventContext& c) { CancelOperateMap(c); });
        rootHooks_.Listen(&root, ui::Events::kTouchEnd,
                          [this](ui::EventContext& c) { OperateMap(c); });
    }
}

MiniCameraLease::~MiniCameraLease() {
    // Released first, so no touch can reach the lease or flip the controller's switch while things
    // are being put back.
    rootHooks_.Release();
    Cameras::ResetMini();
    CameraController* controller = CameraController::Inst();
    controller->SetEnabled(false);

    // What the service's own reset does not cover (a preview's post-process
    // pass, the switches as they were, the controller's binding) goes back too.
    if (engine::Camera* mini = Cameras::mini(); mini && hadMini_) {
        mini->rect = mini_.rect;
        mini->backgroundColor = mini_.background;
        mini->orthographicSize = mini_.size;
        mini->Object()->SetPosition(mini_.position);
        mini->targetTexture = mini_.target;
        mini->postProcess = mini_.postProcess;
        mini->SetEnabled(mini_.enabled);
    }
    if (engine::Camera* main = Cameras::main(); main && hadMain_) main->SetEnabled(mainEnabled_);
    if (Cameras* cams = Cameras::Inst()) {
        cams->markRect = markRect_;
        cams->markPos = markPos_;
        cams->markColor = markColor_;
        cams->markSize = markSize_;
    }
    controller->camera = controller_.camera;
    controller->clickAction = controller_.clickAction;
    controller->minPos = controller_.minPos;
    controller->maxPos = controller_.maxPos;
    controller->minScale = controller_.minScale;
    controller->maxScale = controller_.maxScale;
    // The switch comes back last, when the camera, action and limits are the saved ones again.
    controller->SetEnabled(controller_.enabled);
    MapPointer::SetOverUiTest(overUi_);
}

// Turns the controller off for a touch that begins on a widget; a touch on the see-through part
// leaves it as it is.
void MiniCameraLease::CancelOperateMap(ui::EventContext& ctx) {
    if (!IsBackground(ctx.initiator, panel_.lock().get()))
        CameraController::Inst()->SetEnabled(false);
}

void MiniCameraLease::OperateMap(ui::EventContext&) {
    // Runs wherever the touch ends, so a drag from a widget onto the map frees the controller too.
    CameraController::Inst()->SetEnabled(true);
}
