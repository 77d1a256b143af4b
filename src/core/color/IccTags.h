// The profile tags the matrix-and-curve reader understands: XYZ numbers, the chromatic
// adaptation matrix, sampled curves and pure-power parametric curves.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "core/color/ICCByteReader.h"

namespace tamborelle::icc {

// Four-character signatures as big-endian numbers.
constexpr uint32_t Signature(const char (&text)[5]) {
    return (static_cast<uint32_t>(static_cast<uint8_t>(text[0])) << 24) |
           (static_cast<uint32_t>(static_cast<uint8_t>(text[1])) << 16) |
           (static_cast<uint32_t>(static_cast<uint8_t>(text[2])) << 8) |
           static_cast<uint32_t>(static_cast<uint8_t>(text[3]));
}

constexpr double kS15Fixed16 = 1.0 / 65536.0;

class IccTag {
  public:
    virtual ~IccTag() = default;
    // Reads the tag's body; the reader stands after the type signature. size is the whole
    // tag's size from the directory, which the caller has checked against the data.
    virtual bool Read(ICCByteReader& reader, uint32_t size) = 0;
    virtual bool IsParametric() const { return false; }
};

class IccTagXYZ final : public IccTag {
  public:
    bool Read(ICCByteReader& reader, uint32_t size) override;
    std::array<int32_t, 3> xyz{};  // s15Fixed16
};

class IccTagChromaticAdaptation final : public IccTag {
  public:
    bool Read(ICCByteReader& reader, uint32_t size) override;
    std::array<int32_t, 9> values{};  // s15Fixed16, row by row
};

class IccTagCurve final : public IccTag {
  public:
    bool Read(ICCByteReader& reader, uint32_t size) override;
    std::vector<float> entries;  // each 0 to 1
};

class IccTagParametricCurve final : public IccTag {
  public:
    bool Read(ICCByteReader& reader, uint32_t size) override;
    bool IsParametric() const override { return true; }
    uint16_t parameterCount = 0;
    std::vector<int32_t> parameters;  // s15Fixed16; only the first is read
};

}  // namespace tamborelle::icc
