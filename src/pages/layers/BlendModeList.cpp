/*
 * Translates between blend mode numbers and rows of the blend mode list, and supplies the captions
 * for those rows. The two translations rest on the shared table behind layers/BlendMode.h, while
 * the captions are written out here, so a change to the order of one has to be made in the other
 * as well.
 */
#include "pages/layers/BlendModeList.h"

#include "layers/BlendMode.h"

namespace tamborelle::pages {

// A mode without a row is answered with 0, the row captioned "Normal". Turning that position back
// into a mode gives row 0's mode, so an unlisted mode does not survive the round trip.
int BlendModeListPosition(std::uint32_t blendMode) {
    return ListPositionOfBlendMode(blendMode).value_or(0);
}

std::uint32_t BlendModeAtListPosition(int position) {
    return BlendModeForListPosition(position);
}

// The index of a caption is its list position: "Normal" is 0, "Multiply" is 7 and "Luminosity" is
// 37.
QStringList BlendModeCaptions() {
    // In list order; 65 and 39 are this program's own two modes.
    return {QStringLiteral("Normal"),
            QStringLiteral("Density Blend"),
            QStringLiteral("Density Normal"),
            QStringLiteral("Multiply Normal"),
            QStringLiteral("RYB"),
            QStringLiteral("Extra Normal"),
            QStringLiteral("Darken"),
            QStringLiteral("Multiply"),
            QStringLiteral("Color Burn"),
            QStringLiteral("Linear Burn"),
            QStringLiteral("Darker Color"),
            QStringLiteral("Minimum"),
            QStringLiteral("Density Darken"),
            QStringLiteral("Lighten"),
            QStringLiteral("Screen"),
            QStringLiteral("Color Dodge"),
            QStringLiteral("Linear Dodge"),
            QStringLiteral("Lighter Color"),
            QStringLiteral("Maximum"),
            QStringLiteral("Density Lighten"),
            QStringLiteral("Extra Lighten"),
            QStringLiteral("Overlay"),
            QStringLiteral("Soft Light"),
            QStringLiteral("Hard Light"),
            QStringLiteral("Vivid Light"),
            QStringLiteral("Linear Light"),
            QStringLiteral("Pin Light"),
            QStringLiteral("Hard Mix"),
            QStringLiteral("Glow"),
            QStringLiteral("Reflect"),
            QStringLiteral("Difference"),
            QStringLiteral("Exclusion"),
            QStringLiteral("Subtract"),
            QStringLiteral("Divide"),
            QStringLiteral("Hue"),
            QStringLiteral("Saturation"),
            QStringLiteral("Color"),
            QStringLiteral("Luminosity")};
}

}  // namespace tamborelle::pages
