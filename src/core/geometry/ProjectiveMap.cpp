// Unit-square construction of quad-to-quad projective maps.
#include "core/geometry/ProjectiveMap.h"

namespace tamborelle {

// Builds maps between quadrilaterals by way of the unit square: SquareToQuadMap solves one
// direction and Adjugate3x3 turns it around. QuadToRectMap folds the rectangle's scale and offset
// into the matrix before inverting it, while TexturedQuadMap takes that route for axis-aligned
// texture coordinates and otherwise multiplies two maps. Failure travels up as Bad, and out holds
// a usable map only for the other kinds.
double Adjugate3x3(const ProjectiveMap& am, ProjectiveMap& bm) {
    const auto& A = am.M;
    double B[3][3];
    B[0][0] = A[1][1] * A[2][2] - A[1][2] * A[2][1];
    B[0][1] = A[0][2] * A[2][1] - A[0][1] * A[2][2];
    B[0][2] = A[0][1] * A[1][2] - A[0][2] * A[1][1];
    B[1][0] = A[1][2] * A[2][0] - A[1][0] * A[2][2];
    B[1][1] = A[0][0] * A[2][2] - A[0][2] * A[2][0];
    B[1][2] = A[0][2] * A[1][0] - A[0][0] * A[1][2];
    B[2][0] = A[1][0] * A[2][1] - A[1][1] * A[2][0];
    B[2][1] = A[0][1] * A[2][0] - A[0][0] * A[2][1];
    B[2][2] = A[0][0] * A[1][1] - A[0][1] * A[1][0];
    // Expands along A's first column, whose cofactors are already the first row of B.
    const double det = A[0][0] * B[0][0] + A[1][0] * B[0][1] + A[2][0] * B[0][2];
    // Written last, so that a and b may be the same map.
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j)
            bm.M[i][j] = B[i][j];
    }
    return det;
}

ProjectiveMapKind SquareToQuadMap(const DoubleQuad& q, ProjectiveMap& out) {
    const double X0 = q[0].x, Y0 = q[0].y, X1 = q[1].x, Y1 = q[1].y;
    const double X2 = q[2].x, Y2 = q[2].y, X3 = q[3].x, Y3 = q[3].y;
    // Both sums vanish when P0 + P2 = P1 + P3, the mark of a parallelogram: (0,0), (2,0), (3,1),
    // (1,1) give 0 - 2 + 3 - 1 = 0 and 0 - 0 + 1 - 1 = 0.
    const double px = X0 - X1 + X2 - X3;
    const double py = Y0 - Y1 + Y2 - Y3;
    if (-1e-13 < px && px < 1e-13 && -1e-13 < py && py < 1e-13) {
        out.M[0][0] = X1 - X0, out.M[0][1] = Y1 - Y0, out.M[0][2] = 0;
        out.M[1][0] = X2 - X1, out.M[1][1] = Y2 - Y1, out.M[1][2] = 0;
        out.M[2][0] = X0, out.M[2][1] = Y0, out.M[2][2] = 1;
        return ProjectiveMapKind::Affine;
    }
    const double dx1 = X1 - X2, dx2 = X3 - X2, dy1 = Y1 - Y2, dy2 = Y3 - Y2;
    // Cross product of the two edges meeting at P2; it is 0 when P1, P2 and P3 are collinear.
    const double del = dx1 * dy2 - dx2 * dy1;
    if (del == 0)
        return ProjectiveMapKind::Bad;
    const double g = (px * dy2 - dx2 * py) / del;
    const double h = (dx1 * py - px * dy1) / del;
    // The g * X1 term cancels the divisor: corner (1,0) gives x' = X1 * (1 + g) and w = 1 + g,
    // hence X1.
    out.M[0][0] = X1 - X0 + g * X1, out.M[0][1] = Y1 - Y0 + g * Y1, out.M[0][2] = g;
    out.M[1][0] = X3 - X0 + h * X3, out.M[1][1] = Y3 - Y0 + h * Y3, out.M[1][2] = h;
    out.M[2][0] = X0, out.M[2][1] = Y0, out.M[2][2] = 1;
    return ProjectiveMapKind::Projective;
}

ProjectiveMapKind QuadToRectMap(double uStart, double vStart, double uEnd, double vEnd,
                                const DoubleQuad& quad, ProjectiveMap& out) {
    const double du = uEnd - uStart;
    const double dv = vEnd - vStart;
    if (du == 0 || dv == 0)
        return ProjectiveMapKind::Bad;
    ProjectiveMap r;
    const ProjectiveMapKind kind = SquareToQuadMap(quad, r);
    if (kind == ProjectiveMapKind::Bad)
        return kind;
    for (int j = 0; j < 3; ++j) {
        r.M[0][j] /= du;
        r.M[1][j] /= dv;
        // Needs rows 0 and 1 already divided. With uStart 10 and uEnd 30, u = 10 adds 10/20 of the
        // old row 0 and this line takes the same amount away, so the start corner still lands on
        // P0.
        r.M[2][j] -= r.M[0][j] * uStart + r.M[1][j] * vStart;
    }
    if (Adjugate3x3(r, out) == 0)
        return ProjectiveMapKind::Bad;
    return kind;
}

ProjectiveMapKind TexturedQuadMap(const TexturedQuad& quad, ProjectiveMap& out) {
    const TexturedVertex& A = quad.vertices[0];
    const TexturedVertex& B = quad.vertices[1];
    const TexturedVertex& C = quad.vertices[2];
    const TexturedVertex& D = quad.vertices[3];
    const DoublePoint a{A.x, A.y}, b{B.x, B.y}, c{C.x, C.y}, d{D.x, D.y};
    if (A.v == B.v && C.v == D.v && B.u == C.u && D.u == A.u) {
        return QuadToRectMap(A.u, A.v, C.u, C.v, {a, b, c, d}, out);
    }
    // Texture turned by a quarter: listing the corners from b makes the first edge, b to c, the
    // one along which u changes and v stays fixed.
    if (B.u == A.u && C.u == D.u && B.v == C.v && A.v == D.v) {
        return QuadToRectMap(B.u, B.v, D.u, D.v, {b, c, d, a}, out);
    }
    ProjectiveMap s;
    const ProjectiveMapKind screenKind = SquareToQuadMap({a, b, c, d}, s);
    if (screenKind == ProjectiveMapKind::Bad)
        return screenKind;
    ProjectiveMap si;
    if (Adjugate3x3(s, si) == 0)
        return ProjectiveMapKind::Bad;
    ProjectiveMap t;
    const ProjectiveMapKind textureKind = SquareToQuadMap(
        {DoublePoint{A.u, A.v}, DoublePoint{B.u, B.v}, DoublePoint{C.u, C.v}, DoublePoint{D.u, D.v}}, t);
    if (textureKind == ProjectiveMapKind::Bad)
        return textureKind;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            // With row vectors the left factor acts first: screen to square by si, then square to
            // texture by t.
            out.M[i][j] = si.M[i][0] * t.M[0][j] + si.M[i][1] * t.M[1][j] + si.M[i][2] * t.M[2][j];
        }
    }
    return screenKind | textureKind;
}

}  // namespace tamborelle
