#pragma once
// A command's integer parameters, padded once at dispatch to the layout's length
// so the handlers read the named positions without range checks and without
// allocating.
#include <algorithm>
#include <array>
#include <cstddef>
#include <vector>

// The longest length in frames a command takes (over three days at 60 frames a
// second). Lengths come from project files: clamped where a command reads them,
// every later sum, product or conversion to float stays exact and in range.
// Lengths below zero mean "at once", as zero does.
constexpr int kMaxCommandFrames = 1 << 24;
inline int CommandFrames(int frames) {
    return std::clamp(frames, 0, kMaxCommandFrames);
}

template <std::size_t N>
struct Params {
    std::array<int, N> v{};
    explicit Params(const std::vector<int>& parm) {
        const std::size_t n = parm.size() < N ? parm.size() : N;
        for (std::size_t i = 0; i < n; ++i) v[i] = parm[i];
    }
    int operator[](int position) const { return v[static_cast<std::size_t>(position)]; }
};
