// The rational B-spline curve: Cox–de Boor evaluation and the nearest-point search.
#include "core/geometry/IGCurve2D.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace tamborelle {

namespace {
// Evaluates a rational B-spline and searches it for the parameter nearest to a point. Evaluation
// settles on a knot span, fills the basis values for it, blends the span's control points with
// their weights and divides by the summed weight last. The search bounds the distance to each span
// by its control points, drops spans that cannot win, walks the others as short chords and then
// refines around the best chord. All of it relies on fOrder, fNumPoints, fKnots and fControlPoints
// agreeing with each other.
constexpr double kInfinity = std::numeric_limits<double>::infinity();

double Distance(const IGPoint2D& a, const IGPoint2D& b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}
}  // namespace

// Search state of one non-empty span. bestSample is the number, from 1, of the coarse chord that
// came nearest, and bestParameter is a parameter of the whole curve, not a fraction of the span.
struct IGCurve2D::SpanRecord {
    std::size_t span = 0;
    double lowerBound = 0;
    double upperBound = 0;
    int bestSample = -1;
    double bestParameter = kInfinity;
    double bestDistance = kInfinity;
    bool active = true;
};

IGSegmentDistance DistanceToSegment(const IGPoint2D& p, const IGPoint2D& a, const IGPoint2D& b) {
    const double abx = b.x - a.x, aby = b.y - a.y;
    const double lengthSquared = abx * abx + aby * aby;
    // s is the projection of p onto the line as a fraction of a-b: p (3, 4) against (0, 0)-(10, 0)
    // gives 30 / 100 = 0.3 and distance 4. The zero test avoids 0/0 when both ends coincide.
    const double s = lengthSquared == 0 ? 0.0 : ((p.x - a.x) * abx + (p.y - a.y) * aby) / lengthSquared;
    if (s < 0)
        return {0.0, Distance(a, p)};
    if (s > 1)
        return {1.0, Distance(b, p)};
    return {s, Distance({a.x + s * abx, a.y + s * aby}, p)};
}

IGCurve2D::IGCurve2D(const IGPoint2D& start, const IGPoint2D& control, const IGPoint2D& end) {
    fControlPoints = {{start.x, start.y, 1}, {control.x, control.y, 1}, {end.x, end.y, 1}};
    fOrder = 3;
    fNumPoints = 3;
    // Must come last, as it sizes the knots from fOrder and fNumPoints.
    BuildUniformKnots();
}

// The first k and last k knots are equal, which makes the curve start at its first control point
// and end at its last. Order 3 with 5 points gives 0, 0, 0, 1, 2, 3, 3, 3. Needs n >= k.
void IGCurve2D::BuildUniformKnots() {
    const std::size_t k = fOrder, n = fNumPoints;
    fKnots.assign(n + k, 0.0);
    for (std::size_t j = k; j < n; ++j)
        fKnots[j] = static_cast<double>(j - k + 1);
    for (std::size_t j = n; j < n + k; ++j)
        fKnots[j] = static_cast<double>(n - k + 1);
}

// Runs before any index arithmetic, since fOrder - 1 would wrap to a huge unsigned value at order
// 0.
void IGCurve2D::RequireSetUp() const {
    if (fOrder == 0)
        RaiseIGException(IGMessage::Internal, 1);
}

std::size_t IGCurve2D::ClampSpan(std::size_t span) const {
    // Spans k-1 .. n-1 have k control points behind them; any other index would
    // read outside the lists (parameters outside the range are not settled).
    return std::clamp<std::size_t>(span, fOrder - 1, fNumPoints - 1);
}

