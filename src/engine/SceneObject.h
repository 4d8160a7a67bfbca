#pragma once
// Scene objects and their components: the 2D scene's building blocks.
//
// A SceneObject has a name, a parent and children, an active flag, a layer and a
// transform (local position x, y, z; rotation in degrees about z; scale, a negative
// x mirroring). Components attach behaviour and get their callbacks from the Scene
// in creation order (see Scene.h for the frame they run in).
//
// Lifetime: objects live in the current Scene, which owns them. Destroy() takes an
// object or component away at the end of the frame; DestroyImmediate() takes it away
// at once (callbacks run, it is no longer found, updated or drawn). Either way its
// memory stays valid until the scene's end-of-frame step, so destroying while the
// scene iterates, or from inside one's own callback, is safe. Keep a Ref<T> to learn
// whether something you do not own is still there.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/Math.h"

namespace engine {

class Scene;
class SceneObject;

// What a routine step answers: run again next frame, after some seconds, or stop.
struct Yield {
    enum class Kind { NextFrame, Seconds, Stop };
    Kind kind = Kind::NextFrame;
    double seconds = 0;
    static Yield Next() { return {Kind::NextFrame, 0}; }
    static Yield After(double s) { return {Kind::Seconds, s}; }
    static Yield Stop() { return {Kind::Stop, 0}; }
};
// A routine is a callable that keeps its own state (a mutable lambda) and is called
// once per step; its first step runs inside StartRoutine.
using RoutineFn = std::function<Yield()>;
using RoutineId = std::uint64_t;

// Shared by objects and components: the token a Ref watches.
class SceneEntity {
  public:
    SceneEntity() : alive_(std::make_shared<char>(0)) {}
    SceneEntity(const SceneEntity&) = delete;
    SceneEntity& operator=(const SceneEntity&) = delete;
    virtual ~SceneEntity() = default;
    bool IsDestroyed() const { return alive_ == nullptr; }
    // A weak view of this entity's life: expired once it is destroyed (tweens watch it).
    std::weak_ptr<const void> LifeWatch() const { return alive_; }

  protected:
    void Kill() { alive_.reset(); }

  private:
    template <class T>
    friend class Ref;
    std::shared_ptr<char> alive_;
};

// A non-owning reference that reads null once its object or component is destroyed.
template <class T>
class Ref {
  public:
    Ref() = default;
    Ref(T* p) : p_(p) {
        if (p && !p->IsDestroyed()) alive_ = static_cast<const SceneEntity*>(p)->alive_;
    }
    T* Get() const { return alive_.expired() ? nullptr : p_; }
    T* operator->() const { return Get(); }
    explicit operator bool() const { return Get() != nullptr; }

  private:
    T* p_ = nullptr;
    std::weak_ptr<char> alive_;
};

class Component : public SceneEntity {
  public:
    Component() = default;
    ~Component() override = default;

    SceneObject* Object() const { return object_; }
    // Enabled components get Update and LateUpdate while their object is active.
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool on);
    // Enabled and its object active in the hierarchy.
    bool IsActiveAndEnabled() const;
    // Creation order across the scene (objects and components share the counter).
    std::uint64_t Serial() const { return serial_; }

    // Routines of this component run after every component's Update, once per frame,
    // while the object is active (a disabled component's routines go on). Starting one
    // on an inactive object does nothing and answers 0.
    RoutineId StartRoutine(RoutineFn fn);
    // Calls fn once after the delay; with interval > 0 it repeats every interval seconds.
    RoutineId Invoke(std::function<void()> fn, double delay, double interval = 0);
    void StopRoutine(RoutineId id);
    void StopAllRoutines();

  protected:
    // Once, when the object is first active (at AddComponent when it is already).
    virtual void Awake() {}
    virtual void OnEnable() {}
    // Once, before the first Update.
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    // Once, when destroyed, if Awake ran.
    virtual void OnDestroy() {}

  private:
    friend class SceneObject;
    friend class Scene;
    SceneObject* object_ = nullptr;
    std::uint64_t serial_ = 0;   // creation order across the scene
    std::size_t listIndex_ = 0;  // place in the scene's component list
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool destroyed_ = false;
};

