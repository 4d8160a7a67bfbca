/*
 * Owns the scene's objects and drives their components' callbacks and routines through each frame.
 * Update advances frame_ and runs Start and Update, RunRoutines steps the routines that are due,
 * LateUpdate follows, and EndOfFrame carries out queued destroys. Destruction has two stages: the
 * DestroyNow methods run callbacks, mark things destroyed and null their slots in components_,
 * while FreeDestroyed later releases the memory. Loops that run callbacks walk by index because a
 * callback may append to the list.
 */
#include "engine/Scene.h"

#include "engine/Log.h"

namespace engine {

namespace {
Scene* current = nullptr;
// Float time sums drift; a wait that is due up to this much later still counts as due.
constexpr double kTimeSlack = 1e-6;
}  // namespace

// The newest scene becomes current and remembers the one before it, which the destructor puts
// back.
Scene::Scene(App* app) : app_(app), previous_(current) {
    current = this;
    if (!app_) return;
    hooks_.push_back(app_->AddHook(
        Phase::SceneUpdate, [this] { Update(); }, 0, "scene-update"));
    hooks_.push_back(app_->AddHook(
        Phase::SceneUpdate, [this] { RunRoutines(); }, 50, "routines"));
    hooks_.push_back(app_->AddHook(
        Phase::LateUpdate, [this] { LateUpdate(); }, 0, "scene-late"));
    hooks_.push_back(app_->AddHook(
        Phase::EndOfFrame, [this] { EndOfFrame(); }, 900, "scene-destroys"));
}

Scene::~Scene() {
    // Callbacks run while the objects' memory still exists; destroying a root takes its subtree
    // along.
    for (std::size_t i = 0; i < objects_.size(); ++i) {
        SceneObject* o = objects_[i].get();
        if (!o->destroyed_ && !o->parent_) DestroyObjectNow(o);
    }
    routines_.clear();
    objects_.clear();
    // The hooks capture this, so they must go with the scene, provided the App that holds them is
    // still the current one.
    if (app_ && App::Current() == app_)
        for (HookId id : hooks_) app_->RemoveHook(id);
    if (current == this) current = previous_;
}

Scene* Scene::Current() {
    return current;
}

double Scene::Time() const {
    return app_ ? app_->GetClock().Time() : manualTime_;
}

SceneObject* Scene::NewObject(std::string name, SceneObject* parent) {
    auto owned = std::unique_ptr<SceneObject>(new SceneObject(this, std::move(name)));
    SceneObject* o = owned.get();
    o->serial_ = nextSerial_++;
    objects_.push_back(std::move(owned));
    if (parent && !parent->destroyed_) {
        o->parent_ = parent;
        parent->children_.push_back(o);
    }
    // activeInHierarchy_ starts false; this switches it on unless the parent is inactive.
    o->UpdateActiveInHierarchy();
    return o;
}

void Scene::Register(Component* c) {
    c->serial_ = nextSerial_++;
    c->listIndex_ = components_.size();
    components_.push_back(c);
}

SceneObject* Scene::Find(std::string_view name) const {
    // For "UIRoot/panel" head is "UIRoot" and FindChild gets "panel"; if that fails, a later root
    // of the same name is tried.
    auto slash = name.find('/');
    std::string_view head = name.substr(0, slash);
    for (auto& o : objects_) {
        if (o->destroyed_ || o->name_ != head) continue;
        if (slash == std::string_view::npos) {
            if (o->activeInHierarchy_) return o.get();
            continue;
        }
        if (o->parent_) continue;  // a path starts at a root
        SceneObject* hit = o->FindChild(name.substr(slash + 1));
        if (hit && hit->activeInHierarchy_) return hit;
    }
    return nullptr;
}

int Scene::ObjectCount() const {
    int n = 0;
    for (auto& o : objects_) n += o->destroyed_ ? 0 : 1;
    return n;
}

void Scene::Load() {
    for (std::size_t i = 0; i < objects_.size(); ++i) {
        SceneObject* o = objects_[i].get();
        if (!o->destroyed_ && !o->parent_ && !o->keepOnLoad_) DestroyObjectNow(o);
    }
}

void Scene::DestroyComponentNow(Component* c) {
    if (c->destroyed_) return;
    // Worked out before anything changes. When the whole object is being destroyed it is already
    // inactive, so this is false and OnDisable does not run twice.
    bool wasOn = c->awoken_ && c->enabled_ && c->object_->activeInHierarchy_;
    c->destroyed_ = true;
    if (wasOn) c->OnDisable();
    if (c->awoken_) c->OnDestroy();
    StopRoutinesOf(c);
    c->Kill();
    // The slot is nulled, not erased, so loops in progress and the listIndex_ of other components
    // stay valid.
    components_[c->listIndex_] = nullptr;
    garbage_ = true;
}

void Scene::DestroyObjectNow(SceneObject* o) {
    if (o->destroyed_) return;
    // Going inactive first gives the whole subtree its OnDisable before any OnDestroy.
    o->destroyed_ = true;
    o->UpdateActiveInHierarchy();
    struct Walk {
        Scene* scene;
        void operator()(SceneObject* x) {
            x->destroyed_ = true;
            x->activeInHierarchy_ = false;
            for (std::size_t i = 0; i < x->components_.size(); ++i)
                scene->DestroyComponentNow(x->components_[i].get());
            for (std::size_t i = 0; i < x->children_.size(); ++i) (*this)(x->children_[i]);
            x->Kill();
        }
    };
    Walk{this}(o);
    if (o->parent_) {
        std::erase(o->parent_->children_, o);
        o->parent_ = nullptr;
    }
    garbage_ = true;
}

void Scene::Update() {
    // Must advance before routines run: RunRoutines skips a routine whose lastFrame equals frame_.
    ++frame_;
    // Components added by these callbacks take their first step next frame.
    const std::size_t n = components_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = components_[i];
        if (!c || !c->awoken_ || !c->enabled_ || !c->object_->activeInHierarchy_) continue;
        if (!c->started_) {
            c->started_ = true;
            c->Start();
            // Start may have disabled or destroyed the component, or switched its object off.
            if (c->destroyed_ || !c->enabled_ || !c->object_->activeInHierarchy_) continue;
        }
        c->Update();
    }
}

