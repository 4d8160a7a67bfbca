#pragma once
// Typed UI events. A dispatcher holds listeners per event type; an event goes
// to one target or bubbles from the target up through its parents until a
// listener stops it.
#include <any>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ui/Delegate.h"
#include "ui/Geometry.h"

namespace ui {

class Object;

// The event types the toolkit itself raises. Owners may use any other text
// ("valuechang") for their own events.
namespace Events {
inline constexpr std::string_view kTouchBegin = "onTouchBegin";
inline constexpr std::string_view kTouchMove = "onTouchMove";
inline constexpr std::string_view kTouchEnd = "onTouchEnd";
inline constexpr std::string_view kClick = "onClick";
inline constexpr std::string_view kRightClick = "onRightClick";
inline constexpr std::string_view kLongPress = "onLongPress";
inline constexpr std::string_view kRollOver = "onRollOver";
inline constexpr std::string_view kRollOut = "onRollOut";
inline constexpr std::string_view kMouseWheel = "onMouseWheel";
inline constexpr std::string_view kChanged = "onChanged";  // controller page, input text, combo box
inline constexpr std::string_view kFocusIn = "onFocusIn";
inline constexpr std::string_view kFocusOut = "onFocusOut";
inline constexpr std::string_view kSubmit = "onSubmit";
inline constexpr std::string_view kClickItem = "onClickItem";  // list: data is the row object
inline constexpr std::string_view kClickLink = "onClickLink";  // rich text: data is the link target
inline constexpr std::string_view kScroll = "onScroll";
inline constexpr std::string_view kScrollEnd = "onScrollEnd";
inline constexpr std::string_view kDragStart = "onDragStart";
inline constexpr std::string_view kDragMove = "onDragMove";
inline constexpr std::string_view kDragEnd = "onDragEnd";
inline constexpr std::string_view kDrop = "onDrop";
inline constexpr std::string_view kAddedToStage = "onAddedToStage";
inline constexpr std::string_view kRemovedFromStage = "onRemovedFromStage";
inline constexpr std::string_view kGearStop = "onGearStop";
inline constexpr std::string_view kPlayEnd = "onPlayEnd";
inline constexpr std::string_view kKeyDown = "onKeyDown";
}  // namespace Events

// What a touch, mouse or key event carries.
struct InputInfo {
    int touchId = -1;
    Vec2 position;   // in root units (design pixels)
    int button = 0;  // 0 left / touch, 1 right, 2 middle
    bool isMouse = false;
    float wheelDelta = 0;  // positive scrolls toward the end
    int keyCode = 0;
    bool cancelled = false;  // the touch ended without a release (lost or taken by a drag)
};

class EventContext {
  public:
    std::string_view type;
    Object* sender = nullptr;     // whose listener runs now
    Object* initiator = nullptr;  // where the event started
    std::any data;

    // What the touch, mouse or key carried. An event raised by code carries
    // nothing and reads as no touch (id -1) at the origin, so a handler never
    // holds a pointer that may be null.
    const InputInfo& Input() const { return input_ ? *input_ : kNoInput; }
    bool HasInput() const { return input_ != nullptr; }
    void SetInput(const InputInfo* input) { input_ = input; }

    void StopPropagation() { stopped_ = true; }
    bool IsPropagationStopped() const { return stopped_; }
    void PreventDefault() { defaultPrevented_ = true; }
    bool IsDefaultPrevented() const { return defaultPrevented_; }
    // Keeps the touch's move and end events coming to the sender even when the
    // finger leaves it.
    void CaptureTouch() { captureTouch_ = true; }
    bool TouchCaptured() const { return captureTouch_; }

  private:
    static inline const InputInfo kNoInput{};
    const InputInfo* input_ = nullptr;
    bool stopped_ = false;
    bool defaultPrevented_ = false;
    bool captureTouch_ = false;
};

using EventCallback = Delegate<EventContext&>;

class EventDispatcher {
  public:
    // A second add of the same callback for the same type is ignored.
    void AddListener(std::string_view type, EventCallback cb);
    void RemoveListener(std::string_view type, const EventCallback& cb);
    // Replaces every listener of the type with this one.
    void SetListener(std::string_view type, EventCallback cb);
    void ClearListeners(std::string_view type);
    void ClearAllListeners();
    bool HasListener(std::string_view type) const;

    // Runs this dispatcher's listeners of ctx.type. Listeners added meanwhile
    // wait for the next event; removed ones do not run.
    // `life` expires when the owner is destroyed by a listener; the call then stops.
    void Call(EventContext& ctx, const std::weak_ptr<void>& life = {});

  private:
    struct Entry {
        EventCallback cb;
        bool removed = false;
    };
    struct Slot {
        std::string type;
        // Shared so a running listener keeps its entry while the list changes.
        std::vector<std::shared_ptr<Entry>> entries;
        int dispatching = 0;
    };
    Slot* Find(std::string_view type);
    const Slot* Find(std::string_view type) const;
    void Compact(Slot& s);
    std::vector<Slot> slots_;
};

}  // namespace ui