void IGCurve2D::BasisFunctions(double t, std::size_t i, InlineDoubleArray& N,
                               InlineDoubleArray* lower) const {
    // Cox–de Boor, raising the degree one step at a time (N holds degree j after step j).
    const std::size_t k = fOrder;
    InlineDoubleArray left(k), right(k);
    N[0] = 1.0;
    for (std::size_t j = 1; j < k; ++j) {
        // The last step overwrites N in place, so the order k - 1 values that BasisDerivatives
        // needs are copied out just before it.
        if (j == k - 1 && lower != nullptr) {
            for (std::size_t r = 0; r < k - 1; ++r)
                (*lower)[r] = N[r];
        }
        left[j] = t - fKnots[i + 1 - j];
        right[j] = fKnots[i + j] - t;
        double saved = 0.0;
        for (std::size_t r = 0; r < j; ++r) {
            // This is the distance between two knots, as t cancels out. It is 0 only where knots
            // repeat, and the term then counts as 0 instead of dividing by zero.
            const double denominator = right[r + 1] + left[j - r];
            const double temp = denominator == 0 ? 0.0 : N[r] / denominator;
            N[r] = saved + right[r + 1] * temp;
            // Carries the other share of the old N[r] into the next entry. With knots 0, 0, 0, 1,
            // 1, 1 and t = 0.5, N goes from 1 to 0.5, 0.5 and then 0.25, 0.5, 0.25.
            saved = left[j - r] * temp;
        }
        N[j] = saved;
    }
}

void IGCurve2D::BasisDerivatives(std::size_t i, const InlineDoubleArray& lower,
                                 InlineDoubleArray& derivatives) const {
    // N'(j, k) = (k-1) (N(j, k-1) / (t[j+k-1] - t[j]) - N(j+1, k-1) / (t[j+k] - t[j+1])),
    // times the span's length; lower[m] is N(i-k+2+m, k-1).
    const std::size_t k = fOrder;
    const double spanLength = fKnots[i + 1] - fKnots[i];
    for (std::size_t r = 0; r < k; ++r) {
        // Adding before subtracting k keeps the unsigned index from wrapping, given i >= k - 1.
        const std::size_t j = i + 1 + r - k;
        double value = 0.0;
        // lower has only k - 1 entries, so the first basis function lacks this term and the last
        // one lacks the next. For the knots 0, 0, 0, 1, 1, 1 at t = 0.5 the results are -1, 0, 1.
        if (r >= 1) {
            const double d = fKnots[j + k - 1] - fKnots[j];
            if (d != 0)
                value += lower[r - 1] / d;
        }
        if (r + 2 <= k) {
            const double d = fKnots[j + k] - fKnots[j + 1];
            if (d != 0)
                value -= lower[r] / d;
        }
        derivatives[r] = static_cast<double>(k - 1) * value * spanLength;
    }
}

// Sums x, y and w as stored, without dividing. That lets the same code blend basis values into a
// point and basis derivatives into the derivative of that undivided point.
IGRPoint2D IGCurve2D::EvaluateSpan(std::size_t i, const InlineDoubleArray& N) const {
    const std::size_t k = fOrder;
    IGRPoint2D sum{0, 0, 0};
    for (std::size_t r = 0; r < k; ++r) {
        const IGRPoint2D& c = fControlPoints[i + 1 + r - k];
        sum.x += N[r] * c.x;
        sum.y += N[r] * c.y;
        sum.w += N[r] * c.w;
    }
    return sum;
}

IGPoint2D IGCurve2D::PointAt(double t, std::size_t span) const {
    RequireSetUp();
    const std::size_t i = ClampSpan(span);
    InlineDoubleArray N(fOrder);
    BasisFunctions(t, i, N, nullptr);
    const IGRPoint2D s = EvaluateSpan(i, N);
    return {s.x / s.w, s.y / s.w};
}

