// The circle, ellipse, square, triangle and rectangle snappers: each builds
// the polygon that stands for its shape and leaves the snapping to the closed
// polygon snapper. The parallel kinds rebuild it at the press as a concentric
// copy grown or shrunk to reach the pen-down point.
#pragma once

#include "input/snapping/ClosedPolySnapper.h"

namespace tamborelle {

// Outline builders, shared with the normal snappers. Polygons start straight
// above the centre at angle 0 and run clockwise on the screen.
// One vertex per unit of circumference at pageScale (a radius giving no
// vertex gives an empty list).
std::vector<DoublePoint> BuildCircleVertices(const DoublePoint& centre, float radius, double pageScale);
// Semi-axis `across` perpendicular to the angle, `along` in its direction;
// countScale converts the semi-axes into the units whose circumference counts
// the vertices.
std::vector<DoublePoint> BuildEllipseVertices(const DoublePoint& centre, double across, double along,
                                              double angle, double countScale);
std::vector<DoublePoint> BuildSquareVertices(const DoublePoint& centre, double circumRadius, double angle);
std::vector<DoublePoint> BuildTriangleVertices(const DoublePoint& centre, double circumRadius, double angle);
std::vector<DoublePoint> BuildRectCorners(const DoublePoint& centre, double halfAcross, double halfAlong,
                                          double angle);

class CircleSnapper final : public ClosedPolySnapper {
  public:
    explicit CircleSnapper(ViewRef view) : ClosedPolySnapper(std::move(view)) {}
    static std::shared_ptr<CircleSnapper> Create(const DoublePoint& centre, double radius, double pageScale,
                                                 ViewRef view);
    void BuildCircle(const DoublePoint& centre, double radius, double pageScale);

    const DoublePoint& Center() const { return center_; }
    float Radius() const { return radius_; }

  private:
    DoublePoint center_;
    float radius_ = 0.0f;
};

class EllipseSnapper final : public ClosedPolySnapper {
  public:
    explicit EllipseSnapper(ViewRef view) : ClosedPolySnapper(std::move(view)) {}
    static std::shared_ptr<EllipseSnapper> Create(const DoublePoint& centre, double across, double along,
                                                  double angle, double pageScale, ViewRef view);
    void BuildEllipse(const DoublePoint& centre, double across, double along, double angle, double pageScale);

    const DoublePoint& Center() const { return center_; }
    float AcrossInPage() const { return acrossInPage_; }
    float AlongInPage() const { return alongInPage_; }
    // 360 minus the given angle, normalised.
    float Angle() const { return angle_; }

  private:
    DoublePoint center_;
    float acrossInPage_ = 0.0f;
    float alongInPage_ = 0.0f;
    float angle_ = 0.0f;
};

class SquareSnapper final : public ClosedPolySnapper {
  public:
    explicit SquareSnapper(ViewRef view) : ClosedPolySnapper(std::move(view)) {}
    static std::shared_ptr<SquareSnapper> Create(const DoublePoint& centre, double circumRadius, double angle,
                                                 ViewRef view);
};

class TriangleSnapper final : public ClosedPolySnapper {
  public:
    explicit TriangleSnapper(ViewRef view) : ClosedPolySnapper(std::move(view)) {}
    static std::shared_ptr<TriangleSnapper> Create(const DoublePoint& centre, double circumRadius,
                                                   double angle, ViewRef view);
};

class RectSnapper : public ClosedPolySnapper {
  public:
    explicit RectSnapper(ViewRef view) : ClosedPolySnapper(std::move(view)) {}
    static std::shared_ptr<RectSnapper> Create(const DoublePoint& centre, double halfAcross, double halfAlong,
                                               double angle, ViewRef view);
    // Places the rectangle and builds its outline.
    void BuildRect(const DoublePoint& centre, double halfAcross, double halfAlong, double angle);

    const DoublePoint& Center() const { return center_; }
    float HalfAcross() const { return halfAcross_; }
    float HalfAlong() const { return halfAlong_; }
    float Angle() const { return angle_; }

  protected:
    // Widens both half sizes by grow (narrows for a negative one) and rebuilds.
    void GrowBy(float grow);

  private:
    void BuildRect();

