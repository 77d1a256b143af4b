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
    const DoublePoint& Center() const { return center_; }
    float PageScale() const { return pageScale_; }
    const DoublePoint& PenDownPoint() const { return penDownPoint_; }

  protected:
    RadialNormalSnapper(const DoublePoint& centre, double pageScale, ViewRef view)
        : SingleSampleSnapper(std::move(view)), center_(centre), pageScale_(static_cast<float>(pageScale)) {}
    void AdaptAtPress(const DoublePoint& position) override { penDownPoint_ = position; }
    DoublePoint SnapPosition(const DoublePoint& position) const override;

  private:
    DoublePoint center_;
    float pageScale_ = 1.0f;
    DoublePoint penDownPoint_;
};

class CircleNormalSnapper final : public RadialNormalSnapper {
  public:
    CircleNormalSnapper(const DoublePoint& centre, double radius, double pageScale, ViewRef view)
        : RadialNormalSnapper(centre, pageScale, std::move(view)), radius_(static_cast<float>(radius)) {}
    static std::shared_ptr<CircleNormalSnapper> Create(const DoublePoint& centre, double radius,
                                                       double pageScale, ViewRef view);
    float Radius() const { return radius_; }

  private:
    float radius_;
};

class EllipseNormalSnapper final : public RadialNormalSnapper {
  public:
    EllipseNormalSnapper(const DoublePoint& centre, double across, double along, double pageScale,
                         ViewRef view)
        : RadialNormalSnapper(centre, pageScale, std::move(view)),
          across_(static_cast<float>(across)),
          along_(static_cast<float>(along)) {}
    static std::shared_ptr<EllipseNormalSnapper> Create(const DoublePoint& centre, double across,
                                                        double along, double angle, double pageScale,
                                                        ViewRef view);
    float Across() const { return across_; }
    float Along() const { return along_; }

  private:
    float across_;
    float along_;
};

class QuadraticBezierNormalSnapper final : public SingleSampleSnapper {
  public:
    QuadraticBezierNormalSnapper(const DoublePoint& p0, const DoublePoint& p1, const DoublePoint& p2,
                                 double viewScale, ViewRef view)
        : SingleSampleSnapper(std::move(view)), controlPoints_{p0, p1, p2}, viewScale_(viewScale) {}
    static std::shared_ptr<QuadraticBezierNormalSnapper> Create(const DoublePoint& p0, const DoublePoint& p1,
                                                                const DoublePoint& p2, double viewScale,
                                                                ViewRef view);
    // The foot of the pen-down point on the curve, where the normal line
    // starts; set at the press.
    const DoublePoint& NormalAnchor() const { return normalAnchor_; }
    const DoublePoint& PenDownPoint() const { return penDownPoint_; }
    const std::array<DoublePoint, 3>& ControlPoints() const { return controlPoints_; }
    double ViewScale() const { return viewScale_; }

  protected:
    void AdaptAtPress(const DoublePoint& position) override;
    DoublePoint SnapPosition(const DoublePoint& position) const override;

  private:
    DoublePoint normalAnchor_;
    DoublePoint penDownPoint_;
    std::array<DoublePoint, 3> controlPoints_;
    double viewScale_;
    // The point the line runs through besides the anchor.
    DoublePoint through_;
    bool pressed_ = false;
};

class RegularPolygonNormalSnapper : public SingleSampleSnapper {
  public:
    const std::vector<DoublePoint>& Vertices() const { return vertices_; }
    // The normal line chosen at the press: from the anchor on the outline
    // through the second point.
    const DoublePoint& NormalAnchor() const { return normalAnchor_; }
    const DoublePoint& NormalThrough() const { return normalThrough_; }

  protected:
    RegularPolygonNormalSnapper(std::vector<DoublePoint> vertices, ViewRef view)
        : SingleSampleSnapper(std::move(view)), vertices_(std::move(vertices)) {}
    void AdaptAtPress(const DoublePoint& position) override;
    DoublePoint SnapPosition(const DoublePoint& position) const override;

  private:
    std::vector<DoublePoint> vertices_;
    DoublePoint normalAnchor_;
    DoublePoint normalThrough_;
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
