#pragma once
// A navigator: a state that keeps full screens on a stack of its own (on a
// child object "-stack-") beside its plain children.
#include <string_view>

#include "frame/UState.h"
#include "frame/UStateStack.h"

class UStateNav : public UState {
  public:
    // The stack; not one of this state's children.
    UStateStack* stack() const { return stack_.Get(); }

    // The stack's operations.
    void Push(UState* child);
    void Replace(UState* state, bool dispose);
    UState* NavTo(std::string_view name);
    void PopTo(int index);
    void Pop();
    void Clear();
    void PopToRoot();
    UState* CurState() const;

    // An empty stack takes the state as its first screen; otherwise it is a
    // plain child of the navigator.
    void AddChild(UState* child) override;
    // A stacked screen is always released; any other child as asked.
    bool RemoveChild(UState* child, bool dispose) override;
    void Enter() override;
    void Exit() override;
    void Dispose() override;
    bool GoBack() override;
    void OnScreenChange() override;

  protected:
    // The creation step: makes the stack.
    void Awake() override;
    void ForgetChild(UState* child) override;

  private:
    engine::Ref<UStateStack> stack_;
};
