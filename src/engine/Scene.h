#pragma once
// The scene: owns every scene object and runs their components' callbacks.
//
// There is one current scene at a time; the program makes it at start-up and tests
// make their own (like App). Made while an App exists, it hooks itself into the
// frame:
//   SceneUpdate, order 0   components' Update, in creation order
//   SceneUpdate, order 50  routines
//   LateUpdate,  order 0   components' LateUpdate
//   EndOfFrame,  order 900 deferred destroys, then memory of destroyed things is freed
// Rendering (cameras by depth) is hooked by the renderer (see SceneRenderer.h).
// Without an App the same steps can be driven by hand (Update, RunRoutines, ...).
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/App.h"
#include "engine/SceneObject.h"

namespace engine {

class Scene {
  public:
    explicit Scene(App* app = App::Current());
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    static Scene* Current();

    // Loading a scene: destroys, at once, every root object not kept by DontDestroyOnLoad.
    void Load();

    // The first component of type T on an active object (creation order).
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const {
        for (Component* c : components_)
            if (c && (includeInactive || c->object_->activeInHierarchy_))
                if (auto* t = dynamic_cast<T*>(c)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        for (Component* c : components_)
            if (c && (includeInactive || c->object_->activeInHierarchy_))
                if (auto* t = dynamic_cast<T*>(c)) out.push_back(t);
        return out;
    }
    SceneObject* Find(std::string_view name) const;
    // Live objects in creation order (destroyed ones are skipped by callers: check IsDestroyed).
    const std::vector<std::unique_ptr<SceneObject>>& Objects() const { return objects_; }
    int ObjectCount() const;

    // The frame steps, normally run by the App hooks.
    void Update();
    void RunRoutines();
    void LateUpdate();
    void EndOfFrame();

    // Scene time for routine delays: the App clock's time, or set by hand without an App.
    double Time() const;
    void SetManualTime(double t) { manualTime_ = t; }

    // Every live component in creation order (destroyed ones read null until the end of
    // the frame).
    const std::vector<Component*>& Components() const { return components_; }

  private:
    friend class SceneObject;
    friend class Component;
    struct Routine {
        RoutineId id;
        Component* owner;
        RoutineFn fn;
        double resumeAt;
        std::uint64_t lastFrame;  // the scene frame it last stepped in
        bool dead = false;
    };

    SceneObject* NewObject(std::string name, SceneObject* parent);
    void Register(Component* c);
    void DestroyObjectNow(SceneObject* o);
    void DestroyComponentNow(Component* c);
    void StopRoutinesOf(const Component* c);
    void StopRoutinesOfObject(const SceneObject* o);
    RoutineId StartRoutine(Component* owner, RoutineFn fn);
    void StopRoutine(const Component* owner, RoutineId id);
    void FreeDestroyed();

    App* app_;
    std::vector<HookId> hooks_;
    std::vector<std::unique_ptr<SceneObject>> objects_;
    std::vector<Component*> components_;  // creation order; null once destroyed
    std::vector<SceneObject*> pendingObjects_;
    std::vector<Component*> pendingComponents_;
    std::vector<Routine> routines_;
    std::vector<Routine> startedInPass_;  // started by a routine step; joined after the pass
    std::uint64_t nextSerial_ = 1;
    RoutineId nextRoutine_ = 1;
    double manualTime_ = 0;
    std::uint64_t frame_ = 0;  // counted by Update, the first scene step of a frame
    bool garbage_ = false;
    bool inRoutinePass_ = false;
    Scene* previous_ = nullptr;
};

}  // namespace engine
