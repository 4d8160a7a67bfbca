#pragma once
// Transitions: timelines of instant sets and tweens on a component's children
// (or the component itself): position, size, scale, pivot, alpha, rotation,
// colour, visibility, sound, shake, text and icon. Play forward or reversed,
// stop (jumping to the end or not), and a completion callback.
#include <functional>
#include <string>
#include <vector>

#include "ui/Ease.h"
#include "ui/Object.h"

namespace ui {

enum class TransitionAction {
    XY,
    Size,
    Scale,
    Pivot,
    Alpha,
    Rotation,
    Color,
    Visible,
    Sound,
    Shake,
    Text,
    Icon
};

struct TransitionValue {
    float f[4] = {0, 0, 0,
                  0};  // x y | w h | sx sy | px py | alpha | degrees | shake amplitude, time
    bool b = true;     // visible
    ui::Color32 color;
    std::string s;  // text, icon, sound
};

struct TransitionItem {
    float time = 0;
    TransitionAction action = TransitionAction::XY;
    std::string target;  // child name; empty for the owner itself
    bool tween = false;
    float duration = 0;
    Ease ease = Ease::OutQuad;
    TransitionValue start, end;  // an instant set uses `start`
};

class Transition {
  public:
    Transition(Component* owner, std::string name);
    ~Transition();
    const std::string& Name() const { return name_; }
    Component* Owner() const { return owner_; }

    void AddItem(TransitionItem item);
    const std::vector<TransitionItem>& Items() const { return items_; }
    float TotalDuration() const;

    // Plays `times` times (-1: forever) after `delay`; `onComplete` runs at the end.
    void Play(std::function<void()> onComplete = {}, int times = 1, float delay = 0);
    void PlayReverse(std::function<void()> onComplete = {}, int times = 1, float delay = 0);
    // Stops; with setToComplete every item takes its final value; the
    // completion callback runs only when asked.
    void Stop(bool setToComplete = true, bool processCallback = false);
    bool Playing() const { return playing_; }
    bool Reversed() const { return reversed_; }
    float TimeScale() const { return timeScale_; }
    void SetTimeScale(float s) { timeScale_ = s; }
    // Sound items call this; by default it plays through the root.
    std::function<void(const std::string&, float)> soundHook;

  private:
    void Start(std::function<void()> onComplete, int times, float delay, bool reversed);
    // Schedules one pass of the timeline on the UI's tweens.
    void StartCycle(float delay);
    void CycleDone();
    void KillAll(bool complete);
    void ApplyTween(const TransitionItem& item, const engine::TweenValue& t);
    void ApplyInstant(const TransitionItem& item);
    Object* TargetOf(const TransitionItem& item) const;

    Component* owner_;
    std::string name_;
    std::vector<TransitionItem> items_;
    bool playing_ = false, reversed_ = false;
    int times_ = 1;
    float timeScale_ = 1;
    std::function<void()> onComplete_;
    std::vector<engine::TweenHandle> handles_;  // in timeline order
    std::vector<Vec2> shakeOrigins_;
    std::vector<char> shakeStarted_;
    engine::LifeToken life_;
};

}  // namespace ui
