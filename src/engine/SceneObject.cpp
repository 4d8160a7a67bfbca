/*
 * Implements component switching, the object tree and the 2D transforms. Creation, destruction and
 * routines are handed to the Scene, while activity is worked out here: UpdateActiveInHierarchy
 * derives an object's state from its own flag and its parent's state, sends Awake, OnEnable and
 * OnDisable to the components, then moves on to the children. World transforms are computed on
 * demand: setters mark an object and its descendants dirty, and LocalToWorld rebuilds the cached
 * matrix when it is next read.
 */
#include "engine/SceneObject.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/Log.h"
#include "engine/Scene.h"

namespace engine {

namespace {
constexpr float kRadToDeg = 180.0f / 3.14159265358979323846f;

// Creating an object without a scene ends the program, so callers of Create get no null to check
// for.
Scene& RequireScene() {
    Scene* s = Scene::Current();
    if (!s) {
        std::fprintf(stderr, "vellomar: a scene object was made with no scene in place\n");
        std::abort();
    }
    return *s;
}
}  // namespace

// ---- Component ----

void Component::SetEnabled(bool on) {
    if (enabled_ == on || destroyed_) return;
    enabled_ = on;
    // Before Awake, or on an inactive object, only the flag is stored; OnEnable follows when the
    // object becomes active.
    if (!awoken_ || !object_->activeInHierarchy_) return;
    if (on)
        OnEnable();
    else
        OnDisable();
}

bool Component::IsActiveAndEnabled() const {
    return !destroyed_ && enabled_ && object_->activeInHierarchy_;
}

RoutineId Component::StartRoutine(RoutineFn fn) {
    return object_->scene_->StartRoutine(this, std::move(fn));
}

RoutineId Component::Invoke(std::function<void()> fn, double delay, double interval) {
    bool waited = false;
    // The first step runs inside StartRoutine and just asks for the delay, so fn is not called
    // before Invoke returns. With delay 2 and interval 0.5, started at time 10, fn is first due at
    // 12, then half a second after the pass that last called it.
    return StartRoutine([fn = std::move(fn), delay, interval, waited]() mutable {
        if (!waited) {
            waited = true;
            return Yield::After(delay);
        }
        fn();
        return interval > 0 ? Yield::After(interval) : Yield::Stop();
    });
}

void Component::StopRoutine(RoutineId id) {
    object_->scene_->StopRoutine(this, id);
}

void Component::StopAllRoutines() {
    object_->scene_->StopRoutinesOf(this);
}

// ---- SceneObject: lifetime ----

SceneObject::SceneObject(Scene* scene, std::string name) : scene_(scene), name_(std::move(name)) {}

SceneObject::~SceneObject() = default;

SceneObject* SceneObject::Create(std::string name, SceneObject* parent) {
    return RequireScene().NewObject(std::move(name), parent);
}

void SceneObject::Destroy(SceneObject* object) {
    // destroyPending_ keeps an object from being queued twice.
    if (!object || object->destroyed_ || object->destroyPending_) return;
    object->destroyPending_ = true;
    object->scene_->pendingObjects_.push_back(object);
}

void SceneObject::Destroy(Component* component) {
    if (!component || component->destroyed_) return;
    component->object_->scene_->pendingComponents_.push_back(component);
}

void SceneObject::DestroyImmediate(SceneObject* object) {
    if (object) object->scene_->DestroyObjectNow(object);
}

void SceneObject::DestroyImmediate(Component* component) {
    if (component) component->object_->scene_->DestroyComponentNow(component);
}

SceneObject* SceneObject::Find(std::string_view name) {
    Scene* s = Scene::Current();
    return s ? s->Find(name) : nullptr;
}

void SceneObject::DontDestroyOnLoad(SceneObject* object) {
    // Load tests the flag on root objects alone, so the root is what gets marked.
    if (object && !object->destroyed_) object->Root()->keepOnLoad_ = true;
}

void SceneObject::Attach(std::unique_ptr<Component> owned) {
    Component* c = owned.get();
    c->object_ = this;
    components_.push_back(std::move(owned));
    scene_->Register(c);
    // On an inactive object Awake waits for UpdateActiveInHierarchy.
    if (!activeInHierarchy_) return;
    c->awoken_ = true;
    c->Awake();
    // Awake may have disabled or destroyed the component, or deactivated the object.
    if (c->enabled_ && !c->destroyed_ && activeInHierarchy_) c->OnEnable();
}

int SceneObject::ComponentCount() const {
    int n = 0;
    for (auto& c : components_) n += c->destroyed_ ? 0 : 1;
    return n;
}

// ---- SceneObject: hierarchy and activity ----

SceneObject* SceneObject::Child(int index) const {
    return index >= 0 && index < ChildCount() ? children_[index] : nullptr;
}

SceneObject* SceneObject::FindChild(std::string_view path) const {
    const SceneObject* at = this;
    // Takes the first live child that matches at each level and does not go back to try another.
    // An empty path answers this object itself.
    while (!path.empty()) {
        auto slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const SceneObject* next = nullptr;
        for (auto* c : at->children_)
            if (!c->destroyed_ && c->name_ == part) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        at = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<SceneObject*>(at);
}

SceneObject* SceneObject::Root() {
    SceneObject* o = this;
    while (o->parent_) o = o->parent_;
    return o;
}

int SceneObject::SiblingIndex() const {
    if (!parent_) return 0;
    auto& v = parent_->children_;
    return static_cast<int>(std::find(v.begin(), v.end(), this) - v.begin());
}

void SceneObject::SetSiblingIndex(int index) {
    if (!parent_) return;
    auto& v = parent_->children_;
    // Removed first, so the index counts the other siblings: in [a, b, c], moving a to 1 gives [b,
    // a, c], and an index of 5 is clamped to 2, the end.
    std::erase(v, this);
    index = std::clamp(index, 0, static_cast<int>(v.size()));
    v.insert(v.begin() + index, this);
}

bool SceneObject::IsChildOf(const SceneObject* ancestor) const {
    for (const SceneObject* o = parent_; o; o = o->parent_)
        if (o == ancestor) return true;
    return false;
}

void SceneObject::SetParent(SceneObject* parent, bool worldStays) {
    if (parent == parent_ || destroyed_) return;
    // IsChildOf begins at the parent, so the object itself needs its own test. A cycle would make
    // Root loop without end.
    if (parent && (parent == this || parent->IsChildOf(this) || parent->destroyed_)) {
        Log::Warn("scene: refused to parent an object under itself or a destroyed object");
        return;
    }
    // Must be read before parent_ changes, or the old world placement is lost.
    Affine world = LocalToWorld();
    if (parent_) std::erase(parent_->children_, this);
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    if (worldStays) {
        Affine local = parent_ ? parent_->WorldToLocal() * world : world;
        // Splits the matrix into scale and rotation. With a=0, b=2, c=-3, d=0, det is 6, sx 2, rot
        // 90 and sy 3.
        float det = local.a * local.d - local.b * local.c;
        float sx = std::sqrt(local.a * local.a + local.b * local.b);
        float rot = std::atan2(local.b, local.a) * kRadToDeg;
        // Mirroring is carried on x, the way the scene mirrors sprites.
        if (det < 0) {
            // With a=-2, b=0, c=0, d=3, det is -6, so sx becomes -2, rot 0 and sy 3, instead of a
            // half turn with a negative y.
            sx = -sx;
            rot = std::atan2(-local.b, -local.a) * kRadToDeg;
        }
        float sy = sx != 0 ? det / sx : 0;
        localPosition_ = {local.tx, local.ty, local.tz};
        localScale_ = {sx, sy, local.sz};
        localRotation_ = rot;
    }
    MarkTransformDirty();
    UpdateActiveInHierarchy();
}

void SceneObject::SetActive(bool on) {
    if (activeSelf_ == on || destroyed_) return;
    activeSelf_ = on;
    UpdateActiveInHierarchy();
}

void SceneObject::UpdateActiveInHierarchy() {
    bool now = activeSelf_ && !destroyed_ && (!parent_ || parent_->activeInHierarchy_);
    // No change here means none below, so the subtree is left alone.
    if (now == activeInHierarchy_) return;
    activeInHierarchy_ = now;
    // Components added by these callbacks get theirs from Attach.
    std::size_t n = components_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = components_[i].get();
        if (c->destroyed_) continue;
        if (now) {
            // A callback switched the object off again, and the nested call has already dealt with
            // its components.
            if (!activeInHierarchy_) break;
            if (!c->awoken_) {
                c->awoken_ = true;
                c->Awake();
            }
            if (c->enabled_ && !c->destroyed_ && activeInHierarchy_) c->OnEnable();
        } else if (c->awoken_ && c->enabled_) {
            c->OnDisable();
        }
    }
    // These routines end for good; switching the object on again does not bring them back.
    if (!now) scene_->StopRoutinesOfObject(this);
    for (std::size_t i = 0; i < children_.size(); ++i) children_[i]->UpdateActiveInHierarchy();
}

// ---- SceneObject: transform ----

void SceneObject::MarkTransformDirty() {
    if (worldDirty_) return;  // a dirty object's descendants are dirty already
    worldDirty_ = true;
    ++transformVersion_;
    for (auto* c : children_) c->MarkTransformDirty();
}

void SceneObject::SetLocalPosition(Vec3 p) {
    localPosition_ = p;
    MarkTransformDirty();
}

void SceneObject::SetLocalRotation(float degrees) {
    localRotation_ = degrees;
    MarkTransformDirty();
}

void SceneObject::SetLocalScale(Vec3 s) {
    localScale_ = s;
    MarkTransformDirty();
}

const Affine& SceneObject::LocalToWorld() const {
    if (worldDirty_) {
        Affine local = Affine::Compose(localPosition_, localRotation_, localScale_);
        // The parent's matrix is brought up to date first, recursively, so a clean object has
        // clean ancestors. MarkTransformDirty relies on this when it stops at a dirty object.
        world_ = parent_ ? parent_->LocalToWorld() * local : local;
        worldDirty_ = false;
    }
    return world_;
}

std::uint64_t SceneObject::TransformVersion() const {
    // Clearing the dirty flag lets the next change count; on a still dirty object
    // MarkTransformDirty returns before raising the version.
    LocalToWorld();
    return transformVersion_;
}

Vec3 SceneObject::Position() const {
    const Affine& w = LocalToWorld();
    return {w.tx, w.ty, w.tz};
}

void SceneObject::SetPosition(Vec3 p) {
    SetLocalPosition(parent_ ? parent_->InverseTransformPoint(p) : p);
}

float SceneObject::Rotation() const {
    float r = 0;
    // Angles are summed without wrapping: 270 under a parent at 180 reads 450.
    for (const SceneObject* o = this; o; o = o->parent_) r += o->localRotation_;
    return r;
}

void SceneObject::SetRotation(float degrees) {
    SetLocalRotation(degrees - (parent_ ? parent_->Rotation() : 0.0f));
}

Vec3 SceneObject::LossyScale() const {
    Vec3 s{1, 1, 1};
    // Multiplies each axis along the chain and leaves rotation out: x scales 2 and -3 give -6.
    for (const SceneObject* o = this; o; o = o->parent_)
        s = {s.x * o->localScale_.x, s.y * o->localScale_.y, s.z * o->localScale_.z};
    return s;
}

}  // namespace engine
