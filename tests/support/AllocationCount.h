#pragma once
// Counts the heap allocations of a whole program, to show that a steady frame
// allocates nothing: take Count() before and after and compare. The replaced
// operator new lives in AllocationCount.cpp, which a program that uses this
// links exactly once (tests/CMakeLists.txt and bench/CMakeLists.txt add it).
#include <cstdint>

namespace allocationcount {
// Allocations made by every thread of the program so far.
std::uint64_t Count();
}  // namespace allocationcount
