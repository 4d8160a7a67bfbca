/*
 * Drives the program frame by frame and holds the hook, event and pause lists that the rest of the
 * engine registers with. Frame brings the hook lists up to date, starts the clock's frame, calls
 * the frame-begin hooks and then walks the phases in enum order, with PumpEvents feeding Deliver
 * just before the Input hooks. While inFrame_ is set the hook lists keep their size: additions
 * wait in pendingHooks_ and removals leave a mark, both settled by ApplyPendingHooks at the next
 * frame. Step and Run are loops around Frame that stop once quit_ is set.
 */
#include "engine/App.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>

#include "engine/AppServices.h"
#include "engine/Input.h"
#include "engine/Paths.h"
#include "engine/Preferences.h"
#include "engine/Settings.h"
#include "engine/StateDump.h"
#include "engine/Tweens.h"

namespace engine {

namespace {
// The most recently constructed App; null before the first one and after that one is destroyed.
App* current = nullptr;
}

// There is no default label, so a compiler with switch warnings can point out a phase added to the
// enum without a name here. Count and out-of-range values give "?".
const char* PhaseName(Phase phase) {
    switch (phase) {
        case Phase::Input:
            return "input";
        case Phase::Navigation:
            return "navigation";
        case Phase::UiTimers:
            return "ui-timers";
        case Phase::SceneUpdate:
            return "scene-update";
        case Phase::LateUpdate:
            return "late-update";
        case Phase::UiInput:
            return "ui-input";
        case Phase::EndOfFrame:
            return "end-of-frame";
        case Phase::Render:
            return "render";
        case Phase::Count:
            break;
    }
    return "?";
}

App::App()
    : input_(std::make_unique<Input>()),
      tweens_(std::make_unique<Tweens>()),
      dump_(std::make_unique<StateDump>()) {
    current = this;
    injected_.reserve(64);
    delivering_.reserve(64);
    // The input state is the first to see every event and clears its per-frame
    // part before any event of the frame arrives.
    AddFrameBeginHook([this] { input_->BeginFrame(clock_.Time()); });
    AddEventListener([this](const SDL_Event& e) { input_->HandleEvent(e); });
    AddHook(
        Phase::SceneUpdate, [this] { tweens_->Update(clock_.DeltaTime()); }, kTweenOrder, "tweens");
    // The section captures this, which stays valid because App can be neither copied nor moved.
    dump_->Add("engine", [this](std::string& out) {
        char line[160];
        std::snprintf(line, sizeof line, "frame %lld\ntime %.4f\ndt %.4f\n", clock_.FrameCount(),
                      clock_.Time(), clock_.DeltaTime());
        out += line;
        if (auto fixed = clock_.FixedFrameTime())
            std::snprintf(line, sizeof line, "fixed-dt %.4f\n", *fixed);
        else
            std::snprintf(line, sizeof line, "fixed-dt none\n");
        out += line;
        out += paused_ ? "paused yes\n" : "paused no\n";
        std::snprintf(line, sizeof line, "tweens %d\n", tweens_->ActiveCount());
        out += line;
        out += "language ";
        out += LanguageName(SystemLanguage());
        out += "\nroot " + Paths::RootFolder().string() + "\n";
        input_->AppendSummary(out);
    });
}

App::~App() {
    // The check matters when two Apps overlap: destroying the older one must not clear the pointer
    // to the newer.
    if (current == this) current = nullptr;
}

App* App::Current() {
    return current;
}

HookId App::AddHook(Phase phase, std::function<void()> fn, int order, std::string name) {
    Hook hook{nextId_++, order, seq_++, std::move(name), std::move(fn)};
    HookId id = hook.id;
    // Growing a list mid-frame could reallocate it and move the std::function that is executing at
    // that moment, so the hook waits in pendingHooks_.
    if (inFrame_) {
        pendingHooks_.emplace_back(phase, std::move(hook));
    } else {
        auto& list = phases_[static_cast<int>(phase)];
        list.push_back(std::move(hook));
        // The sort is stable, so equal orders keep their registration sequence. With orders 0 and
        // 100 present, adding 50 gives 0, 50, 100, and a second 50 lands after the first.
        std::stable_sort(list.begin(), list.end(),
                         [](const Hook& a, const Hook& b) { return a.order < b.order; });
    }
    return id;
}

HookId App::AddFrameBeginHook(std::function<void()> fn) {
    Hook hook{nextId_++, 0, seq_++, {}, std::move(fn)};
    HookId id = hook.id;
    if (inFrame_)
        pendingHooks_.emplace_back(Phase::Count, std::move(hook));
    else
        frameBegin_.push_back(std::move(hook));
    return id;
}

// Only marks listed hooks, since the one being removed may be the one running; ApplyPendingHooks
// erases them before the next frame. An unknown id changes nothing.
void App::RemoveHook(HookId id) {
    for (auto& list : phases_)
        for (auto& h : list)
            if (h.id == id) h.removed = true;
    for (auto& h : frameBegin_)
        if (h.id == id) h.removed = true;
    // Pending hooks are not being walked by Frame, so they can be erased at once.
    std::erase_if(pendingHooks_, [id](const auto& p) { return p.second.id == id; });
}

HookId App::AddEventListener(std::function<void(const SDL_Event&)> fn) {
    return listeners_.Add(std::move(fn));
}

void App::RemoveEventListener(HookId id) {
    listeners_.Remove(id);
}

HookId App::AddPauseListener(std::function<void(bool)> fn) {
    return pauseListeners_.Add(std::move(fn));
}

void App::RemovePauseListener(HookId id) {
    pauseListeners_.Remove(id);
}

void App::PushEvent(const SDL_Event& event) {
    // The copy is shallow: memory the event points to, such as a drop event's file name, must stay
    // alive until the event is delivered.
    injected_.push_back(event);
}

Preferences& App::GetPreferences() {
    if (!prefs_)
        prefs_ = std::make_unique<Preferences>(Paths::DataFolder() / Preferences::kFileName);
    return *prefs_;
}

Settings& App::GetSettings() {
    if (!settings_)
        settings_ = std::make_unique<Settings>(Paths::DataFolder() / Settings::kFileName);
    return *settings_;
}

void App::ApplyPendingHooks() {
    for (auto& list : phases_) std::erase_if(list, [](const Hook& h) { return h.removed; });
    std::erase_if(frameBegin_, [](const Hook& h) { return h.removed; });
    // Erasing keeps the remaining hooks in order, so a new sort is needed only when hooks are
    // added.
    if (pendingHooks_.empty()) return;
    for (auto& [phase, hook] : pendingHooks_) {
        if (phase == Phase::Count)
            frameBegin_.push_back(std::move(hook));
        else
            phases_[static_cast<int>(phase)].push_back(std::move(hook));
    }
    pendingHooks_.clear();
    for (auto& list : phases_)
        std::stable_sort(list.begin(), list.end(), [](const Hook& a, const Hook& b) {
            // Appending alone would not keep registration order. If A (seq 10) is added during a
            // frame and B (seq 11) between frames, B enters the list directly and A is appended
            // after it; comparing seq puts A first again.
            return a.order != b.order ? a.order < b.order : a.seq < b.seq;
        });
}

void App::SetPaused(bool paused) {
    // Several events can report the same state, for example minimized followed by hidden;
    // listeners hear of it once.
    if (paused == paused_) return;
    // Set before the call, so a listener that asks Paused() gets the new value.
    paused_ = paused;
    pauseListeners_.Call(paused);
}

void App::Deliver(const SDL_Event& e) {
    switch (e.type) {
        case SDL_QUIT:
            quit_ = true;
            break;
        case SDL_APP_WILLENTERBACKGROUND:
            SetPaused(true);
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            SetPaused(false);
            break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_MINIMIZED:
                case SDL_WINDOWEVENT_HIDDEN:
                    SetPaused(true);
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_MAXIMIZED:
                case SDL_WINDOWEVENT_SHOWN:
                    SetPaused(false);
                    break;
                default:
                    break;
            }
            break;
        default:
            break;
    }
    // Listeners run last and receive quit and pause events too, with quit_ and paused_ already
    // updated.
    listeners_.Call(e);
}

