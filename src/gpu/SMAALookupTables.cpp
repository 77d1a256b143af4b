// Computing the morphological-antialiasing lookup tables. Edges are revectorised: a run
// of edge pixels between two ends becomes a sloped line from the middle of one end's
// crossing edge to the middle of the run (or straight to the other end), and each pixel
// blends by the area that line cuts off on the far side of the edge.
#include "gpu/SMAALookupTables.h"

#include <algorithm>
#include <cmath>

namespace tamborelle {

namespace {

struct Point {
    double x, y;
};

// Areas (below, above) between the line through p1 and p2 and the edge (y = 0) over the
// pixel column [x, x + 1]; nothing for a column outside the line's run.
std::array<double, 2> LineArea(Point p1, Point p2, double x) {
    const double dx = p2.x - p1.x, dy = p2.y - p1.y;
    const double x1 = x, x2 = x + 1.0;
    const bool inside = (x1 >= p1.x && x1 < p2.x) || (x2 > p1.x && x2 <= p2.x);
    if (!inside) {
        return {0.0, 0.0};
    }
    const double y1 = p1.y + dy * (x1 - p1.x) / dx;
    const double y2 = p1.y + dy * (x2 - p1.x) / dx;
    const bool oneSide = std::signbit(y1) == std::signbit(y2) || std::fabs(y1) < 1e-4 || std::fabs(y2) < 1e-4;
    if (oneSide) {
        const double a = (y1 + y2) / 2.0;
        return a < 0.0 ? std::array{-a, 0.0} : std::array{0.0, a};
    }
    // The line crosses the edge inside the column: a triangle on each side, each counted
    // only where the crossing lies within the run.
    const double crossing = p1.x - p1.y * dx / dy;
    const double t = crossing - std::floor(crossing);
    const double a1 = crossing > p1.x ? y1 * t / 2.0 : 0.0;
    const double a2 = crossing < p2.x ? y2 * (1.0 - t) / 2.0 : 0.0;
    // The larger triangle tells which side is which; the pair is (below, above).
    const double a = std::fabs(a1) > std::fabs(a2) ? a1 : -a2;
    return a < 0.0 ? std::array{std::fabs(a1), std::fabs(a2)} : std::array{std::fabs(a2), std::fabs(a1)};
}

std::array<double, 2> Sum(const std::array<double, 2>& a, const std::array<double, 2>& b) {
    return {a[0] + b[0], a[1] + b[1]};
}

std::array<double, 2> Average(const std::array<double, 2>& a, const std::array<double, 2>& b) {
    return {(a[0] + b[0]) / 2.0, (a[1] + b[1]) / 2.0};
}

// U-shaped runs: short ones are rounded off (the square root of the area), long ones keep
// the straight areas, with a blend in between up to 32 pixels.
std::array<double, 2> Smoothed(double d, const std::array<double, 2>& a1, const std::array<double, 2>& a2) {
    const double p = std::clamp(d / 32.0, 0.0, 1.0);
    std::array<double, 2> out{};
    for (int c = 0; c < 2; ++c) {
        const double b1 = std::sqrt(a1[c] * 2.0) * 0.5;
        const double b2 = std::sqrt(a2[c] * 2.0) * 0.5;
        out[static_cast<std::size_t>(c)] = b1 + (a1[c] - b1) * p + b2 + (a2[c] - b2) * p;
    }
    return out;
}

// Share of the unit pixel with lower corner `corner` that lies below the line through
// p1 and p2 (y up), by clipping the square with the half-plane.
double ShareBelow(Point p1, Point p2, Point corner) {
    const double dx = p2.x - p1.x, dy = p2.y - p1.y;
    auto side = [&](Point q) { return dx * (q.y - p1.y) - dy * (q.x - p1.x); };  // < 0 below
    const std::array<Point, 4> square{{{corner.x, corner.y},
                                       {corner.x + 1, corner.y},
                                       {corner.x + 1, corner.y + 1},
                                       {corner.x, corner.y + 1}}};
    std::vector<Point> kept;
    for (std::size_t i = 0; i < square.size(); ++i) {
        const Point a = square[i], b = square[(i + 1) % square.size()];
        const double sa = side(a), sb = side(b);
        if (sa <= 0.0) {
            kept.push_back(a);
        }
        if ((sa < 0.0 && sb > 0.0) || (sa > 0.0 && sb < 0.0)) {
            const double t = sa / (sa - sb);
            kept.push_back({a.x + t * (b.x - a.x), a.y + t * (b.y - a.y)});
        }
    }
    double area = 0.0;
    for (std::size_t i = 0; i < kept.size(); ++i) {
        const Point a = kept[i], b = kept[(i + 1) % kept.size()];
        area += a.x * b.y - b.x * a.y;
    }
    return std::fabs(area) / 2.0;
}

// A diagonal run revectorised as the line p1 -> p2: the pixel below the step at `left`
// blends by its share above the line, the pixel above the step by its share below.
std::array<double, 2> DiagonalLineArea(Point p1, Point p2, double left) {
    return {1.0 - ShareBelow(p1, p2, {1.0 + left, left}), ShareBelow(p1, p2, {1.0 + left, 1.0 + left})};
}

// Where a diagonal run's revectorised line may start and end for each pattern: one line,
// or two possibilities averaged where the neighbouring pattern decides (a run end with no
// crossing edge can continue either way).
struct DiagonalChoice {
    int count;
    Point start[2];
    Point end[2];  // to be moved by the run length along the diagonal
};

constexpr Point k00{0, 0}, k10{1, 0}, k11{1, 1};
const std::array<DiagonalChoice, 16> kDiagonalChoices{{
    {2, {k11, k10}, {k11, k10}},
    {2, {k10, k10}, {k00, k10}},
    {2, {k00, k10}, {k10, k10}},
    {1, {k10, k10}, {k10, k10}},
    {2, {k11, k11}, {k00, k10}},
    {2, {k11, k10}, {k00, k10}},
    {1, {k11, k11}, {k10, k10}},
    {2, {k11, k10}, {k10, k10}},
    {2, {k00, k10}, {k11, k11}},
    {1, {k10, k10}, {k11, k11}},
    {2, {k00, k10}, {k11, k10}},
    {2, {k10, k10}, {k11, k10}},
    {1, {k11, k11}, {k11, k11}},
    {2, {k11, k10}, {k11, k11}},
    {2, {k11, k11}, {k11, k10}},
    {2, {k11, k10}, {k11, k10}},
}};

std::uint8_t Byte(double v) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255.0));
}

