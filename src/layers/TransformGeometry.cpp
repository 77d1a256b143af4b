// Placing the source rectangle of the live transform.
#include "layers/TransformGeometry.h"

#include <cmath>

namespace tamborelle {

TransformGeometry::TransformGeometry() {
    for (std::size_t i = 0; i < matrix.size(); ++i) {
        matrix[i][i] = 1.0;
    }
}

// With from 0..100 by 0..50, both scales 2 and the centre at (300, 200), placed is 200..400 by
// 150..250 before it is rotated.
DoubleQuad TransformGeometry::Place(const DoubleRect& from) const {
    const DoublePoint c = from.Center();
    const DoubleRect placed{(from.left - c.x) * scaleX + centreX, (from.top - c.y) * scaleY + centreY,
                            (from.right - c.x) * scaleX + centreX, (from.bottom - c.y) * scaleY + centreY};
    DoubleQuad out{};
    placed.GetRotatedCorners(static_cast<float>(angle), out);
    return out;
}

void TransformGeometry::ComputeCorners() {
    corners = Place(rect);
}

// Scale 0.5 gives 4 source pixels; scale 3 gives 1, which is 3 destination pixels. The scales have
// to be positive.
DoubleRect TransformGeometry::MarginRect() const {
    const double mx = std::ceil(2.0 / scaleX);
    const double my = std::ceil(2.0 / scaleY);
    return {rect.left - mx, rect.top - my, rect.right + mx, rect.bottom + my};
}

// The corners are not updated here: they keep the old placement until ComputeCorners runs.
void TransformGeometry::SetParameters(const TransformParameters& p) {
    centreX = p.centreX;
    centreY = p.centreY;
    scaleX = p.scaleX;
    scaleY = p.scaleY;
    angle = p.angle;
    mirrorFirst = p.mirrorFirst;
    mirrorSecond = p.mirrorSecond;
}

bool TransformGeometry::SameParameters(const TransformParameters& p) const {
    return centreX == p.centreX && centreY == p.centreY && scaleX == p.scaleX && scaleY == p.scaleY &&
           angle == p.angle && mirrorFirst == p.mirrorFirst && mirrorSecond == p.mirrorSecond;
}

}  // namespace tamborelle
