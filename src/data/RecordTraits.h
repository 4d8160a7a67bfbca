#pragma once
// What a field may hold, and how a visitor reaches a record's fields. The value
// grammar shared by both JSON encodings, the readers, copy and equality:
//   bool, integers, float, double, std::string,
//   std::optional<X>        (absent: a null text, list or nested record),
//   std::vector<X>, RecordList<X>, std::array<X, N>, std::map<std::string, X>,
//   Poly<R>                 (a polymorphic record, null when absent),
//   any record              (a struct with a Fields member template).
#include <array>
#include <map>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "data/Poly.h"
#include "data/RecordList.h"

// A text field that may be absent (null in a general file); most record texts
// start absent.
using Text = std::optional<std::string>;

namespace record_detail {
struct ProbeVisitor {
    template <class F>
    void operator()(const char*, F&) {}
};
}  // namespace record_detail

template <class T>
concept IsRecord = std::is_class_v<T> && requires(T& t, record_detail::ProbeVisitor& v) {
    t.Fields(v);
};

template <class T>
struct IsOptionalT : std::false_type {};
template <class X>
struct IsOptionalT<std::optional<X>> : std::true_type {};
template <class T>
struct IsVectorT : std::false_type {};
template <class X, class A>
struct IsVectorT<std::vector<X, A>> : std::true_type {};
// A list of rows that never move reads, writes, copies and compares as a plain list.
template <class X>
struct IsVectorT<RecordList<X>> : std::true_type {};
template <class T>
struct IsArrayT : std::false_type {};
template <class X, std::size_t N>
struct IsArrayT<std::array<X, N>> : std::true_type {};
template <class T>
struct IsStringMapT : std::false_type {};
template <class X>
struct IsStringMapT<std::map<std::string, X>> : std::true_type {};
template <class T>
struct IsPolyT : std::false_type {};
template <class X>
struct IsPolyT<Poly<X>> : std::true_type {};

template <class T>
inline constexpr bool kIsOptional = IsOptionalT<T>::value;
template <class T>
inline constexpr bool kIsVector = IsVectorT<T>::value;
template <class T>
inline constexpr bool kIsArray = IsArrayT<T>::value;
template <class T>
inline constexpr bool kIsStringMap = IsStringMapT<T>::value;
template <class T>
inline constexpr bool kIsPoly = IsPolyT<T>::value;
template <class T>
inline constexpr bool kIsInteger = std::is_integral_v<T> && !std::is_same_v<T, bool>;

// A record declares its own Fields; one that inherits them from its base would
// silently visit the base's fields twice or lose its own.
template <class T>
inline constexpr bool kDeclaresOwnFields =
    std::is_same_v<decltype(&T::template Fields<record_detail::ProbeVisitor>),
                   void (T::*)(record_detail::ProbeVisitor&)>;

// Runs the visitor over the record's fields in declaration order (base fields
// first, as each record's Fields calls its base's). Visitors that only read
// take a const record; Fields itself is one non-const template for all uses.
template <IsRecord T, class V>
void VisitFields(const T& record, V& visitor) {
    static_assert(kDeclaresOwnFields<T>,
                  "a record lists its fields in its own `template <class V> void Fields(V&)`");
    const_cast<T&>(record).Fields(visitor);
}
