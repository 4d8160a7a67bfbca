#pragma once
// The UI root: the three display layers (normal, fixed, pop-up, drawn in that
// order), content scaling to a design size, the global touch switch, touch
// delivery with capture, click, long press and wheel, pop-ups, keyboard focus,
// the shared drag proxy and the button sound.
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/Input.h"
#include "ui/Object.h"

namespace engine {
class App;
}

namespace ui {

class Loader;
class UiRenderer;

class Root : public Component {
  public:
    static Root& Inst();
    static bool Exists();
    // Drops the root, its layers, timers, packages' objects on stage (tests).
    static void Reset();

    Root();
    ~Root() override;

    // The window in pixels; the root view's size follows from the scaling.
    void SetScreenSize(int w, int h);
    int ScreenWidth() const { return screenW_; }
    int ScreenHeight() const { return screenH_; }
    // Scales content so the design size fits: the smaller of the two factors wins,
    // so one side of the root view equals the design size and the other is larger.
    void SetContentScale(int designW, int designH);
    float ContentScale() const { return scale_; }
    Vec2 DesignSize() const { return {designW_, designH_}; }
    // The top-left corner of the centred design area in root units (letterbox margins).
    Vec2 Margin() const;
    Vec2 ScreenToRoot(Vec2 p) const { return {p.x / scale_, p.y / scale_}; }

    Component* NormalLayer() const { return layers_[0]; }
    Component* FixedLayer() const { return layers_[1]; }
    Component* PopupLayer() const { return layers_[2]; }

    // The global touch switch: while off, no touch reaches any object.
    void SetTouchEnabled(bool on) { touchEnabled_ = on; }
    // Off while the switch is off or any touch block is held.
    bool TouchEnabled() const { return touchEnabled_ && *touchBlocks_ == 0; }
    // A hold on touches for as long as something runs that a tap must not cut
    // into (a screen sliding in). Each hold counts on its own, so ending one
    // never ends another's; it ends when its last copy goes, so whoever drops
    // it (a finished, killed or dropped animation, a disposed screen) ends it.
    using TouchBlock = std::shared_ptr<const void>;
    [[nodiscard]] TouchBlock BlockTouches();
    int TouchBlocks() const { return *touchBlocks_; }

    // Input. Queue from platform events; delivered by ProcessInput in the UI-input phase.
    void QueueInput(const InputEvent& e) { queue_.push_back(e); }
    void ProcessInput();
    void HandleInput(const InputEvent& e);  // delivers at once
    Object* TouchTarget() const;            // under the last touch begin
    Vec2 TouchPosition(int touchId = -1) const;
    bool IsTouchDown(int touchId) const;
    bool TouchScreen() const { return lastInputTouch_; }
    // Stops the click of a touch (a scroll pane that started scrolling does this).
    void CancelClick(int touchId);
    // Sends a cancelled touch end to everyone holding the touch (lost focus, a drag took it).
    void CancelTouch(int touchId);
    // The first listener of kTouchBegin/Move/End on the root itself sees every touch.
    static constexpr float kLongPressTime = 0.8f;
    // The drag thresholds in UI pixels: a touch screen, a mouse.
    int touchDragSensitivity = 10;
    int clickDragSensitivity = 5;
    int DragThreshold() const {
        return lastInputTouch_ ? touchDragSensitivity : clickDragSensitivity;
    }

    // Pop-ups: shown on the pop-up layer beside the target (below it, or above
    // when there is no room) and closed by a touch outside them.
    void ShowPopup(ObjectPtr popup, Object* target = nullptr, bool downward = true);
    void HidePopup(Object* popup = nullptr);  // null: every pop-up
    bool HasAnyPopup() const { return !popups_.empty(); }
    bool IsPopupShown(const Object* popup) const;
    // Whether the touch now down closed a pop-up that was shown beside this target
    // (its opener then leaves it closed instead of toggling it open again).
    bool PopupClosedByThisTouch(const Object* target) const;
    // What the back key closes before it may leave a screen: the newest
    // pop-up, or else the editing of the focused text input (its text kept, as
    // a touch elsewhere keeps it). False when neither was open.
    bool DismissTopmost();

    // Keyboard focus: the text input that takes keys and text.
    Object* Focus() const;
    void SetFocus(Object* o);

