// IBaseCurve: the base of the IG library's curves, over a rational
// point type and a Cartesian point type: the control points and the knot vector.
#pragma once

#include <vector>

namespace tamborelle {

template <typename RationalPoint, typename CartesianPoint>
class IBaseCurve {
  public:
    using RationalPointType = RationalPoint;
    using CartesianPointType = CartesianPoint;

    IBaseCurve() = default;
    IBaseCurve(const IBaseCurve&) = default;
    IBaseCurve& operator=(const IBaseCurve&) = default;
    IBaseCurve(IBaseCurve&&) noexcept = default;
    IBaseCurve& operator=(IBaseCurve&&) noexcept = default;
    virtual ~IBaseCurve() = default;

    const std::vector<RationalPoint>& ControlPoints() const { return fControlPoints; }
    const std::vector<double>& Knots() const { return fKnots; }

  protected:
    std::vector<RationalPoint> fControlPoints;
    std::vector<double> fKnots;  // fNumPoints + fOrder entries
};

}  // namespace tamborelle
