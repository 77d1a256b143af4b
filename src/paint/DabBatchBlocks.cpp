/*
 * Maps a preset's mode number to the blend code by table lookup.
 */
#include "paint/DabBatchBlocks.h"

namespace tamborelle {

std::int32_t StrokeBlendCodeForMode(std::uint32_t mode) {
    static constexpr std::int32_t kCodes[46] = {0,  4,  3,  1,  0,  0,  26, 6,  0,  11, 2, 5, 8,  7, 9,  10,
                                                14, 13, 16, 15, 17, 18, 28, 27, 51, 29, 0, 0, 37, 0, 38, 39,
                                                19, 20, 21, 22, 23, 24, 25, 30, 31, 32, 0, 0, 35, 36};
    // The mode is unsigned, so one comparison bounds the index: 24 gives 51, 46 gives 0.
    return mode < 46 ? kCodes[mode] : 0;
}

}  // namespace tamborelle
