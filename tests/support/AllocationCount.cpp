/*
 * Counts heap requests by routing each operator new here through one helper, which bumps the
 * counter, calls the hook and then asks malloc. The deletes go straight to free, so they leave the
 * count alone. Counter and hook are process-wide atomics that threads share without a lock.
 */
#include "support/AllocationCount.h"

#include <atomic>
#include <cstdlib>
#include <new>

// Every form of new and delete is replaced so they pair up.
namespace {
std::atomic<std::uint64_t> allocations{0};
std::atomic<allocationcount::Hook> hook{nullptr};
void* Allocate(std::size_t n) {
    // Counted before malloc runs, so a request that then fails still counts.
    allocations.fetch_add(1, std::memory_order_relaxed);
    // Loaded once into h, so clearing the hook meanwhile can't turn the call into one through
    // null.
    if (allocationcount::Hook h = hook.load(std::memory_order_relaxed)) h(n);
    // malloc(0) may return null, which would look like exhaustion, so zero bytes become one.
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
}  // namespace

std::uint64_t allocationcount::Count() {
    return allocations.load(std::memory_order_relaxed);
}

void allocationcount::SetHook(Hook h) {
    hook.store(h, std::memory_order_relaxed);
}

void* operator new(std::size_t n) {
    return Allocate(n);
}
void* operator new[](std::size_t n) {
    return Allocate(n);
}
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    // An exception leaving a noexcept function would terminate the program.
    try {
        return Allocate(n);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
    try {
        return Allocate(n);
    } catch (...) {
        return nullptr;
    }
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
