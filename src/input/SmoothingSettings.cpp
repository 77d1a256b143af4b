/*
 * Converts the stabilizer preferences to and from a store that holds one double per string key,
 * reached through the caller's callbacks. Read starts from the struct's defaults and replaces just
 * the fields whose key is found, while Write sends its whole set of keys whether or not a value
 * changed. Flags travel as 1 or 0. The tilt, twist, motion, window, Taubin and Dynadraw settings
 * have no key here, so Read leaves them at their defaults.
 */
#include "input/SmoothingSettings.h"

#include <cmath>

namespace tamborelle {

namespace {

std::uint8_t AsFlag(double v) {
    return v != 0.0 ? 1 : 0;
}

}  // namespace

StrokeSmoothingPreferences StrokeSmoothingPreferences::Read(const Lookup& lookup) {
    StrokeSmoothingPreferences p;
    auto& s = p.settings;
    if (auto v = lookup("ApplyStrokeSmoothing")) {
        p.ApplyStrokeSmoothing = *v != 0.0;
    }
    if (auto v = lookup("InputSmoothingType")) {
        s.InputSmoothingType = static_cast<std::int32_t>(*v);
        // The cast drops the fraction first, so a stored 0.6 also counts as 0 and becomes 5.
        if (s.InputSmoothingType == 0) {
            s.InputSmoothingType = 5;
        }
    }
    if (auto v = lookup("SmoothPosition")) {
        s.SmoothPosition = AsFlag(*v);
    }
    // "SmoothPressure" is written but never read back: pressure smoothing
    // always starts off.
    if (auto v = lookup("DampeningFactor")) {
        s.DampeningFactor = static_cast<float>(*v);
    }
    if (auto v = lookup("DampeningSpeedFactor")) {
        s.DampeningSpeedFactor = static_cast<float>(*v);
    }
    if (auto v = lookup("DampenMovementsSpeedType")) {
        s.DampenMovementsSpeedType = static_cast<std::int32_t>(std::trunc(*v));
    }
    if (auto v = lookup("LeashInUse")) {
        p.LeashInUse = *v != 0.0;
    }
    if (auto v = lookup("LeashLengthInMM")) {
        p.LeashLengthInMM = static_cast<float>(*v);
    }
    return p;
}

void StrokeSmoothingPreferences::Write(const Store& store) const {
    store("ApplyStrokeSmoothing", ApplyStrokeSmoothing ? 1.0 : 0.0);
    store("InputSmoothingType", settings.InputSmoothingType);
    store("SmoothPosition", settings.SmoothPosition);
    store("SmoothPressure", settings.SmoothPressure);
    // A float widens to double exactly, so Read gets the same factor back if the store keeps the
    // double unchanged.
    store("DampeningFactor", double{settings.DampeningFactor});
    store("DampeningSpeedFactor", double{settings.DampeningSpeedFactor});
    store("DampenMovementsSpeedType", static_cast<double>(settings.DampenMovementsSpeedType));
    store("LeashInUse", LeashInUse ? 1.0 : 0.0);
    store("LeashLengthInMM", double{LeashLengthInMM});
}

}  // namespace tamborelle
