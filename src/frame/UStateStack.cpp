#include "frame/UStateStack.h"

#include "engine/Input.h"
#include "ui/Root.h"

UState* UStateStack::At(int index) const {
    return index >= 0 && index < Count() ? children()[static_cast<std::size_t>(index)] : nullptr;
}

void UStateStack::Push(UState* child) {
    if (!Adopt(Object(), child)) return;
    MutableChildren().push_back(child);
    nextIndex_ = Count() - 1;
}

void UStateStack::Unstack(UState* state, bool dispose) {
    if (dispose)
        removals_.emplace_back(state);
    else
        Detach(state);
}

void UStateStack::TakeOff(int index) {
    UState* state = At(index);
    auto& list = MutableChildren();
    list.erase(list.begin() + index);
    bool pending = nextIndex_ != kNothingPending;
    if (state == CurState() || (pending && index == nextIndex_)) {
        // The screen that was (or was to be) current is gone: the new top takes
        // its place at the next step, or, on an empty stack, nothing is current.
        nextIndex_ = Count() - 1;
    } else if (pending && index < nextIndex_) {
        --nextIndex_;
    }
}

void UStateStack::Replace(UState* state, bool dispose) {
    if (!state) return;
    if (CurState() && CurState() == state) return;
    if (Count() > 0) {
        UState* top = At(Count() - 1);
        MutableChildren().pop_back();
        Unstack(top, dispose);
    }
    Push(state);
}

void UStateStack::PopTo(int index) {
    if (index < -1 || index >= Count()) return;
    nextIndex_ = index;
    auto& list = MutableChildren();
    for (int i = Count() - 1; i > index; --i)
        removals_.emplace_back(list[static_cast<std::size_t>(i)]);
    list.resize(static_cast<std::size_t>(index + 1));
}

UState* UStateStack::NavTo(std::string_view name) {
    for (int i = Count() - 1; i >= 0; --i) {
        UState* state = At(i);
        if (state->Object()->Name() == name) {
            PopTo(i);
            return state;
        }
    }
    return nullptr;
}

void UStateStack::AddChild(UState* child) {
    if (Count() == 0)
        Push(child);
    else
        UState::AddChild(child);
}

bool UStateStack::RemoveChild(UState* child, bool dispose) {
    for (int i = Count() - 1; i >= 0; --i) {
        if (At(i) != child) continue;
        TakeOff(i);
        Unstack(child, dispose);
        return true;
    }
    return false;
}

void UStateStack::ForgetChild(UState* child) {
    for (int i = Count() - 1; i >= 0; --i)
        if (At(i) == child) TakeOff(i);
    if (CurState() == child) curState_ = {};
}

void UStateStack::Enter() {
    if (isRunning()) return;
    if (state() < STATE_PAUSED) Init();
    SetState(STATE_RUNNING);
    OnEnter();
    if (UState* cur = CurState()) cur->Enter();
}

void UStateStack::Exit() {
    if (!isRunning()) return;
    if (UState* cur = CurState()) cur->Exit();
    SetState(STATE_PAUSED);
    OnExit();
}

void UStateStack::Dispose() {
    if (isRunning()) Exit();
    for (int i = Count() - 1; i >= 0; --i)
        if (UState* s = At(i)) s->Dispose();
    SetState(STATE_STOP);
    OnDispose();
}

void UStateStack::Step(bool backDown, double clockTime) {
    if (nextIndex_ != kNothingPending)
        if (UState* cur = CurState()) cur->Exit();
    // Releasing runs hooks that may take further screens off; those are
    // released in this same pass.
    for (std::size_t i = 0; i < removals_.size(); ++i)
        if (UState* s = removals_[i].Get()) s->Release();
    removals_.clear();
    if (UState* cur = CurState(); cur && cur->isDispose()) curState_ = {};
    if (nextIndex_ != kNothingPending) {
        // Cleared before the entry, so a screen that pushes another while it
        // enters has that push applied at the next step.
        int index = nextIndex_;
        nextIndex_ = kNothingPending;
        if (UState* next = At(index)) {
            curState_ = next;
            next->Enter();
        } else {
            curState_ = {};
        }
    }
    if (backDown && clockTime > backtimer_)
        if (UState* cur = CurState()) {
            backtimer_ = clockTime + kBackInterval;
            // What lies open on top of the screen closes first; only an
            // uncovered screen takes the back key.
            if (!ui::Root::Exists() || !ui::Root::Inst().DismissTopmost()) cur->GoBack();
        }
}

void UStateStack::Awake() {
    app_ = engine::App::Current();
    if (!app_) return;
    hook_ = app_->AddHook(
        engine::Phase::Navigation,
        [this] {
            if (IsActiveAndEnabled()) Step(app_->GetInput().BackPressed(), app_->GetClock().Time());
        },
        0, "screen-stack");
}

void UStateStack::OnDestroy() {
    if (app_ && engine::App::Current() == app_) app_->RemoveHook(hook_);
    app_ = nullptr;
    UState::OnDestroy();
}
