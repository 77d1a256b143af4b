// Projective maps between quadrilaterals, built by way of the unit
// square. A map is applied to row vectors: [x y 1] · M = [x' y' w], the mapped
// point being (x'/w, y'/w); only ratios matter, so an adjugate serves as inverse.
#pragma once

#include <cstdint>

#include "core/geometry/DoublePoint.h"

namespace tamborelle {

struct ProjectiveMap {
    double M[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};

    // (x'/w, y'/w) of [x y 1] · M; w = 0 (a point on the vanishing line) gives infinities.
    constexpr DoublePoint Apply(const DoublePoint& p) const {
        const double x = p.x * M[0][0] + p.y * M[1][0] + M[2][0];
        const double y = p.x * M[0][1] + p.y * M[1][1] + M[2][1];
        const double w = p.x * M[0][2] + p.y * M[1][2] + M[2][2];
        return {x / w, y / w};
    }
};

enum class ProjectiveMapKind : int { Bad = -1, Affine = 0, Projective = 1 };

// Bitwise OR: Projective when either is (Bad | Bad stays Bad).
constexpr ProjectiveMapKind operator|(ProjectiveMapKind a, ProjectiveMapKind b) {
    return static_cast<ProjectiveMapKind>(static_cast<int>(a) | static_cast<int>(b));
}

// One vertex of a TexturedQuad: texture coordinates, then screen coordinates.
struct TexturedVertex {
    double u = 0, v = 0;
    double x = 0, y = 0;
};

struct TexturedQuad {
    int32_t count = 4;  // always 4; not read by TexturedQuadMap
    TexturedVertex vertices[4];
};

// B = adjugate of A (B[i][j] the cofactor of A[j][i]); returns det A.
double Adjugate3x3(const ProjectiveMap& a, ProjectiveMap& b);

// The map of the unit square's corners (0,0), (1,0), (1,1), (0,1) onto P0..P3.
// Affine for a parallelogram; Bad (out untouched) when the construction's
// denominator is exactly 0.
ProjectiveMapKind SquareToQuadMap(const DoubleQuad& quad, ProjectiveMap& out);

// The map of the screen quad P0..P3 onto the rectangle: P0 to (uStart, vStart),
// P1 to (uEnd, vStart), P2 to (uEnd, vEnd), P3 to (uStart, vEnd). Bad for a
// rectangle of zero width or height, a Bad quad or a singular matrix.
ProjectiveMapKind QuadToRectMap(double uStart, double vStart, double uEnd, double vEnd,
                                const DoubleQuad& quad, ProjectiveMap& out);

// The map from screen coordinates to texture coordinates of a textured quad.
ProjectiveMapKind TexturedQuadMap(const TexturedQuad& quad, ProjectiveMap& out);

}  // namespace tamborelle
