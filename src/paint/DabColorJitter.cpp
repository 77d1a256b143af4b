/*
 * Varies a dab's colour in HSV around a source colour and can turn the result into optical
 * densities. Apply keeps the HSV form of the last source, so a run of dabs in one colour converts
 * it once; Reset forces the next conversion.
 */
#include "paint/DabColorJitter.h"

#include <algorithm>
#include <cmath>

#include "core/color/ColorConversions.h"
#include "paint/JitterProvider.h"

namespace tamborelle {

void DabColorJitter::Reset(const RGB& source) {
    // Anything but the source, so that the next Apply converts it.
    previous_ = {1.0f - source[0], source[1], source[2]};
    // 1 − r equals r when red is 0.5, so the marker then falls back to −1.
    if (previous_ == source) {
        previous_[0] = -1.0f;
    }
}

DabColorJitter::RGB DabColorJitter::Apply(const RGB& source, const DabColorJitterSettings& settings,
                                          JitterChannel& hue, JitterChannel& saturation,
                                          JitterChannel& value) {
    if (source != previous_) {
        hsv_ = RGBToHSV(source[0], source[1], source[2]);
        previous_ = source;
    }
    // Working on a copy keeps jitter from building up from dab to dab.
    THSVColor c = hsv_;
    bool changed = false;
    // A grey has no hue or saturation to vary, so those two channels aren't called; value still
    // is.
    if (c.saturation > 0.0f) {
        if (settings.hueJitter > 0.0f && c.hue >= 0.0f) {
            // Half the setting goes in as the amount: 0.2 passes 0.1.
            c.hue = hue.Jitter(c.hue, settings.hueJitter / 2.0f, 0.0f, 1.0f);
            changed = true;
        }
        if (settings.saturationJitter > 0.0f) {
            c.saturation = saturation.Jitter(c.saturation, settings.saturationJitter, 0.0f, 1.0f);
            changed = true;
        }
    }
    if (settings.valueJitter > 0.0f) {
        c.value = value.Jitter(c.value, settings.valueJitter, 0.0f, 1.0f);
        changed = true;
    }
    if (settings.purityShift != 0.0f) {
        const float p = std::fabs(settings.purityShift);
        // Saturation 0.8 becomes 0.85 with a shift of 0.25 and 0.6 with −0.25.
        c.saturation = (1.0f - p) * c.saturation + p * (settings.purityShift > 0.0f ? 1.0f : 0.0f);
        changed = true;
    }
    // An unchanged colour skips the HSV round trip and its rounding.
    RGB out = source;
    if (changed) {
        const TRGBColor rgb = ConvertHSVToRGB(c.hue, c.saturation, c.value);
        out = {rgb.red, rgb.green, rgb.blue};
    }
    if (settings.toDensity) {
        for (float& channel : out) {
            // The floor keeps log10 away from zero: 0.1 gives 1, and black gives 3.
            channel = std::min(-std::log10(std::max(channel, 0.001f)), 3.0f);
        }
    }
    return out;
}

}  // namespace tamborelle
