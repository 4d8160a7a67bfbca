#pragma once
// A second main-thread queue, kept beside the file service's: any thread adds
// actions, and the component on "ThreadManager" runs one per frame at the end
// of the frame, in the order they were added.
#include <functional>

#include "engine/App.h"
#include "engine/SceneObject.h"

class ThreadManager : public engine::Component {
  public:
    // Main thread: the component, made on first use.
    static ThreadManager* Inst();
    // Any thread: queues the action; it never runs inside this call.
    static void AddChild(std::function<void()> func);
    // The end-of-frame step: runs at most one queued action.
    static bool RunQueued();
    static std::size_t Queued();
    static void ResetForTests();

  protected:
    void Awake() override;
    void OnDestroy() override;

  private:
    engine::App* app_ = nullptr;
    engine::HookId hook_ = 0;
};
