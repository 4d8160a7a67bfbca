#pragma once
// A screen state: every screen, dialog, picker and pop-up is one, a scene
// component on a scene object of its own. States form one tree that moves with
// the tree of their scene objects: a state's parent is the state on its
// object's parent object. Main thread only.
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "engine/SceneObject.h"
#include "engine/SceneSingleton.h"

class UState : public engine::Component {
  public:
    enum State : int {
        STATE_NONE = 0,     // created
        STATE_LOADONG = 1,  // named for loaders; nothing sets it
        STATE_PAUSED = 2,   // initialised, or exited
        STATE_RUNNING = 3,  // entered
        STATE_STOP = 4,     // disposed
    };

    // A new state T on a new root object named `name`, or T's full type name
    // when empty; not yet in the tree, in STATE_NONE.
    template <class T>
    static T* Create(std::string name = {}) {
        static_assert(std::is_base_of_v<UState, T>, "a screen state derives from UState");
        if (name.empty()) name = engine::FullTypeName<T>();
        return engine::SceneObject::Create(std::move(name))->AddComponent<T>();
    }
    // A plain state.
    static UState* Create(std::string name);
    // As Create<T> for a type known at run time; none unless the type was
    // registered (only types derived from UState can be).
    static UState* CreateType(std::type_index type, std::string name = {});
    // CreateType with the type found by its full type name.
    static UState* CreateCS(std::string_view typeName, std::string name = {});
    // Makes T known to CreateType and CreateCS. The frame's own state types
    // are known from the start.
    template <class T>
    static void RegisterType() {
        static_assert(std::is_base_of_v<UState, T>, "only screen states can be created by type");
        RegisterFactory(typeid(T), engine::FullTypeName<T>(),
                        [](std::string name) -> UState* { return Create<T>(std::move(name)); });
    }

    using Factory = std::function<UState*(std::string name)>;

    UState() = default;

    // Child states in the order they were added.
    const std::vector<UState*>& children() const { return children_; }
    State state() const { return state_; }
    bool isRunning() const { return state_ == STATE_RUNNING; }
    bool isDispose() const { return state_ == STATE_STOP; }

    // Initialises the state ahead of its first entry.
    virtual void Preload();
    // Takes `child` into this state (its object moves under this one's and is
    // made active); a running state enters it at once. A state that is
    // already a child stays as it is.
    virtual void AddChild(UState* child);
    // Exits `child`, takes it out and releases it (dispose) or detaches its
    // object inactive, for reuse. False, and nothing changes, when it is not a child.
    virtual bool RemoveChild(UState* child, bool dispose);
    virtual void Init();
    virtual void Enter();
    virtual void Exit();
    // Disposes the state and destroys its object with its children; a
    // disposed state is left alone.
    virtual void Release();
    virtual void Dispose();
    // The back key, travelling down the chain of last children. A state that is
    // not running swallows it; the running state at the end runs OnBack.
    virtual bool GoBack();

    // Raised by nobody in the program; a running state passes it to its
    // children, last to first.
    virtual void OnScreenChange();

    // Asks the parent state to remove this one; nothing without a parent state.
    void RemoveFromParent(bool dispose);
    // The state on the parent object, or none.
    UState* GetParent() const;

  protected:
    virtual void OnInit() {}
    virtual void OnEnter() {}
    virtual void OnExit() {}
    virtual void OnBack() {}
    virtual void OnDispose() {}

    // A state whose object is destroyed from outside still gets its exit and
    // dispose hooks once, and leaves its parent's lists.
    void OnDestroy() override;

    void SetState(State s) { state_ = s; }
    std::vector<UState*>& MutableChildren() { return children_; }
    // Moves `child`'s object under `parent` and makes it active; false when the
    // object tree refuses (a state under itself or its own descendant).
    static bool Adopt(engine::SceneObject* parent, UState* child);
    // Detaches `child`'s object (no parent) and makes it inactive.
    static void Detach(UState* child);
    // Drops a child whose object is going away from every list of this state.
    virtual void ForgetChild(UState* child);

  private:
    static void RegisterFactory(std::type_index type, std::string typeName, Factory factory);

    std::vector<UState*> children_;
    State state_ = STATE_NONE;
};