void Scene::LateUpdate() {
    const std::size_t n = components_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = components_[i];
        // Testing started_ keeps LateUpdate from running before Start.
        if (!c || !c->started_ || !c->enabled_ || !c->object_->activeInHierarchy_) continue;
        c->LateUpdate();
    }
}

RoutineId Scene::StartRoutine(Component* owner, RoutineFn fn) {
    if (owner->destroyed_ || !owner->object_->activeInHierarchy_) {
        Log::Warn("scene: a routine was started on an inactive object '" + owner->object_->name_ +
                  "'");
        return 0;
    }
    RoutineId id = nextRoutine_++;
    // The first step runs here. A routine that stops at once is not stored, yet its id is nonzero,
    // since 0 means refused.
    Yield y = fn();
    if (y.kind == Yield::Kind::Stop) return id;
    Routine r{id, owner, std::move(fn), y.kind == Yield::Kind::Seconds ? Time() + y.seconds : 0.0,
              frame_};
    (inRoutinePass_ ? startedInPass_ : routines_).push_back(std::move(r));
    return id;
}

void Scene::StopRoutine(const Component* owner, RoutineId id) {
    // Routines are marked dead rather than erased, as a step may call this while RunRoutines walks
    // the list.
    for (auto* list : {&routines_, &startedInPass_})
        for (auto& r : *list)
            if (r.id == id && r.owner == owner) r.dead = true;
}

void Scene::StopRoutinesOf(const Component* c) {
    for (auto* list : {&routines_, &startedInPass_})
        for (auto& r : *list)
            if (r.owner == c) r.dead = true;
}

void Scene::StopRoutinesOfObject(const SceneObject* o) {
    for (auto* list : {&routines_, &startedInPass_})
        for (auto& r : *list)
            if (r.owner->object_ == o) r.dead = true;
}

void Scene::RunRoutines() {
    // One reading serves the whole pass. With kTimeSlack, a wait due at 2.0 already steps at
    // 1.9999995, since 2.0000005 is not below 2.0.
    double now = Time();
    inRoutinePass_ = true;
    bool anyDead = false;
    for (std::size_t i = 0; i < routines_.size(); ++i) {
        Routine& r = routines_[i];
        if (r.dead) {
            anyDead = true;
            continue;
        }
        // A routine steps at most once a frame, and never in the frame it last stepped.
        if (r.lastFrame >= frame_ || now + kTimeSlack < r.resumeAt) continue;
        r.lastFrame = frame_;
        Yield y = r.fn();
        Routine& after = routines_[i];  // new routines went to startedInPass_, so no move
        // The mark is set here but not cleared, so a routine stopped from inside its own step
        // stays dead whatever it returns.
        if (y.kind == Yield::Kind::Stop) after.dead = true;
        after.resumeAt = y.kind == Yield::Kind::Seconds ? now + y.seconds : 0.0;
        anyDead |= after.dead;
    }
    inRoutinePass_ = false;
    if (anyDead) std::erase_if(routines_, [](const Routine& r) { return r.dead; });
    if (!startedInPass_.empty()) {
        for (auto& r : startedInPass_)
            if (!r.dead) routines_.push_back(std::move(r));
        startedInPass_.clear();
    }
}

// A component can be queued more than once; DestroyComponentNow returns early on the repeats.
void Scene::EndOfFrame() {
    // Destroys asked for during these callbacks join the same pass.
    for (std::size_t i = 0; i < pendingComponents_.size(); ++i)
        DestroyComponentNow(pendingComponents_[i]);
    pendingComponents_.clear();
    for (std::size_t i = 0; i < pendingObjects_.size(); ++i) DestroyObjectNow(pendingObjects_[i]);
    pendingObjects_.clear();
    if (garbage_) FreeDestroyed();
}

void Scene::FreeDestroyed() {
    // Freeing waits while a routine pass is running; garbage_ stays set, so a later call does it.
    if (inRoutinePass_) return;
    garbage_ = false;
    // Dead routines go before their owners are freed, because StopRoutinesOfObject reads through
    // r.owner.
    std::erase_if(routines_, [](const Routine& r) { return r.dead; });
    for (auto& o : objects_)
        if (!o->destroyed_)
            std::erase_if(o->components_, [](const auto& c) { return c->destroyed_; });
    std::erase_if(objects_, [](const auto& o) { return o->destroyed_; });
    std::erase(components_, nullptr);
    // Closing the gaps moves components: [A, null, C] becomes [A, C], so C's index goes from 2 to
    // 1. A stale index would make DestroyComponentNow null the wrong slot.
    for (std::size_t i = 0; i < components_.size(); ++i) components_[i]->listIndex_ = i;
}

}  // namespace engine
