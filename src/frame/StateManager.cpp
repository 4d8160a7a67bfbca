/*
 * Keeps one root navigator registered, prints its tree for the state dump and tears it down on
 * quit. Instance hands out the registered navigator or has one made. Awake registers it, adds the
 * dump section and initialises the tree, while a later navigator destroys itself before any of
 * that. OnDestroy takes the dump section back.
 */
#include "frame/StateManager.h"

#include "engine/Log.h"
#include "frame/PersistentSingleton.h"

namespace {

engine::Ref<StateManager>& Registered() {
    static engine::Ref<StateManager> instance;
    return instance;
}

const char* StateName(UState::State s) {
    switch (s) {
        case UState::STATE_NONE:
            return "none";
        case UState::STATE_LOADONG:
            return "loading";
        case UState::STATE_PAUSED:
            return "paused";
        case UState::STATE_RUNNING:
            return "running";
        case UState::STATE_STOP:
            return "stopped";
    }
    return "?";
}

// Goes depth first, so a child's own children follow it directly; each level adds two spaces, so
// depth 2 gives four.
void DescribeChildren(const UState& parent, int depth, std::string& out) {
    for (const UState* child : parent.children()) {
        out.append(static_cast<std::size_t>(depth) * 2, ' ');
        out += child->Object()->Name();
        out += ' ';
        out += StateName(child->state());
        out += '\n';
        DescribeChildren(*child, depth + 1, out);
    }
}

}  // namespace

StateManager* StateManager::Instance() {
    if (StateManager* registered = Registered().Get()) return registered;
    StateManager* made = PersistentSingleton::GetSingleton<StateManager>();
    // A navigator already destroyed by now is not registered, so the return below can give null.
    if (made && !made->IsDestroyed()) Registered() = made;
    return Registered().Get();
}

void StateManager::DestroyOnQuit() {
    // Reads the registration instead of calling Instance, which would build a navigator just to
    // destroy it.
    if (StateManager* m = Registered().Get()) engine::SceneObject::DestroyImmediate(m->Object());
}

engine::HookId StateManager::HookQuit(engine::App& app) {
    // Before the scene's deferred destroys of the same frame.
    constexpr int kBeforeDeferredDestroys = 800;
    // The callback holds the app by reference, so the app must outlive the hook.
    return app.AddHook(
        engine::Phase::EndOfFrame,
        [&app] {
            if (app.QuitRequested()) DestroyOnQuit();
        },
        kBeforeDeferredDestroys, "screens-quit");
}

void StateManager::Awake() {
    UStateNav::Awake();
    StateManager* registered = Registered().Get();
    if (registered && registered != this) {
        engine::Log::Warn("screen state: a second navigator removed itself");
        // On the first navigator's own object only this component and its
        // stack go; the first navigator stays whole.
        if (registered->Object() == Object()) {
            // The stack goes first: once this component is destroyed, it can no longer be asked
            // for its stack.
            if (UStateStack* s = stack()) engine::SceneObject::DestroyImmediate(s->Object());
            engine::SceneObject::DestroyImmediate(this);
        } else {
            engine::SceneObject::DestroyImmediate(Object());
        }
        return;
    }
    Registered() = this;
    app_ = engine::App::Current();
    if (app_)
        dumpId_ =
            app_->GetStateDump().Add("screens", [this](std::string& out) { out += Describe(); });
    // Comes last, so that init hooks calling Instance already find this navigator.
    Init();
}

void StateManager::OnDestroy() {
    // The dump callback captures this, so it must not outlast the navigator. An app that is no
    // longer the current one is not touched.
    if (app_ && engine::App::Current() == app_) app_->GetStateDump().Remove(dumpId_);
    app_ = nullptr;
    UStateNav::OnDestroy();
}

// A stack of two might read "0 Home paused" and "1 Editor running current", with the children of
// each indented below it.
std::string StateManager::Describe() const {
    std::string out;
    UStateStack* s = stack();
    if (!s) return out;
    const UState* cur = s->CurState();
    for (int i = 0; i < s->Count(); ++i) {
        const UState* screen = s->At(i);
        out += std::to_string(i);
        out += ' ';
        out += screen->Object()->Name();
        out += ' ';
        out += StateName(screen->state());
        if (screen == cur) out += " current";
        out += '\n';
        DescribeChildren(*screen, 1, out);
    }
    if (s->NextIndex() != UStateStack::kNothingPending)
        out += "pending " + std::to_string(s->NextIndex()) + '\n';
    DescribeChildren(*this, 0, out);
    return out;
}
