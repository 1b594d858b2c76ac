#pragma once

// Counts heap allocations by replacing the global operator new/delete. Include it in exactly
// one translation unit of a benchmark binary (each bench/*.cpp is its own binary).

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace alloc_counter {

inline std::atomic<std::uint64_t> g_allocations{0};

// Allocations since the process started.
inline std::uint64_t Allocations() {
    return g_allocations.load(std::memory_order_relaxed);
}

inline void* Allocate(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (size == 0) size = 1;
    return std::malloc(size);
}

inline void* AllocateAligned(std::size_t size, std::align_val_t align) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    const auto a = static_cast<std::size_t>(align);
    // aligned_alloc wants a multiple of the alignment.
    size = (size + a - 1) / a * a;
    if (size == 0) size = a;
    return std::aligned_alloc(a, size);
}

// The replacement new below is malloc, so free is the matching release; kept out of line
// because the compiler cannot see that and warns where new and free meet inlined.
[[gnu::noinline]] inline void Release(void* p) noexcept {
    std::free(p);
}

}  // namespace alloc_counter

void* operator new(std::size_t size) {
    if (void* p = alloc_counter::Allocate(size)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    if (void* p = alloc_counter::Allocate(size)) return p;
    throw std::bad_alloc();
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return alloc_counter::Allocate(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return alloc_counter::Allocate(size);
}
void* operator new(std::size_t size, std::align_val_t align) {
    if (void* p = alloc_counter::AllocateAligned(size, align)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size, std::align_val_t align) {
    if (void* p = alloc_counter::AllocateAligned(size, align)) return p;
    throw std::bad_alloc();
}
void* operator new(std::size_t size, std::align_val_t align, const std::nothrow_t&) noexcept {
    return alloc_counter::AllocateAligned(size, align);
}
void* operator new[](std::size_t size, std::align_val_t align, const std::nothrow_t&) noexcept {
    return alloc_counter::AllocateAligned(size, align);
}

void operator delete(void* p) noexcept {
    alloc_counter::Release(p);
}
void operator delete[](void* p) noexcept {
    alloc_counter::Release(p);
}
void operator delete(void* p, std::size_t) noexcept {
    alloc_counter::Release(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    alloc_counter::Release(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    alloc_counter::Release(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    alloc_counter::Release(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
    alloc_counter::Release(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    alloc_counter::Release(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    alloc_counter::Release(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    alloc_counter::Release(p);
}
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept {
    alloc_counter::Release(p);
}
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept {
    alloc_counter::Release(p);
}