// The edge bits under one bilinear fetch taken a quarter pixel left of and an eighth
// above the current pixel's centre: weights 1, 3, 7 and 21 thirty-seconds for top left,
// top right, bottom left and bottom right. Every combination gives a distinct value.
int FetchValue(const std::array<bool, 4>& e) {
    return (e[0] ? 1 : 0) + (e[1] ? 3 : 0) + (e[2] ? 7 : 0) + (e[3] ? 21 : 0);
}

bool Decode(int value, std::array<bool, 4>& bits) {
    for (int combo = 0; combo < 16; ++combo) {
        const std::array<bool, 4> e{(combo & 1) != 0, (combo & 2) != 0, (combo & 4) != 0, (combo & 8) != 0};
        if (FetchValue(e) == value) {
            bits = e;
            return true;
        }
    }
    return false;
}

}  // namespace

std::array<double, 2> SMAAOrthogonalArea(const SMAAEnds& ends, double left, double right, double offset) {
    const double d = left + right + 1.0;
    const double o1 = 0.5 + offset;        // the end's crossing edge above the run
    const double o2 = 0.5 + offset - 1.0;  // ... below it
    const Point start1{0.0, o1}, start2{0.0, o2}, middle{d / 2.0, 0.0}, end1{d, o1}, end2{d, o2};
    const int pattern = (ends.leftBelow ? 1 : 0) | (ends.rightBelow ? 2 : 0) | (ends.leftAbove ? 4 : 0) |
                        (ends.rightAbove ? 8 : 0);
    // A Z shape under a subpixel offset averages the straight line with the two halves.
    auto zShape = [&](Point from, Point to) {
        const std::array<double, 2> straight = LineArea(from, to, left);
        if (offset == 0.0) {
            return straight;
        }
        return Average(straight, Sum(LineArea(from, middle, left), LineArea(middle, to, left)));
    };
    switch (pattern) {
        case 1:  // below at the left end: an L, the nearer half only
            return left <= right ? LineArea(start2, middle, left) : std::array{0.0, 0.0};
        case 2:
            return left >= right ? LineArea(middle, end2, left) : std::array{0.0, 0.0};
        case 3:  // below at both ends: a U
            return Smoothed(d, LineArea(start2, middle, left), LineArea(middle, end2, left));
        case 4:
            return left <= right ? LineArea(start1, middle, left) : std::array{0.0, 0.0};
        case 6:
            return zShape(start1, end2);
        case 7:
        case 14:
            return LineArea(start1, end2, left);
        case 8:
            return left >= right ? LineArea(middle, end1, left) : std::array{0.0, 0.0};
        case 9:
            return zShape(start2, end1);
        case 11:
        case 13:
            return LineArea(start2, end1, left);
        case 12:
            return Smoothed(d, LineArea(start1, middle, left), LineArea(middle, end1, left));
        default:  // no crossing edge, or both at one end and none at the other: nothing to blend
            return {0.0, 0.0};
    }
}

