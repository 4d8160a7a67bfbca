#pragma once
// What a screen is handed by its opener and hands back to it. One form for
// every hand-over: the value lives in a shared object, whether the caller gave
// a value (copied in) or a shared pointer (carried as it is, so a record can be
// edited in place), and a reader asks for the value's type either way. A value
// of another type is the caller's mistake: the reader gets none and the log
// says who expected what, instead of the screen quietly taking it for "nothing
// given". Main thread only, like the screens.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <typeinfo>

#include "engine/Log.h"
#include "engine/SceneSingleton.h"

namespace screendata_detail {
template <class T>
struct IsShared : std::false_type {};
template <class T>
struct IsShared<std::shared_ptr<T>> : std::true_type {};
}  // namespace screendata_detail

class ScreenData {
  public:
    ScreenData() = default;
    ScreenData(std::nullptr_t) {}  // NOLINT: "no data" reads as nullptr at call sites
    // A text literal is carried as a text.
    ScreenData(const char* text) : ScreenData(std::string(text ? text : "")) {}  // NOLINT
    template <class T>
    ScreenData(std::shared_ptr<T> shared)  // NOLINT: implicit, like the value form
        : value_(std::const_pointer_cast<std::remove_const_t<T>>(std::move(shared))),
          type_(typeid(std::remove_const_t<T>)) {
        if (!value_) type_ = typeid(void);
    }
    template <class T, class V = std::decay_t<T>,
              class = std::enable_if_t<
                  !std::is_same_v<V, ScreenData> && !std::is_same_v<V, std::nullptr_t> &&
                  !std::is_same_v<V, const char*> && !std::is_same_v<V, char*> &&
                  !screendata_detail::IsShared<V>::value>>
    ScreenData(T&& value)  // NOLINT: any value is a hand-over
        : value_(std::make_shared<V>(std::forward<T>(value))), type_(typeid(V)) {}

    bool has_value() const { return value_ != nullptr; }
    void reset() {
        value_.reset();
        type_ = typeid(void);
    }
    // The carried value's type; void when none.
    std::type_index type() const { return type_; }
    // Whether a T is carried (asking is no mistake: nothing is logged).
    template <class T>
    bool Holds() const {
        return value_ && type_ == typeid(T);
    }
    // The carried T, or none when nothing is carried. Anything else is a
    // warning naming `reader` and both types, and reads as none.
    template <class T>
    T* Get(std::string_view reader = {}) const {
        if (!value_) return nullptr;
        if (type_ == typeid(T)) return static_cast<T*>(value_.get());
        engine::Log::Warn("screen data: " + std::string(reader.empty() ? "a screen" : reader) +
                          " expects " + engine::FullTypeName(typeid(T)) + " but was given " +
                          engine::FullTypeName(type_));
        return nullptr;
    }

  private:
    std::shared_ptr<void> value_;
    std::type_index type_ = typeid(void);
};
