#pragma once

#include <cstdint>
#include <limits>

// Sums of coins, ore, experience and the like stop at the ends of the 32-bit range instead of
// overflowing: a counter pinned at its limit is a visible oddity, a wrapped one a lost fortune.
namespace app {

inline std::int32_t Saturate(std::int64_t value) {
    constexpr std::int64_t lo = std::numeric_limits<std::int32_t>::min();
    constexpr std::int64_t hi = std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(value < lo ? lo : value > hi ? hi : value);
}

inline std::int32_t SaturatingAdd(std::int32_t a, std::int32_t b) {
    return Saturate(std::int64_t{a} + b);
}

inline std::int32_t SaturatingSub(std::int32_t a, std::int32_t b) {
    return Saturate(std::int64_t{a} - b);
}

inline std::int32_t SaturatingMul(std::int32_t a, std::int32_t b) {
    return Saturate(std::int64_t{a} * b);
}

}  // namespace app
