#pragma once
// Polymorphic records: a family of record classes under one root (the command
// records under CommandItemModel) held by value through Poly<T>, which copies
// the actual class. The field visitors reach the actual class's fields through
// VisitDynamic; see Record.h for how a class joins a family.
#include <cstddef>
#include <memory>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <variant>

class JsonWriter;
namespace json_read {
class SlotCollector;
}
class FieldPtrCollector;
class FieldEqualizer;

// Every visitor that must see a record's actual class. Adding a visitor that
// walks polymorphic records means adding it here.
using DynamicVisitor =
    std::variant<JsonWriter*, json_read::SlotCollector*, FieldPtrCollector*, FieldEqualizer*>;

template <class Root>
class PolyBase {
  public:
    using PolyRoot = Root;
    virtual ~PolyBase() = default;
    // Runs the visitor over the fields of the actual class, base fields first.
    virtual void VisitDynamic(const DynamicVisitor& visitor) = 0;
    virtual std::unique_ptr<Root> CloneDynamic() const = 0;

  protected:
    PolyBase() = default;
    PolyBase(const PolyBase&) = default;
    PolyBase& operator=(const PolyBase&) = default;
};

template <class T>
concept IsPolyRecord = requires {
    typename T::PolyRoot;
}
&&std::is_base_of_v<PolyBase<typename T::PolyRoot>, T>;

// A nullable owning holder of a polymorphic record with value semantics:
// copying a Poly copies the record as its own class, so nothing is shared.
template <class T>
class Poly {
  public:
    using element_type = T;

    Poly() = default;
    Poly(std::nullptr_t) {}
    explicit Poly(std::unique_ptr<T> p) : p_(std::move(p)) {}
    // Takes the record as its actual class: a derived record seen through a
    // reference to its base is cloned whole, never sliced to the base.
    template <class U, class V = std::decay_t<U>>
    requires std::is_base_of_v<T, V> &&(!std::is_same_v<V, Poly>)Poly(U&& value) {
        if constexpr (IsPolyRecord<V>) {
            if (typeid(value) != typeid(V)) {
                p_.reset(static_cast<T*>(value.CloneDynamic().release()));
                return;
            }
        }
        p_ = std::make_unique<V>(std::forward<U>(value));
    }

    Poly(const Poly& other) : p_(other.CloneInner()) {}
    Poly(Poly&&) noexcept = default;
    Poly& operator=(const Poly& other) {
        if (this != &other) p_ = other.CloneInner();
        return *this;
    }
    Poly& operator=(Poly&&) noexcept = default;

    T* get() const { return p_.get(); }
    T* operator->() const { return p_.get(); }
    T& operator*() const { return *p_; }
    explicit operator bool() const { return p_ != nullptr; }
    void reset() { p_.reset(); }

    // The record as class U, or null when it is of another class.
    template <class U>
    U* As() const {
        return dynamic_cast<U*>(p_.get());
    }

  private:
    std::unique_ptr<T> CloneInner() const {
        if (!p_) return nullptr;
        return std::unique_ptr<T>(static_cast<T*>(p_->CloneDynamic().release()));
    }
    std::unique_ptr<T> p_;
};

template <class T>
bool operator==(const Poly<T>& p, std::nullptr_t) {
    return !p;
}
