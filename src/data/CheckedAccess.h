#pragma once
// The one way to index a list with a number read from a file: an index out of
// range means "none", never a crash.
#include <cstddef>
#include <string>
#include <type_traits>

// The element at index, or null when the index is outside the list.
template <class List, class Index>
auto CheckedAt(List& list, Index index) -> decltype(&list[0]) {
    static_assert(std::is_integral_v<Index>, "indexes are whole numbers");
    if constexpr (std::is_signed_v<Index>) {
        if (index < 0) return nullptr;
    }
    if (static_cast<std::size_t>(index) >= std::size(list)) return nullptr;
    return &list[static_cast<std::size_t>(index)];
}

// The element at index, or the fallback when the index is outside the list.
template <class List, class Index, class T>
const T& CheckedGet(const List& list, Index index, const T& fallback) {
    auto* element = CheckedAt(list, index);
    return element ? *element : fallback;
}

// A label of a list of texts by code; the empty text for a code outside it.
template <class List, class Index>
const std::string& CheckedLabel(const List& list, Index index) {
    static const std::string kNone;
    return CheckedGet(list, index, kNone);
}
