// Snapping onto the outline of a closed polygon. A move onto another edge is
// led around the outline, the shorter way, through every corner in between,
// each corner blended between the previous and the current sample by the
// distance travelled. A polygon of fewer than two vertices snaps nothing.
#pragma once

#include <vector>

#include "input/snapping/PointerEventSnapper.h"

namespace tamborelle {

struct NearestOnOutline {
    DoublePoint point;
    std::uint32_t index = 0;
};

// The nearest point of the closed polygon (or open polyline) to p and its
// edge; ties keep the closing edge (the last segment), then the lower index.
// Needs at least two vertices.
NearestOnOutline FindNearestOnPath(const std::vector<DoublePoint>& vertices, const DoublePoint& p,
                                   bool closed);

class ClosedPolySnapper : public PointerEventSnapper {
  public:
    // The outline, set whole by SetPolygon, and the edge lengths it computes.
    const std::vector<DoublePoint>& Vertices() const { return vertices_; }
    const std::vector<float>& EdgeLengths() const { return edgeLengths_; }
    float Perimeter() const { return perimeter_; }
    float UniformEdgeLength() const { return uniformEdgeLength_; }
    bool EqualEdges() const { return equalEdges_; }
    // The edge of the last snapped position.
    std::uint32_t CurrentEdge() const { return currentEdge_; }

    void Snap(const PointerSample& sample, PointerEventConsumerRef& target,
              PointerEventConsumerRef& binding) override;
    // The outline point nearest to the payload's position; sets CurrentEdge().
    virtual DoublePoint NearestOutlinePoint(const PointerSampleData& payload);

    void SetPolygon(std::vector<DoublePoint> vertices, bool equalEdges);
    NearestOnOutline FindNearestOnPolygon(const DoublePoint& p) const {
        return FindNearestOnPath(vertices_, p, true);
    }
    bool CanSnap() const { return vertices_.size() >= 2; }
    void TracePathUniform(const PointerSample& sample, std::vector<PointerSample>& list);
    void TracePath(const PointerSample& sample, std::vector<PointerSample>& list);

  protected:
    explicit ClosedPolySnapper(ViewRef view) : PointerEventSnapper(std::move(view)) {}
    // The press step shared with the subclasses that adapt their shape first.
    void SnapPolygon(const PointerSample& sample, PointerEventConsumerRef& target,
                     PointerEventConsumerRef& binding);

  private:
    void Trace(const PointerSample& sample, std::vector<PointerSample>& list, bool uniform);
    std::vector<DoublePoint> vertices_;
    std::vector<float> edgeLengths_;
    float perimeter_ = 0.0f;
    float uniformEdgeLength_ = 0.0f;
    std::uint32_t currentEdge_ = 0;
    bool equalEdges_ = true;
    std::vector<PointerSample> path_;  // reused from move to move
};

}  // namespace tamborelle
