#pragma once
// The root navigator: the one tree of screen states hangs from it and its
// stack holds the full screens. Made on first use; its object survives scene
// loads and lives for the whole run. Main thread only.
#include <string>

#include "engine/App.h"
#include "engine/StateDump.h"
#include "frame/UStateNav.h"

class StateManager : public UStateNav {
  public:
    // A record kept for saved screen stacks; nothing fills or reads it.
    struct SaveUStateItem {
        std::string ustatename;
        std::string datetype;
        std::string data;
    };

    // The navigator, made on first use in the current scene; null without one.
    static StateManager* Instance();
    // Quitting: the navigator's object goes at once, which disposes the whole
    // tree (the navigator's own children, then the stacked screens from the top
    // down, each exiting first when it is running).
    static void DestroyOnQuit();
    // The hook point start-up wires once: at the end of the frame in which the
    // app is told to quit (the window closed, Quit called), DestroyOnQuit runs,
    // so the screens exit and dispose in order while the scene still stands. A
    // run that ends by its frame count calls DestroyOnQuit itself. Returns the
    // app hook, for RemoveHook.
    static engine::HookId HookQuit(engine::App& app);

    // The screen stack as text, one screen a line from the bottom up, dialogs
    // indented under their screen (the "screens" section of the state dump).
    std::string Describe() const;

  protected:
    // A second navigator removes itself; the first stays the registered one.
    void Awake() override;
    void OnDestroy() override;

  private:
    engine::App* app_ = nullptr;
    engine::StateDump::Id dumpId_ = 0;
};