IGPointAndDerivative IGCurve2D::PointAndDerivativeAt(double t) const {
    RequireSetUp();
    std::size_t i;
    if (t == fKnots[fNumPoints]) {
        i = fNumPoints - 1;
    } else {
        i = fNumPoints - 1 + fOrder;
        // Stops at the last knot not above t, which passes over empty spans at repeated knots: t =
        // 0 in 0, 0, 0, 1, 1, 1 gives index 2. A t below the range runs down to 0 and is clamped
        // afterwards.
        while (i > 0 && t < fKnots[i])
            --i;
    }
    i = ClampSpan(i);
    const std::size_t k = fOrder;
    InlineDoubleArray N(k), lower(k), dN(k);
    BasisFunctions(t, i, N, &lower);
    if (k >= 2) {
        BasisDerivatives(i, lower, dN);
    } else {
        dN[0] = 0.0;
    }
    const IGRPoint2D s = EvaluateSpan(i, N);
    const IGRPoint2D d = EvaluateSpan(i, dN);
    const double w2 = s.w * s.w;
    // Quotient rule for x / w and y / w. With all weights 1, d.w is 0 and this reduces to d.x and
    // d.y.
    return {{s.x / s.w, s.y / s.w}, {(d.x * s.w - d.w * s.x) / w2, (d.y * s.w - d.w * s.y) / w2}};
}

// Only these k control points shape the span, and with positive weights its curve stays inside
// their box, which is what makes the search bounds hold.
IGRect2D IGCurve2D::SpanControlBox(std::size_t i) const {
    IGRect2D box{kInfinity, kInfinity, -kInfinity, -kInfinity};
    for (std::size_t r = i + 1 - fOrder; r <= i; ++r) {
        IGPoint2D p = fControlPoints[r].Cartesian();
        for (int axis = 0; axis < 2; ++axis) {
            const double v = CoordinateRef(p, axis);
            double& lo = axis == 0 ? box.minX : box.minY;
            double& hi = axis == 0 ? box.maxX : box.maxY;
            lo = std::min(lo, v);
            hi = std::max(hi, v);
        }
    }
    return box;
}

// A box from (0, 0) to (9, 1) and q = (12, 5) give a lower bound of 5, to (9, 1), and an upper
// bound of 13, to (0, 0).
IGCurve2D::SpanRecord IGCurve2D::MakeSpanRecord(std::size_t i, const IGPoint2D& q) const {
    const IGRect2D box = SpanControlBox(i);
    SpanRecord record;
    record.span = i;
    // Lower bound: the distance to the box (0 inside, borders included).
    const double nx = std::clamp(q.x, box.minX, box.maxX);
    const double ny = std::clamp(q.y, box.minY, box.maxY);
    record.lowerBound = Distance({nx, ny}, q);
    // Upper bound: the distance to the far corner, per axis.
    const double fx = std::fabs(q.x - box.maxX) < std::fabs(q.x - box.minX) ? box.minX : box.maxX;
    const double fy = std::fabs(q.y - box.maxY) < std::fabs(q.y - box.minY) ? box.minY : box.maxY;
    record.upperBound = Distance({fx, fy}, q);
    return record;
}

