// A 2D path with the bounds of the points that define it: straight polylines, smooth
// closed lasso curves and hanging ropes, stroked onto a 2D target or filled into the
// pixels of a mask texture.
#pragma once

#include <array>
#include <memory>
#include <span>
#include <vector>

#include "core/geometry/DoublePoint.h"
#include "core/geometry/DoubleRect.h"
#include "core/geometry/LongRect.h"
#include "platform/canvas2d/Canvas2DContext.h"
#include "platform/canvas2d/Canvas2DPath.h"

namespace tamborelle {

// One cubic segment of a chain: it ends where the next segment starts.
struct BezierSegment {
    DoublePoint start;
    DoublePoint control1;
    DoublePoint control2;
};

// Centripetal (alpha 0.5) or other Catmull-Rom segments through points 1 .. n-3 of the
// list, appended to out; fewer than four points append nothing.
void CatmullRomToBezierSegments(std::span<const DoublePoint> points, double alpha,
                                std::vector<BezierSegment>& out);

class GPUPolyCurve : public std::enable_shared_from_this<GPUPolyCurve> {
  public:
    virtual ~GPUPolyCurve() = default;

    // An empty list gives a curve without geometry.
    static std::shared_ptr<GPUPolyCurve> MakeFromPolyline(std::span<const DoublePoint> points, bool closed);
    // Decimated, then smoothed; fewer than four points after decimation give an empty curve.
    static std::shared_ptr<GPUPolyCurve> MakeSmoothClosed(std::span<const DoublePoint> points);
    static std::shared_ptr<GPUPolyCurve> MakeClosedFromBezierSegments(
        std::span<const BezierSegment> segments);
    // The rope of the given length hanging between two anchors (straight when taut).
    static std::shared_ptr<GPUPolyCurve> MakeRope(const DoublePoint& a, const DoublePoint& b, double length);
    static std::shared_ptr<GPUPolyCurve> MakeFromGeometry(
        std::shared_ptr<const platform::Canvas2DPath> geometry, const DoubleRect& bounds);

    // Strokes the curve in black onto the target under the transform (m11, m12, m21,
    // m22, dx, dy); the target's state is left as it was.
    void Draw(platform::Canvas2DContext& target, double strokeWidth,
              const std::array<double, 6>& transform) const;

    // Fills the curve in white (antialiased, identity transform) over the pixels of a
    // mask texture and reports the pixel rectangle that holds every pixel it touched:
    // the bounds rounded outward, within the image.
    void FillIntoTexture(platform::Canvas2DPixelBuffer& texturePixels, LongRect& covered) const;

    const std::shared_ptr<const platform::Canvas2DPath>& Geometry() const { return geometry_; }
    const DoubleRect& Bounds() const { return bounds_; }

  private:
    GPUPolyCurve() = default;

    std::shared_ptr<const platform::Canvas2DPath> geometry_;
    DoubleRect bounds_;
};

}  // namespace tamborelle
