/*
 * Keeps a tree of objects and carries changes through it. A property setter stores the value, then
 * tells the gear that records it and, for geometry, the parent's bounds and the objects tied by
 * relations. Parents own children through shared pointers, while the links to parents, relation
 * targets and watchers are raw and are cleared when either side goes. A controller's page change
 * runs down to the gears of its component's children, events run up the parent chain, and drawing
 * and hit testing walk the same child list in opposite directions. Bounds are only marked when
 * something changes and are recomputed before a draw or a hit test.
 */
#include "ui/Object.h"

#include <algorithm>
#include <cmath>

#include "ui/Gear.h"
#include "ui/Package.h"
#include "ui/Root.h"
#include "ui/ScrollPane.h"
#include "ui/Transition.h"

namespace ui {

namespace {
// A plain counter with no lock, so objects have to be created on one thread.
std::uint32_t nextObjectId = 1;
}

// ---------------------------------------------------------------- Object

Object::Object() : id_(nextObjectId++) {}

// Relations are raw pointers on both sides. The first loop removes this object as a target, the
// second removes it as a watcher, so a later move or resize cannot reach freed memory.
Object::~Object() {
    for (Object* w : relationWatchers_) {
        std::erase_if(w->relations_, [this](const Relation& r) { return r.target == this; });
    }
    for (auto& r : relations_)
        if (r.target) std::erase(r.target->relationWatchers_, this);
}

void Object::SetXY(float x, float y) {
    if (x == x_ && y == y_) return;
    float dx = x - x_, dy = y - y_;
    x_ = x, y_ = y;
    // The new position is stored before the hook, the gear and the relations run, so each of them
    // reads the final place; the relations also get the distance moved.
    HandlePositionChanged();
    UpdateGear(GearKind::XY);
    if (parent_) parent_->SetBoundsChanged();
    NotifyMoveToRelations(dx, dy);
}

void Object::SetSize(float w, float h) {
    // A limit of 0 means no limit. The maximum is applied last and wins over a larger minimum:
    // minimum 100 with maximum 50 gives 50. NaN, negative or still infinite sizes become 0.
    if (minW_ > 0) w = std::max(w, minW_);
    if (minH_ > 0) h = std::max(h, minH_);
    if (maxW_ > 0) w = std::min(w, maxW_);
    if (maxH_ > 0) h = std::min(h, maxH_);
    if (!std::isfinite(w) || w < 0) w = 0;
    if (!std::isfinite(h) || h < 0) h = 0;
    if (w == w_ && h == h_) return;
    float dw = w - w_, dh = h - h_;
    if (pivotAsAnchor_) {  // keep the pivot where it is
        x_ -= pivotX_ * dw;
        y_ -= pivotY_ * dh;
    }
    w_ = w, h_ = h;
    HandleSizeChanged();
    UpdateGear(GearKind::Size);
    if (parent_) parent_->SetBoundsChanged();
    NotifySizeToRelations(dw, dh);
}

void Object::SetPivot(float px, float py, bool asAnchor) {
    if (asAnchor && !pivotAsAnchor_) {
        // The position now names the pivot point: move so the object stays put.
        x_ += px * w_;
        y_ += py * h_;
    } else if (!asAnchor && pivotAsAnchor_) {
        // The old pivot is taken off here because the stored position was measured with it, so
        // this has to come before the new pivot is saved. An object 100 wide, anchored at 0.5 with
        // x 70, goes back to x 20.
        x_ -= pivotX_ * w_;
        y_ -= pivotY_ * h_;
    }
    pivotX_ = px, pivotY_ = py, pivotAsAnchor_ = asAnchor;
}

void Object::SetScale(float sx, float sy) {
    if (sx == scaleX_ && sy == scaleY_) return;
    scaleX_ = sx, scaleY_ = sy;
    UpdateGear(GearKind::Size);
}

void Object::SetRotation(float degrees) {
    if (degrees == rotation_) return;
    rotation_ = degrees;
    // Rotation, alpha, grayed and touchable all share the Look gear, and scale shares the Size
    // gear.
    UpdateGear(GearKind::Look);
}

void Object::SetAlpha(float a) {
    // Clamped before the comparison, so setting 1.5 on an opaque object counts as no change.
    a = std::clamp(a, 0.f, 1.f);
    if (a == alpha_) return;
    alpha_ = a;
    HandleAlphaChanged();
    UpdateGear(GearKind::Look);
}

// Changes the object's own flag only. The display gear's verdict is kept apart in gearDisplay_, so
// neither overwrites the other.
void Object::SetVisible(bool v) {
    if (v == visible_) return;
    visible_ = v;
    HandleVisibleChanged();
    // ChildrenBounds leaves hidden children out, so showing or hiding one can change the parent's
    // content size.
    if (parent_) parent_->SetBoundsChanged();
}

void Object::SetGrayed(bool g) {
    if (g == grayed_) return;
    grayed_ = g;
    HandleGrayedChanged();
    UpdateGear(GearKind::Look);
}

void Object::SetTouchable(bool t) {
    if (t == touchable_) return;
    touchable_ = t;
    UpdateGear(GearKind::Look);
}

void Object::SetSortingOrder(int order) {
    if (order == sortingOrder_) return;
    sortingOrder_ = order;
    if (parent_) parent_->ResortChildren();
}

void Object::Center() {
    float pw, ph;
    if (parent_) {
        pw = parent_->Width(), ph = parent_->Height();
    } else {
        Root& r = Root::Inst();
        pw = r.Width(), ph = r.Height();
    }
    // Rounded down to whole pixels: a width of 50 in a parent of 101 gives 25, not 25.5.
    SetXY(std::floor((pw - w_) / 2), std::floor((ph - h_) / 2));
}

void Object::MakeFullScreen() {
    Root& r = Root::Inst();
    SetSize(r.Width(), r.Height());
}

// Groups can be nested, so the question goes up the group chain. Parents are not asked: a hidden
// parent stops drawing and hit testing before its children are reached.
bool Object::InternalVisible() const {
    return visible_ && gearDisplay_ && (!group_ || group_->InternalVisible());
}

void Object::RemoveFromParent() {
    // The pointer RemoveChild returns is dropped here, so an object owned by its parent alone is
    // destroyed by this call.
    if (parent_) parent_->RemoveChild(this);
}

// An object is on stage exactly when the top of its parent chain is the root. Nothing is cached,
// so the cost grows with depth.
Root* Object::FindRoot() const {
    const Object* o = this;
    while (o->parent_) o = o->parent_;
    if (Root::Exists() && o == &Root::Inst()) return &Root::Inst();
    return nullptr;
}

bool Object::OnStage() const {
    return FindRoot() != nullptr;
}

Affine Object::LocalTransform() const {
    float ox = x_, oy = y_;
    if (pivotAsAnchor_) ox -= pivotX_ * w_, oy -= pivotY_ * h_;
    Affine m = Affine::Translate(ox, oy);
    if (scaleX_ != 1 || scaleY_ != 1 || rotation_ != 0) {
        float px = pivotX_ * w_, py = pivotY_ * h_;
        // Applied right to left: the pivot moves to the origin, then scale, rotation and the move
        // back. With width 100, pivot 0.5 and scale 2, the left edge goes from 0 to -50, to -100,
        // and ends at -50.
        m = m * Affine::Translate(px, py) * Affine::Rotate(rotation_) *
            Affine::Scale(scaleX_, scaleY_) * Affine::Translate(-px, -py);
    }
    return m;
}

Affine Object::GlobalTransform() const {
    Affine m = LocalTransform();
    for (const Component* p = parent_; p; p = p->parent_) {
        // The scroll offset lies between the parent's own transform and the child's: in a pane
        // scrolled down by 30, a child at y 50 appears at 20.
        Vec2 o = p->ContentOrigin();
        m = p->LocalTransform() * Affine::Translate(o.x, o.y) * m;
    }
    return m;
}

Vec2 Object::LocalToGlobal(Vec2 p) const {
    return GlobalTransform().Apply(p);
}

Vec2 Object::GlobalToLocal(Vec2 p) const {
    Affine inv;
    // A scale of 0 has no inverse. The answer is then the corner, which a caller can't tell from a
    // real hit there.
    if (!GlobalTransform().Invert(inv)) return {0, 0};
    return inv.Apply(p);
}

bool Object::DispatchEvent(std::string_view type, std::any data, const InputInfo* input) {
    EventContext ctx;
    ctx.type = type;
    ctx.sender = this;
    ctx.initiator = this;
    ctx.SetInput(input);
    ctx.data = std::move(data);
    // Keeps the object alive while its listeners run, even if one drops the last other reference.
    // The object must already be owned by a shared pointer, or shared_from_this throws.
    auto keep = shared_from_this();
    events_.Call(ctx, keep);
    return ctx.IsDefaultPrevented();
}

void Object::BubbleEvent(std::string_view type, EventContext& ctx) {
    ctx.type = type;
    if (!ctx.initiator) ctx.initiator = this;
    // Hold the whole chain: a listener may dispose any part of it.
    std::vector<ObjectPtr> chain;
    // The path is fixed before the first call, so a listener that moves an object to another
    // parent doesn't change who hears this event.
    for (Object* o = this; o; o = o->parent_) chain.push_back(o->shared_from_this());
    for (auto& o : chain) {
        // A disposed object ends the bubbling altogether; the ancestors above it are not called
        // either.
        if (o->disposed_) break;
        ctx.sender = o.get();
        o->events_.Call(ctx);
        if (ctx.IsPropagationStopped()) break;
    }
}

Gear* Object::GetGear(GearKind kind) {
    auto& g = gears_[int(kind)];
    if (!g) g = std::make_unique<Gear>(this, kind);
    return g.get();
}

void Object::ApplyController(Controller* c) {
    for (auto& g : gears_)
        if (g && g->GetController() == c) g->Apply();
}

void Object::UpdateGear(GearKind kind) {
    // While a gear applies its values, the setters it calls come back here. Without the lock they
    // would be recorded as new state for the page.
    if (gearLocked_) return;
    auto& g = gears_[int(kind)];
    if (g) g->UpdateState();
}

void Object::AddRelation(Object* target, RelationType type, bool usePercent) {
    if (!target || target == this) return;
    // The same target and type are added once, and the first usePercent stays.
    for (auto& r : relations_)
        if (r.target == target && r.type == type) return;
    relations_.push_back(
        {target, type, usePercent, target->x_, target->y_, target->w_, target->h_});
    // One watcher entry per object, however many relations it has to the target. A second entry
    // would walk its relations twice, and a target 20 wider would push it by 40.
    if (std::find(target->relationWatchers_.begin(), target->relationWatchers_.end(), this) ==
        target->relationWatchers_.end())
        target->relationWatchers_.push_back(this);
}

void Object::RemoveRelations(Object* target) {
    std::erase_if(relations_, [target](const Relation& r) { return r.target == target; });
    std::erase(target->relationWatchers_, this);
}

void Object::NotifySizeToRelations(float dw, float dh) {
    // Copied because applying a relation runs setters and hooks that can change the watcher list.
    auto watchers = relationWatchers_;
    for (Object* w : watchers)
        for (auto& r : w->relations_)
            if (r.target == this) w->ApplyRelation(r, 0, 0, dw, dh, false);
}

void Object::NotifyMoveToRelations(float dx, float dy) {
    auto watchers = relationWatchers_;
    for (Object* w : watchers)
        for (auto& r : w->relations_)
            if (r.target == this) w->ApplyRelation(r, dx, dy, 0, 0, true);
}

// Works from changes, not absolute places: dx and dy are 0 for a resize, dw and dh are 0 for a
// move. The target already has its new geometry, while r still holds the one from the last time.
void Object::ApplyRelation(Relation& r, float dx, float dy, float dw, float dh, bool moved) {
    // A parent's move carries its children anyway; only sibling moves matter.
    bool targetIsParent = r.target == parent_;
    if (moved && targetIsParent) return;
    float ox = targetIsParent ? 0 : dx, oy = targetIsParent ? 0 : dy;
    float nx = x_, ny = y_, nw = w_, nh = h_;
    switch (r.type) {
        case RelationType::LeftLeft:
            nx += ox;
            break;
        case RelationType::LeftRight:
            nx += ox + dw;
            break;
        case RelationType::RightRight:
            // With percent, the right edge keeps its share of the target's old width. If the
            // target grows from 200 to 300 and the edge is at 150, it moves 150 / 200 * 100 = 75
            // to 225, still three quarters. Without percent it moves the full 100 and keeps its
            // gap of 50.
            nx += ox + (r.percent && r.targetW > 0 ? (x_ + w_) / r.targetW * dw : dw);
            break;
        case RelationType::RightLeft:
            nx += ox;
            break;
        case RelationType::TopTop:
            ny += oy;
            break;
        case RelationType::TopBottom:
            ny += oy + dh;
            break;
        case RelationType::BottomBottom:
            ny += oy + dh;
            break;
        case RelationType::BottomTop:
            ny += oy;
            break;
        case RelationType::CenterCenter:
            nx += ox + dw / 2;
            break;
        case RelationType::MiddleMiddle:
            ny += oy + dh / 2;
            break;
        case RelationType::Width:
            nw += dw;
            break;
        case RelationType::Height:
            nh += dh;
            break;
        case RelationType::Size:
            nw += dw, nh += dh;
            break;
    }
    // Saved after the switch, which needs the old width, and before the setters, whose own
    // notifications may lead back to this relation.
    r.targetX = r.target->x_, r.targetY = r.target->y_;
    r.targetW = r.target->w_, r.targetH = r.target->h_;
    SetXY(nx, ny);
    SetSize(nw, nh);
}

void Object::StartDrag(int touchId) {
    Root::Inst().StartObjectDrag(this, touchId);
}
void Object::StopDrag() {
    if (Root::Exists()) Root::Inst().StopDrag(this);
}
bool Object::Dragging() const {
    return Root::Exists() && Root::Inst().IsDragging(this);
}

void Object::Dispose() {
    if (disposed_) return;
    // Set first, so a Dispose called again from a listener or the root returns at once.
    disposed_ = true;
    if (Root::Exists()) Root::Inst().HandleObjectRemoved(this);
    // Leaving the parent may drop the last reference, and the lines after it still use the object.
    auto keep = shared_from_this();
    RemoveFromParent();
    // Cleared only after leaving the parent, so the object's own listeners still hear that it was
    // removed from the stage. A long press relies on that event to stop its wait.
    events_.ClearAllListeners();
    for (auto& g : gears_) g.reset();
}

void Object::Draw(DrawList&, const Affine&, float) {}

Object* Object::HitTest(Vec2 local) {
    // The right and bottom edges are outside, so two objects side by side never both claim the
    // shared edge.
    if (local.x >= 0 && local.y >= 0 && local.x < w_ && local.y < h_) return this;
    return nullptr;
}

void Object::HandleAddedToStage() {
    DispatchEvent(Events::kAddedToStage);
}
void Object::HandleRemovedFromStage() {
    // The root is told before the listeners run, so it has handled the removal by the time they
    // act.
    if (Root::Exists()) Root::Inst().HandleObjectRemoved(this);
    DispatchEvent(Events::kRemovedFromStage);
}

// ---------------------------------------------------------------- Controller

void Controller::SetSelectedIndex(int index) {
    Select(index, true);
}
void Controller::SetSelectedIndexSilently(int index) {
    Select(index, false);
}

void Controller::Select(int index, bool notify) {
    // -1 is accepted and means no page; other indexes outside the list leave the selection as it
    // is.
    if (index < -1 || index >= PageCount()) return;
    if (index == selected_) return;
    previous_ = selected_;
    selected_ = index;
    // Gears are applied before the event, so a listener sees the children already in the new
    // page's state. The silent setters take this step too and skip only the event.
    if (parent_) parent_->ApplyController(this);
    if (notify) {
        EventContext ctx;
        ctx.type = Events::kChanged;
        ctx.sender = parent_;
        ctx.initiator = parent_;
        // Listeners get the controller as a Controller pointer inside the any.
        ctx.data = this;
        events_.Call(ctx);
    }
}

std::string Controller::SelectedPage() const {
    return selected_ >= 0 && selected_ < PageCount() ? pageNames_[selected_] : std::string();
}

void Controller::SetSelectedPage(const std::string& pageName) {
    int i = PageIndexByName(pageName);
    // An unknown name changes nothing, rather than clearing the selection.
    if (i >= 0) SetSelectedIndex(i);
}

std::string Controller::SelectedPageId() const {
    return selected_ >= 0 && selected_ < PageCount() ? pageIds_[selected_] : std::string();
}

void Controller::SetSelectedPageId(const std::string& pageId, bool silent) {
    int i = PageIndexById(pageId);
    if (i >= 0) Select(i, !silent);
}

int Controller::PageIndexById(const std::string& id) const {
    for (int i = 0; i < PageCount(); ++i)
        if (pageIds_[i] == id) return i;
    return -1;
}

int Controller::PageIndexByName(const std::string& n) const {
    for (int i = 0; i < PageCount(); ++i)
        if (pageNames_[i] == n) return i;
    return -1;
}

void Controller::AddPage(const std::string& pageName, std::string pageId) {
    // The counter advances for pages with their own id as well: after a first page with id "x", a
    // second without one gets "1". ClearPages doesn't reset it, so generated numbers are not
    // repeated.
    if (pageId.empty()) pageId = std::to_string(nextPageId_);
    nextPageId_++;
    pageIds_.push_back(std::move(pageId));
    pageNames_.push_back(pageName);
    // The first page added becomes the selected one, without an event.
    if (selected_ < 0) Select(0, false);
}

void Controller::ClearPages() {
    pageIds_.clear();
    pageNames_.clear();
    // The gears are not applied here, so the children keep the look of the last page until one is
    // selected again.
    selected_ = previous_ = -1;
}

// ---------------------------------------------------------------- Component

Component::Component() = default;
Component::~Component() {
    // Children held elsewhere outlive this component and must not keep a pointer to it.
    for (auto& c : children_) c->parent_ = nullptr;
}

Object* Component::AddChild(ObjectPtr child) {
    return AddChildAt(std::move(child), NumChildren());
}

// Returns null for a null child, for the component itself and for one of its ancestors. A child
// already here is only moved to the index, with no stage events.
Object* Component::AddChildAt(ObjectPtr child, int index) {
    if (!child || child.get() == this) return nullptr;
    for (Component* p = parent_; p; p = p->parent_)
        if (p == child.get()) return nullptr;  // no cycles
    Object* raw = child.get();
    if (raw->parent_ == this) {
        SetChildIndex(raw, index);
        return raw;
    }
    if (raw->parent_) raw->parent_->RemoveChild(raw);
    // Clamped after the child has left its old parent, because listeners called by that removal
    // may have changed this list.
    index = std::clamp(index, 0, NumChildren());
    raw->parent_ = this;
    children_.insert(children_.begin() + index, std::move(child));
    // Once a sorting order is in use, the index counts only among children of equal order: a child
    // of order 0 added behind one of order 5 ends up before it.
    if (raw->sortingOrder_ != 0 || sortDirty_) ResortChildren();
    SetBoundsChanged();
    // Comes last, so listeners find the child already in its place.
    if (OnStage()) raw->HandleAddedToStage();
    return raw;
}

ObjectPtr Component::RemoveChild(Object* child, bool dispose) {
    int i = GetChildIndex(child);
    if (i < 0) return nullptr;
    return RemoveChildAt(i, dispose);
}

ObjectPtr Component::RemoveChildAt(int index, bool dispose) {
    if (index < 0 || index >= NumChildren()) return nullptr;
    // This reference carries the child through the erase and the listeners below.
    ObjectPtr c = children_[index];
    bool wasOnStage = OnStage();
    children_.erase(children_.begin() + index);
    // The link is cut before the removal event, so listeners already see the child as off stage,
    // and a Dispose that follows finds no parent and doesn't send the event twice.
    c->parent_ = nullptr;
    SetBoundsChanged();
    if (wasOnStage) c->HandleRemovedFromStage();
    if (dispose) {
        c->Dispose();
        return nullptr;
    }
    return c;
}

void Component::RemoveChildren(int begin, int end, bool dispose) {
    if (end < 0 || end >= NumChildren()) end = NumChildren() - 1;
    // The end is inclusive, and a negative one means the last child. Going backwards keeps the
    // lower indexes valid; the size is checked again each time because removal listeners can
    // shrink the list.
    for (int i = end; i >= begin && i < NumChildren(); --i) RemoveChildAt(i, dispose);
}

Object* Component::GetChildAt(int index) const {
    return index >= 0 && index < NumChildren() ? children_[index].get() : nullptr;
}

Object* Component::GetChild(std::string_view n) const {
    // Looks at direct children only; of several with the same name, the first in display order is
    // returned.
    for (auto& c : children_)
        if (c->name == n) return c.get();
    return nullptr;
}

Object* Component::GetChildById(std::uint32_t id) const {
    for (auto& c : children_)
        if (c->Id() == id) return c.get();
    return nullptr;
}

int Component::GetChildIndex(const Object* child) const {
    for (int i = 0; i < NumChildren(); ++i)
        if (children_[i].get() == child) return i;
    return -1;
}

ObjectPtr Component::SharedChild(const Object* child) const {
    int i = GetChildIndex(child);
    return i < 0 ? nullptr : children_[i];
}

void Component::SetChildIndex(Object* child, int index) {
    int i = GetChildIndex(child);
    if (i < 0) return;
    index = std::clamp(index, 0, NumChildren() - 1);
    if (i == index) return;
    ObjectPtr c = children_[i];
    children_.erase(children_.begin() + i);
    // The index is the child's place after the move: taking A to 2 in A B C D gives B C A D.
    children_.insert(children_.begin() + index, std::move(c));
    SetBoundsChanged();
}

void Component::ResortChildren() {
    // Display order is the list order; a higher sorting order goes later.
    std::stable_sort(
        children_.begin(), children_.end(),
        [](const ObjectPtr& a, const ObjectPtr& b) { return a->sortingOrder_ < b->sortingOrder_; });
    // Stays true as long as some child has an order other than 0, and tells AddChildAt that each
    // new child needs a sort.
    sortDirty_ = std::any_of(children_.begin(), children_.end(),
                             [](auto& c) { return c->sortingOrder_ != 0; });
}

Controller* Component::AddController(std::string controllerName) {
    // Held by unique_ptr, so the returned pointer stays valid when the vector grows.
    controllers_.push_back(std::make_unique<Controller>(this));
    controllers_.back()->name = std::move(controllerName);
    return controllers_.back().get();
}

Controller* Component::GetController(std::string_view n) const {
    for (auto& c : controllers_)
        if (c->name == n) return c.get();
    return nullptr;
}

Controller* Component::GetControllerAt(int index) const {
    return index >= 0 && index < NumControllers() ? controllers_[index].get() : nullptr;
}

// Reaches the direct children and not this component's own gears: those follow a controller of the
// parent. Each child is called as a plain Object, so the page doesn't go on to grandchildren.
void Component::ApplyController(Controller* c) {
    auto kids = children_;  // a gear may re-order or hide children
    for (auto& ch : kids) ch->ApplyController(c);
}

void Component::ApplyAllControllers() {
    for (auto& c : controllers_) ApplyController(c.get());
}

Transition* Component::AddTransition(std::string transitionName) {
    transitions_.push_back(std::make_unique<Transition>(this, std::move(transitionName)));
    return transitions_.back().get();
}

Transition* Component::GetTransition(std::string_view n) const {
    for (auto& t : transitions_)
        if (t->Name() == n) return t.get();
    return nullptr;
}

Transition* Component::GetTransitionAt(int index) const {
    return index >= 0 && index < NumTransitions() ? transitions_[index].get() : nullptr;
}

void Component::SetOverflow(Overflow o, ScrollType type) {
    overflow_ = o;
    if (o == Overflow::Scroll) {
        // A list switched to a sideways layout needs a pane that scrolls that way.
        if (!scrollPane_ || scrollPane_->Type() != type) {
            // A pane of the right type is kept untouched. When it is replaced, the four settings
            // below are carried over to the new one.
            auto pane = std::make_unique<ScrollPane>(this, type);
            if (scrollPane_) {
                pane->touchEffect = scrollPane_->touchEffect;
                pane->mouseWheelEnabled = scrollPane_->mouseWheelEnabled;
                pane->inertia = scrollPane_->inertia;
                pane->wheelStep = scrollPane_->wheelStep;
            }
            scrollPane_ = std::move(pane);
        }
    } else {
        scrollPane_.reset();
    }
}

Vec2 Component::ContentOrigin() const {
    // Negative because scrolling forward moves the children back: at a position of 120 they start
    // 120 above the top.
    if (scrollPane_) return {-scrollPane_->PosX(), -scrollPane_->PosY()};
    return {0, 0};
}

Rect Component::ChildrenBounds() const {
    float l = 0, t = 0, r = 0, b = 0;
    bool any = false;
    for (auto& c : children_) {
        if (!c->InternalVisible()) continue;
        Affine m = c->LocalTransform();
        Vec2 p0 = m.Apply({0, 0}), p1 = m.Apply({c->w_, c->h_});
        // A negative scale swaps the corners, so the smaller and larger values are sorted out
        // here.
        float cl = std::min(p0.x, p1.x), cr = std::max(p0.x, p1.x);
        float ct = std::min(p0.y, p1.y), cb = std::max(p0.y, p1.y);
        // The first visible child starts the box. Starting from zero would always include the
        // origin: a lone child from 50 to 80 would measure 80 wide instead of 30. With no visible
        // child the result is an empty rectangle.
        if (!any) l = cl, t = ct, r = cr, b = cb, any = true;
        l = std::min(l, cl), t = std::min(t, ct), r = std::max(r, cr), b = std::max(b, cb);
    }
    return {l, t, r - l, b - t};
}

// Only marks, so many changes in one frame cost a single update.
void Component::SetBoundsChanged() {
    boundsChanged_ = true;
}

void Component::EnsureBoundsCorrect() {
    if (boundsChanged_) UpdateBounds();
}

void Component::UpdateBounds() {
    // Cleared before the pane updates, so a change made during the update marks the bounds again.
    boundsChanged_ = false;
    if (scrollPane_) scrollPane_->UpdateContentFromChildren();
}

void Component::UpdateBeforeDraw() {
    // Own bounds come first, then the visible child components. A hidden one keeps its mark until
    // it is shown.
    EnsureBoundsCorrect();
    for (auto& c : children_)
        if (c->IsComponent() && c->InternalVisible())
            static_cast<Component*>(c.get())->UpdateBeforeDraw();
}

void Component::HandleSizeChanged() {
    if (scrollPane_) scrollPane_->OwnerSizeChanged();
}

void Component::AddBuildError(std::string message) {
    buildErrors_.push_back(std::move(message));
}

void Component::ConstructFromLayout(const ComponentLayout& layout) {
    // Only the address is kept, so the layout has to outlive this component.
    layout_ = &layout;
    BuildComponentFromLayout(*this, layout);
}

void Component::Dispose() {
    if (disposed_) return;
    // The reference taken inside Object::Dispose ends with that call, and the children are still
    // to be released after it.
    auto keep = shared_from_this();
    for (auto& t : transitions_) t->Stop(false, false);
    // Runs while the children are still in the list, so they too hear that they left the stage.
    Object::Dispose();
    auto kids = std::move(children_);
    children_.clear();
    for (auto& c : kids) {
        // With no parent, the child's Dispose has nothing to leave and sends no second removal
        // event.
        c->parent_ = nullptr;
        c->Dispose();
    }
    scrollPane_.reset();
}

void Component::HandleAddedToStage() {
    Object::HandleAddedToStage();
    // A listener may add or remove children, so the walk uses a copy, which also keeps them alive.
    // The parent is told before its children.
    auto kids = children_;
    for (auto& c : kids) c->HandleAddedToStage();
}

void Component::HandleRemovedFromStage() {
    Object::HandleRemovedFromStage();
    auto kids = children_;
    for (auto& c : kids) c->HandleRemovedFromStage();
}

void Component::DrawChildren(DrawList& list, const Affine& m, float alpha) {
    bool clip = overflow_ != Overflow::Visible;
    if (clip) {
        // Taken before the scroll offset is added, so the clip window stays in place while the
        // content moves under it.
        Vec2 a = m.Apply({0, 0}), b = m.Apply({w_, h_});
        list.PushClip(
            {std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y)});
    }
    Vec2 o = ContentOrigin();
    Affine cm = m * Affine::Translate(o.x, o.y);
    for (auto& c : children_) {
        // A fully transparent child is not drawn, yet HitChildren doesn't look at alpha, so it can
        // still take touches.
        if (!c->InternalVisible() || c->alpha_ <= 0) continue;
        // The flag is put back after each child: gray covers the child's whole subtree but not its
        // next sibling.
        bool g = list.Grayed();
        if (c->grayed_) list.SetGrayed(true);
        // Alpha multiplies down the tree: 0.5 inside 0.5 draws at 0.25.
        c->Draw(list, cm * c->LocalTransform(), alpha * c->alpha_);
        list.SetGrayed(g);
    }
    if (clip) list.PopClip();
}

