// Normal snapping for the circle, ellipse, curve and polygon stencils: at the
// press a straight line crossing the outline at a right angle is chosen from
// the pen-down point, and the whole stroke is projected onto it. Where no such
// line exists (the pen at a circle's or ellipse's centre) samples pass unchanged.
#pragma once

#include <array>
#include <vector>

#include "input/snapping/PointerEventSnapper.h"

namespace tamborelle {

// The radial line through the centre and the pen-down point.
class RadialNormalSnapper : public SingleSampleSnapper {
  public:
    DoublePoint Center;
    float PageScale = 1.0f;
    DoublePoint PenDownPoint;

  protected:
    RadialNormalSnapper(const DoublePoint& centre, double pageScale, ViewRef view)
        : SingleSampleSnapper(std::move(view)), Center(centre), PageScale(static_cast<float>(pageScale)) {}
    void AdaptAtPress(const DoublePoint& position) override { PenDownPoint = position; }
    DoublePoint SnapPosition(const DoublePoint& position) const override;
};

class CircleNormalSnapper final : public RadialNormalSnapper {
  public:
    CircleNormalSnapper(const DoublePoint& centre, double radius, double pageScale, ViewRef view)
        : RadialNormalSnapper(centre, pageScale, std::move(view)), Radius(static_cast<float>(radius)) {}
    static std::shared_ptr<CircleNormalSnapper> Create(const DoublePoint& centre, double radius,
                                                       double pageScale, ViewRef view);
    float Radius;
};

class EllipseNormalSnapper final : public RadialNormalSnapper {
  public:
    EllipseNormalSnapper(const DoublePoint& centre, double across, double along, double pageScale,
                         ViewRef view)
        : RadialNormalSnapper(centre, pageScale, std::move(view)),
          Across(static_cast<float>(across)),
          Along(static_cast<float>(along)) {}
    static std::shared_ptr<EllipseNormalSnapper> Create(const DoublePoint& centre, double across,
                                                        double along, double angle, double pageScale,
                                                        ViewRef view);
    float Across;
    float Along;
};

class QuadraticBezierNormalSnapper final : public SingleSampleSnapper {
  public:
    QuadraticBezierNormalSnapper(const DoublePoint& p0, const DoublePoint& p1, const DoublePoint& p2,
                                 double viewScale, ViewRef view)
        : SingleSampleSnapper(std::move(view)), ControlPoints{p0, p1, p2}, ViewScale(viewScale) {}
    static std::shared_ptr<QuadraticBezierNormalSnapper> Create(const DoublePoint& p0, const DoublePoint& p1,
                                                                const DoublePoint& p2, double viewScale,
                                                                ViewRef view);
    DoublePoint NormalAnchor;
    DoublePoint PenDownPoint;
    std::array<DoublePoint, 3> ControlPoints;
    double ViewScale;

  protected:
    void AdaptAtPress(const DoublePoint& position) override;
    DoublePoint SnapPosition(const DoublePoint& position) const override;

  private:
    // The point the line runs through besides the anchor.
    DoublePoint through_;
    bool pressed_ = false;
};

class RegularPolygonNormalSnapper : public SingleSampleSnapper {
  public:
    std::vector<DoublePoint> Vertices;
    DoublePoint NormalAnchor;
    DoublePoint NormalThrough;

  protected:
    RegularPolygonNormalSnapper(std::vector<DoublePoint> vertices, ViewRef view)
        : SingleSampleSnapper(std::move(view)), Vertices(std::move(vertices)) {}
    void AdaptAtPress(const DoublePoint& position) override;
    DoublePoint SnapPosition(const DoublePoint& position) const override;

  private:
    bool pressed_ = false;
};

class TriangleNormalSnapper final : public RegularPolygonNormalSnapper {
  public:
    TriangleNormalSnapper(const DoublePoint& centre, double circumRadius, double angle, ViewRef view);
    static std::shared_ptr<TriangleNormalSnapper> Create(const DoublePoint& centre, double circumRadius,
                                                         double angle, ViewRef view);
};

class SquareNormalSnapper final : public RegularPolygonNormalSnapper {
  public:
    SquareNormalSnapper(const DoublePoint& centre, double circumRadius, double angle, ViewRef view);
    static std::shared_ptr<SquareNormalSnapper> Create(const DoublePoint& centre, double circumRadius,
                                                       double angle, ViewRef view);
};

class RectNormalSnapper final : public RegularPolygonNormalSnapper {
  public:
    RectNormalSnapper(const DoublePoint& centre, double halfAcross, double halfAlong, double angle,
                      ViewRef view);
    static std::shared_ptr<RectNormalSnapper> Create(const DoublePoint& centre, double halfAcross,
                                                     double halfAlong, double angle, ViewRef view);
};

}  // namespace tamborelle
