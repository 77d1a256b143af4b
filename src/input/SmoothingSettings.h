// The stroke stabilizer settings kept by the controller and edited by the
// smoothing settings page, with the switches around them and their keys in the
// user preferences document.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

namespace tamborelle {

// Millimetres to view pixels at 96 per inch.
inline constexpr double kViewPixelsPerMillimetre = 0.03937008 * 96.0;

struct SmoothingSettings {
    std::uint8_t SmoothPosition = 1;
    std::uint8_t SmoothPressure = 0;
    std::uint8_t SmoothTilt = 0;
    std::uint8_t SmoothTwist = 0;
    std::uint8_t SmoothMotion = 0;
    float DampeningFactor = 0.8f;
    float DampeningSpeedFactor = 0.7f;
    float TaubinMaxDeviation = 2.0f;  // view pixels
    float WindowDistance = 5.0f;      // millimetres
    std::int32_t WindowCount = 10;
    std::uint64_t WindowDuration = 16666;  // microseconds
    float DynadrawMass = 0.5f;
    float DynadrawDrag = 0.15f;
    std::uint64_t DynadrawMinInterval = 16666;  // microseconds
    std::int32_t InputSmoothingType = 5;
    std::int32_t WindowKind = 0;  // 0 count, 1 time, anything else distance
    std::int32_t DampenMovementsSpeedType = 0;
};

// The settings with the two chain switches and the leash length, as stored.
struct StrokeSmoothingPreferences {
    SmoothingSettings settings;
    bool ApplyStrokeSmoothing = false;
    bool LeashInUse = false;
    float LeashLengthInMM = 50.0f;

    using Lookup = std::function<std::optional<double>(std::string_view key)>;
    using Store = std::function<void(std::string_view key, double value)>;

    // Missing keys keep their defaults; a stored smoothing kind of 0 reads as 5.
    static StrokeSmoothingPreferences Read(const Lookup& lookup);
    void Write(const Store& store) const;
};

}  // namespace tamborelle
