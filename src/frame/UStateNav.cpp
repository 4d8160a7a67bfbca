/*
 * Keeps one stack of screens under the navigator and forwards stack operations, life-cycle steps
 * and screen changes to it. Awake attaches the stack by its object only, not through
 * UState::AddChild, so it is missing from children() and each step has to be passed on here.
 * Without a stack the forwarded operations do nothing and lookups return null.
 */
#include "frame/UStateNav.h"

void UStateNav::Awake() {
    UStateStack* stack = Create<UStateStack>("-stack-");
    stack->Object()->SetParent(Object(), false);
    stack_ = stack;
}

void UStateNav::ForgetChild(UState* child) {
    if (child == stack()) stack_ = {};
    UState::ForgetChild(child);
}

void UStateNav::Push(UState* child) {
    if (UStateStack* s = stack()) s->Push(child);
}

void UStateNav::Replace(UState* state, bool dispose) {
    if (UStateStack* s = stack()) s->Replace(state, dispose);
}

UState* UStateNav::NavTo(std::string_view name) {
    UStateStack* s = stack();
    return s ? s->NavTo(name) : nullptr;
}

void UStateNav::PopTo(int index) {
    if (UStateStack* s = stack()) s->PopTo(index);
}

void UStateNav::Pop() {
    if (UStateStack* s = stack()) s->Pop();
}

void UStateNav::Clear() {
    if (UStateStack* s = stack()) s->Clear();
}

void UStateNav::PopToRoot() {
    if (UStateStack* s = stack()) s->PopToRoot();
}

UState* UStateNav::CurState() const {
    UStateStack* s = stack();
    return s ? s->CurState() : nullptr;
}

void UStateNav::AddChild(UState* child) {
    UStateStack* s = stack();
    // Push lists the screen at once, though it is entered only at the stack's next step, so a
    // second AddChild in the same frame already makes a plain child.
    if (s && s->Count() == 0)
        s->Push(child);
    else
        UState::AddChild(child);
}

bool UStateNav::RemoveChild(UState* child, bool dispose) {
    UStateStack* s = stack();
    if (s && s->RemoveChild(child, true)) return true;
    return UState::RemoveChild(child, dispose);
}

void UStateNav::Enter() {
    if (UStateStack* s = stack()) s->Enter();
    UState::Enter();
}

void UStateNav::Exit() {
    UState::Exit();
    if (UStateStack* s = stack()) s->Exit();
}

void UStateNav::Dispose() {
    UState::Dispose();
    if (UStateStack* s = stack()) s->Dispose();
}

bool UStateNav::GoBack() {
    // Stacked screens get the back key from UStateStack::Step, not through this call.
    UState::GoBack();
    return true;
}

void UStateNav::OnScreenChange() {
    if (UStateStack* s = stack()) s->OnScreenChange();
    UState::OnScreenChange();
}
