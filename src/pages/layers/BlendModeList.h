// Every blend-mode list of the layer pages shows the layer blend-mode numbers
// in the layers' list order (layers/BlendMode.h): list position 0 to 37 maps
// to the number at that place. A number the list does not hold shows as
// position 0; a position outside the list gives 0 (Normal).
#pragma once

#include <QStringList>
#include <cstdint>

namespace tamborelle::pages {

int BlendModeListPosition(std::uint32_t blendMode);
std::uint32_t BlendModeAtListPosition(int position);
// The 38 captions, in list order.
QStringList BlendModeCaptions();

}  // namespace tamborelle::pages
