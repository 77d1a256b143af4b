/*
 * Builds the sample stroke the preview paints and fits it into a frame as pen input. A spline
 * fills a short table of anchors out to one point per sample number; this happens on the first
 * call, and later calls share that list. Fitting scales and centres the points, then gives them
 * the timing, pressure and press, move and release events of a pen stroke, so a brush can take
 * them as ordinary input.
 */
#include "overlays/strokepreview/StrokePreviewPath.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace tamborelle {

namespace {

// The samples the curve passes through; those between are a Catmull-Rom
// curve over the sample number.
struct Anchor {
    int index;
    double x;
    double y;
    float pressure;
};
constexpr std::array<Anchor, 14> kAnchors{{
    {0, 2.3441, 10.1599, 0.0676},
    {1, 0.0, 7.8854, 0.5570},
    {2, 2.4598, 9.7429, 0.6211},
    {9, 23.3348, 25.0523, 0.6753},
    {14, 41.0975, 27.5224, 0.6677},
    {25, 81.8517, 17.2346, 0.5660},
    {36, 122.8580, 3.0150, 0.5177},
    {42, 146.2850, 0.0114, 0.5578},
    {50, 176.8540, 4.3969, 0.7204},
    {60, 213.9600, 16.3702, 0.9311},
    {69, 247.7080, 24.6194, 0.9998},
    {75, 271.0930, 26.6456, 0.9778},
    {84, 305.6020, 22.2552, 0.6278},
    {92, 332.6550, 12.7710, 0.2222},
}};

// Gives p1 at t = 0 and p2 at t = 1; p0 and p3 just set the slopes there, so neighbouring spans
// meet at their shared anchor.
double CatmullRom(double p0, double p1, double p2, double p3, double t) {
    const double t2 = t * t;
    const double t3 = t2 * t;
    return 0.5 * (2.0 * p1 + (p2 - p0) * t + (2.0 * p0 - 5.0 * p1 + 4.0 * p2 - p3) * t2 +
                  (3.0 * p1 - p0 - 3.0 * p2 + p3) * t3);
}

std::vector<StrokePreviewPoint> BuildPoints() {
    std::vector<StrokePreviewPoint> points;
    points.reserve(kStrokePreviewSampleCount);
    const int last = static_cast<int>(kAnchors.size()) - 1;
    for (int i = 0; i < static_cast<int>(kStrokePreviewSampleCount); ++i) {
        // Finds the span holding sample i: i = 5 lies between the anchors 2 and 9, so t = 3/7.
        // Stopping at last - 1 keeps k + 1 inside the table, and sample 92 becomes t = 1 of the
        // last span.
        int k = 0;
        while (k < last - 1 && kAnchors[k + 1].index <= i) {
            ++k;
        }
        const Anchor& a1 = kAnchors[k];
        const Anchor& a2 = kAnchors[k + 1];
        const Anchor& a0 = kAnchors[std::max(0, k - 1)];
        const Anchor& a3 = kAnchors[std::min(last, k + 2)];
        const double t = static_cast<double>(i - a1.index) / static_cast<double>(a2.index - a1.index);
        StrokePreviewPoint p;
        // The curve can overshoot its anchors: the pressure of sample 70 comes out near 1.005 and
        // is cut to 1.
        p.x = std::clamp(CatmullRom(a0.x, a1.x, a2.x, a3.x, t), 0.0, kStrokePreviewPathWidth);
        p.y = std::clamp(CatmullRom(a0.y, a1.y, a2.y, a3.y, t), 0.0, kStrokePreviewPathHeight);
        p.pressure = static_cast<float>(
            std::clamp(CatmullRom(a0.pressure, a1.pressure, a2.pressure, a3.pressure, t), 0.0, 1.0));
        points.push_back(p);
    }
    return points;
}

}  // namespace

const std::vector<StrokePreviewPoint>& StrokePreviewPoints() {
    static const std::vector<StrokePreviewPoint> points = BuildPoints();
    return points;
}

std::vector<PointerSample> FitStrokePreviewPath(double width, double height, double centreX, double centreY) {
    // A height of 40 gives 22 / 27.5361, about 0.8; from about 50.1 up the scale stays 1. The
    // width has no such cap.
    const double yScale = std::clamp(height * 0.55 / kStrokePreviewPathHeight, 0.0, 1.0);
    const double xScale = std::max(0.0, width * 0.7 / kStrokePreviewPathWidth);
    const double xOffset = centreX - kStrokePreviewPathWidth * xScale / 2.0;
    const double yOffset = centreY - kStrokePreviewPathHeight * yScale / 2.0;
    const std::vector<StrokePreviewPoint>& points = StrokePreviewPoints();
    std::vector<PointerSample> samples;
    samples.reserve(points.size());
    std::uint64_t time = 1'000'000;
    for (std::size_t i = 0; i < points.size(); ++i) {
        PointerSample s;
        PointerSampleData& d = s.Data;
        d.Position = {xScale * points[i].x + xOffset, yScale * points[i].y + yOffset};
        d.Pressure = points[i].pressure;
        d.PointerId = 1;
        d.DeviceKind = PointerDeviceKind::Pen;
        d.ReportRate = 60.0f;
        d.Capabilities = CapPressure;
        // A step of 16'667 microseconds agrees with the 60 reports a second; the first sample is
        // stamped 1'016'667.
        d.Timestamp = time += 16'667;
        d.Interval = 16'667;
        const bool first = i == 0;
        const bool lastSample = i + 1 == points.size();
        d.EventKind = first        ? PointerEventKind::Pressed
                      : lastSample ? PointerEventKind::Released
                                   : PointerEventKind::ContactMove;
        d.IsInContact = !lastSample;
        d.IsLeftButtonPressed = !lastSample;
        samples.push_back(s);
    }
    return samples;
}

}  // namespace tamborelle