void App::PumpEvents() {
    // Without SDL's event subsystem nothing is polled, yet injected events are still delivered
    // below.
    if (SDL_WasInit(SDL_INIT_EVENTS)) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) Deliver(e);
    }
    // Injected events come after the real ones of the same frame, in order. An
    // event pushed while delivering waits for the next frame. The two buffers
    // swap, so steady frames allocate nothing.
    delivering_.swap(injected_);
    for (const auto& e : delivering_) Deliver(e);
    delivering_.clear();
}

// Must not be called from inside a hook: the nested call could erase from or add to the lists the
// outer call is walking.
void App::Frame() {
    // Has to come before inFrame_ is set, while no loop holds an index into the lists.
    ApplyPendingHooks();
    clock_.BeginFrame();
    inFrame_ = true;
    for (std::size_t i = 0; i < frameBegin_.size(); ++i)
        if (!frameBegin_[i].removed) frameBegin_[i].fn();
    for (int p = 0; p < static_cast<int>(Phase::Count); ++p) {
        phase_ = static_cast<Phase>(p);
        if (phase_ == Phase::Input) PumpEvents();
        // Index loop: the list does not grow during the frame (new hooks are pending).
        auto& list = phases_[p];
        for (std::size_t i = 0; i < list.size(); ++i) {
            // Checked at the moment of the call, so a hook removed earlier in this same frame no
            // longer runs.
            if (list[i].removed) continue;
            list[i].fn();
        }
    }
    phase_ = Phase::Input;
    inFrame_ = false;
}

// quit_ is tested between frames: if the third frame of Step(5) requests it, that frame completes
// its phases and the last two are skipped.
void App::Step(int n) {
    for (int i = 0; i < n && !quit_; ++i) Frame();
}

void App::Run(long long maxFrames) {
    using SteadyClock = std::chrono::steady_clock;
    for (long long i = 0; !quit_ && (maxFrames < 0 || i < maxFrames); ++i) {
        auto begin = SteadyClock::now();
        Frame();
        // The deadline counts from this frame's own start. At 60 fps it lies about 16.7 ms after
        // begin, so a 5 ms frame sleeps some 11.7 ms; a 20 ms frame does not sleep, and later
        // frames do not make up the lost time.
        if (targetFrameRate_ > 0 && !clock_.FixedFrameTime())
            std::this_thread::sleep_until(
                begin + std::chrono::duration_cast<SteadyClock::duration>(
                            std::chrono::duration<double>(1.0 / targetFrameRate_)));
    }
}

}  // namespace engine