double IGCurve2D::ClosestParameter(const IGPoint2D& q) const {
    RequireSetUp();
    const std::size_t k = fOrder, n = fNumPoints;
    const double tStart = fKnots[k - 1];
    const double tEnd = fKnots[n];
    std::size_t i;
    if (tStart == tEnd) {
        i = n - 1;
    } else {
        i = n - 1 + k;
        while (i > 0 && !(fKnots[i] <= tStart))
            --i;
    }

    std::vector<SpanRecord> records;
    if (tStart < tEnd) {
        do {
            records.push_back(MakeSpanRecord(ClampSpan(i), q));
            // Jumps to the last of the knots equal to the span's end, so no empty span gets a
            // record. In 0, 0, 0, 1, 1, 2, 2, 2 the index goes from 2 to 4.
            std::size_t j = i + 2;
            while (j <= n && fKnots[j] == fKnots[i + 1])
                ++j;
            i = j - 1;
        } while (i < n && fKnots[i] < tEnd);
    }
    if (records.empty())
        return tStart;  // an empty parameter range is not settled

    const SpanRecord* candidate = &records[0];
    for (const SpanRecord& r : records) {
        if (r.upperBound < candidate->upperBound)
            candidate = &r;
    }
    const double candidateUpper = candidate->upperBound;
    for (SpanRecord& r : records) {
        // Some span surely has a point within candidateUpper, so a span that starts farther away
        // cannot win. Ties stay active.
        if (r.lowerBound > candidateUpper)
            r.active = false;
    }

    const int S = static_cast<int>(2 * k);
    double runningBest = kInfinity;
    SpanRecord* best = nullptr;
    for (SpanRecord& r : records) {
        if (runningBest < r.lowerBound)
            r.active = false;
        if (!r.active)
            continue;
        const double t0 = fKnots[r.span], t1 = fKnots[r.span + 1];
        r.bestDistance = kInfinity;
        double g = t0;
        IGPoint2D previous = PointAt(g, r.span);
        for (int u = 1; u <= S; ++u) {
            // The last sample takes t1 itself, so rounding cannot leave it short of or past the
            // span's end.
            const double J = u == S ? t1 : t0 + u * (t1 - t0) / S;
            const IGPoint2D p = PointAt(J, r.span);
            const IGSegmentDistance sd = DistanceToSegment(q, previous, p);
            if (sd.distance < r.bestDistance) {
                r.bestDistance = sd.distance;
                r.bestSample = u;
                r.bestParameter = g + sd.s * (J - g);
            }
            if (sd.distance < runningBest) {
                runningBest = sd.distance;
                // The pointer stays valid because records no longer grows.
                best = &r;
            }
            previous = p;
            g = J;
        }
    }
    if (best == nullptr)
        return tStart;  // only with not-a-number input

    const double t0 = fKnots[best->span], t1 = fKnots[best->span + 1];
    double p = best->bestParameter;
    if (best->bestSample == S && p == t1)
        return p;
    // The refining window is one coarse segment wide and centred on p where it fits. For order 3
    // and a span from 0 to 1, S is 6, delta is 1/36 and p = 0.5 is searched from 15/36 to 21/36.
    const double delta = (t1 - t0) / (S * S);
    double start = std::max(t0, p - (S / 2) * delta);
    // Near the span's end the window slides back instead of shrinking.
    if (start + S * delta > t1)
        start = t1 - S * delta;
    IGPoint2D previous = PointAt(start, best->span);
    double x = start;
    // Starts afresh, because a coarse distance was measured to a chord that may lie nearer to q
    // than the curve does.
    double refinedBest = kInfinity;
    for (int step = 0; step < S; ++step) {
        const double next = x + delta;
        const IGPoint2D point = PointAt(next, best->span);
        const IGSegmentDistance sd = DistanceToSegment(q, previous, point);
        if (sd.distance < refinedBest) {
            refinedBest = sd.distance;
            p = x + sd.s * (next - x);
        }
        previous = point;
        x = next;
    }
    return p;
}

uint64_t IGCurve2D::ControlPointCount() const {
    RequireSetUp();
    if (fNumPoints != fControlPoints.size())
        RaiseIGAssertion("fNumPoints is out of sync");
    return fNumPoints;
}

IGRPoint2D IGCurve2D::ControlPoint(uint64_t index) const {
    RequireSetUp();
    if (index >= fNumPoints)
        RaiseIGException(IGMessage::Parameter, 4);
    return fControlPoints[index];
}

IGRect2D IGCurve2D::Bounds() const {
    // Returns early because ControlPointCount raises for a curve never set up.
    if (fOrder == 0)
        return IGRect2D{};
    const uint64_t count = ControlPointCount();
    IGRect2D r{kInfinity, kInfinity, -kInfinity, -kInfinity};
    for (uint64_t j = 0; j < count; ++j) {
        const IGPoint2D p = fControlPoints[j].Cartesian();
        r.minX = std::min(r.minX, p.x);
        r.minY = std::min(r.minY, p.y);
        r.maxX = std::max(r.maxX, p.x);
        r.maxY = std::max(r.maxY, p.y);
    }
    return r;
}

}  // namespace tamborelle
