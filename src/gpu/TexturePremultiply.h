// Premultiplication of straight-alpha rows before upload: each colour channel times
// alpha, exactly rounded, alpha kept.
#pragma once

#include <cstdint>

namespace tamborelle {

// width pixels of R, G, B, A bytes per row; source and destination advance by
// their own row lengths.
void PremultiplyRGBA8(const std::uint8_t* source, std::uint64_t sourceRowBytes, std::uint8_t* destination,
                      std::uint64_t destinationRowBytes, std::uint32_t width, std::uint32_t rows);
// The same on native 16-bit channels.
void PremultiplyRGBA16(const std::uint8_t* source, std::uint64_t sourceRowBytes, std::uint8_t* destination,
                       std::uint64_t destinationRowBytes, std::uint32_t width, std::uint32_t rows);

}  // namespace tamborelle
