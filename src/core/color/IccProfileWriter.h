// Writes ICC profiles: a header, a tag directory and tag bodies. Used to make the matrix-and-curve
// RGB profiles the program ships, from the colour spaces' published primaries and curves.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tamborelle::icc {

class IccProfileWriter {
  public:
    struct Header {
        uint32_t version = 0x02400000;  // 2.4: the first version with 'chad'
        uint32_t deviceClass = 0;
        uint32_t colorSpace = 0;
        uint32_t connectionSpace = 0;
        uint32_t renderingIntent = 0;
        uint32_t creator = 0;
        std::array<uint16_t, 6> date{};  // year, month, day, hours, minutes, seconds
    };

    explicit IccProfileWriter(const Header& header) : header_(header) {}

    // Appends a tag; a body equal to an earlier tag's is stored once and shared.
    void AddTag(uint32_t signature, std::vector<uint8_t> body);
    std::vector<uint8_t> Build() const;

    // Tag bodies.
    static std::vector<uint8_t> XYZBody(double x, double y, double z);
    static std::vector<uint8_t> ChromaticAdaptationBody(const std::array<double, 9>& matrix);
    static std::vector<uint8_t> CurveBody(const std::vector<uint16_t>& entries);
    static std::vector<uint8_t> ParametricCurveBody(uint16_t functionType,
                                                    const std::vector<double>& parameters);
    // Version 2 text types: 'desc' (textDescriptionType, ASCII only) and 'text'.
    static std::vector<uint8_t> TextDescriptionBody(std::string_view asciiText);
    static std::vector<uint8_t> TextBody(std::string_view asciiText);

    static int32_t ToS15Fixed16(double value);

  private:
    struct Tag {
        uint32_t signature;
        size_t body;  // index into bodies_
    };
    Header header_;
    std::vector<Tag> tags_;
    std::vector<std::vector<uint8_t>> bodies_;
};

// A version 2.4 display RGB profile with a matrix and one curve for all three channels: the
// primaries adapted to the D50 connection space with the Bradford transform (the 'chad' tag),
// the media white point the colour space's own white.
struct MatrixCurveProfileSource {
    std::string_view description;
    std::string_view copyright;
    // CIE 1931 xy chromaticities.
    std::array<double, 2> red, green, blue, white;
    // One entry: a u8Fixed8 gamma; more: the curve sampled evenly from 0 to 1.
    std::vector<uint16_t> curve;
};

std::vector<uint8_t> WriteMatrixCurveProfile(const MatrixCurveProfileSource& source);
// The D50-adapted RGB-to-XYZ matrix (row by row) and the adaptation from the source white.
std::array<double, 9> AdaptedRGBToXYZ(const MatrixCurveProfileSource& source);
std::array<double, 9> BradfordAdaptationToD50(const std::array<double, 2>& white);

}  // namespace tamborelle::icc
