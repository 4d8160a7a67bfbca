#pragma once
// The base of everything the UI shows: an object with a place in its parent,
// a size, a look, listeners and gears; a component holds children in display
// order together with controllers and transitions.
#include <any>
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/DrawList.h"
#include "ui/Event.h"
#include "ui/Geometry.h"

namespace ui {

class Component;
class Controller;
class Gear;
class Group;
class Root;
class ScrollPane;
class Transition;
struct ComponentLayout;
struct ObjectLayout;
class Package;

using ObjectPtr = std::shared_ptr<Object>;

enum class GearKind { Display, XY, Size, Look, Color, Text, Icon, Count };

enum class RelationType {
    LeftLeft,
    LeftRight,
    RightRight,
    RightLeft,
    TopTop,
    TopBottom,
    BottomBottom,
    BottomTop,
    CenterCenter,
    MiddleMiddle,
    Width,
    Height,
    Size
};

class Object : public std::enable_shared_from_this<Object> {
  public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    std::uint32_t Id() const { return id_; }
    std::string name;
    // The package item this object was built from ("ui://..."), empty for code-made ones.
    std::string resourceUrl;
    // A slot for the owner's data (a reference, a boxed index...).
    std::any data;

    // Geometry, relative to the parent's top-left, in design pixels.
    float X() const { return x_; }
    float Y() const { return y_; }
    Vec2 XY() const { return {x_, y_}; }
    void SetXY(float x, float y);
    void SetX(float x) { SetXY(x, y_); }
    void SetY(float y) { SetXY(x_, y); }
    float Width() const { return w_; }
    float Height() const { return h_; }
    void SetSize(float w, float h);
    void SetMinSize(float w, float h) {
        minW_ = w, minH_ = h;
        SetSize(w_, h_);
    }
    void SetMaxSize(float w, float h) {
        maxW_ = w, maxH_ = h;
        SetSize(w_, h_);
    }
    Vec2 Pivot() const { return {pivotX_, pivotY_}; }
    // With asAnchor the position names where the pivot lies, not the top-left.
    void SetPivot(float px, float py, bool asAnchor = false);
    bool PivotAsAnchor() const { return pivotAsAnchor_; }
    float ScaleX() const { return scaleX_; }
    float ScaleY() const { return scaleY_; }
    void SetScale(float sx, float sy);
    float Rotation() const { return rotation_; }
    void SetRotation(float degrees);
    float Alpha() const { return alpha_; }
    void SetAlpha(float a);
    bool Visible() const { return visible_; }
    void SetVisible(bool v);
    bool Grayed() const { return grayed_; }
    void SetGrayed(bool g);
    bool Touchable() const { return touchable_; }
    void SetTouchable(bool t);
    int SortingOrder() const { return sortingOrder_; }
    void SetSortingOrder(int order);
    bool Draggable() const { return draggable_; }
    void SetDraggable(bool d) { draggable_ = d; }
    // Centre in the parent (or the root when outside one).
    void Center();
    // Size and place this object to cover the whole root view.
    void MakeFullScreen();

    // Shown: own flag, the display gear and the group it belongs to.
    bool InternalVisible() const;
    Component* Parent() const { return parent_; }
    void RemoveFromParent();
    bool OnStage() const;
    Root* FindRoot() const;

    Group* GetGroup() const { return group_; }
    void SetGroup(Group* g) { group_ = g; }

    // Transform of this object's local space into its parent's.
    Affine LocalTransform() const;
    Affine GlobalTransform() const;
    Vec2 LocalToGlobal(Vec2 p) const;
    Vec2 GlobalToLocal(Vec2 p) const;
    Vec2 LocalToRoot(Vec2 p) const { return LocalToGlobal(p); }

    // The texts and icons gears and buttons reach through.
    virtual std::string Text() const { return {}; }
    virtual void SetText(const std::string&) {}
    virtual std::string Icon() const { return {}; }
    virtual void SetIcon(const std::string&) {}
    // The tint colour gears reach through; objects without one ignore it.
    virtual std::optional<ui::Color32> GetColor() const { return std::nullopt; }
    virtual void SetColor(ui::Color32) {}