    // The button sound: a package item URL or a sound the player understands.
    void SetButtonSound(std::string sound, float volume = 1) {
        buttonSound_ = std::move(sound), buttonVolume_ = volume;
    }
    void ClearButtonSound() { buttonSound_.clear(); }
    const std::string& ButtonSound() const { return buttonSound_; }
    void PlayButtonSound() { PlaySound(buttonSound_, buttonVolume_); }
    void PlaySound(const std::string& sound, float volume);
    // Whoever plays sounds (the audio service) installs itself here.
    std::function<void(const std::string& sound, float volume)> soundPlayer;
    // The soft keyboard; the desktop uses SDL text input.
    std::function<void(bool open, const std::string& text, bool multiline, int keyboardType)>
        keyboard;

    // Drag and drop.
    Loader* DragProxy();
    // Starts a drag of the shared proxy showing `icon` (an item URL) and carrying `data`.
    void StartProxyDrag(Object* source, const std::string& icon, std::any data, int touchId = -1);
    // The same, showing a texture or a region of one.
    void StartProxyDrag(Object* source, const TextureRegion& picture, std::any data,
                        int touchId = -1);
    void StartObjectDrag(Object* o, int touchId);
    void StopDrag(Object* o);
    bool IsDragging(const Object* o) const;
    Object* DraggingObject() const;
    const std::any& DragData() const { return dragData_; }

    // A frame: timers (UI-timer phase), input (UI-input phase), and drawing.
    void UpdateTimers(float dt);
    // Seconds of UI time (the sum of the timer steps).
    double Time() const { return time_; }
    void Render(DrawList& list);
    // Hooks the root into the app's phases and its platform event stream.
    void Attach(engine::App& app);
    void Detach();
    // The "ui" section of the state dump: scaling, focus, drag, pop-ups, and what each layer holds.
    void DumpState(std::string& out) const;
    DrawList& FrameDrawList() { return frameList_; }
    // Where the draw list goes once built (the renderer installs itself).
    std::function<void(const DrawList&, const Root&)> presenter;

    void HandleObjectRemoved(Object* o);
    // The bridge to the engine's batch, made on the first frame drawn into a window.
    UiRenderer* GetRenderer() const;

  private:
    struct Touch {
        int id = 0;
        bool down = false;
        Vec2 pos, downPos;
        float held = 0;
        bool longPressed = false;
        bool clickCancelled = false;
        bool dragChecked = false;
        bool isMouse = false;
        int button = 0;
        std::weak_ptr<Object> target;
        std::vector<std::weak_ptr<Object>> captured;
    };
    Touch* GetTouch(int id, bool create);
    void TouchBegin(const InputEvent& e);
    void TouchMove(const InputEvent& e);
    void TouchEnd(const InputEvent& e, bool cancelled);
    void Wheel(const InputEvent& e);
    void Hover(const InputEvent& e);
    void Key(const InputEvent& e);
    void ClosePopupsOutside(Object* hit);
    void UpdateDrag(const Touch& t, bool end, bool cancelled);
    void StartProxyDragShown(Object* source, std::any data, int touchId);
    void Relayout();

    int screenW_ = 720, screenH_ = 1280;
    float designW_ = 720, designH_ = 1280, scale_ = 1;
    Component* layers_[3] = {};
    bool touchEnabled_ = true;
    // Shared with the blocks, which may outlive the root.
    std::shared_ptr<int> touchBlocks_ = std::make_shared<int>(0);
    bool lastInputTouch_ = false;
    std::deque<InputEvent> queue_;
    // The frame's events being delivered; kept so a frame allocates nothing.
    std::deque<InputEvent> delivering_;
    bool processing_ = false;
    std::vector<Touch> touches_;
    std::weak_ptr<Object> lastTarget_;
    std::vector<std::weak_ptr<Object>> hovered_;  // under the mouse, innermost first
    struct Popup {
        std::weak_ptr<Object> popup, target;
    };
    std::vector<Popup> popups_;
    std::vector<std::weak_ptr<Object>> closedByTouch_;
    std::weak_ptr<Object> focus_;
    std::string buttonSound_;
    float buttonVolume_ = 1;
    ObjectPtr dragProxy_;
    std::weak_ptr<Object> dragging_;
    std::weak_ptr<Object> dragSource_;
    int dragTouch_ = -1;
    Vec2 dragOffset_;
    std::any dragData_;
    DrawList frameList_;
    engine::App* app_ = nullptr;
    std::unique_ptr<UiRenderer> renderer_;
    std::uint64_t dumpId_ = 0;
    double time_ = 0;
    std::vector<std::uint64_t> hooks_;
};

}  // namespace ui
