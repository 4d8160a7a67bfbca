#pragma once
// Tweens shared by the scene and the UI: a value of one to four numbers moves
// from where it is to a goal over a duration with an ease, after an optional
// delay, and a callback may follow. The tween knows its target only through a
// getter, a setter and a lifetime token: the scene kit and the UI toolkit adapt
// it to their objects (move, scale, rotation, fade, colour), and a destroyed
// target silently ends its tweens. Main thread only.
#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

namespace engine {

// The classic easing curves. Tweens without an ease of their own use kDefaultEase.
enum class Ease : std::uint8_t {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InElastic,
    OutElastic,
    InOutElastic,
    InBack,
    OutBack,
    InOutBack,
    InBounce,
    OutBounce,
    InOutBounce,
};
constexpr Ease kDefaultEase = Ease::OutQuad;

// The eased progress for t in [0, 1]; 0 at 0 and 1 at 1 for every curve.
float EaseValue(Ease ease, float t);

// What a tween drives, for the dump and for killing one kind on a target.
enum class TweenKind : std::uint8_t { Move, Scale, Rotation, Fade, Colour, Value };
const char* TweenKindName(TweenKind kind);

struct TweenValue {
    std::array<float, 4> v{};
    float& operator[](int i) { return v[static_cast<std::size_t>(i)]; }
    float operator[](int i) const { return v[static_cast<std::size_t>(i)]; }
};

// Ends with its owner. An object that tweens may target holds one; tweens keep
// only a weak view, so they never keep a dead object alive nor touch it.
class LifeToken {
  public:
    LifeToken() : alive_(std::make_shared<char>(0)) {}
    LifeToken(const LifeToken&) : LifeToken() {}  // a copy is a new life
    LifeToken& operator=(const LifeToken&) { return *this; }
    std::weak_ptr<const void> Watch() const { return alive_; }
    // Ends the life early (an object destroyed but not yet freed).
    void End() { alive_.reset(); }

  private:
    std::shared_ptr<char> alive_;
};

// Who a tween belongs to: a key for kill-by-target, and optionally a life.
struct TweenTarget {
    const void* key = nullptr;
    std::weak_ptr<const void> life;
    bool watched = false;

    TweenTarget() = default;
    explicit TweenTarget(const void* k) : key(k) {}
    TweenTarget(const void* k, const LifeToken& token)
        : key(k), life(token.Watch()), watched(true) {}
    // Any owner that already keeps a shared life of its own hands a weak view of it.
    TweenTarget(const void* k, std::weak_ptr<const void> watch)
        : key(k), life(std::move(watch)), watched(true) {}
};

class TweenHandle {
  public:
    TweenHandle() = default;
    bool IsNull() const { return generation_ == 0; }
    bool operator==(const TweenHandle&) const = default;

  private:
    friend class Tweens;
    TweenHandle(std::uint32_t slot, std::uint32_t generation)
        : slot_(slot), generation_(generation) {}
    std::uint32_t slot_ = 0;
    std::uint32_t generation_ = 0;
};

class Tweens {
  public:
    using Getter = std::function<TweenValue()>;
    using Setter = std::function<void(const TweenValue&)>;

    // Sets the options of a tween just made; every call returns the same builder.
    class Builder {
      public:
        Builder& SetEase(Ease ease);
        Builder& SetDelay(double seconds);
        // Runs once, after the goal value was set. Not run when the tween is killed
        // (unless killed with complete) or its target dies.
        Builder& OnComplete(std::function<void()> fn);
        // Starts from this value instead of asking the getter.
        Builder& From(const TweenValue& from);
        TweenHandle Handle() const { return handle_; }
        operator TweenHandle() const { return handle_; }

      private:
        friend class Tweens;
        Builder(Tweens& owner, TweenHandle handle) : owner_(owner), handle_(handle) {}
        Tweens& owner_;
        TweenHandle handle_;
    };

    Tweens();

    // A tween of `components` numbers (1 to 4) to `to` in `duration` seconds. The
    // start value is read from the getter when the tween starts (after its delay).
    Builder To(TweenKind kind, TweenTarget target, int components, Getter getter, Setter setter,
               const TweenValue& to, double duration);

    // Advances every running tween by dt seconds. A tween made during this call
    // first moves in the next one.
    void Update(double dt);

    // Stops a tween; with complete, its goal value is set and its callback runs
    // first. Returns whether it was running.
    bool Kill(TweenHandle handle, bool complete = false);
    // Stops every tween of a target (of one kind only, when given). Returns how many.
    int KillTarget(const void* key, bool complete = false);
    int KillTarget(const void* key, TweenKind kind, bool complete = false);
    void KillAll();

    bool IsActive(TweenHandle handle) const;
    int ActiveCount() const { return active_; }
    int CountForTarget(const void* key) const;

  private:
    struct Slot {
        std::uint32_t generation = 1;
        bool used = false;
        bool fresh = false;  // made during the current Update
        bool started = false;
        bool hasFrom = false;
        TweenKind kind = TweenKind::Value;
        Ease ease = kDefaultEase;
        int components = 1;
        double delay = 0;
        double duration = 0;
        double elapsed = 0;
        TweenTarget target;
        TweenValue from, to;
        Getter getter;
        Setter setter;
        std::function<void()> onComplete;
    };
    Slot* Find(TweenHandle handle);
    const Slot* Find(TweenHandle handle) const;
    void Apply(Slot& slot, float progress);
    // Frees the slot; returns the callback to run when the tween completes.
    std::function<void()> Release(std::uint32_t index);
    void Finish(std::uint32_t index, bool complete);

    // A deque: a callback may make tweens while one runs, and the running one must stay put.
    std::deque<Slot> slots_;
    std::vector<std::uint32_t> free_;
    int active_ = 0;
    bool updating_ = false;
};

}  // namespace engine
