/*
 * Creates screen states by type or name and runs them as a tree. A state sits on a scene object:
 * the scene tells its parent, while children_ holds its children in order, and both must change
 * together. Init leaves a state paused, Enter runs it, Exit pauses it again and Dispose stops it.
 * Parents enter before their children; children exit and are disposed before their parents' own
 * hooks run.
 */
#include "frame/UState.h"

#include <algorithm>
#include <map>
#include <utility>

#include "engine/Log.h"
#include "frame/StateManager.h"
#include "frame/UStateNav.h"
#include "frame/UStateStack.h"

namespace {

struct TypeRegistry {
    std::map<std::type_index, UState::Factory> byType;
    // std::less<> lets a string_view be looked up without building a string.
    std::map<std::string, std::type_index, std::less<>> byName;
};

TypeRegistry& Registry() {
    static TypeRegistry registry;
    return registry;
}

// The frame's own state types can be created by type from the start.
void RegisterFrameTypes() {
    static bool done = false;
    if (done) return;
    done = true;
    UState::RegisterType<UState>();
    UState::RegisterType<UStateStack>();
    UState::RegisterType<UStateNav>();
    UState::RegisterType<StateManager>();
}

}  // namespace

// ---- creating states ----

UState* UState::Create(std::string name) {
    return Create<UState>(std::move(name));
}

void UState::RegisterFactory(std::type_index type, std::string typeName, Factory factory) {
    TypeRegistry& r = Registry();
    // A later registration of the same type or name replaces the earlier one.
    r.byType.insert_or_assign(type, std::move(factory));
    r.byName.insert_or_assign(std::move(typeName), type);
}

UState* UState::CreateType(std::type_index type, std::string name) {
    RegisterFrameTypes();
    TypeRegistry& r = Registry();
    auto it = r.byType.find(type);
    if (it == r.byType.end()) {
        engine::Log::Warn("screen state: no state type " + engine::FullTypeName(type) +
                          " to create");
        return nullptr;
    }
    return it->second(std::move(name));
}

UState* UState::CreateCS(std::string_view typeName, std::string name) {
    RegisterFrameTypes();
    TypeRegistry& r = Registry();
    auto it = r.byName.find(typeName);
    if (it == r.byName.end()) {
        engine::Log::Warn("screen state: no state type named " + std::string(typeName));
        return nullptr;
    }
    // The name only leads to the type, so both ways of creating a state use the same factory.
    return CreateType(it->second, std::move(name));
}

// ---- the tree ----

UState* UState::GetParent() const {
    engine::SceneObject* parent = Object() ? Object()->Parent() : nullptr;
    return parent ? parent->GetComponent<UState>() : nullptr;
}

void UState::RemoveFromParent(bool dispose) {
    if (UState* parent = GetParent()) parent->RemoveChild(this, dispose);
}

bool UState::Adopt(engine::SceneObject* parent, UState* child) {
    if (!child || child->IsDestroyed() || !parent) return false;
    engine::SceneObject* object = child->Object();
    // A state belongs to one list at a time: the one it leaves forgets it, so
    // that list never holds a state whose object lives elsewhere.
    UState* previous = child->GetParent();
    // The previous parent had to be read before this call, since GetParent follows the scene
    // object's parent.
    object->SetParent(parent, false);
    // A refused move leaves both child lists as they were.
    if (object->Parent() != parent) return false;
    if (previous && previous->Object() != parent) previous->ForgetChild(child);
    object->SetActive(true);
    return true;
}

// The child is not disposed: it stays inactive without a parent, and AddChild can take it again.
void UState::Detach(UState* child) {
    engine::SceneObject* object = child->Object();
    object->SetActive(false);
    object->SetParent(nullptr, false);
}

// Drops the list entry alone; no lifecycle hook runs.
void UState::ForgetChild(UState* child) {
    std::erase(children_, child);
}

void UState::AddChild(UState* child) {
    // Already a child (a notice opened again while it shows): listed once,
    // entered once.
    if (child && std::find(children_.begin(), children_.end(), child) != children_.end()) return;
    if (!Adopt(Object(), child)) return;
    // Listed before it is entered, so its hooks find it among the children. Under a parent that is
    // not running it waits for the parent's Enter.
    children_.push_back(child);
    if (isRunning()) child->Enter();
}

bool UState::RemoveChild(UState* child, bool dispose) {
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it == children_.end()) return false;
    if (child->isRunning()) child->Exit();
    // The exit hooks may have changed the list.
    std::erase(children_, child);
    if (dispose)
        child->Release();
    else
        Detach(child);
    return true;
}

// ---- lifecycle ----
// Loops read the child list again at each turn: a hook may add or remove children.

void UState::Init() {
    OnInit();
    state_ = STATE_PAUSED;
    // Children added by OnInit to a state that is not running were only listed by AddChild; they
    // are initialised here.
    for (std::size_t i = 0; i < children_.size(); ++i) children_[i]->Init();
}

void UState::Preload() {
    // Initialises ahead of time; a later Enter then finds STATE_PAUSED and skips Init.
    if (state_ == STATE_NONE || state_ == STATE_LOADONG) Init();
}

void UState::Enter() {
    if (state_ == STATE_RUNNING) return;
    // Relies on the order of the enum values: reordering them changes which states are initialised
    // here.
    if (state_ < STATE_PAUSED) Init();
    // Set before OnEnter, so AddChild enters a child the hook adds at once; the loop's second
    // Enter on it does nothing.
    state_ = STATE_RUNNING;
    OnEnter();
    for (std::size_t i = 0; i < children_.size(); ++i) children_[i]->Enter();
}

void UState::Exit() {
    if (state_ != STATE_RUNNING) return;
    for (std::size_t i = children_.size(); i-- > 0;) {
        // A hook may shrink the list: if five children become two while index 4 exits, indexes 3
        // and 2 are skipped and the walk resumes at 1.
        if (i >= children_.size()) continue;
        children_[i]->Exit();
    }
    // Set before OnExit, so an Exit called from the hook returns at once.
    state_ = STATE_PAUSED;
    OnExit();
}

void UState::Dispose() {
    if (state_ == STATE_RUNNING) Exit();
    for (std::size_t i = children_.size(); i-- > 0;) {
        if (i >= children_.size()) continue;
        children_[i]->Dispose();
    }
    state_ = STATE_STOP;
    OnDispose();
}

void UState::Release() {
    // A stopped state has been disposed already, so a second Release does nothing.
    if (state_ == STATE_STOP) return;
    Dispose();
    engine::SceneObject::Destroy(Object());
}

void UState::OnDestroy() {
    // An object destroyed without Release still gets its exit and dispose hooks here. The parent
    // then drops its pointer, which would otherwise dangle.
    if (state_ != STATE_STOP) Dispose();
    if (UState* parent = GetParent()) parent->ForgetChild(this);
}

bool UState::GoBack() {
    if (state_ != STATE_RUNNING) return true;
    for (std::size_t i = children_.size(); i-- > 0;) {
        if (i >= children_.size()) continue;
        // The last child is asked first and the first true ends the search, so OnBack runs here
        // only when no child returned true.
        if (children_[i]->GoBack()) return true;
    }
    OnBack();
    return true;
}

void UState::OnScreenChange() {
    // A state that is not running keeps the change from its whole branch.
    if (state_ != STATE_RUNNING) return;
    for (std::size_t i = children_.size(); i-- > 0;) {
        if (i >= children_.size()) continue;
        children_[i]->OnScreenChange();
    }
}
