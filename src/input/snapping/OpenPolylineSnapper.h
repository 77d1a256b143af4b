// Snapping onto an open polyline, the flattened quadratic curve stencil: a
// move onto another segment is led along the polyline through the vertices in
// between. The parallel kind moves the whole curve at the press so that its
// chord passes the pen-down point. A polyline of fewer than two vertices, and
// a parallel curve whose end points coincide, snap nothing.
#pragma once

#include <array>
#include <vector>

#include "input/snapping/ClosedPolySnapper.h"

namespace tamborelle {

class OpenPolylineSnapper : public PointerEventSnapper {
  public:
    const std::vector<DoublePoint>& Vertices() const { return vertices_; }
    const std::vector<float>& SegmentLengths() const { return segmentLengths_; }
    // The segment of the last snapped position.
    std::uint32_t CurrentSegment() const { return currentSegment_; }

    void Snap(const PointerSample& sample, PointerEventConsumerRef& target,
              PointerEventConsumerRef& binding) override;

    void ComputeSegmentLengths();
    NearestOnOutline FindNearestOnPolyline(const DoublePoint& p) const {
        return FindNearestOnPath(vertices_, p, false);
    }
    bool CanSnap() const { return vertices_.size() >= 2 && !disabled_; }
    void TracePath(const PointerSample& sample, std::vector<PointerSample>& list);

  protected:
    explicit OpenPolylineSnapper(ViewRef view) : PointerEventSnapper(std::move(view)) {}
    // Samples pass unchanged for the rest of the stroke.
    void Disable() { disabled_ = true; }
    // Takes the polyline and computes its segment lengths.
    void SetPolyline(std::vector<DoublePoint> vertices);
    // Moves every vertex by offset; the segment lengths stay.
    void Translate(const DoublePoint& offset);

  private:
    std::vector<DoublePoint> vertices_;
    std::vector<float> segmentLengths_;
    std::uint32_t currentSegment_ = 0;
    std::vector<PointerSample> path_;
    bool disabled_ = false;
};

using QuadraticControlPoints = std::array<DoublePoint, 3>;

class QuadraticBezierSnapper : public OpenPolylineSnapper {
  public:
    explicit QuadraticBezierSnapper(ViewRef view) : OpenPolylineSnapper(std::move(view)) {}
    static std::shared_ptr<QuadraticBezierSnapper> Create(const DoublePoint& p0, const DoublePoint& p1,
                                                          const DoublePoint& p2, double viewScale,
                                                          ViewRef view);

    const QuadraticControlPoints& ControlPoints() const { return controlPoints_; }
    double ViewScale() const { return viewScale_; }

  protected:
    void Flatten(const DoublePoint& p0, const DoublePoint& p1, const DoublePoint& p2, double viewScale);

  private:
    QuadraticControlPoints controlPoints_;
    double viewScale_ = 1.0;
};

class ParallelQuadraticBezierSnapper final : public QuadraticBezierSnapper {
  public:
    explicit ParallelQuadraticBezierSnapper(ViewRef view) : QuadraticBezierSnapper(std::move(view)) {}
    static std::shared_ptr<ParallelQuadraticBezierSnapper> Create(const DoublePoint& p0,
                                                                  const DoublePoint& p1,
                                                                  const DoublePoint& p2, double viewScale,
                                                                  ViewRef view);
    void Snap(const PointerSample& sample, PointerEventConsumerRef& target,
              PointerEventConsumerRef& binding) override;
};

}  // namespace tamborelle
