#pragma once
// The app loop. One main thread runs every frame in a fixed order of phases;
// each subsystem hooks its work into a phase, so "next frame" and "late in the
// frame" mean the same thing everywhere.
#include <SDL2/SDL_events.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/CallbackList.h"
#include "engine/Clock.h"
#include "engine/Random.h"

namespace engine {

enum class Phase : int {
    Input = 0,    // platform events are read into the input state
    Navigation,   // the screen stack applies its changes; the back key travels
    UiTimers,     // UI timers, per-frame UI handlers, typing effects
    SceneUpdate,  // scene components' per-frame steps, then routines, then tweens
    LateUpdate,   // late steps: cameras move toward their targets
    UiInput,      // the UI delivers touches and clicks
    EndOfFrame,   // main-thread queues run one action each; deferred destroys
    Render,       // cameras by depth, then the UI on top
    Count
};

const char* PhaseName(Phase phase);

using HookId = std::uint64_t;

class Input;
class Tweens;
class StateDump;
class Preferences;
class Settings;

// Order of the tween step inside Phase::SceneUpdate: after scene components (0)
// and their routines (50).
constexpr int kTweenOrder = 100;

class App {
  public:
    App();
    ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    // The running app. There is one at a time; tests make and drop their own.
    static App* Current();

    // Adds work to a phase. Within a phase hooks run by ascending order, then
    // by registration. A hook added while a frame runs first runs in the next frame.
    HookId AddHook(Phase phase, std::function<void()> fn, int order = 0, std::string name = {});
    // Safe to call from inside a hook; a removed hook never runs again.
    void RemoveHook(HookId id);

    // Runs at the very start of every frame, after the clock advanced and before
    // platform events are read (per-frame state is cleared here). Removed by RemoveHook.
    HookId AddFrameBeginHook(std::function<void()> fn);

    // Platform events go to every listener during the input phase.
    HookId AddEventListener(std::function<void(const SDL_Event&)> fn);
    void RemoveEventListener(HookId id);
    // Queues a platform event as if SDL had produced it (the input injector uses this).
    void PushEvent(const SDL_Event& event);

    // Runs one frame, or n frames.
    void Frame();
    void Step(int n);
    // Runs frames until Quit() is called or maxFrames have run (maxFrames < 0: no limit).
    void Run(long long maxFrames = -1);
    // Frames a second Run() holds to by sleeping out the rest of each frame; 0 or less
    // runs as fast as it can. Fixed-step runs never sleep.
    void SetTargetFrameRate(int fps) { targetFrameRate_ = fps; }
    int TargetFrameRate() const { return targetFrameRate_; }

    void Quit() { quit_ = true; }
    bool QuitRequested() const { return quit_; }

    // Told true when the app goes to the background (window minimised or hidden, the
    // system sends the app away) and false when it comes back; only changes are told.
    HookId AddPauseListener(std::function<void(bool paused)> fn);
    void RemovePauseListener(HookId id);
    bool Paused() const { return paused_; }

    Clock& GetClock() { return clock_; }
    // The raw per-frame input state and the event stream the UI reads.
    Input& GetInput() { return *input_; }
    // Tweens of scene and UI objects, advanced with this app's clock.
    Tweens& GetTweens() { return *tweens_; }
    // Named sections of the textual state dump (--dump, end-to-end tests).
    StateDump& GetStateDump() { return *dump_; }
    // The stored preferences and the settings file of the application data
    // folder, opened on first use.
    Preferences& GetPreferences();
    Settings& GetSettings();
    Random& GetRandom() { return Random::Shared(); }
    Phase CurrentPhase() const { return phase_; }
    bool InFrame() const { return inFrame_; }

  private:
    struct Hook {
        HookId id;
        int order;
        std::uint64_t seq;
        std::string name;
        std::function<void()> fn;
        bool removed = false;
    };
    void ApplyPendingHooks();
    void PumpEvents();
    void Deliver(const SDL_Event& e);
    void SetPaused(bool paused);

    Clock clock_;
    // Phase::Count in a pending entry stands for the frame-begin list.
    std::vector<Hook> phases_[static_cast<int>(Phase::Count)];
    std::vector<Hook> frameBegin_;
    std::vector<std::pair<Phase, Hook>> pendingHooks_;
    CallbackList<const SDL_Event&> listeners_;
    CallbackList<bool> pauseListeners_;
    std::vector<SDL_Event> injected_;
    std::vector<SDL_Event> delivering_;
    std::unique_ptr<Input> input_;
    std::unique_ptr<Tweens> tweens_;
    std::unique_ptr<StateDump> dump_;
    std::unique_ptr<Preferences> prefs_;
    std::unique_ptr<Settings> settings_;
    HookId nextId_ = 1;
    std::uint64_t seq_ = 0;
    Phase phase_ = Phase::Input;
    bool inFrame_ = false;
    bool quit_ = false;
    bool paused_ = false;
    int targetFrameRate_ = 0;
};

}  // namespace engine