    // Listeners.
    void AddListener(std::string_view type, EventCallback cb) {
        events_.AddListener(type, std::move(cb));
    }
    void RemoveListener(std::string_view type, const EventCallback& cb) {
        events_.RemoveListener(type, cb);
    }
    void SetListener(std::string_view type, EventCallback cb) {
        events_.SetListener(type, std::move(cb));
    }
    void ClearListeners(std::string_view type) { events_.ClearListeners(type); }
    bool HasListener(std::string_view type) const { return events_.HasListener(type); }
    // The frequent one, by name.
    void OnClick(EventCallback cb) { AddListener(Events::kClick, std::move(cb)); }
    // Sends to this object only. Returns whether a listener prevented the default.
    bool DispatchEvent(std::string_view type, std::any data = {}, const InputInfo* input = nullptr);
    // Sends to this object, then its parents, until stopped.
    void BubbleEvent(std::string_view type, EventContext& ctx);
    EventDispatcher& Events() { return events_; }

    // Gears.
    Gear* GetGear(GearKind kind);  // made on first use
    bool HasGear(GearKind kind) const { return gears_[int(kind)] != nullptr; }
    void ApplyController(Controller* c);
    bool GearLocked() const { return gearLocked_ > 0; }

    // Relations keep an edge, the centre or the size tied to the parent or a sibling.
    void AddRelation(Object* target, RelationType type, bool usePercent = false);
    void RemoveRelations(Object* target);

    // Drag and drop: starts dragging this object (or the shared proxy) with that touch.
    void StartDrag(int touchId = -1);
    void StopDrag();
    bool Dragging() const;

    // Releases the object: leaves the parent, drops listeners and gears, and
    // disposes the children. Safe to call from inside a listener.
    virtual void Dispose();
    bool Disposed() const { return disposed_; }

    // Drawing and hit testing, in this object's local space.
    virtual void Draw(DrawList& list, const Affine& toScreen, float alpha);
    virtual Object* HitTest(Vec2 local);
    virtual bool IsComponent() const { return false; }
    virtual const char* KindName() const { return "object"; }

    // Builds the base properties from a layout element; the kinds add their own.
    virtual void SetupFromLayout(const ObjectLayout& layout);

    // A touch landed on this object (used by kinds that react to presses).
    virtual void HandleSizeChanged() {}
    virtual void HandlePositionChanged() {}
    virtual void HandleAlphaChanged() {}
    virtual void HandleVisibleChanged() {}
    virtual void HandleGrayedChanged() {}

    // Called by the root when this object joins or leaves the stage.
    virtual void HandleAddedToStage();
    virtual void HandleRemovedFromStage();

  protected:
    friend class Component;
    friend class Gear;
    friend class Relations;
    void NotifySizeToRelations(float dw, float dh);
    void NotifyMoveToRelations(float dx, float dy);
    void UpdateGear(GearKind kind);
    std::weak_ptr<void> Life() { return std::weak_ptr<void>(shared_from_this()); }
    float RawWidth() const { return w_; }

    float x_ = 0, y_ = 0, w_ = 0, h_ = 0;
    float minW_ = 0, minH_ = 0, maxW_ = 0, maxH_ = 0;
    float pivotX_ = 0, pivotY_ = 0;
    bool pivotAsAnchor_ = false;
    float scaleX_ = 1, scaleY_ = 1;
    float rotation_ = 0;
    float alpha_ = 1;
    bool visible_ = true;
    bool grayed_ = false;
    bool touchable_ = true;
    bool draggable_ = false;
    int sortingOrder_ = 0;
    bool disposed_ = false;
    bool gearDisplay_ = true;  // the display gear's verdict
    int gearLocked_ = 0;       // a gear is applying: property changes are not stored back
    Component* parent_ = nullptr;
    Group* group_ = nullptr;
    EventDispatcher events_;
    std::array<std::unique_ptr<Gear>, int(GearKind::Count)> gears_;
    struct Relation {
        Object* target;
        RelationType type;
        bool percent;
        float targetX, targetY, targetW, targetH;  // target geometry when last applied
    };
    std::vector<Relation> relations_;
    std::vector<Object*> relationWatchers_;  // objects that have relations to this one

