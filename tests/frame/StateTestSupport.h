#pragma once
// A screen state that writes its hooks into a shared log as "name:hook", and
// can act inside them, for the tests of the state tree and the navigator.
#include <functional>
#include <string>
#include <vector>

#include "frame/UState.h"

using StateLog = std::vector<std::string>;

struct Probe : UState {
    StateLog* log = nullptr;
    std::function<void(Probe*)> onEnter;
    std::function<void(Probe*)> onExit;

    std::string Tag() const { return Object() ? Object()->Name() : std::string("?"); }
    void Note(const char* hook) {
        if (log) log->push_back(Tag() + ":" + hook);
    }
    void OnInit() override { Note("init"); }
    void OnEnter() override {
        Note("enter");
        if (onEnter) onEnter(this);
    }
    void OnExit() override {
        Note("exit");
        if (onExit) onExit(this);
    }
    void OnBack() override { Note("back"); }
    void OnDispose() override { Note("dispose"); }
};

inline Probe* MakeProbe(StateLog& log, std::string name) {
    Probe* p = UState::Create<Probe>(std::move(name));
    p->log = &log;
    return p;
}
