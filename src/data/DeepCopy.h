#pragma once
// Copies for editing on a copy, clipboards and templates. Record fields are
// values all the way down (a polymorphic record is held by Poly, which copies
// its actual class), so a copy never shares a list, text or record with its
// source.
#include <optional>
#include <type_traits>

#include "data/Poly.h"

class DeepCopy {
  public:
    // A complete, independent copy. A polymorphic record comes back as its own
    // class, held in a Poly of the type asked for.
    template <class T>
    static auto DeepClone(const T& value) {
        if constexpr (IsPolyRecord<T>) {
            return Poly<T>(std::unique_ptr<T>(static_cast<T*>(value.CloneDynamic().release())));
        } else {
            return T(value);
        }
    }
    template <class T>
    static Poly<T> DeepClone(const Poly<T>& value) {
        return Poly<T>(value);
    }

    // The member-wise copy: absent in, absent out.
    template <class T>
    static std::optional<T> CopyOjbect(const std::optional<T>& value) {
        return value;
    }
    template <class T>
    static Poly<T> CopyOjbect(const Poly<T>& value) {
        return Poly<T>(value);
    }
    template <class T>
    requires(!IsPolyRecord<T>) static T CopyOjbect(const T& value) { return T(value); }
};