  private:
    std::uint32_t id_;
    void ApplyRelation(Relation& r, float dx, float dy, float dw, float dh, bool moved);
};

// One event type of one object as a value: view classes expose their own
// events this way ("valuechang"), and owners add, remove, set or clear handlers.
class EventListener {
  public:
    EventListener(Object* owner, std::string type) : owner_(owner), type_(std::move(type)) {}
    const std::string& Type() const { return type_; }
    void Add(EventCallback cb) { owner_->AddListener(type_, std::move(cb)); }
    void Remove(const EventCallback& cb) { owner_->RemoveListener(type_, cb); }
    void Set(EventCallback cb) { owner_->SetListener(type_, std::move(cb)); }
    void Clear() { owner_->ClearListeners(type_); }
    bool IsEmpty() const { return !owner_->HasListener(type_); }
    // Fires the event at the owner.
    void Call(std::any data = {}) { owner_->DispatchEvent(type_, std::move(data)); }
    // Fires it at the owner and on up through its parents.
    void BubbleCall(std::any data = {}) {
        EventContext ctx;
        ctx.data = std::move(data);
        owner_->BubbleEvent(type_, ctx);
    }

  private:
    Object* owner_;
    std::string type_;
};

// Controllers: named page lists with a selected page.
class Controller {
  public:
    explicit Controller(Component* parent) : parent_(parent) {}
    std::string name;
    bool autoRadioGroupDepth = false;

    int SelectedIndex() const { return selected_; }
    // Changes the page, applies the gears and fires onChanged when the page changed.
    void SetSelectedIndex(int index);
    // The silent set: applies the gears without firing onChanged.
    void SetSelectedIndexSilently(int index);
    int PreviousIndex() const { return previous_; }
    std::string SelectedPage() const;
    void SetSelectedPage(const std::string& pageName);
    std::string SelectedPageId() const;
    void SetSelectedPageId(const std::string& pageId, bool silent = false);
    int PageCount() const { return int(pageIds_.size()); }
    const std::string& PageId(int i) const { return pageIds_[i]; }
    const std::string& PageName(int i) const { return pageNames_[i]; }
    int PageIndexById(const std::string& id) const;
    int PageIndexByName(const std::string& name) const;
    void AddPage(const std::string& pageName, std::string pageId = {});
    void ClearPages();
    Component* Parent() const { return parent_; }

    void AddListener(std::string_view type, EventCallback cb) {
        events_.AddListener(type, std::move(cb));
    }
    void RemoveListener(std::string_view type, const EventCallback& cb) {
        events_.RemoveListener(type, cb);
    }
    void OnChanged(EventCallback cb) { AddListener(Events::kChanged, std::move(cb)); }

  private:
    void Select(int index, bool notify);
    Component* parent_;
    std::vector<std::string> pageIds_, pageNames_;
    int selected_ = -1, previous_ = -1;
    EventDispatcher events_;
    std::uint32_t nextPageId_ = 0;
};

enum class Overflow { Visible, Hidden, Scroll };
enum class ScrollType { Vertical, Horizontal, Both };

class Component : public Object {
  public:
    Component();
    ~Component() override;

    // Children in display order.
    Object* AddChild(ObjectPtr child);
    Object* AddChildAt(ObjectPtr child, int index);
    // Removes without releasing unless `dispose`; returns the child (null when disposed).
    ObjectPtr RemoveChild(Object* child, bool dispose = false);
    ObjectPtr RemoveChildAt(int index, bool dispose = false);
    void RemoveChildren(int begin = 0, int end = -1, bool dispose = false);
    Object* GetChildAt(int index) const;
    Object* GetChild(std::string_view name) const;
    Object* GetChildById(std::uint32_t id) const;
    int GetChildIndex(const Object* child) const;
    void SetChildIndex(Object* child, int index);
    int NumChildren() const { return int(children_.size()); }
    const std::vector<ObjectPtr>& Children() const { return children_; }
    ObjectPtr SharedChild(const Object* child) const;
    template <class T>
    T* GetChildAs(std::string_view n) const {
        return dynamic_cast<T*>(GetChild(n));
    }

