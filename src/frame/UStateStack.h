#pragma once
// The stack of full screens. Pushes, replacements and pops only mark what
// changes; once per frame the stack applies them in one fixed order (the
// current screen exits, the screens taken off are released, the new top
// enters) and then routes the system back key to the current screen.
#include <string_view>
#include <vector>

#include "engine/App.h"
#include "frame/UState.h"

class UStateStack : public UState {
  public:
    // NextIndex when no change is pending.
    static constexpr int kNothingPending = 2147483647;
    // Seconds after an accepted back key in which further presses are dropped.
    static constexpr double kBackInterval = 0.2;

    // The stacked screens are this state's children, index 0 at the bottom.
    int Count() const { return static_cast<int>(children().size()); }
    UState* At(int index) const;

    // Puts `child` on top; it becomes current at the next step.
    void Push(UState* child);
    // Takes the top off (released at the next step when `dispose`, otherwise
    // detached at once) and pushes `state`; nothing when `state` is current.
    void Replace(UState* state, bool dispose);
    // Pops back to the topmost screen whose object is named `name` and returns
    // it; none, and no change, when there is none.
    UState* NavTo(std::string_view name);
    // Keeps the screens 0 to `index` and releases the others at the next step;
    // -1 empties the stack. Ignored unless -1 <= index < Count().
    void PopTo(int index);
    void Pop() { PopTo(Count() - 2); }
    void Clear() { PopTo(-1); }
    void PopToRoot() { PopTo(0); }

    // The entered screen, or none.
    UState* CurState() const { return curState_.Get(); }
    // The index to become current at the next step, or kNothingPending.
    int NextIndex() const { return nextIndex_; }
    // Clock time before which the back key is not accepted.
    double backtimer() const { return backtimer_; }

    // An empty stack pushes; otherwise the state lies on top as a plain child,
    // with no change of the current screen.
    void AddChild(UState* child) override;
    // Takes a stacked screen off; when it was current the new top becomes
    // current at the next step.
    bool RemoveChild(UState* child, bool dispose) override;
    void Enter() override;
    void Exit() override;
    void Dispose() override;

    // The per-frame step. `backDown`: the back key went down this frame;
    // `clockTime`: seconds since the app started. The app runs it in the
    // navigation phase; without an app a caller runs it by hand.
    void Step(bool backDown, double clockTime);

  protected:
    void Awake() override;
    void OnDestroy() override;
    void ForgetChild(UState* child) override;

  private:
    // Takes the screen at `index` off the list and keeps the pending change
    // pointing at the screen it meant.
    void TakeOff(int index);
    void Unstack(UState* state, bool dispose);

    int nextIndex_ = 0;
    // Screens taken off the stack, released at the next step in this order.
    std::vector<engine::Ref<UState>> removals_;
    engine::Ref<UState> curState_;
    double backtimer_ = 0;
    engine::App* app_ = nullptr;
    engine::HookId hook_ = 0;
};
