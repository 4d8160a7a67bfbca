#pragma once
// A command's integer parameters, padded once at dispatch to the layout's length
// so the handlers read the named positions without range checks and without
// allocating.
#include <array>
#include <cstddef>
#include <vector>

template <std::size_t N>
struct Params {
    std::array<int, N> v{};
    explicit Params(const std::vector<int>& parm) {
        const std::size_t n = parm.size() < N ? parm.size() : N;
        for (std::size_t i = 0; i < n; ++i) v[i] = parm[i];
    }
    int operator[](int position) const { return v[static_cast<std::size_t>(position)]; }
};
