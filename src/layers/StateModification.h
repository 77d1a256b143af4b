// One selection edit queued by the interface thread for the render loop: a
// marquee shape, a lasso or a selection command, with its points and record.
#pragma once

#include <cstdint>
#include <vector>

#include "core/geometry/DoublePoint.h"

namespace tamborelle {

struct StateModificationRecord {
    // Flag bits of marquee and lasso entries.
    static constexpr std::uint8_t kBegin = 1;
    static constexpr std::uint8_t kInProgress = 2;
    static constexpr std::uint8_t kCommit = 4;
    static constexpr std::uint8_t kCancel = 8;

    std::uint64_t editStamp = 0;  // seconds since 1970
    std::uint64_t editSerial = 0;
    // Marquee corners.
    std::int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    float edgeValue = 0.0f;
    // The lasso's and the command's further integer.
    std::int32_t value = 0;
    // The statistics counter the committed step counts.
    std::int32_t editKind = 0;
    std::int32_t mode = 0;
    std::int32_t shape = 0;
    std::int32_t curveKind = 0;
    // Selection command: 0 invert, 15 remove.
    std::int32_t commandCode = 0;
    std::uint8_t flags = 0;
};

struct StateModification {
    static constexpr std::int32_t kNone = 0;
    static constexpr std::int32_t kMarquee = 1;
    static constexpr std::int32_t kLasso = 2;
    static constexpr std::int32_t kSelectionCommand = 3;

    // Back to kind 0, the point list freed.
    void Clear();

    std::int32_t kind = kNone;
    std::vector<DoublePoint> points;
    StateModificationRecord record;
};

// The process-wide number of selection gestures and commands (interface
// thread): the new value is the serial of the edit that takes it.
std::uint64_t NextStateModificationSerial();

// Selection command codes and the command entry: time in seconds, a new serial.
inline constexpr std::int32_t kInvertSelectionCommand = 0;
inline constexpr std::int32_t kDeselectCommand = 15;
// What a deselect counts (its edit kind) and its further integer, "no tool".
inline constexpr std::int32_t kDeselectEditKind = 23;
inline constexpr std::int32_t kSelectionCommandNoTool = 88;
StateModification MakeSelectionCommand(std::int32_t command, std::int32_t editKind, std::int32_t value,
                                       std::uint64_t time);

}  // namespace tamborelle
