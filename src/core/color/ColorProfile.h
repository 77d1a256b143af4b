// One ICC colour profile: its bytes, and what the matrix-and-curve reader extracts from them
// (colour and connection spaces, RGB-to-XYZ matrix and inverse, white and black points,
// chromatic adaptation, transfer curves). Anything the reader does not understand leaves the
// profile not valid; consumers check IsValid() before using the matrices and curves.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "core/color/Matrix3x3.h"
#include "core/color/RGBColorSpace.h"

namespace tamborelle {

class ColorProfile : public std::enable_shared_from_this<ColorProfile> {
  public:
    // Connection space.
    static constexpr int32_t kConnectionXYZ = 0;
    static constexpr int32_t kConnectionLab = 1;
    static constexpr int32_t kConnectionUnknown = 2;
    // Colour space.
    static constexpr int32_t kSpaceXYZ = 0;
    static constexpr int32_t kSpaceLab = 1;
    static constexpr int32_t kSpaceRGB = 2;
    static constexpr int32_t kSpaceGray = 3;
    static constexpr int32_t kSpaceUnknown = 4;

    static std::shared_ptr<ColorProfile> Create();
    // Copies the bytes, names the profile and parses it.
    static std::shared_ptr<ColorProfile> CreateFromBytes(std::span<const uint8_t> bytes, std::u16string name);
    // The same on an existing profile; the bytes pass to it.
    void LoadFromBytes(std::vector<uint8_t> bytes, std::u16string name);
    // Parses the bytes; never throws. Without bytes nothing changes.
    void ParseICCProfile();

    ColorProfile(const ColorProfile&) = delete;
    ColorProfile& operator=(const ColorProfile&) = delete;

    bool IsValid() const { return valid_; }
    // Why the last parse left the profile not valid (empty after a successful parse).
    const std::string& GetParseFailure() const { return parseFailure_; }
    const std::vector<uint8_t>& GetBytes() const { return bytes_; }
    const std::u16string& GetName() const { return name_; }
    int32_t GetConnectionSpace() const { return connectionSpace_; }
    int32_t GetColorSpace() const { return colorSpace_; }
    // First row the X of the red, green and blue primaries, then Y, then Z.
    const Matrix3x3& GetRGBToXYZ() const { return rgbToXyz_; }
    const Matrix3x3& GetXYZToRGB() const { return xyzToRgb_; }
    const Matrix3x3& GetRGBToXYZCopy() const { return rgbToXyzCopy_; }
    const Matrix4x4& GetRGBToXYZ4x4() const { return rgbToXyz4x4_; }
    const Matrix3x3& GetChromaticAdaptation() const { return chromaticAdaptation_; }
    const std::array<float, 3>& GetIlluminant() const { return illuminant_; }
    const std::array<float, 3>& GetWhitePoint() const { return whitePoint_; }
    const std::array<float, 3>& GetBlackPoint() const { return blackPoint_; }
    // The colour space of the profile's own curves.
    const RGBColorSpace& GetProfileColorSpace() const { return profileColorSpace_; }
    // The colour space chosen by whoever loads the profile.
    const RGBColorSpace& GetWorkingColorSpace() const { return workingColorSpace_; }
    RGBColorSpace& WorkingColorSpace() { return workingColorSpace_; }

  private:
    ColorProfile() = default;
    void Parse();  // throws TamborelleImportException with the reason

    std::vector<uint8_t> bytes_;
    std::u16string name_;
    Matrix3x3 rgbToXyz_{};
    Matrix3x3 xyzToRgb_{};
    std::array<float, 3> illuminant_{};
    Matrix3x3 rgbToXyzCopy_{};
    RGBColorSpace profileColorSpace_;
    RGBColorSpace workingColorSpace_;
    std::array<float, 3> whitePoint_{};
    std::array<float, 3> blackPoint_{};
    Matrix4x4 rgbToXyz4x4_{};
    Matrix3x3 chromaticAdaptation_{};
    int32_t connectionSpace_ = kConnectionUnknown;
    int32_t colorSpace_ = kSpaceUnknown;
    bool valid_ = false;
    std::string parseFailure_;
};

}  // namespace tamborelle
