// The order in which every blend-mode list of the layer pages shows the
// layer blend-mode numbers: list position 0 to 37 maps to the number at that
// place. A number the list does not hold shows as position 0; a position
// outside the list gives 0 (Normal).
#pragma once

#include <QStringList>
#include <array>
#include <cstdint>

namespace tamborelle::pages {

inline constexpr std::array<std::uint32_t, 38> BlendModeListOrder = {
    0,  37, 31, 32, 38, 65, 3,  1,  10, 13, 24, 36, 29, 4,  2,  9,  14, 23, 35,
    30, 39, 5,  8,  7,  15, 16, 17, 18, 27, 28, 6,  11, 26, 25, 19, 20, 21, 22};

int BlendModeListPosition(std::uint32_t blendMode);
std::uint32_t BlendModeAtListPosition(int position);
// The 38 captions, in list order.
QStringList BlendModeCaptions();

}  // namespace tamborelle::pages