class SceneObject : public SceneEntity {
  public:
    // Creates an object in the current scene (there must be one), active, layer 0, at
    // the origin of its parent.
    static SceneObject* Create(std::string name = "GameObject", SceneObject* parent = nullptr);
    // Takes the object (with its children) or the component away at the end of the frame.
    static void Destroy(SceneObject* object);
    static void Destroy(Component* component);
    // Takes it away now: callbacks run and nothing finds, updates or draws it from here on.
    static void DestroyImmediate(SceneObject* object);
    static void DestroyImmediate(Component* component);
    // The first active object with this name, in creation order. A name with "/" is a
    // path from a root object down through children ("UIRoot/panel").
    static SceneObject* Find(std::string_view name);
    // Keeps the object's root across Scene::Load.
    static void DontDestroyOnLoad(SceneObject* object);

    ~SceneObject() override;

    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    Scene& GetScene() const { return *scene_; }

    // Hierarchy. SetParent keeps the world position, rotation and scale when worldStays.
    SceneObject* Parent() const { return parent_; }
    void SetParent(SceneObject* parent, bool worldStays = true);
    const std::vector<SceneObject*>& Children() const { return children_; }
    int ChildCount() const { return static_cast<int>(children_.size()); }
    SceneObject* Child(int index) const;
    // A direct child by name, or a path of child names ("a/b"); inactive ones included.
    SceneObject* FindChild(std::string_view path) const;
    SceneObject* Root();
    int SiblingIndex() const;
    void SetSiblingIndex(int index);
    bool IsChildOf(const SceneObject* ancestor) const;

    bool ActiveSelf() const { return activeSelf_; }
    bool ActiveInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool on);

    int Layer() const { return layer_; }
    void SetLayer(int layer) { layer_ = layer < 0 ? 0 : (layer > 31 ? 31 : layer); }
    std::uint64_t Serial() const { return serial_; }
    bool KeptOnLoad() const { return keepOnLoad_; }

    // Transform, local to the parent.
    Vec3 LocalPosition() const { return localPosition_; }
    void SetLocalPosition(Vec3 p);
    float LocalRotation() const { return localRotation_; }  // degrees about z
    void SetLocalRotation(float degrees);
    Vec3 LocalScale() const { return localScale_; }
    void SetLocalScale(Vec3 s);
    // Transform in the world.
    Vec3 Position() const;
    void SetPosition(Vec3 p);
    float Rotation() const;
    void SetRotation(float degrees);
    Vec3 LossyScale() const;
    const Affine& LocalToWorld() const;
    Affine WorldToLocal() const { return LocalToWorld().Inverse(); }
    Vec3 TransformPoint(Vec3 local) const { return LocalToWorld().Apply(local); }
    Vec3 InverseTransformPoint(Vec3 world) const { return WorldToLocal().Apply(world); }
    // Grows whenever this object's world transform may have changed (renderers cache on it).
    std::uint64_t TransformVersion() const;

    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = owned.get();
        Attach(std::move(owned));
        return raw;
    }
    // The first component of type T (or derived from it) on this object.
    template <class T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (!c->destroyed_)
                if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    void GetComponents(std::vector<T*>& out) const {
        for (auto& c : components_)
            if (!c->destroyed_)
                if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    }
    // Depth first, this object first; inactive objects only when asked.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (auto* t = GetComponent<T>()) return t;
        for (auto* child : children_)
            if (auto* t = child->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    // Every T on this object and below it, depth first.
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return;
        GetComponents(out);
        for (auto* child : children_) child->GetComponentsInChildren(out, includeInactive);
    }
    template <class T>
    T* GetComponentInParent() const {
        for (const SceneObject* o = this; o; o = o->parent_)
            if (auto* t = o->GetComponent<T>()) return t;
        return nullptr;
    }
    int ComponentCount() const;

  private:
    friend class Scene;
    friend class Component;
    SceneObject(Scene* scene, std::string name);
    void Attach(std::unique_ptr<Component> component);
    void UpdateActiveInHierarchy();
    void MarkTransformDirty();

    Scene* scene_;
    std::string name_;
    SceneObject* parent_ = nullptr;
    std::vector<SceneObject*> children_;
    std::vector<std::unique_ptr<Component>> components_;
    std::uint64_t serial_ = 0;
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool keepOnLoad_ = false;
    bool destroyed_ = false;
    bool destroyPending_ = false;

    Vec3 localPosition_;
    float localRotation_ = 0;
    Vec3 localScale_{1, 1, 1};
    mutable Affine world_;
    mutable bool worldDirty_ = true;
    mutable std::uint64_t transformVersion_ = 1;
};

}  // namespace engine
