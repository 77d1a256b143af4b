// Pen haptics: kind-to-waveform table, quantised intensity, repeated requests skipped.
#include "input/StylusHapticsGopher.h"

#include <cmath>

namespace tamborelle::TamborelleHaptics {

namespace {

// Position (1-based) of each kind's waveform in its set.
constexpr std::array<int, 10> kInkingPositions{1, 2, 3, 8, 7, 9, 4, 10, 6, 5};
constexpr std::array<int, 5> kBasicPositions{1, 4, 5, 2, 3};

}  // namespace

std::array<std::uint16_t, StylusHapticsGopher::kKindCount> StylusHapticsGopher::WaveformIds() {
    std::array<std::uint16_t, kKindCount> ids{};
    for (std::size_t k = 0; k < kInkingPositions.size(); ++k) {
        // Positions count from 1, hence the minus one: kind 3 has position 8 and takes entry 7 of
        // the inking set.
        ids[k] = static_cast<std::uint16_t>(platform::kInkingHapticWaveforms[kInkingPositions[k] - 1]);
    }
    for (std::size_t k = 0; k < kBasicPositions.size(); ++k) {
        // The basic kinds follow the ten inking ones: kind 11 is k = 1, whose position 4 picks
        // entry 3.
        ids[10 + k] = static_cast<std::uint16_t>(platform::kBasicHapticWaveforms[kBasicPositions[k] - 1]);
    }
    return ids;
}

StylusHapticsGopher::StylusHapticsGopher(std::shared_ptr<platform::PenHapticsService> service)
    : service_(std::move(service)) {}

StylusHapticsGopher::~StylusHapticsGopher() {
    if (playing_) {
        Stop();
    }
}

std::shared_ptr<StylusHapticsGopher> StylusHapticsGopher::Create(
    std::uint32_t pointerId, std::shared_ptr<platform::PenHapticsService> service) {
    auto gopher = std::make_shared<StylusHapticsGopher>(std::move(service));
    gopher->Init(pointerId);
    return gopher;
}

// Keeps a controller it already holds, so another pointer id has no effect until Stop. When none
// was found, each later call looks again.
void StylusHapticsGopher::Init(std::uint32_t pointerId) {
    if (controller_) {
        return;
    }
    pointerId_ = pointerId;
    lastIntensity_ = -1.0f;
    lastKind_ = kNoKind;
    if (service_) {
        controller_ = service_->ControllerForPointer(pointerId);
    }
}

// Keeps the pointer id, so that the next Play can look the controller up again, and clears the
// last request, so that repeating it is not skipped.
void StylusHapticsGopher::Stop() {
    lastIntensity_ = -1.0f;
    lastKind_ = kNoKind;
    controller_.reset();
    playing_ = false;
}

// Needs a controller, which Play checks first. The result points into the table and holds until
// the next rebuild; it is null for a kind out of range or one the controller does not support.
const platform::HapticFeedback* StylusHapticsGopher::SelectFeedback(std::uint16_t kind) {
    // Stop drops the controller and Play finds it again; the pen may come back
    // with another controller, whose feedback entries the old table does not name.
    if (!tableBuilt_ || tableController_.lock() != controller_) {
        waveformIds_ = WaveformIds();
        table_.assign(kKindCount, std::nullopt);
        const std::vector<platform::HapticFeedback> supported = controller_->SupportedFeedback();
        for (std::uint16_t k = 0; k < kKindCount; ++k) {
            for (const auto& feedback : supported) {
                if (feedback.waveform == waveformIds_[k]) {
                    table_[k] = feedback;
                    break;
                }
            }
        }
        tableBuilt_ = true;
        tableController_ = controller_;
    }
    if (kind >= kKindCount || !table_[kind]) {
        return nullptr;
    }
    return &*table_[kind];
}

void StylusHapticsGopher::Play(std::uint16_t kind, float strength) {
    Init(pointerId_);
    if (!controller_) {
        return;
    }
    // Rounds up to steps of 1/64, so that tiny changes count as the same request: 0.51 and 0.515
    // both give 33/64. A strength just above zero gives 1/64, not 0.
    const float intensity = std::ceil(strength * 64.0f) / 64.0f;
    if (intensity == lastIntensity_ && kind == lastKind_) {
        return;
    }
    // Remembered even when no waveform is found, so repeats of an unsupported kind return early
    // too.
    lastIntensity_ = intensity;
    lastKind_ = kind;
    if (const platform::HapticFeedback* feedback = SelectFeedback(kind)) {
        playing_ = true;
        controller_->SendHapticFeedback(*feedback, intensity);
    }
}

}  // namespace tamborelle::TamborelleHaptics