std::array<double, 2> SMAADiagonalArea(int e1, int e2, double left, double right,
                                       const std::array<double, 2>& offset) {
    // e1 = bit 0 + 2 bit 2 and e2 = 2 bit 1 + bit 3 of the pattern number.
    const int pattern =
        (e1 & 1) | ((e2 & 2) != 0 ? 2 : 0) | ((e1 & 2) != 0 ? 4 : 0) | ((e2 & 1) != 0 ? 8 : 0);
    const double d = left + right + 1.0;
    const DiagonalChoice& choice = kDiagonalChoices[static_cast<std::size_t>(pattern)];
    std::array<double, 2> total{0.0, 0.0};
    for (int i = 0; i < choice.count; ++i) {
        // The offset moves the whole line across the diagonal.
        const Point p1{choice.start[i].x + offset[0], choice.start[i].y + offset[1]};
        const Point p2{choice.end[i].x + d + offset[0], choice.end[i].y + d + offset[1]};
        total = Sum(total, DiagonalLineArea(p1, p2, left));
    }
    return {total[0] / choice.count, total[1] / choice.count};
}

int SMAASearchDelta(bool rightSearch, const std::array<bool, 4>& crossing,
                    const std::array<bool, 4>& followed) {
    // The search stepped two pixels at a time; the fetch tells whether the edge it
    // follows goes on under the current pixel and then under its neighbour, unless a
    // crossing edge cuts it off first.
    int d = 0;
    if (!rightSearch) {
        if (followed[3]) {
            ++d;
        }
        if (d == 1 && followed[2] && !crossing[1] && !crossing[3]) {
            ++d;
        }
    } else {
        if (followed[3] && !crossing[1] && !crossing[3]) {
            ++d;
        }
        if (d == 1 && followed[2] && !crossing[0] && !crossing[2]) {
            ++d;
        }
    }
    return d;
}

std::vector<std::uint8_t> MakeSMAAAreaTable() {
    std::vector<std::uint8_t> table(static_cast<std::size_t>(kSMAAAreaPitch) * kSMAAAreaHeight, 0);
    auto put = [&table](int x, int y, const std::array<double, 2>& v) {
        const std::size_t at = static_cast<std::size_t>(y) * kSMAAAreaPitch + static_cast<std::size_t>(x) * 2;
        table[at] = Byte(v[0]);
        table[at + 1] = Byte(v[1]);
    };
    for (std::size_t band = 0; band < kSMAAOrthogonalOffsets.size(); ++band) {
        for (int ends = 0; ends < 16; ++ends) {
            const SMAAEnds e{(ends & 4) != 0, (ends & 1) != 0, (ends & 8) != 0, (ends & 2) != 0};
            const int e1 = (e.leftAbove ? 1 : 0) + (e.leftBelow ? 3 : 0);
            const int e2 = (e.rightAbove ? 1 : 0) + (e.rightBelow ? 3 : 0);
            for (int i = 0; i < 16; ++i) {
                for (int j = 0; j < 16; ++j) {
                    put(16 * e1 + i, 80 * static_cast<int>(band) + 16 * e2 + j,
                        SMAAOrthogonalArea(e, i * i, j * j, kSMAAOrthogonalOffsets[band]));
                }
            }
        }
    }
    for (std::size_t band = 0; band < kSMAADiagonalOffsets.size(); ++band) {
        for (int e1 = 0; e1 < 4; ++e1) {
            for (int e2 = 0; e2 < 4; ++e2) {
                for (int i = 0; i < 20; ++i) {
                    for (int j = 0; j < 20; ++j) {
                        put(80 + 20 * e1 + i, 80 * static_cast<int>(band) + 20 * e2 + j,
                            SMAADiagonalArea(e1, e2, i, j, kSMAADiagonalOffsets[band]));
                    }
                }
            }
        }
    }
    return table;
}

std::vector<std::uint8_t> MakeSMAASearchTable() {
    std::vector<std::uint8_t> table(static_cast<std::size_t>(kSMAASearchWidth) * kSMAASearchHeight, 0);
    for (int y = 0; y < kSMAASearchHeight; ++y) {
        std::array<bool, 4> followed{};
        if (!Decode(32 - y, followed)) {
            continue;
        }
        for (int x = 0; x < kSMAASearchWidth; ++x) {
            const bool right = x >= 33;
            std::array<bool, 4> crossing{};
            if (Decode(right ? x - 33 : x, crossing)) {
                table[static_cast<std::size_t>(y) * kSMAASearchWidth + static_cast<std::size_t>(x)] =
                    static_cast<std::uint8_t>(127 * SMAASearchDelta(right, crossing, followed));
            }
        }
    }
    return table;
}

}  // namespace tamborelle