    DoublePoint center_;
    float halfAcross_ = 0.0f;
    float halfAlong_ = 0.0f;
    float angle_ = 0.0f;
};

class ParallelCircleSnapper final : public ClosedPolySnapper {
  public:
    explicit ParallelCircleSnapper(ViewRef view) : ClosedPolySnapper(std::move(view)) {}
    static std::shared_ptr<ParallelCircleSnapper> Create(const DoublePoint& centre, double radius,
                                                         double pageScale, ViewRef view);
    // Rebuilds the circle through the payload's position, then searches it.
    DoublePoint NearestOutlinePoint(const PointerSampleData& payload) override;

    const DoublePoint& Center() const { return center_; }
    float Radius() const { return radius_; }
    float PageScale() const { return pageScale_; }

  private:
    DoublePoint center_;
    float radius_ = 0.0f;
    float pageScale_ = 1.0f;
};

// The parallel triangle, square and ellipse: grown or shrunk by the pen's
// distance from the outline at the press.
class ParallelGrowingSnapper : public ClosedPolySnapper {
  public:
    void Snap(const PointerSample& sample, PointerEventConsumerRef& target,
              PointerEventConsumerRef& binding) override;
    const DoublePoint& Center() const { return center_; }

  protected:
    explicit ParallelGrowingSnapper(ViewRef view) : ClosedPolySnapper(std::move(view)) {}
    virtual void Rebuild() = 0;
    virtual void Grow(double offset) = 0;
    void SetCenter(const DoublePoint& centre) { center_ = centre; }

  private:
    DoublePoint center_;
};

class ParallelEllipseSnapper final : public ParallelGrowingSnapper {
  public:
    explicit ParallelEllipseSnapper(ViewRef view) : ParallelGrowingSnapper(std::move(view)) {}
    static std::shared_ptr<ParallelEllipseSnapper> Create(const DoublePoint& centre, double across,
                                                          double along, double angle, double pageScale,
                                                          ViewRef view);
    double Across() const { return across_; }
    double Along() const { return along_; }
    double Angle() const { return angle_; }
    double PageScale() const { return pageScale_; }

  protected:
    void Rebuild() override;
    void Grow(double offset) override;

  private:
    double across_ = 0.0;
    double along_ = 0.0;
    double angle_ = 0.0;
    double pageScale_ = 1.0;
};

// The parallel square and triangle: the regular polygon of the given corner
// count, grown by changing its circumradius.
class ParallelRegularPolygonSnapper : public ParallelGrowingSnapper {
  public:
    double CircumRadius() const { return circumRadius_; }
    double Angle() const { return angle_; }

  protected:
    ParallelRegularPolygonSnapper(ViewRef view, int corners)
        : ParallelGrowingSnapper(std::move(view)), corners_(corners) {}
    void Setup(const DoublePoint& centre, double circumRadius, double angle);
    void Rebuild() override;
    void Grow(double offset) override;

  private:
    double circumRadius_ = 0.0;
    double angle_ = 0.0;
    int corners_;
};

class ParallelSquareSnapper final : public ParallelRegularPolygonSnapper {
  public:
    explicit ParallelSquareSnapper(ViewRef view) : ParallelRegularPolygonSnapper(std::move(view), 4) {}
    static std::shared_ptr<ParallelSquareSnapper> Create(const DoublePoint& centre, double circumRadius,
                                                         double angle, ViewRef view);
};

class ParallelTriangleSnapper final : public ParallelRegularPolygonSnapper {
  public:
    explicit ParallelTriangleSnapper(ViewRef view) : ParallelRegularPolygonSnapper(std::move(view), 3) {}
    static std::shared_ptr<ParallelTriangleSnapper> Create(const DoublePoint& centre, double circumRadius,
                                                           double angle, ViewRef view);
};

class ParallelRectSnapper final : public RectSnapper {
  public:
    explicit ParallelRectSnapper(ViewRef view) : RectSnapper(std::move(view)) {}
    static std::shared_ptr<ParallelRectSnapper> Create(const DoublePoint& centre, double halfAcross,
                                                       double halfAlong, double angle, ViewRef view);
    void Snap(const PointerSample& sample, PointerEventConsumerRef& target,
              PointerEventConsumerRef& binding) override;

  private:
    void GrowThrough(const DoublePoint& position);
};

}  // namespace tamborelle
