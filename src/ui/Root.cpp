/*
 * Turns queued input into events on the display tree, and runs pop-ups, focus, drags, timers and
 * drawing around it. Attach hooks the single root into an app: the timer hook advances long
 * presses, timers and tweens, the input hook translates engine events and drains the queue, and
 * the render hook follows the window size, builds the draw list and presents it. A press keeps its
 * target and captures in a Touch record, which move, end, long press and drag all work from.
 * Listeners may remove objects or change this state in the middle of a delivery, so the code holds
 * weak pointers, walks copies and looks records up again after a call.
 */
#include "ui/Root.h"

#include <algorithm>
#include <cstdio>

#include "engine/App.h"
#include "engine/Graphics.h"
#include "engine/Input.h"
#include "engine/StateDump.h"
#include "engine/Window.h"
#include "ui/Ease.h"
#include "ui/Loader.h"
#include "ui/ScrollPane.h"
#include "ui/TextField.h"
#include "ui/Timers.h"
#include "ui/UiRenderer.h"

namespace ui {

namespace {
// Empty until the first Inst() and again after Reset; Exists tests it without creating a root.
std::shared_ptr<Root> instance;
}

// Builds the root on first use. It must live in a shared_ptr, because touch delivery takes shared
// and weak pointers to the root as it does to other objects.
Root& Root::Inst() {
    if (!instance) {
        instance = std::make_shared<Root>();
        instance->name = "Root";
        const char* names[3] = {"NormalLayer", "FixedLayer", "PopupLayer"};
        for (int i = 0; i < 3; ++i) {
            auto layer = std::make_shared<Component>();
            layer->name = names[i];
            // Only a raw pointer is kept here; the child list made by AddChild owns the layer,
            // which therefore lives as long as it stays a child of the root.
            instance->layers_[i] = layer.get();
            instance->AddChild(layer);
        }
        // Gives the root and the new layers a size from the default screen and design sizes, so
        // they can be used before SetScreenSize is called.
        instance->Relayout();
    }
    return *instance;
}

bool Root::Exists() {
    return instance != nullptr;
}

// Detach comes first because the hooks capture the root. The global is emptied before Dispose
// runs, so code called during disposal finds Exists() false; the local copy keeps the object alive
// until that is done. The timers are reset even when there was no root.
void Root::Reset() {
    if (instance) {
        instance->Detach();
        auto keep = instance;
        instance.reset();
        keep->Dispose();
    }
    Timers::Reset();
}

Root::Root() = default;
Root::~Root() = default;

UiRenderer* Root::GetRenderer() const {
    return renderer_.get();
}

// The hold raises the shared counter when made and lowers it when its last copy goes. Two callers
// that each take a block bring the count to 2, and TouchEnabled stays false until both have let
// go.
Root::TouchBlock Root::BlockTouches() {
    class Hold {
      public:
        explicit Hold(const std::shared_ptr<int>& count) : count_(count) { ++*count; }
        // A copied Hold would lower the counter twice for one raise, so only the shared_ptr around
        // it may be copied.
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;
        ~Hold() {
            // The counter is gone if the root died first; the hold then has nothing to lower.
            if (auto c = count_.lock()) --*c;
        }

      private:
        std::weak_ptr<int> count_;
    };
    return std::make_shared<const Hold>(touchBlocks_);
}

void Root::SetScreenSize(int w, int h) {
    // Sizes are kept at 1 or more, as a minimized window may report 0 and Relayout divides by the
    // scale that results.
    screenW_ = std::max(1, w), screenH_ = std::max(1, h);
    Relayout();
}

void Root::SetContentScale(int designW, int designH) {
    designW_ = float(std::max(1, designW)), designH_ = float(std::max(1, designH));
    Relayout();
}

// The smaller factor fits the whole design on the screen, and the other side gains room. A
// 720x1280 design on a 1080x2400 screen has factors 1.5 and 1.875: the scale is 1.5 and the root
// becomes 720x1600 units.
void Root::Relayout() {
    scale_ = std::min(screenW_ / designW_, screenH_ / designH_);
    float w = screenW_ / scale_, h = screenH_ / scale_;
    SetSize(w, h);
    for (Component* l : layers_)
        if (l) l->SetSize(w, h);
}

// Half of the extra room on each axis, so at least one of the two is zero up to rounding. A
// 720x1600 root with a 720x1280 design gives {0, 160}.
Vec2 Root::Margin() const {
    return {(Width() - designW_) * 0.5f, (Height() - designH_) * 0.5f};
}

// Records are never removed: an id that comes back reuses its old one, and TouchBegin resets it.
// Adding a record may move the vector's storage, so a returned pointer holds only until another id
// is added; callers fetch it again after running listeners.
Root::Touch* Root::GetTouch(int id, bool create) {
    for (auto& t : touches_)
        if (t.id == id) return &t;
    if (!create) return nullptr;
    touches_.push_back({});
    touches_.back().id = id;
    return &touches_.back();
}

// Null once the object has been released. The caller gets a plain pointer that does not keep the
// object alive.
Object* Root::TouchTarget() const {
    return lastTarget_.lock().get();
}

// A negative id takes the first record, the touch id that was seen earliest, whether or not it is
// still down. After a release the last position stays readable.
Vec2 Root::TouchPosition(int touchId) const {
    for (auto& t : touches_)
        if (touchId < 0 || t.id == touchId) return t.pos;
    return {};
}

bool Root::IsTouchDown(int touchId) const {
    for (auto& t : touches_)
        if (t.id == touchId) return t.down;
    return false;
}

void Root::CancelClick(int touchId) {
    // An unknown id is ignored. The mark lasts until the next begin of the same touch clears it.
    if (Touch* t = GetTouch(touchId, false)) t->clickCancelled = true;
}

void Root::ProcessInput() {
    // Events queued by a listener while we deliver wait for the next frame.
    if (processing_) return;
    processing_ = true;
    // Swapping leaves queue_ empty for listeners to add to, while the loop walks a deque that
    // QueueInput does not touch. The guard above also stops a nested call from swapping or
    // clearing that deque under the loop.
    delivering_.swap(queue_);
    for (auto& e : delivering_) HandleInput(e);
    delivering_.clear();
    processing_ = false;
}

// Does not look at the processing_ guard, so a listener that calls this gets its event delivered
// inside the current one.
void Root::HandleInput(const InputEvent& e) {
    switch (e.type) {
        case InputEvent::Type::TouchBegin:
            TouchBegin(e);
            break;
        case InputEvent::Type::TouchMove:
            TouchMove(e);
            break;
        case InputEvent::Type::TouchEnd:
            TouchEnd(e, false);
            break;
        case InputEvent::Type::TouchCancel:
            TouchEnd(e, true);
            break;
        case InputEvent::Type::Wheel:
            Wheel(e);
            break;
        case InputEvent::Type::Hover:
            Hover(e);
            break;
        // Typed text and compositions take the same path as keys and arrive as kKeyDown; the
        // listener tells them apart by the event in the context's data.
        case InputEvent::Type::KeyDown:
        case InputEvent::Type::Text:
        case InputEvent::Type::Composition:
            Key(e);
            break;
    }
}

// The record is reset before the touch switch is tested. A press made while touches are off still
// counts as down, but has no target and no captures, so it gives no long press or click even if
// touches come back on before the release.
void Root::TouchBegin(const InputEvent& e) {
    lastInputTouch_ = !e.isMouse;
    Touch* t = GetTouch(e.touchId, true);
    Vec2 p = ScreenToRoot(e.screen);
    t->down = true;
    t->pos = t->downPos = p;
    t->held = 0;
    t->longPressed = false;
    t->clickCancelled = false;
    t->isMouse = e.isMouse;
    t->button = e.button;
    t->captured.clear();
    t->target.reset();
    t->dragChecked = false;
    if (!TouchEnabled()) return;
    Object* hit = HitTest(p);
    // A press on empty space goes to the root, which lies inside no pop-up, so it closes every
    // open one.
    if (!hit) hit = this;
    // Closing pop-ups and moving the focus run listeners that may release what was hit.
    ObjectPtr keepHit = hit->shared_from_this();
    ClosePopupsOutside(hit);
    // The listeners just run may have added a touch and moved the records.
    t = GetTouch(e.touchId, false);
    t->target = hit->weak_from_this();
    lastTarget_ = t->target;
    // Focus leaves a text input when the touch lands elsewhere.
    if (auto f = focus_.lock(); f && f.get() != hit) SetFocus(nullptr);
    // What was hit may have been disposed by a closing pop-up or a focus-out listener; the press
    // then ends without events.
    if (hit->Disposed()) return;

    InputInfo info{e.touchId, p, e.button, e.isMouse};
    EventContext ctx;
    ctx.SetInput(&info);
    // Capturing listeners ask for the move and end events; collect them on the way up.
    std::vector<ObjectPtr> chain;
    // The path is fixed and held by shared pointers before the first listener runs, so removing an
    // object on the way neither frees it nor changes who comes next.
    for (Object* o = hit; o; o = o->Parent()) chain.push_back(o->shared_from_this());
    ctx.initiator = hit;
    ctx.type = Events::kTouchBegin;
    for (auto& o : chain) {
        if (o->Disposed()) break;
        // A fresh context for each object keeps the capture flag its own: a child that captures
        // does not make its parents capture too.
        EventContext c2;
        c2.type = Events::kTouchBegin;
        c2.initiator = hit;
        c2.sender = o.get();
        c2.SetInput(&info);
        o->Events().Call(c2);
        // Captures are stored innermost first, and moves and ends are sent in that order.
        if (c2.TouchCaptured()) t = GetTouch(e.touchId, false), t->captured.push_back(o);
        if (c2.IsPropagationStopped()) break;
    }
}

// Moves are followed only for a touch that is down. A mouse moving with no press just switches
// DragThreshold to the mouse value.
void Root::TouchMove(const InputEvent& e) {
    Touch* t = GetTouch(e.touchId, false);
    Vec2 p = ScreenToRoot(e.screen);
    if (!t || !t->down) {
        if (e.isMouse) lastInputTouch_ = false;
        return;
    }
    t->pos = p;
    // A draggable object under the press starts dragging once the finger moves past the threshold.
    if (!dragging_.lock() && !t->dragChecked) {
        float dx = p.x - t->downPos.x, dy = p.y - t->downPos.y;
        // Each axis is tested on its own, not the distance. With a threshold of 10, a move of 8 on
        // both axes starts nothing, though it covers about 11.3.
        if (std::fabs(dx) >= DragThreshold() || std::fabs(dy) >= DragThreshold()) {
            // The search for a draggable runs once per press, and the nearest one above the target
            // wins.
            t->dragChecked = true;
            for (Object* o = t->target.lock().get(); o; o = o->Parent())
                if (o->Draggable()) {
                    int id0 = t->id;
                    StartObjectDrag(o, id0);
                    t = GetTouch(id0, false);
                    // It started where the finger went down, so it keeps its grip offset.
                    if (IsDragging(o)) dragOffset_ = {dragOffset_.x + dx, dragOffset_.y + dy};
                    break;
                }
        }
    }
    InputInfo info{e.touchId, p, t->button, t->isMouse};
    // Both the list and the id are copied, since the record may move or change while listeners
    // run.
    auto captured = t->captured;
    int id = t->id;
    for (auto& w : captured)
        if (auto o = w.lock(); o && !o->Disposed()) {
            EventContext c;
            c.type = Events::kTouchMove;
            c.sender = c.initiator = o.get();
            c.SetInput(&info);
            o->Events().Call(c);
        }
    // The root sees every move (stage listeners).
    bool rootCaptured = std::any_of(captured.begin(), captured.end(),
                                    [this](auto& w) { return w.lock().get() == this; });
    // A root that captured the touch had its call in the loop above, so it gets each move once.
    if (!rootCaptured) {
        EventContext c;
        c.type = Events::kTouchMove;
        c.sender = c.initiator = this;
        c.SetInput(&info);
        events_.Call(c);
    }
    // The drag moves last, after the move listeners, so one that stops the drag keeps the object
    // from following this move.
    if (Touch* t2 = GetTouch(id, false)) UpdateDrag(*t2, false, false);
}

void Root::TouchEnd(const InputEvent& e, bool cancelled) {
    Touch* t = GetTouch(e.touchId, false);
    if (!t || !t->down) return;
    // A cancel made by CancelTouch carries no position, so the last known one is used.
    Vec2 p = e.type == InputEvent::Type::TouchCancel ? t->pos : ScreenToRoot(e.screen);
    t->pos = p;
    // Cleared before any listener runs, so a CancelTouch made by one of them returns at once and
    // sends no second end.
    t->down = false;
    Touch copy = *t;
    InputInfo info{e.touchId, p, copy.button, copy.isMouse, 0, 0, cancelled};
    // The drag ends before the touch-end events go out, so their listeners no longer find it
    // active.
    UpdateDrag(copy, true, cancelled);

    auto send = [&](Object* o, std::string_view type) {
        EventContext c;
        c.type = type;
        c.sender = c.initiator = o;
        c.SetInput(&info);
        o->Events().Call(c, o->weak_from_this());
    };
    bool rootCaptured = false;
    for (auto& w : copy.captured)
        if (auto o = w.lock(); o && !o->Disposed()) {
            rootCaptured |= o.get() == this;
            send(o.get(), Events::kTouchEnd);
        }
    if (!rootCaptured) send(this, Events::kTouchEnd);
    // Holders of the touch get their end even when touches are off, so no capture is left waiting;
    // only the click is dropped.
    if (cancelled || !TouchEnabled()) return;

    // A click goes to the begin target when the release lands on it (or inside it).
    auto target = copy.target.lock();
    // The cancel mark is read from the copy taken before the end listeners ran, so CancelClick has
    // to come before the release to have an effect.
    if (!target || target->Disposed() || copy.clickCancelled) return;
    Object* hit = HitTest(p);
    bool onTarget = false;
    // Walks up from the release point, so only the target or something inside it counts. A press
    // on a label in a button that is released on the button beside the label gives no click.
    for (Object* o = hit; o; o = o->Parent())
        if (o == target.get()) onTarget = true;
    if (!onTarget) return;
    EventContext ctx;
    ctx.SetInput(&info);
    target->BubbleEvent(copy.button == 1 ? Events::kRightClick : Events::kClick, ctx);
}

void Root::CancelTouch(int touchId) {
    InputEvent e;
    e.type = InputEvent::Type::TouchCancel;
    e.touchId = touchId;
    TouchEnd(e, true);
}

// With touches off nothing counts as hit, so everything still under the pointer gets its roll-out.
void Root::Hover(const InputEvent& e) {
    lastInputTouch_ = false;
    Object* hit = TouchEnabled() ? HitTest(ScreenToRoot(e.screen)) : nullptr;
    std::vector<Object*> now;
    for (Object* o = hit; o; o = o->Parent()) now.push_back(o);
    auto in = [](const std::vector<Object*>& v, Object* o) {
        return std::find(v.begin(), v.end(), o) != v.end();
    };
    // Out of what the pointer left, innermost first; then over what it entered.
    auto before = hovered_;
    // The new path is stored before any event goes out, so later comparisons start from it. Moving
    // from A to B inside the same parent sends out to A and over to B; the parent is on both paths
    // and gets neither.
    hovered_.clear();
    for (Object* o : now) hovered_.push_back(o->weak_from_this());
    for (auto& w : before)
        if (auto o = w.lock(); o && !in(now, o.get())) o->DispatchEvent(Events::kRollOut);
    // Entered objects are told outermost first, so a parent hears of the pointer before its child.
    for (auto it = now.rbegin(); it != now.rend(); ++it) {
        bool was = std::any_of(before.begin(), before.end(),
                               [&](auto& w) { return w.lock().get() == *it; });
        if (!was) (*it)->DispatchEvent(Events::kRollOver);
    }
}

void Root::Wheel(const InputEvent& e) {
    if (!TouchEnabled()) return;
    Vec2 p = ScreenToRoot(e.screen);
    Object* hit = HitTest(p);
    if (!hit) return;
    // Wheel events carry touch id 0, the id the mouse has in the engine's events.
    InputInfo info{0, p, 0, true, e.wheel};
    EventContext ctx;
    ctx.SetInput(&info);
    hit->BubbleEvent(Events::kMouseWheel, ctx);
}

// Goes to the focused object alone and does not bubble; with no focus, keys are dropped.
void Root::Key(const InputEvent& e) {
    auto f = focus_.lock();
    if (!f) return;
    InputInfo info;
    info.keyCode = e.key;
    EventContext ctx;
    ctx.SetInput(&info);
    ctx.data = e;
    ctx.type = Events::kKeyDown;
    ctx.sender = ctx.initiator = f.get();
    f->Events().Call(ctx, f->weak_from_this());
}

// A long press fires once per press, on the first step that brings the held time to the limit:
// steps of 0.25 s reach 0.25, 0.5, 0.75 and 1.0, so the fourth one fires. It does not cancel the
// click; a listener that wants that calls CancelClick.
void Root::UpdateTimers(float dt) {
    time_ += dt;
    for (auto& t : touches_) {
        if (!t.down || t.longPressed) continue;
        t.held += dt;
        float dx = t.pos.x - t.downPos.x, dy = t.pos.y - t.downPos.y;
        if (std::fabs(dx) > DragThreshold() || std::fabs(dy) > DragThreshold()) {
            t.longPressed = true;  // moved: never a long press
            continue;
        }
        if (t.held >= kLongPressTime) {
            t.longPressed = true;
            if (auto o = t.target.lock()) {
                InputInfo info{t.id, t.pos, t.button, t.isMouse};
                EventContext ctx;
                ctx.SetInput(&info);
                o->BubbleEvent(Events::kLongPress, ctx);
            }
        }
    }
    Timers::Inst().Update(dt);
    UiTweens().Update(dt);
}

// ------------------------------------------------------------ pop-ups

void Root::ShowPopup(ObjectPtr popup, Object* target, bool downward) {
    if (!popup) return;
    // Showing a pop-up again replaces its old entry, so each has one entry and the newest stands
    // last, where DismissTopmost looks. The popup argument keeps it alive while it is off the
    // layer.
    HidePopup(popup.get());
    Object* raw = popup.get();
    PopupLayer()->AddChild(popup);
    if (target) {
        Vec2 tl = target->LocalToGlobal({0, 0});
        Vec2 br = target->LocalToGlobal({target->Width(), target->Height()});
        float x = tl.x, y = br.y;
        // In a root 1280 high, a target from 1150 to 1200 and a pop-up 200 high would end at 1400,
        // so it opens upward at 950.
        if (!downward || y + raw->Height() > Height()) y = tl.y - raw->Height();
        // Without room above either, it rests on the bottom edge of the root, or starts at 0 if it
        // is taller than the root.
        if (y < 0) y = std::max(0.f, Height() - raw->Height());
        if (x + raw->Width() > Width()) x = Width() - raw->Width();
        // The right edge was fitted first; this clamp to 0 comes after it, so a pop-up wider than
        // the root shows its left side.
        raw->SetXY(std::max(0.f, x), y);
    } else {
        raw->Center();
    }
    // Only weak pointers are kept: the pop-up layer owns the pop-up, and its target may go at any
    // time.
    popups_.push_back(
        {raw->weak_from_this(), target ? target->weak_from_this() : std::weak_ptr<Object>()});
}

void Root::HidePopup(Object* popup) {
    // Walks a copy, as removing a pop-up can run code that shows or hides others.
    auto items = popups_;
    for (auto& p : items) {
        auto o = p.popup.lock();
        if (!o) continue;
        if (popup && o.get() != popup) continue;
        // The entry goes before the object leaves the layer, so code run by the removal already
        // finds the pop-up not shown.
        std::erase_if(popups_, [&](auto& q) { return q.popup.lock() == o; });
        o->RemoveFromParent();
    }
    std::erase_if(popups_, [](auto& p) { return p.popup.expired(); });
}

bool Root::IsPopupShown(const Object* popup) const {
    return std::any_of(popups_.begin(), popups_.end(),
                       [&](auto& p) { return p.popup.lock().get() == popup; });
}

// Each pop-up is judged alone: a touch inside one does not keep another open, even if the first
// was shown beside something in the second. The list of openers is cleared at each call, so it
// speaks of the latest press only.
void Root::ClosePopupsOutside(Object* hit) {
    closedByTouch_.clear();
    auto items = popups_;
    for (auto& p : items) {
        auto o = p.popup.lock();
        if (!o) continue;
        bool inside = false, onTarget = false;
        auto target = p.target.lock();
        for (Object* x = hit; x; x = x->Parent()) {
            if (x == o.get()) inside = true;
            if (target && x == target.get()) onTarget = true;
        }
        if (inside) continue;
        HidePopup(o.get());
        // A tap on the pop-up's own opener closes it; the opener must not open it again.
        if (onTarget) closedByTouch_.push_back(target);
    }
}

bool Root::DismissTopmost() {
    // Expired entries must go first: if the last one were dead, HidePopup would get null and close
    // every pop-up instead of one.
    std::erase_if(popups_, [](auto& p) { return p.popup.expired(); });
    if (!popups_.empty()) {
        HidePopup(popups_.back().popup.lock().get());
        return true;
    }
    // Only a text input's editing ends here: a list that keeps the keyboard
    // for its arrow keys (the file chooser) leaves the back key to its screen.
    if (auto f = focus_.lock(); f && dynamic_cast<TextInput*>(f.get())) {
        SetFocus(nullptr);
        return true;
    }
    return false;
}

bool Root::PopupClosedByThisTouch(const Object* target) const {
    return std::any_of(closedByTouch_.begin(), closedByTouch_.end(),
                       [&](auto& w) { return w.lock().get() == target; });
}

// ------------------------------------------------------------ focus

Object* Root::Focus() const {
    return focus_.lock().get();
}

void Root::SetFocus(Object* o) {
    auto old = focus_.lock();
    if (old.get() == o) return;
    // Focus changes before the events, so a focus-out listener already sees the new owner. Setting
    // the same object again sends nothing.
    focus_ = o ? o->weak_from_this() : std::weak_ptr<Object>();
    if (old && !old->Disposed()) old->DispatchEvent(Events::kFocusOut);
    if (o) o->DispatchEvent(Events::kFocusIn);
}

void Root::PlaySound(const std::string& sound, float volume) {
    // An empty name is silent, which is how ClearButtonSound turns the button sound off.
    if (!sound.empty() && soundPlayer) soundPlayer(sound, volume);
}

// ------------------------------------------------------------ drag and drop

Loader* Root::DragProxy() {
    if (!dragProxy_) {
        // The program's loader class, so a proxy can show an external picture too.
        auto l = Loader::Create();
        l->name = "DragProxy";
        // Untouchable, so a hit test during the drag finds what lies under the finger, not the
        // proxy.
        l->SetTouchable(false);
        l->SetSize(100, 100);
        l->SetPivot(0.5f, 0.5f, true);
        l->fill = LoaderFill::ScaleFree;
        dragProxy_ = l;
    }
    return static_cast<Loader*>(dragProxy_.get());
}

void Root::StartProxyDrag(Object* source, const TextureRegion& picture, std::any data,
                          int touchId) {
    DragProxy()->SetTexture(picture);
    StartProxyDragShown(source, std::move(data), touchId);
}

void Root::StartProxyDrag(Object* source, const std::string& icon, std::any data, int touchId) {
    DragProxy()->SetUrl(icon);
    StartProxyDragShown(source, std::move(data), touchId);
}

void Root::StartProxyDragShown(Object* source, std::any data, int touchId) {
    Loader* proxy = DragProxy();
    // Stored before the drag starts, because the drag-start event already carries it.
    dragData_ = std::move(data);
    dragSource_ = source ? source->weak_from_this() : std::weak_ptr<Object>();
    PopupLayer()->AddChild(dragProxy_);
    // A very high sorting order keeps the proxy above the pop-ups that share its layer.
    proxy->SetSortingOrder(1 << 30);
    StartObjectDrag(proxy, touchId);
}

// One object is dragged at a time; starting another first ends the current drag as cancelled.
void Root::StartObjectDrag(Object* o, int touchId) {
    if (!o) return;
    if (auto cur = dragging_.lock(); cur && cur.get() != o) StopDrag(cur.get());
    if (touchId < 0) {
        // With no id given, the last record that is down wins.
        for (auto& t : touches_)
            if (t.down) touchId = t.id;
    }
    Touch* t = GetTouch(touchId, false);
    if (!t || !t->down) return;  // nothing holds it: no drag
    dragging_ = o->weak_from_this();
    dragTouch_ = touchId;
    // The offset is taken in the parent's coordinates, the space SetXY works in, so a moved or
    // scaled parent does not make the object jump.
    Vec2 local = o->Parent() ? o->Parent()->GlobalToLocal(t->pos) : t->pos;
    dragOffset_ = {o->X() - local.x, o->Y() - local.y};
    // The proxy keeps no grip offset: its position is the finger's own.
    if (o == dragProxy_.get()) dragOffset_ = {0, 0};
    // The drag owns this touch now: the press underneath does not click.
    t->clickCancelled = true;
    o->DispatchEvent(Events::kDragStart, dragData_);
}

void Root::UpdateDrag(const Touch& t, bool end, bool cancelled) {
    auto o = dragging_.lock();
    if (!o || t.id != dragTouch_) return;
    if (!end) {
        Vec2 local = o->Parent() ? o->Parent()->GlobalToLocal(t.pos) : t.pos;
        o->SetXY(local.x + dragOffset_.x, local.y + dragOffset_.y);
        o->DispatchEvent(Events::kDragMove, dragData_);
        return;
    }
    InputInfo info{t.id, t.pos, t.button, t.isMouse, 0, 0, cancelled};
    // The drag is cleared before the events, so a listener may start a new one, and taking the
    // proxy off the stage cannot end this one twice.
    dragging_.reset();
    dragTouch_ = -1;
    bool isProxy = o == dragProxy_;
    // Copied because dragData_ is emptied for a proxy before the end and drop events that still
    // need it.
    std::any data = dragData_;
    if (isProxy) {
        o->RemoveFromParent();
        dragData_.reset();
    }
    // Exactly one end for every start, cancelled or not.
    o->DispatchEvent(Events::kDragEnd, data, &info);
    if (cancelled || !isProxy) return;
    Object* hit = HitTest(t.pos);
    // Only a proxy can be dropped, and only the nearest object with a drop listener gets it; those
    // further up are not told.
    for (Object* x = hit; x; x = x->Parent()) {
        if (x->HasListener(Events::kDrop)) {
            x->DispatchEvent(Events::kDrop, data, &info);
            break;
        }
    }
}

// Null stops whatever is being dragged. The end goes out as cancelled, so no drop follows.
void Root::StopDrag(Object* o) {
    auto cur = dragging_.lock();
    if (!cur || (o && cur.get() != o)) return;
    Touch fake;
    // The id is set even when no record is found, as UpdateDrag ignores a touch that does not
    // match the drag's.
    fake.id = dragTouch_;
    if (Touch* t = GetTouch(dragTouch_, false)) fake = *t;
    UpdateDrag(fake, true, true);
}

bool Root::IsDragging(const Object* o) const {
    return dragging_.lock().get() == o && o;
}
Object* Root::DraggingObject() const {
    return dragging_.lock().get();
}

void Root::HandleObjectRemoved(Object* o) {
    // A focused input that leaves the stage loses focus (one focus-out).
    if (auto f = focus_.lock(); f && f.get() == o) SetFocus(nullptr);
    // A pop-up shown beside an object goes with it: left floating over the next
    // screen it would take that screen's touches.
    for (const auto& p : std::vector<Popup>(popups_))
        if (auto target = p.target.lock(); target && target.get() == o)
            if (auto popup = p.popup.lock()) HidePopup(popup.get());
    if (auto cur = dragging_.lock(); cur && cur.get() == o && o != dragProxy_.get()) {
        // A dragged object that leaves the stage still gets its end, as cancelled.
        Touch fake;
        fake.id = dragTouch_;
        UpdateDrag(fake, true, true);
    }
}

// ------------------------------------------------------------ frame

void Root::Render(DrawList& list) {
    list.SetScreen({0, 0, Width(), Height()});
    list.Clear();
    // Runs ahead of Draw so that what it settles shows in this frame.
    UpdateBeforeDraw();
    Draw(list, Affine{}, 1);
}

namespace {

// The objects a tap would do something on, by their centres in root
// coordinates: a tester (or a random-input run) aims at them. A list's rows
// count, as the list answers a tap on one.
void DumpTargets(const Component& parent, bool rowsReact, Vec2 size, int& left, std::string& out) {
    for (const auto& child : parent.Children()) {
        // The budget is shared by reference through the whole recursion, so the walk stops
        // everywhere once it is used up.
        if (left <= 0) return;
        const Object& o = *child;
        // A hidden or untouchable object takes its whole subtree out of the list.
        if (!o.InternalVisible() || !o.Touchable()) continue;
        const bool reacts = rowsReact || o.HasListener(Events::kClick) ||
                            o.HasListener(Events::kTouchBegin) || o.HasListener(Events::kLongPress);
        if (reacts) {
            const Vec2 c = o.LocalToGlobal({o.Width() / 2, o.Height() / 2});
            // A centre outside the root is not listed and costs no budget, but the children are
            // still searched, as theirs may be inside.
            if (c.x >= 0 && c.y >= 0 && c.x < size.x && c.y < size.y) {
                char line[64];
                std::snprintf(line, sizeof line, "target %.0f %.0f ", c.x, c.y);
                out += line;
                out += o.name.empty() ? std::string("(unnamed)") : o.name;
                out += '\n';
                --left;
            }
        }
        if (o.IsComponent())
            DumpTargets(static_cast<const Component&>(o), o.HasListener(Events::kClickItem), size,
                        left, out);
    }
}

}  // namespace

void Root::DumpState(std::string& out) const {
    char line[160];
    std::snprintf(line, sizeof line, "scale %.3f root %.0fx%.0f margin %.0f,%.0f touch %s\n",
                  scale_, Width(), Height(), Margin().x, Margin().y, TouchEnabled() ? "on" : "off");
    out += line;
    Object* f = Focus();
    Object* d = DraggingObject();
    out += "focus " + (f ? f->name : std::string("-")) + " dragging " +
           (d ? d->name : std::string("-")) + " popups " + std::to_string(popups_.size()) + "\n";
    for (Component* layer : layers_) {
        out += layer->name + ":\n";
        for (auto& c : layer->Children())
            out += "  " + (c->name.empty() ? std::string("(unnamed)") : c->name) +
                   (c->resourceUrl.empty() ? "" : " " + c->resourceUrl) +
                   (c->InternalVisible() ? "" : " hidden") + "\n";
    }
    // A long list would make the dump long: the first ones are enough to aim at.
    int left = 200;
    for (Component* layer : layers_) DumpTargets(*layer, false, {Width(), Height()}, left, out);
}

void Root::Attach(engine::App& app) {
    // Attaching twice would otherwise run each hook twice a frame. The hooks and the dump entry
    // capture this, so Detach has to run before the root goes.
    Detach();
    app_ = &app;
    dumpId_ = app.GetStateDump().Add("ui", [this](std::string& out) { DumpState(out); });
    hooks_.push_back(app.AddHook(
        engine::Phase::UiTimers, [this] { UpdateTimers(float(app_->GetClock().DeltaTime())); }, 0,
        "ui-timers"));
    hooks_.push_back(app.AddHook(
        engine::Phase::Render,
        [this] {
            engine::Window* win = engine::Window::Current();
            if (win) {
                engine::RectInt c = win->ContentRect();
                // The size is compared before drawing, so a resized window is laid out in the same
                // frame. An empty area is skipped, which keeps the last layout while the window
                // has nothing to show.
                if (c.width > 0 && c.height > 0 && (c.width != screenW_ || c.height != screenH_))
                    SetScreenSize(c.width, c.height);
            }
            Render(frameList_);
            // An installed presenter takes the place of the built-in renderer, which is made only
            // once there is a window and graphics to draw with.
            if (presenter) {
                presenter(frameList_, *this);
            } else if (win && engine::Graphics::Available()) {
                if (!renderer_) renderer_ = std::make_unique<UiRenderer>();
                renderer_->Present(frameList_, scale_, win->ContentRect());
            }
        },
        100, "ui-render"));
    // Touches come from the engine's event stream of this frame, in arrival order.
    hooks_.push_back(app.AddHook(
        engine::Phase::UiInput,
        [this] {
            const engine::Input& in = app_->GetInput();
            engine::Window* win = engine::Window::Current();
            for (const engine::InputEvent& ev : in.Events()) {
                InputEvent e;
                if (!TranslateEngineEvent(ev, e)) continue;
                if (win) {  // window pixels to the screen area, origin top-left
                    engine::Vec2 p = win->WindowToScreen({e.screen.x, e.screen.y});
                    // The screen area counts y from the bottom and the UI from the top: with a
                    // height of 1280, y 1000 becomes 280. Without a window, positions are used as
                    // they came.
                    e.screen = {p.x, float(win->ContentRect().height) - p.y};
                }
                // Joins the queue behind events left from the last frame, so those are delivered
                // first.
                QueueInput(e);
            }
            ProcessInput();
        },
        -1, "ui-input-events"));
}

void Root::Detach() {
    // Makes a second call harmless. app_ is cleared last, because both removals go through it.
    if (!app_) return;
    for (auto h : hooks_) app_->RemoveHook(h);
    hooks_.clear();
    app_->GetStateDump().Remove(dumpId_);
    app_ = nullptr;
}

// ------------------------------------------------------------ engine events

bool TranslateEngineEvent(const engine::InputEvent& ev, InputEvent& out) {
    using T = InputEvent::Type;
    using E = engine::InputEventType;
    // These are filled in before the type is known, so after a false result the output may be half
    // written and must be ignored.
    out.touchId = ev.touchId;
    out.screen = {ev.x, ev.y};
    out.isMouse = ev.touchId == 0;
    switch (ev.type) {
        case E::TouchBegin:
            out.type = T::TouchBegin;
            return true;
        case E::TouchMove:
            out.type = T::TouchMove;
            return true;
        case E::TouchEnd:
            out.type = T::TouchEnd;
            return true;
        case E::TouchCancel:
            out.type = T::TouchCancel;
            return true;
        case E::ButtonDown:
        case E::ButtonUp:
            // The left button arrives as touch 0; the right one is a touch of its own.
            if (ev.button != engine::MouseButton::Right) return false;
            out.type = ev.type == E::ButtonDown ? T::TouchBegin : T::TouchEnd;
            out.touchId = kRightButtonTouch;
            out.isMouse = true;
            out.button = 1;
            return true;
        case E::PointerMove:
            out.type = T::Hover;
            out.isMouse = true;
            return true;
        case E::Wheel:
            out.type = T::Wheel;
            out.isMouse = true;
            // The sign is turned round for the UI, and an event with no vertical movement is
            // dropped.
            out.wheel = -ev.wheelY;
            return ev.wheelY != 0;
        case E::KeyDown:
            out.type = T::KeyDown;
            out.key = ev.key;
            return true;
        case E::TextInput:
            out.type = T::Text;
            out.text = ev.text;
            return true;
        case E::TextEditing:
            out.type = T::Composition;
            out.text = ev.text;
            out.compositionCursor = ev.editStart;
            return true;
        default:
            return false;
    }
}

}  // namespace ui
