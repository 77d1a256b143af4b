// Response curves: evaluation in both directions, clamped at the curve's ends.
#include "brushes/ResponseCurve.h"

namespace tamborelle {

// Interpolates linearly inside one stored segment in either direction. Segments keep the order
// they are added in, and both lookups take the first and last as the curve's ends, so they must be
// added in ascending, adjoining order.
void ResponseCurve::AddSegment(float sliderStart, float sliderEnd, float valueStart, float valueEnd,
                               float valuePerPixel) {
    segments_.push_back({sliderStart, sliderEnd, valueStart, valueEnd, valuePerPixel});
}

float ResponseCurve::Evaluate(float value) const {
    if (segments_.empty()) {
        return 0.0f;
    }
    if (value <= segments_.front().ValueStart) {
        return 0.0f;
    }
    if (value >= segments_.back().ValueEnd) {
        return 1.0f;
    }
    for (const auto& s : segments_) {
        // The half-open test gives a shared boundary to the later segment and never matches an
        // empty range, so the division is never by zero. With values 0..10 on slider 0..0.5, value
        // 5 gives 5 / 10 * 0.5 = 0.25.
        if (s.ValueStart <= value && value < s.ValueEnd) {
            return s.SliderStart +
                   (value - s.ValueStart) / (s.ValueEnd - s.ValueStart) * (s.SliderEnd - s.SliderStart);
        }
    }
    // Reached by a value in a gap between segments, or by NaN.
    return 1.0f;
}

float ResponseCurve::EvaluateInverse(float position) const {
    if (segments_.empty()) {
        return 0.0f;
    }
    if (position < segments_.front().SliderStart) {
        return segments_.front().ValueStart;
    }
    if (position >= segments_.back().SliderEnd) {
        return segments_.back().ValueEnd;
    }
    for (const auto& s : segments_) {
        if (s.SliderStart <= position && position < s.SliderEnd) {
            return s.ValueStart +
                   (position - s.SliderStart) / (s.SliderEnd - s.SliderStart) * (s.ValueEnd - s.ValueStart);
        }
    }
    return segments_.back().ValueEnd;
}

}  // namespace tamborelle
