// The one place where multi-byte values meet bytes: little- or big-endian
// loads and stores of integers and IEEE floats. Binary formats go through
// these, never through casting structs.
#pragma once

#include <bit>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace tamborelle {

enum class ByteOrder { LittleEndian, BigEndian };

template <class T>
concept CodecValue =
    (std::integral<T> && !std::same_as<T, bool>) || std::same_as<T, float> || std::same_as<T, double>;

namespace detail {
// The unsigned integer holding the bits of a value.
template <CodecValue T>
using RawBits = typename std::conditional_t<
    std::is_floating_point_v<T>,
    std::type_identity<std::conditional_t<sizeof(T) == 4, std::uint32_t, std::uint64_t>>,
    std::make_unsigned<T>>::type;
}  // namespace detail

// Reads sizeof(T) bytes in the given order.
template <CodecValue T>
constexpr T LoadValue(const std::uint8_t* bytes, ByteOrder order) {
    using U = detail::RawBits<T>;
    U raw = 0;
    for (std::size_t i = 0; i < sizeof(T); ++i) {
        const std::size_t index = order == ByteOrder::LittleEndian ? sizeof(T) - 1 - i : i;
        raw = static_cast<U>((raw << 8) | bytes[index]);
    }
    return std::bit_cast<T>(raw);
}

// Writes sizeof(T) bytes in the given order.
template <CodecValue T>
constexpr void StoreValue(std::uint8_t* bytes, T value, ByteOrder order) {
    using U = detail::RawBits<T>;
    U raw = std::bit_cast<U>(value);
    for (std::size_t i = 0; i < sizeof(T); ++i) {
        const std::size_t index = order == ByteOrder::LittleEndian ? i : sizeof(T) - 1 - i;
        bytes[index] = static_cast<std::uint8_t>(raw & 0xFFu);
        if constexpr (sizeof(T) > 1) {
            raw = static_cast<U>(raw >> 8);
        }
    }
}

}  // namespace tamborelle
