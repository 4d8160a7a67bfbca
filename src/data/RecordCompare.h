#pragma once
// Equality of records, field by field through their field lists; polymorphic
// records are equal when they are of the same class with equal fields.
#include <cstddef>
#include <typeinfo>
#include <vector>

#include "data/Poly.h"
#include "data/RecordTraits.h"

// Gathers the addresses of a record's fields in visiting order.
class FieldPtrCollector {
  public:
    template <class F>
    void operator()(const char*, F& field) {
        ptrs.push_back(static_cast<const void*>(&field));
    }
    std::vector<const void*> ptrs;
};

template <class T>
bool ValuesEqual(const T& a, const T& b);

// Compares each field with the field at the same position of the other record,
// which is of the same class, so the types line up.
class FieldEqualizer {
  public:
    explicit FieldEqualizer(const std::vector<const void*>& other) : other_(other) {}
    template <class F>
    void operator()(const char*, F& field) {
        if (equal && index_ < other_.size()) {
            equal = ValuesEqual(field, *static_cast<const F*>(other_[index_]));
        }
        ++index_;
    }
    bool equal = true;

  private:
    const std::vector<const void*>& other_;
    std::size_t index_ = 0;
};

template <class T>
bool RecordEquals(const T& a, const T& b) {
    if (&a == &b) return true;
    FieldPtrCollector collector;
    FieldEqualizer equalizer(collector.ptrs);
    if constexpr (IsPolyRecord<T>) {
        if (typeid(a) != typeid(b)) return false;
        const_cast<T&>(b).VisitDynamic(DynamicVisitor{&collector});
        const_cast<T&>(a).VisitDynamic(DynamicVisitor{&equalizer});
    } else {
        VisitFields(b, collector);
        VisitFields(a, equalizer);
    }
    return equalizer.equal;
}

template <class T>
bool ValuesEqual(const T& a, const T& b) {
    if constexpr (kIsOptional<T>) {
        if (!a || !b) return !a && !b;
        return ValuesEqual(*a, *b);
    } else if constexpr (kIsPoly<T>) {
        if (!a || !b) return !a && !b;
        using Root = typename T::element_type::PolyRoot;
        return RecordEquals<Root>(*a, *b);
    } else if constexpr (kIsVector<T> || kIsArray<T>) {
        if (a.size() != b.size()) return false;
        for (std::size_t i = 0; i < a.size(); ++i) {
            if (!ValuesEqual(a[i], b[i])) return false;
        }
        return true;
    } else if constexpr (kIsStringMap<T>) {
        if (a.size() != b.size()) return false;
        auto ib = b.begin();
        for (auto ia = a.begin(); ia != a.end(); ++ia, ++ib) {
            if (ia->first != ib->first || !ValuesEqual(ia->second, ib->second)) return false;
        }
        return true;
    } else if constexpr (IsRecord<T>) {
        return RecordEquals(a, b);
    } else {
        return a == b;
    }
}
