#pragma once
// A game-state monitor: every frame it compares the class-wide state with the one it
// saw last and runs the matching hook; all monitors share one message bus.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/SceneObject.h"
#include "services/scenekit/GameState.h"
#include "services/scenekit/MsgModel.h"

// A class-wide list of callbacks that any thread may add to or remove from. The list
// is immutable once published; changes build a new one and swap it in with
// compare-and-swap, so concurrent changes never lose each other.
class MessageEvent {
  public:
    using Callback = std::function<void(const MsgModel&)>;
    using Handle = std::uint64_t;

    Handle Add(Callback fn);
    // Removing a handle that is not registered does nothing.
    void Remove(Handle handle);
    // Calls every callback in registration order with the list as it was on entry.
    void Invoke(const MsgModel& model) const;
    std::size_t Count() const;

  private:
    struct Entry {
        Handle handle;
        Callback fn;
    };
    using List = std::vector<Entry>;
    std::atomic<std::shared_ptr<const List>> list_{std::make_shared<const List>()};
    std::atomic<Handle> next_{1};
};

class BaseState : public engine::Component {
  public:
    static inline GameState gameState = GameState::Start;
    static inline bool HighState = false;
    static inline MessageEvent MessageReceive;

    static void SendMsg(const MsgModel& model) { MessageReceive.Invoke(model); }

    GameState preState = GameState::Ready;

    // One frame of monitoring (the per-frame step calls it).
    void MonitorState();

  protected:
    virtual void ChangeState() {}
    virtual void WaitStopState() {}
    virtual void AllState() {}
    virtual void StartState() {}
    virtual void RunState() {}
    virtual void PauseState() {}
    virtual void StopState() {}
    virtual void ReadyState() {}
    virtual void MyEvent(const MsgModel& model) { (void)model; }
    void Start() override;
    void OnDestroy() override;
    void Update() override { MonitorState(); }

  private:
    MessageEvent::Handle registration_ = 0;
};