void Component::Draw(DrawList& list, const Affine& m, float alpha) {
    DrawChildren(list, m, alpha);
}

Object* Component::HitChildren(Vec2 local) {
    Vec2 o = ContentOrigin();
    Vec2 p{local.x - o.x, local.y - o.y};
    // Last to first, because later children are drawn on top. An untouchable child takes its whole
    // subtree out of the search.
    for (int i = NumChildren() - 1; i >= 0; --i) {
        Object* c = children_[i].get();
        if (!c->InternalVisible() || !c->touchable_) continue;
        Affine inv;
        // A child scaled to 0 has no inverse and can't be hit.
        if (!c->LocalTransform().Invert(inv)) continue;
        if (Object* hit = c->HitTest(inv.Apply(p))) return hit;
    }
    return nullptr;
}

Object* Component::HitTest(Vec2 local) {
    EnsureBoundsCorrect();  // a layout changed since the last frame places its children first
    bool inside = local.x >= 0 && local.y >= 0 && local.x < w_ && local.y < h_;
    // Content outside a clipped component is not seen and takes no touches. With visible overflow,
    // children sticking out can still be hit.
    if (overflow_ != Overflow::Visible && !inside) return nullptr;
    if (Object* hit = HitChildren(local)) return hit;
    // A scroll pane makes empty space count as a hit, even when the component is not opaque.
    if (inside && (opaque_ || scrollPane_)) return this;
    return nullptr;
}

// ---------------------------------------------------------------- Group

void Group::HandleVisibleChanged() {
    // The members' own flags stay as they are; they are only told to look again, since
    // InternalVisible asks the group. A member that is itself a group passes the call on to its
    // own members.
    if (parent_)
        for (auto& c : parent_->Children())
            if (c->GetGroup() == this) c->HandleVisibleChanged();
}

}  // namespace ui
