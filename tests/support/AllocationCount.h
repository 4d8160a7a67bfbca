#pragma once
// Counts the heap allocations of a whole program, to show that a steady frame
// allocates nothing: take Count() before and after and compare. The replaced
// operator new lives in AllocationCount.cpp, which a program that uses this
// links exactly once (tests/CMakeLists.txt and bench/CMakeLists.txt add it).
#include <cstddef>
#include <cstdint>

namespace allocationcount {
// Allocations made by every thread of the program so far.
std::uint64_t Count();
// Called on every allocation while set, before it is made (a tracing seam to find
// who allocates: a hook may take a backtrace; it must not allocate itself).
using Hook = void (*)(std::size_t bytes);
void SetHook(Hook hook);
}  // namespace allocationcount
