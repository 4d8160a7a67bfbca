#pragma once
// A callable with an identity. Listeners and timers are added and removed by
// the identity of their callback: a member function bound to an object is the
// same delegate each time it is made, so adding it twice is one listener and
// removing it needs no handle. A lambda gets a fresh identity unless the caller
// names one (a key pointer and a tag).
#include <cstdint>
#include <cstring>
#include <functional>
#include <type_traits>
#include <utility>

namespace ui {

struct DelegateKey {
    const void* object = nullptr;
    unsigned char method[2 * sizeof(void*)] = {};
    std::uint64_t serial = 0;  // anonymous lambdas: unique per delegate
    friend bool operator==(const DelegateKey& l, const DelegateKey& r) {
        return l.object == r.object && l.serial == r.serial &&
               std::memcmp(l.method, r.method, sizeof l.method) == 0;
    }
};

std::uint64_t NextDelegateSerial();

template <class... Args>
class Delegate {
  public:
    using Fn = std::function<void(Args...)>;

    Delegate() = default;
    // An anonymous callback: equal only to its own copies.
    template <class F, class = std::enable_if_t<std::is_invocable_v<F&, Args...> &&
                                                !std::is_same_v<std::decay_t<F>, Delegate>>>
    Delegate(F&& f) : fn_(std::forward<F>(f)) {  // NOLINT: implicit on purpose
        key_.serial = NextDelegateSerial();
    }
    // A callback keyed by the caller: equal to any delegate made with the same key and tag.
    template <class F>
    static Delegate Keyed(const void* key, std::uintptr_t tag, F&& f) {
        Delegate d;
        d.fn_ = std::forward<F>(f);
        d.key_.object = key;
        std::memcpy(d.key_.method, &tag, sizeof tag);
        return d;
    }
    // A member function bound to its object.
    template <class T, class R>
    static Delegate Method(T* obj, R (T::*m)(Args...)) {
        Delegate d;
        d.fn_ = [obj, m](Args... a) { (obj->*m)(std::forward<Args>(a)...); };
        d.SetMethodKey(obj, m);
        return d;
    }
    // A member function that ignores the arguments (a "callback without context").
    template <class T, class R>
    static Delegate Method(T* obj, R (T::*m)()) requires(sizeof...(Args) > 0) {
        Delegate d;
        d.fn_ = [obj, m](Args...) { (obj->*m)(); };
        d.SetMethodKey(obj, m);
        return d;
    }

    void operator()(Args... a) const {
        if (fn_) fn_(std::forward<Args>(a)...);
    }
    explicit operator bool() const { return bool(fn_); }
    const DelegateKey& Key() const { return key_; }
    friend bool operator==(const Delegate& l, const Delegate& r) { return l.key_ == r.key_; }

  private:
    template <class T, class M>
    void SetMethodKey(T* obj, M m) {
        static_assert(sizeof(M) <= sizeof key_.method);
        key_.object = obj;
        std::memcpy(key_.method, &m, sizeof(M));
    }
    Fn fn_;
    DelegateKey key_;
};

}  // namespace ui
