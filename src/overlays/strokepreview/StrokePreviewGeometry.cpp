/*
 * Turns the preview popup's inputs into plain numbers: a tip size from a slider position or scrub
 * travel, and a frame from a DPI and a preset count. The layout is computed once per input, and
 * the hit tests then read only that result, so drawing and pressing agree as long as both use the
 * same layout. The size scrub works the same way: one tick table is built, then read in both
 * directions. Apart from the digit-key pairing, which remembers its last key time, nothing here
 * keeps state between calls.
 */
#include "overlays/strokepreview/StrokePreviewGeometry.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "core/color/ColorConversions.h"

namespace tamborelle {

namespace {

constexpr double kMillimetresPerInch = 25.4;

double Millimetres(double dpi, double mm) {
    return dpi * mm / kMillimetresPerInch;
}

}  // namespace

// NaN and infinity fail the finite test and 0.05 fails the minimum, so each gives 32. The result
// is at least 0.1, which the clamps in this code rely on for ordered bounds.
float UsableMaximumSize(float maximum) {
    return std::isfinite(maximum) && maximum >= kStrokePreviewMinimumSize ? maximum
                                                                          : kStrokePreviewDefaultMaximum;
}

void BuildSizeCurve(ResponseCurve& curve, float maximum) {
    const float m = UsableMaximumSize(maximum);
    // The fixed breakpoints hold for the maximums the presets ship with; a
    // smaller maximum takes them scaled down so the curve keeps rising.
    const float scale = m < 250.0f ? m / 1024.0f : 1.0f;
    // For a maximum of 32 the scale is 0.03125, so the breakpoints are 3.125 and 7.8125. Tiny
    // maximums would push them below the minimum size, hence the two floors, which keep first and
    // second in order.
    const float first = std::max(100.0f * scale, kStrokePreviewMinimumSize);
    const float second = std::max(250.0f * scale, first);
    curve.Clear();
    curve.AddSegment(0.0f, 0.5f, kStrokePreviewMinimumSize, first, 1.1111112f);
    curve.AddSegment(0.5f, 0.75f, first, second, 3.3333333f);
    curve.AddSegment(0.75f, 1.0f, second, m, (m - second) / 45.0f);
}

float SizeAtSliderPosition(const ResponseCurve& curve, float position, float maximum) {
    // The curve is built from position to size, and the inverse evaluation is what is read here as
    // the size. The clamp uses the same usable maximum as the curve, so both must be given the
    // same maximum.
    return std::clamp(curve.EvaluateInverse(position), kStrokePreviewMinimumSize, UsableMaximumSize(maximum));
}

std::vector<SizeTick> BuildSizeTicks(double minimum, double maximum) {
    const double m = minimum;
    // Raising top to at least the minimum keeps the bounds of the clamps below in order, which
    // std::clamp requires.
    const double top = std::max(static_cast<double>(UsableMaximumSize(static_cast<float>(maximum))), m);
    std::vector<SizeTick> ticks;
    ticks.push_back({m, 0.0});
    // With a minimum of 0.1 this is ceil(5.9 x 8) = 48 DIPs. The float arithmetic is part of the
    // result, because a tiny rounding difference before ceil could move the tick by a whole DIP.
    const double p6 = std::ceil(static_cast<float>((6.0f - static_cast<float>(m)) * 8.0f));
    ticks.push_back({std::clamp(6.0, m, top), p6});
    if (top <= 6.0) {
        return ticks;
    }
    // For 0.1 to 32 the ticks run 7.44 at 68, 8.07 at 88 and so on, until k = 9 gives 32.6,
    // clamped to 32 at 228. If the tick limit stops the loop first, the last tick stays below the
    // maximum.
    for (int k = 1; ticks.size() < kStrokePreviewMaxTicks; ++k) {
        const double size = std::clamp(6.0 + std::pow(1.2, 2.0 * k), m, top);
        ticks.push_back({size, p6 + 20.0 * k});
        if (size >= top) {
            break;
        }
    }
    return ticks;
}

double SizeScrubOffset(const std::vector<SizeTick>& ticks, double size) {
    if (ticks.empty() || size <= ticks.front().size) {
        return 0.0;
    }
    if (size >= ticks.back().size) {
        return ticks.back().position;
    }
    // Finds the first tick at or above the size and interpolates linearly from the one before. On
    // a table starting (0.1, 0), (6, 48), size 3 gives 2.9 / 5.9 x 48, about 23.6.
    for (std::size_t i = 1; i < ticks.size(); ++i) {
        if (ticks[i].size >= size) {
            const SizeTick& a = ticks[i - 1];
            const SizeTick& b = ticks[i];
            const double span = b.size - a.size;
            const double t = span > 0.0 ? (size - a.size) / span : 0.0;
            return a.position + t * (b.position - a.position);
        }
    }
    // A NaN size fails every comparison above and ends here.
    return ticks.back().position;
}

double SizeAtScrubPosition(const std::vector<SizeTick>& ticks, double position, double minimum,
                           double maximum) {
    if (ticks.empty()) {
        return minimum;
    }
    // Travel past either end sticks to the end tick, so the table's last position is the longest
    // useful scrub.
    const double p = std::clamp(position, 0.0, ticks.back().position);
    double size = ticks.front().size;
    if (p > 0.0) {
        for (std::size_t i = 1; i < ticks.size(); ++i) {
            if (ticks[i].position >= p) {
                const SizeTick& a = ticks[i - 1];
                const SizeTick& b = ticks[i];
                const double span = b.position - a.position;
                // Two ticks at one position have no span to divide by; the later tick's size is
                // taken then.
                const double t = span > 0.0 ? std::clamp((p - a.position) / span, 0.0, 1.0) : 1.0;
                size = a.size + t * (b.size - a.size);
                break;
            }
        }
    }
    return std::clamp(size, minimum, std::max(minimum, maximum));
}

float AccumulationAfterScrub(float start, double dy) {
    // Screen y grows downwards, so dy is subtracted: from 0.5, a dy of -40 gives 0.7. The start
    // value is the one at the press, with dy the whole travel since, not a step.
    return std::clamp(static_cast<float>(static_cast<double>(start) - dy * 0.005), 0.01f, 1.0f);
}

float AccumulationDigits::Type(int digit, float current, double now) {
    float value = digit == 0 ? 1.0f : 0.1f * static_cast<float>(digit);
    // The second digit builds on the value passed in, so the caller must hand back what the first
    // digit returned. After "2" that is 0.2, and "5" makes 0.25.
    if (now - lastTime_ < kPairWindow && pending_) {
        // The second digit is the hundredths: "0" adds nothing.
        const float base = current >= 1.0f ? 0.0f : current;
        value = base + 0.01f * static_cast<float>(digit);
        pending_ = false;
        // Dating the key back by twice the pair window, along with clearing the flag, makes the
        // next digit start a new pair.
        lastTime_ = now - 0.8;
    } else {
        pending_ = true;
        lastTime_ = now;
    }
    return value;
}

double SegmentFraction(const SliderSegment& s, const DoublePoint& p) {
    const double dx = s.end.x - s.start.x;
    const double dy = s.end.y - s.start.y;
    const double length2 = dx * dx + dy * dy;
    // A segment of no length, as in an empty frame, has no direction. Returning 0 avoids dividing
    // by zero and makes the distance that to the start point.
    if (length2 < 1e-16) {
        return 0.0;
    }
    return std::clamp(((p.x - s.start.x) * dx + (p.y - s.start.y) * dy) / length2, 0.0, 1.0);
}

double SegmentDistance(const SliderSegment& s, const DoublePoint& p) {
    const double t = SegmentFraction(s, p);
    const double x = s.start.x + t * (s.end.x - s.start.x);
    const double y = s.start.y + t * (s.end.y - s.start.y);
    return std::hypot(p.x - x, p.y - y);
}

StrokePreviewLayout LayOutStrokePreview(const StrokePreviewLayoutInput& in) {
    StrokePreviewLayout out;
    const double dpi = in.dpi > 0.0 ? in.dpi : 96.0;
    const double s = dpi / 96.0;
    out.scale = s;
    out.frameDips = in.frameDips;
    out.framePixels = {in.frameDips.left * s, in.frameDips.top * s, in.frameDips.right * s,
                       in.frameDips.bottom * s};
    // This measure never falls below its 96 DPI size, about 7.56 px, which also keeps the sliders'
    // reach from shrinking on a low DPI. The line width below has its own floor of one pixel.
    out.twoMm = Millimetres(std::max(dpi, 96.0), 2.0);
    out.lineWidth = std::max(1.0, Millimetres(dpi, 0.4));
    out.presetCount = in.presetCount;
    out.currentPreset = in.currentPreset;
    const double W = out.framePixels.Width();
    const double H = out.framePixels.Height();
    const double topLine = H / 6.0;
    const double bottom = 11.0 * H / 12.0;
    out.sliders[0] = {{0.2 * W, topLine}, {0.8 * W, topLine}};
    // The vertical sliders start at the bottom, so fraction 0 puts the knob low and 1 puts it at
    // the top.
    out.sliders[1] = {{W / 17.0, bottom}, {W / 17.0, topLine}};
    out.sliders[2] = {{W - W / 17.0, bottom}, {W - W / 17.0, topLine}};
    const double fractions[3] = {std::clamp(static_cast<double>(in.sizePosition), 0.0, 1.0),
                                 std::clamp(static_cast<double>(in.accumulation), 0.0, 1.0),
                                 std::clamp(static_cast<double>(in.opacity), 0.0, 1.0)};
    for (int i = 0; i < 3; ++i) {
        const SliderSegment& g = out.sliders[i];
        out.knobs[i] = {g.start.x + fractions[i] * (g.end.x - g.start.x),
                        g.start.y + fractions[i] * (g.end.y - g.start.y)};
    }
    // The dots: 1.5 mm in radius, 0.5 mm apart, a diameter above the bottom.
    const double r = Millimetres(dpi, 1.5);
    out.dotRadius = r;
    const double rd = r / s;
    const double d = 2.0 * rd;
    const double gap = Millimetres(dpi, 0.5) / s;
    const double widthDips = in.frameDips.Width();
    const double heightDips = in.frameDips.Height();
    const std::size_t n = in.presetCount;
    if (n >= 2 && n <= kStrokePreviewMaxDots) {
        // The row is centred as a whole: three dots take 3 x 3 mm plus 2 x 0.5 mm, or 10 mm. The
        // sums are in DIPs and are scaled only when stored. A single preset gets neither dots nor
        // a line.
        const double row = static_cast<double>(n) * d + static_cast<double>(n - 1) * gap;
        for (std::size_t j = 0; j < n; ++j) {
            const double cx = widthDips / 2.0 - row / 2.0 + rd + static_cast<double>(j) * (d + gap);
            const double cy = heightDips - d;
            out.dots.push_back({cx * s, cy * s});
            out.dotHits.push_back({(cx - rd) * s, (cy - rd) * s, (cx + rd) * s, (cy + rd) * s});
        }
    } else if (n > kStrokePreviewMaxDots) {
        out.presetLine = true;
        const double y = (heightDips - d) * s;
        out.line = {{0.2 * W, y}, {0.8 * W, y}};
        // More than 16 presets reach this branch, so n - 1 is not zero. The min keeps the knob on
        // the line if the current index is past the end.
        const double t = static_cast<double>(std::min(in.currentPreset, n - 1)) / static_cast<double>(n - 1);
        out.lineKnob = {out.line.start.x + t * (out.line.end.x - out.line.start.x), y};
    }
    // The drag strip along the top, its grip 4 mm wide, and the close box of
    // a user-placed popup in the top-right corner.
    const double stripHeight = Millimetres(dpi, 3.7);
    const double halfMm = Millimetres(dpi, 0.5);
    const double threeMm = Millimetres(dpi, 3.0);
    if (in.userPlaced) {
        out.closeBox = {W - threeMm, halfMm, W, halfMm + threeMm};
    }
    // The strip stops where the close box begins, so the box must be set first.
    out.dragStrip = {0.0, 0.0, in.userPlaced ? out.closeBox.left : W, stripHeight};
    const double grip = Millimetres(dpi, 4.0);
    for (const double f : {1.0 / 3.0, 2.0 / 3.0}) {
        out.gripLines.push_back(
            {{W / 2.0 - grip / 2.0, stripHeight * f}, {W / 2.0 + grip / 2.0, stripHeight * f}});
    }
    return out;
}

int HitTestSliders(const StrokePreviewLayout& layout, const DoublePoint& p) {
    const double size = SegmentDistance(layout.sliders[0], p);
    const double accumulation = SegmentDistance(layout.sliders[1], p);
    const double opacity = SegmentDistance(layout.sliders[2], p);
    // One and a half times 2 mm is the 3 mm reach; a point exactly at that distance misses.
    if (std::min({size, accumulation, opacity}) >= 1.5 * layout.twoMm) {
        return 0;
    }
    if (opacity < size && opacity < accumulation) {
        return 3;
    }
    return size > accumulation ? 2 : 1;
}

bool InPresetBand(const StrokePreviewLayout& layout, const DoublePoint& p) {
    if (layout.presetLine) {
        return SegmentDistance(layout.line, p) < layout.dotRadius + 2.0;
    }
    // Only y is tested for dots: the band spans the whole width and everything below, so a drag
    // can run past the row's ends.
    return layout.dotHits.size() >= 2 && p.y >= layout.dotHits.front().top - 4.0;
}

std::optional<std::size_t> PresetAtPoint(const StrokePreviewLayout& layout, const DoublePoint& p) {
    if (layout.presetLine) {
        const std::size_t last = layout.presetCount - 1;
        const double t = SegmentFraction(layout.line, p);
        // Adding a half before floor picks the nearest preset: with 21 presets, a fraction of 0.33
        // gives 6.6 and so index 7.
        return std::min(last, static_cast<std::size_t>(std::floor(static_cast<double>(last) * t + 0.5)));
    }
    if (layout.dots.size() < 2) {
        return std::nullopt;
    }
    // The dots are evenly spaced, so the first gap serves for all. Spans are half-open, and a
    // point on a shared border belongs to the right-hand dot.
    const double half = (layout.dots[1].x - layout.dots[0].x) / 2.0;
    for (std::size_t j = 0; j < layout.dots.size(); ++j) {
        if (layout.dots[j].x - half <= p.x && p.x < layout.dots[j].x + half) {
            return j;
        }
    }
    return std::nullopt;
}

StrokePreviewRegion RegionAt(const StrokePreviewLayout& layout, const DoublePoint& p) {
    // The order settles overlaps. Sliders come first because the dots' band has no side limits and
    // would otherwise claim presses near the lower ends of the vertical sliders.
    if (HitTestSliders(layout, p) != 0) {
        return StrokePreviewRegion::Slider;
    }
    if (layout.closeBox.Contains(p)) {
        return StrokePreviewRegion::CloseBox;
    }
    if (layout.dragStrip.Contains(p)) {
        return StrokePreviewRegion::DragStrip;
    }
    if (InPresetBand(layout, p)) {
        return StrokePreviewRegion::Presets;
    }
    return StrokePreviewRegion::Body;
}

std::optional<bool> ScrubAxisIsVertical(const DoublePoint& delta) {
    const double ax = std::abs(delta.x);
    const double ay = std::abs(delta.y);
    // Each axis is measured alone, not the straight distance: (9, 9) is still undecided although
    // it is 12.7 DIPs long.
    if (ax < kStrokePreviewAxisLock && ay < kStrokePreviewAxisLock) {
        return std::nullopt;
    }
    return ax <= ay;
}

DoubleRect DockedStrokePreviewFrame(double anchorCentreX, double anchorTop, double width, double haloHeight) {
    // A width of 340 gives a height of 160; with the anchor's top at 500 and a halo of 20, the
    // frame runs from 320 to 480.
    const double height = width / kStrokePreviewAspect;
    const double bottom = anchorTop - haloHeight;
    const double left = anchorCentreX - width / 2.0;
    return {left, bottom - height, left + width, bottom};
}

DoublePoint ClampUserOrigin(const DoublePoint& originDips, double widthDips, double dpi, double windowWidthPx,
                            double windowHeightPx) {
    const double s = (dpi > 0.0 ? dpi : 96.0) / 96.0;
    if (windowWidthPx <= 0.0) {
        return originDips;
    }
    const double left = originDips.x * s;
    const double top = originDips.y * s;
    const DoublePoint p{left + widthDips * s / 2.0, top + 30.0};
    // The inner max keeps the bounds ordered in windows under 90 px. At 96 DPI, a 340-wide frame
    // at (-300, -50) in a 1000 x 800 window has its point at (-130, -20), moved to (30, 30), so
    // the origin becomes (-140, 0). Part of the frame may stay outside.
    const DoublePoint clamped{std::clamp(p.x, 30.0, std::max(30.0, windowWidthPx - 60.0)),
                              std::clamp(p.y, 30.0, std::max(30.0, windowHeightPx - 60.0))};
    return {(left + clamped.x - p.x) / s, (top + clamped.y - p.y) / s};
}

StrokePreviewBackground ChooseStrokePreviewBackground(int setting, ToolType tool, float resaturation,
                                                      float bleed, unsigned paintMode, float red, float green,
                                                      float blue) {
    // The order is the priority: the eraser beats every setting, and the colour circle conditions
    // beat an explicit dark setting. Automatic looks at the brush colour only after both.
    if (tool == ToolType::Eraser) {
        return StrokePreviewBackground::Dark;
    }
    if (tool == ToolType::Blender || resaturation != 1.0f || bleed != 0.0f || setting == 3 ||
        (paintMode != 0 && paintMode != 40 && paintMode != 41)) {
        return StrokePreviewBackground::ColourCircles;
    }
    if (setting == 2) {
        return StrokePreviewBackground::Dark;
    }
    if (setting == 0 && paintMode == 0) {
        const THSVColor hsv = RGBToHSV(red, green, blue);
        if (hsv.value >= 0.9f && hsv.saturation < 0.2f) {
            return StrokePreviewBackground::Dark;
        }
    }
    return StrokePreviewBackground::Light;
}

float StrokePreviewBackgroundGrey(StrokePreviewBackground background) {
    return background == StrokePreviewBackground::Dark ? 0.5f : 0.88f;
}

std::string StrokePreviewValueText(const std::string& prefix, double value, bool percent) {
    const double shown = percent ? value * 100.0 : value;
    // The small addend absorbs float error: 0.7f as a percentage is 69.9999988 and would otherwise
    // show as 69.9. Printing the whole part and the tenth as integers avoids rounding up and the
    // locale's decimal separator.
    const auto tenths = static_cast<long long>(std::floor(shown * 10.0 + 1e-4));
    char text[64];
    std::snprintf(text, sizeof text, "%lld.%lld", tenths / 10, tenths % 10);
    return prefix + ": " + text + (percent ? " %" : "");
}

std::string FormatDoubleForFile(double value) {
    char text[64];
    // Seventeen significant digits are enough to read the same double back. to_chars writes no
    // terminating zero, so the string's end comes from the returned pointer.
    const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::general, 17);
    return std::string(text, result.ptr);
}

}  // namespace tamborelle
