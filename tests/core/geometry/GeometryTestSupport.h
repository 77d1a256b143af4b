// Shared helpers of the geometry tests: printing, near-equality and seeded randomness.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <random>

#include "core/geometry/DoublePoint.h"
#include "core/geometry/DoubleRect.h"
#include "core/geometry/LongRect.h"

namespace tamborelle {

// Gives the geometry tests readable failure output, distance checks with a tolerance, and
// repeatable random input. GoogleTest finds the PrintTo overloads by argument type, so they must
// stay in the namespace of the types they print.
inline void PrintTo(const DoublePoint& p, std::ostream* os) {
    *os << "(" << p.x << ", " << p.y << ")";
}
inline void PrintTo(const DoubleRect& r, std::ostream* os) {
    *os << "{" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << "}";
}
inline void PrintTo(const LongRect& r, std::ostream* os) {
    *os << "{" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << "}";
}

namespace test {

inline double Distance(const DoublePoint& a, const DoublePoint& b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

inline ::testing::AssertionResult PointNear(const DoublePoint& actual, const DoublePoint& expected,
                                            double tolerance) {
    // A NaN coordinate makes this comparison false, so it is reported as a failure.
    if (test::Distance(actual, expected) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ") is not within "
                                         << tolerance << " of (" << expected.x << ", " << expected.y << ")";
}

// Distance from p to the segment a-b.
inline double DistanceToSegment(const DoublePoint& p, const DoublePoint& a, const DoublePoint& b) {
    const DoublePoint ab = b - a;
    const double l2 = LengthSquared(ab);
    // A segment of zero length would give 0/0; t = 0 measures to a instead.
    double t = l2 == 0 ? 0 : Dot(p - a, ab) / l2;
    // Beyond an end the nearest point is that end: for (13, 4) and the segment (0, 0) to (10, 0),
    // t = 1.3 becomes 1 and the distance is 5.
    t = t < 0 ? 0 : (t > 1 ? 1 : t);
    return test::Distance(p, a + ab * t);
}

// A fixed-seed source of doubles, so that every run tests the same cases.
class Random {
  public:
    explicit Random(uint64_t seed) : engine_(seed) {}
    double Uniform(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(engine_); }
    // Braces fix the order, x before y.
    DoublePoint Point(double lo, double hi) { return {Uniform(lo, hi), Uniform(lo, hi)}; }
    int Int(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(engine_); }

  private:
    // Each draw advances this state, so adding a draw to a test changes the cases after it.
    std::mt19937_64 engine_;
};

}  // namespace test
}  // namespace tamborelle
