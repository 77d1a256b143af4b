/*
 * Computes on the CPU how much of a pixel a drawn stencil covers. Outline turns the record into a
 * polyline of view pixels and sets closed when the last point joins the first; StencilCoverage
 * takes that list with the same flag, measures the distance to the nearest segment and merges in
 * the handle discs.
 */
#include "support/stencil/StencilReference.h"

#include <algorithm>
#include <cmath>

namespace tamborelle::test {
namespace {

constexpr double kPi = 3.14159265358979323846;

double SegmentDistance(const DoublePoint& p, const DoublePoint& a, const DoublePoint& b) {
    const DoublePoint ab = b - a;
    const double t = std::clamp(Dot(p - a, ab) / LengthSquared(ab), 0.0, 1.0);
    return std::sqrt(LengthSquared(p - (a + ab * t)));
}

double PathDistance(const DoublePoint& p, const std::vector<DoublePoint>& v, bool closed) {
    double best = 1e30;
    // Four points make four segments when closed and three when open; adding the 1 on the left
    // keeps an empty list from wrapping size() below zero.
    for (std::size_t i = 0; i + (closed ? 0 : 1) < v.size(); ++i) {
        best = std::min(best, SegmentDistance(p, v[i], v[(i + 1) % v.size()]));
    }
    return best;
}

}  // namespace

std::vector<DoublePoint> Outline(const StencilParams& s, const StencilViewState& view, bool& closed) {
    const double t = static_cast<double>(s.Angle) * kPi / 180;
    const auto r = [&](double x, double y) {
        return view.PageToView({s.Centre().x + x * std::cos(t) - y * std::sin(t),
                                s.Centre().y + x * std::sin(t) + y * std::cos(t)});
    };
    const double w = s.Width;
    const double h = s.Height;
    std::vector<DoublePoint> v;
    closed = true;
    switch (static_cast<StencilKind>(s.Kind)) {
        case StencilKind::InfiniteLine:
            closed = false;
            return {r(0, -1e5), r(0, 1e5)};
        case StencilKind::Line:
            closed = false;
            return {r(0, -w), r(0, w)};
        case StencilKind::QuadraticCurve:
            closed = false;
            for (int i = 0; i <= 4000; ++i) {
                const double u = i / 4000.0;
                const auto& c = s.ControlPoints;
                // The control points are page positions already, so the centre and angle are not
                // applied.
                v.push_back(
                    view.PageToView(c[0] * ((1 - u) * (1 - u)) + c[1] * (2 * u * (1 - u)) + c[2] * (u * u)));
            }
            return v;
        case StencilKind::Square:
            for (int k = 0; k < 4; ++k) {
                // Width is the distance from centre to corner: 100 puts the first corner at
                // (-70.7, -70.7) before the turn.
                const double a = (-45 + 90 * k) * kPi / 180;
                v.push_back(r(w * std::sin(a), -w * std::cos(a)));
            }
            return v;
        case StencilKind::Triangle:
            for (int k = 0; k < 3; ++k) {
                const double a = 120 * k * kPi / 180;
                v.push_back(r(w * std::sin(a), -w * std::cos(a)));
            }
            return v;
        case StencilKind::Circle:
        case StencilKind::Ellipse: {
            const double across = s.Kind == 5 ? w : h;
            for (int i = 0; i < 4000; ++i) {
                const double a = 2 * kPi * i / 4000;
                v.push_back(r(w * std::cos(a), across * std::sin(a)));
            }
            return v;
        }
        case StencilKind::Rectangle:
            return {r(-w, -h), r(w, -h), r(w, h), r(-w, h)};
    }
    // A Kind without a case leaves the list empty, whose distance of 1e30 gives no outline
    // coverage.
    return v;
}

double StencilCoverage(const DoublePoint& p, const std::vector<DoublePoint>& outline, bool closed,
                       const StencilLayout& layout, double emphasis) {
    // Full on the line, 0.75 at a quarter pixel, nothing from one pixel away.
    double c = std::clamp(1.0 - PathDistance(p, outline, closed), 0.0, 1.0);
    for (std::size_t i = 0; i < layout.handles.size(); ++i) {
        if (layout.hasHandle[i]) {
            const double d = std::sqrt(LengthSquared(p - layout.handles[i]));
            // The half pixel puts the disc's edge at half coverage: radius 10 gives 1 at 9.5 and 0
            // at 10.5.
            c = std::max(c, std::clamp(layout.handleRadius + 0.5 - d, 0.0, 1.0));
        }
    }
    return c * emphasis;
}

}  // namespace tamborelle::test
