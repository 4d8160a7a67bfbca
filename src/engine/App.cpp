#include "engine/App.h"

#include <SDL2/SDL.h>

#include <algorithm>

namespace engine {

namespace {
App* current = nullptr;
}

const char* PhaseName(Phase phase) {
    switch (phase) {
        case Phase::Input: return "input";
        case Phase::Navigation: return "navigation";
        case Phase::UiTimers: return "ui-timers";
        case Phase::SceneUpdate: return "scene-update";
        case Phase::LateUpdate: return "late-update";
        case Phase::UiInput: return "ui-input";
        case Phase::EndOfFrame: return "end-of-frame";
        case Phase::Render: return "render";
        case Phase::Count: break;
    }
    return "?";
}

App::App() { current = this; }

App::~App() {
    if (current == this) current = nullptr;
}

App* App::Current() { return current; }

HookId App::AddHook(Phase phase, std::function<void()> fn, int order, std::string name) {
    Hook hook{nextId_++, order, seq_++, std::move(name), std::move(fn)};
    HookId id = hook.id;
    if (inFrame_) {
        pendingHooks_.emplace_back(phase, std::move(hook));
    } else {
        auto& list = phases_[static_cast<int>(phase)];
        list.push_back(std::move(hook));
        std::stable_sort(list.begin(), list.end(),
                         [](const Hook& a, const Hook& b) { return a.order < b.order; });
    }
    return id;
}

void App::RemoveHook(HookId id) {
    for (auto& list : phases_)
        for (auto& h : list)
            if (h.id == id) h.removed = true;
    std::erase_if(pendingHooks_, [id](const auto& p) { return p.second.id == id; });
}

HookId App::AddEventListener(std::function<void(const SDL_Event&)> fn) {
    HookId id = nextId_++;
    listeners_.emplace_back(id, std::move(fn));
    return id;
}

void App::RemoveEventListener(HookId id) {
    std::erase_if(listeners_, [id](const auto& p) { return p.first == id; });
}

void App::PushEvent(const SDL_Event& event) { injected_.push_back(event); }

void App::ApplyPendingHooks() {
    for (auto& list : phases_) std::erase_if(list, [](const Hook& h) { return h.removed; });
    if (pendingHooks_.empty()) return;
    for (auto& [phase, hook] : pendingHooks_) phases_[static_cast<int>(phase)].push_back(std::move(hook));
    pendingHooks_.clear();
    for (auto& list : phases_)
        std::stable_sort(list.begin(), list.end(), [](const Hook& a, const Hook& b) {
            return a.order != b.order ? a.order < b.order : a.seq < b.seq;
        });
}

void App::PumpEvents() {
    auto deliver = [this](const SDL_Event& e) {
        if (e.type == SDL_QUIT) quit_ = true;
        // Copy: a listener may add or remove listeners.
        auto listeners = listeners_;
        for (auto& [id, fn] : listeners) fn(e);
    };
    if (SDL_WasInit(SDL_INIT_EVENTS)) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) deliver(e);
    }
    // Injected events come after the real ones of the same frame, in order.
    auto injected = std::move(injected_);
    injected_.clear();
    for (const auto& e : injected) deliver(e);
}

void App::Frame() {
    ApplyPendingHooks();
    clock_.BeginFrame();
    inFrame_ = true;
    for (int p = 0; p < static_cast<int>(Phase::Count); ++p) {
        phase_ = static_cast<Phase>(p);
        if (phase_ == Phase::Input) PumpEvents();
        // Index loop: the list does not grow during the frame (new hooks are pending).
        auto& list = phases_[p];
        for (std::size_t i = 0; i < list.size(); ++i) {
            if (list[i].removed) continue;
            list[i].fn();
        }
    }
    phase_ = Phase::Input;
    inFrame_ = false;
}

void App::Step(int n) {
    for (int i = 0; i < n && !quit_; ++i) Frame();
}

void App::Run(long long maxFrames) {
    for (long long i = 0; !quit_ && (maxFrames < 0 || i < maxFrames); ++i) Frame();
}

}  // namespace engine
