#pragma once
// Counts heap allocations of the benchmark program, so a benchmark can report how
// many its steady-state frame makes (the target is none).
#include <cstdint>

namespace benchalloc {
std::uint64_t Count();
}