    Controller* AddController(std::string controllerName);
    Controller* GetController(std::string_view name) const;
    Controller* GetControllerAt(int index) const;
    int NumControllers() const { return int(controllers_.size()); }
    // Applies the page of `c` to every child's gears.
    void ApplyController(Controller* c);
    void ApplyAllControllers();

    Transition* AddTransition(std::string transitionName);
    Transition* GetTransition(std::string_view name) const;
    Transition* GetTransitionAt(int index) const;
    int NumTransitions() const { return int(transitions_.size()); }

    // Empty areas of an opaque component take touches; otherwise only children do.
    bool Opaque() const { return opaque_; }
    void SetOpaque(bool o) { opaque_ = o; }
    Overflow GetOverflow() const { return overflow_; }
    void SetOverflow(Overflow o, ScrollType type = ScrollType::Vertical);
    ScrollPane* GetScrollPane() const { return scrollPane_.get(); }
    // Where the children's space starts inside this component (the scroll offset).
    Vec2 ContentOrigin() const;
    // Bounds of the children, in this component's content space.
    Rect ChildrenBounds() const;
    // Marks the children's bounds as changed (layout, scroll pane content size).
    virtual void SetBoundsChanged();
    void EnsureBoundsCorrect();
    // Draw-call batching of the subtree; kept as a flag because the draw list
    // already merges neighbouring quads that share texture and clip.
    bool fairBatching = false;

    // Whether a child may be bound as a field: set by the layout when the
    // base kind has built itself.
    bool Constructing() const { return constructing_; }

    // The construct-from-layout hook: builds controllers, children and
    // transitions from the layout. View classes override it, call the base,
    // then bind their fields.
    virtual void ConstructFromLayout(const ComponentLayout& layout);
    const ComponentLayout* Layout() const { return layout_; }
    // Errors found while building (a bound element of the wrong kind); the
    // package refuses an object that has any.
    void AddBuildError(std::string message);
    const std::vector<std::string>& BuildErrors() const { return buildErrors_; }

    void Dispose() override;
    void Draw(DrawList& list, const Affine& toScreen, float alpha) override;
    Object* HitTest(Vec2 local) override;
    bool IsComponent() const override { return true; }
    const char* KindName() const override { return "component"; }
    void HandleAddedToStage() override;
    void HandleRemovedFromStage() override;
    void HandleSizeChanged() override;

    // Called every frame by the root before drawing.
    virtual void UpdateBeforeDraw();

  protected:
    friend class Object;
    friend class ScrollPane;
    void ResortChildren();
    virtual void UpdateBounds();
    void DrawChildren(DrawList& list, const Affine& toScreen, float alpha);
    Object* HitChildren(Vec2 local);

    std::vector<ObjectPtr> children_;
    std::vector<std::unique_ptr<Controller>> controllers_;
    std::vector<std::unique_ptr<Transition>> transitions_;
    std::unique_ptr<ScrollPane> scrollPane_;
    const ComponentLayout* layout_ = nullptr;
    std::shared_ptr<Package> package_;  // keeps the layout alive while this object lives
    std::vector<std::string> buildErrors_;
    bool opaque_ = false;
    Overflow overflow_ = Overflow::Visible;
    bool boundsChanged_ = true;
    bool constructing_ = false;
    bool sortDirty_ = false;

    friend class Package;
};

// A group: a named set of siblings whose visibility follows the group's.
class Group : public Object {
  public:
    const char* KindName() const override { return "group"; }
    void HandleVisibleChanged() override;
    Object* HitTest(Vec2) override { return nullptr; }
};

}  // namespace ui
