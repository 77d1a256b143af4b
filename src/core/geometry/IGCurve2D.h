// IGCurve2D: a rational B-spline curve over weighted control points,
// with evaluation, first derivative and the search for the curve point nearest to
// a given point. The three-point constructor gives the quadratic Bézier curve of
// those points with its parameter running from 0 to 1.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/geometry/IBaseCurve.h"
#include "core/geometry/IGPoint2D.h"
#include "core/geometry/IGraphicException.h"
#include "core/geometry/InlineDoubleArray.h"

namespace tamborelle {

struct IGPointAndDerivative {
    IGPoint2D point;
    IGPoint2D derivative;
};

class IGCurve2D : public IBaseCurve<IGRPoint2D, IGPoint2D> {
  public:
    // A curve that was never set up (order 0): evaluating or searching it raises
    // "Internal Exception: 1"; its bounds are the zero rectangle.
    IGCurve2D() = default;
    // Control points (start, 1), (control, 1), (end, 1); order 3; knots [0, 0, 0, 1, 1, 1].
    IGCurve2D(const IGPoint2D& start, const IGPoint2D& control, const IGPoint2D& end);
    // Copies only: a moved-from list would fall out of step with fNumPoints.
    IGCurve2D(const IGCurve2D&) = default;
    IGCurve2D& operator=(const IGCurve2D&) = default;
    ~IGCurve2D() override = default;

    // The point at t evaluated in knot span `span` (clamped to the curve's spans).
    IGPoint2D PointAt(double t, std::size_t span) const;

    // The point and the first derivative at t, the derivative taken over a
    // parameter that runs from 0 to 1 across t's knot span.
    IGPointAndDerivative PointAndDerivativeAt(double t) const;
    IGPointAndDerivative PointAndDerivative(double t) const { return PointAndDerivativeAt(t); }

    // The parameter of the curve point nearest to q: bounded span search, 2k coarse
    // segments per span, then 2k refining segments over one coarse sample.
    double ClosestParameter(const IGPoint2D& q) const;

    uint64_t ControlPointCount() const;
    IGRPoint2D ControlPoint(uint64_t index) const;
    uint32_t Order() const { return fOrder; }

    // Smallest and largest x and y of the Cartesian control points.
    virtual IGRect2D Bounds() const;

  protected:
    uint64_t fNumPoints = 0;
    uint32_t fOrder = 0;  // degree + 1; 0 marks a curve never set up

  private:
    struct SpanRecord;

    void BuildUniformKnots();
    std::size_t ClampSpan(std::size_t span) const;
    // The k basis values of span i at t; with `lower`, also the k - 1 values of order k - 1.
    void BasisFunctions(double t, std::size_t span, InlineDoubleArray& basis, InlineDoubleArray* lower) const;
    void BasisDerivatives(std::size_t span, const InlineDoubleArray& lower,
                          InlineDoubleArray& derivatives) const;
    IGRPoint2D EvaluateSpan(std::size_t span, const InlineDoubleArray& basis) const;
    IGRect2D SpanControlBox(std::size_t span) const;
    SpanRecord MakeSpanRecord(std::size_t span, const IGPoint2D& q) const;
    void RequireSetUp() const;
};

// Distance from p to the segment a-b and the segment parameter s in [0, 1] of the
// nearest point (s = 0 for a segment of zero length).
struct IGSegmentDistance {
    double s;
    double distance;
};
IGSegmentDistance DistanceToSegment(const IGPoint2D& p, const IGPoint2D& a, const IGPoint2D& b);

}  // namespace tamborelle
