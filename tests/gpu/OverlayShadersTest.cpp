// The on-canvas overlay shaders drawn on the headless GL device over a whole 64 x 64
// target and compared, pixel by pixel, with a CPU reference of each shader's formula:
// 8-bit targets, within 2/255 per channel (the paper preview, which filters its
// texture, within 3/255). A few fixed pixels are checked by value as well, so that a
// block read in the wrong place does not pass because the reference reads it the same way.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "gpu/FullQuadShaderTest.h"
#include "gpu/OverlayShaderBlocks.h"

namespace tamborelle {
namespace {
// Its own namespace: the helper names below are common ones, and a unity build puts
// several test files into one translation unit.
namespace overlay_shaders {

using namespace platform;
using Pixel = std::array<double, 4>;  // premultiplied, 0..1

// The readback helpers take this as row length and row count alike, while shapes, mirror axis and
// probe pixels below are placed by plain numbers that only fit a 64-pixel target. Changing it
// means moving those too.
constexpr int kSize = 64;
constexpr double kPi = 3.14159265358979323846;

// A point or an offset in target pixels, with y growing downwards.
struct V {
    double x = 0, y = 0;
};
V operator+(V a, V b) {
    return {a.x + b.x, a.y + b.y};
}
V operator-(V a, V b) {
    return {a.x - b.x, a.y - b.y};
}
V operator*(double k, V a) {
    return {k * a.x, k * a.y};
}
double Dot(V a, V b) {
    return a.x * b.x + a.y * b.y;
}
double Length(V a) {
    return std::sqrt(Dot(a, a));
}

double Clamp01(double v) {
    return std::clamp(v, 0.0, 1.0);
}
double Edge(double inside) {
    return Clamp01(inside + 0.5);
}
// Coverage of a line of the given full width at an unsigned distance from its middle. For width 1,
// distance 0 gives 1, 0.5 gives 0.5 and 1 gives 0. Callers with a signed distance must pass its
// absolute value.
double Stroke(double distance, double width) {
    return Clamp01(0.5 * width + 0.5 - distance);
}

// Projects p on the line and clamps the foot to the segment, so beyond an end the distance is that
// to the end point, which gives strokes round caps. If a and b coincide, t stays 0 and the result
// is the distance to a.
double SegmentDistance(V p, V a, V b) {
    const V ab = b - a;
    const double len2 = Dot(ab, ab);
    const double t = len2 > 0 ? std::clamp(Dot(p - a, ab) / len2, 0.0, 1.0) : 0.0;
    return Length(p - (a + t * ab));
}

// The cross product is the area spanned by ab and p - a; dividing by the length of ab leaves the
// height above the endless line. a and b must differ, or the division is by zero.
double LineDistance(V p, V a, V b) {
    const V ab = b - a;
    return std::fabs(ab.x * (p.y - a.y) - ab.y * (p.x - a.x)) / Length(ab);
}

// The distance to the curve, from 4000 points along it.
double CurveDistance(V p, V a, V b, V c) {
    double best = 1e30;
    for (int i = 0; i <= 4000; ++i) {
        const double t = i / 4000.0, u = 1 - t;
        // The quadratic Bezier form: b is a control point and in general not on the curve.
        // Sampling can only overestimate the distance; for the curve tested here neighbouring
        // samples lie at most about 0.022 pixels apart, far below the tolerance.
        best = std::min(best, Length(p - (u * u * a + 2 * u * t * b + t * t * c)));
    }
    return best;
}

// p turned by `degrees` (clockwise on screen, y down) about c.
V Turn(V p, V c, double degrees) {
    const double a = degrees * kPi / 180, cs = std::cos(a), sn = std::sin(a);
    // With y down, this sign convention turns clockwise: at 90 degrees the offset (0, -10),
    // straight above c, becomes (10, 0), to its right.
    const V d = p - c;
    return {c.x + d.x * cs - d.y * sn, c.y + d.x * sn + d.y * cs};
}

// Scales alpha along with the colour channels, which is how a premultiplied colour is faded.
Pixel Scale(Pixel p, double k) {
    for (double& c : p) {
        c *= k;
    }
    return p;
}
// A plain blend by coverage: the alpha of top does not enter the weight. At coverage 1 the result
// is top alone, even where top is translucent, so below does not shine through.
Pixel Over(Pixel top, double coverage, Pixel below) {
    Pixel out;
    for (int i = 0; i < 4; ++i) {
        out[i] = top[i] * coverage + below[i] * (1 - coverage);
    }
    return out;
}

class OverlayShadersTest : public test::FullQuadShaderTest {
  protected:
    // Draws the shader over a cleared target and reads it back.
    std::vector<std::uint8_t> Run(const std::string& shader, const ConstantSlots& constants,
                                  const std::shared_ptr<GLTexture>& texture = nullptr,
                                  const std::shared_ptr<GLSamplerState>& sampler = nullptr) {
        ShaderDraw draw{shader, kSize, kSize, {}, constants, {}};
        // A sampler given without a texture is ignored; the two are bound only as a pair.
        if (texture) {
            draw.textures.emplace_back(texture, sampler);
        }
        return DrawShader(draw);
    }

    static Pixel At(const std::vector<std::uint8_t>& bytes, int x, int y) {
        // Rows are tightly packed at four bytes a pixel, with y = 0 first: pixel (2, 1) starts at
        // byte (64 + 2) * 4 = 264.
        const std::uint8_t* p = &bytes[static_cast<std::size_t>((y * kSize + x) * 4)];
        return {p[0] / 255.0, p[1] / 255.0, p[2] / 255.0, p[3] / 255.0};
    }

    // Every pixel against the reference at its centre.
    static void Expect(const std::string& what, const std::vector<std::uint8_t>& got,
                       const std::function<Pixel(V)>& reference, double tolerance = 2.0 / 255 + 1e-4) {
        // Stops before At could read past a short buffer. The assertion returns from this helper
        // only, so the calling test carries on.
        ASSERT_EQ(got.size(), static_cast<std::size_t>(kSize * kSize * 4)) << what;
        int bad = 0;
        for (int y = 0; y < kSize; ++y) {
            for (int x = 0; x < kSize; ++x) {
                // The shader is evaluated at pixel centres, so pixel (0, 0) is compared with the
                // reference at (0.5, 0.5).
                const Pixel want = reference({x + 0.5, y + 0.5});
                const Pixel have = At(got, x, y);
                for (int c = 0; c < 4; ++c) {
                    // The reference is clamped because an 8-bit target cannot hold values outside
                    // 0..1. The counter is reached only by channels that are off, and only the
                    // first four of them are reported, which keeps a wholly wrong image from
                    // flooding the log.
                    if (std::fabs(have[c] - Clamp01(want[c])) > tolerance && bad++ < 4) {
                        ADD_FAILURE() << what << ": pixel (" << x << ", " << y << ") channel " << c << ": "
                                      << have[c] * 255 << " instead of " << Clamp01(want[c]) * 255;
                    }
                }
            }
        }
    }
    static void ExpectPixel(const std::string& what, const std::vector<std::uint8_t>& got, int x, int y,
                            Pixel want) {
        ASSERT_EQ(got.size(), static_cast<std::size_t>(kSize * kSize * 4)) << what;
        const Pixel have = At(got, x, y);
        for (int c = 0; c < 4; ++c) {
            // Unlike in Expect, the wanted value is not clamped here and the tolerance is fixed,
            // so callers pass colours already within 0..1.
            EXPECT_NEAR(have[c], want[c], 2.0 / 255 + 1e-4)
                << what << " at (" << x << ", " << y << ") channel " << c;
        }
    }
};

// ---- mask shape overlay ----

const Pixel kTint{0.4, 0, 0, 0.4};
const Pixel kHandle{0, 0.46, 1, 1};

// The meaning of the extents depends on the kind: width is half the length of a line, the radius
// of a circle, and the distance from centre to corner for the square and triangle. For ellipse and
// rectangle, width and height are half extents. The infinite line and the curve use neither.
struct ShapeCase {
    const char* name;
    const char* shader;
    // Selects the points in ShapeBlock, the formula in ShapeDistance and the entry in HandleCount,
    // so a new kind needs all three. Kinds 0 to 2 are lines without an inside.
    std::int32_t kind;
    V centre;
    double width, height, angle;
    // Has no effect on the expected picture of the line kinds.
    bool outside;
    // The tint ramp is feather + 1 pixels wide, so a feather of 0 still leaves a soft edge of one
    // pixel.
    double feather;
    // Radius of the round handles; 0 means none are drawn.
    double handleSize;
    bool mirrorCopy;  // a mirror copy across x = 40
};

// The screen block as the overlay fills it for a shape in target pixels.
ShapeOverlayGeometry ShapeBlock(const ShapeCase& s) {
    ShapeOverlayGeometry g;
    const double w = s.width, h = s.height;
    const V c = s.centre;
    auto set = [&g](int i, V p) {
        g.points[i][0] = static_cast<float>(p.x);
        g.points[i][1] = static_cast<float>(p.y);
    };
    // Takes a point of the unturned shape and turns it about the centre by the case's angle.
    auto r = [&](double x, double y) { return Turn({x, y}, c, s.angle); };
    std::copy(kTint.begin(), kTint.end(), g.tint);
    // ShapeReference and the checks by value repeat this 0.8 as a number; they must change
    // together.
    g.opacity = 0.8f;
    if (s.handleSize > 0) {
        std::copy(kHandle.begin(), kHandle.end(), g.handleColor);
    }
    g.targetSize[0] = g.targetSize[1] = kSize;
    g.centre[0] = static_cast<float>(c.x);
    g.centre[1] = static_cast<float>(c.y);
    g.width = static_cast<float>(w);
    g.height = static_cast<float>(h);
    g.handleSize = static_cast<float>(s.handleSize);
    g.outside = s.outside ? 1.0f : 0.0f;
    // The angle goes in as degrees and again as cosine and sine, and all three have to describe
    // the same turn.
    g.angle = static_cast<float>(s.angle);
    g.cosAngle = static_cast<float>(std::cos(s.angle * kPi / 180));
    g.sinAngle = static_cast<float>(std::sin(s.angle * kPi / 180));
    g.featherPlusOne = static_cast<float>(s.feather + 1);
    g.halfSize[0] = static_cast<float>(w / 2);
    g.halfSize[1] = static_cast<float>(h / 2);
    g.kind = s.kind;
    // The points double as handle positions: ShapeReference draws handles at the first
    // HandleCount(kind) of them, and ShapeDistance reads polygon corners from the front, so their
    // order matters.
    switch (s.kind) {
        case 0:  // handles near the centre, the unclipped line far out
            set(0, r(c.x, c.y - 10));
            set(1, r(c.x, c.y + 10));
            set(2, r(c.x, c.y - 1e7));
            set(3, r(c.x, c.y + 1e7));
            break;
        case 1:  // handles beyond the ends, then the ends
            set(0, r(c.x, c.y - w - 6));
            set(1, r(c.x, c.y + w + 6));
            set(2, r(c.x, c.y - w));
            set(3, r(c.x, c.y + w));
            break;
        // The second point is the curve's control point. It gets a handle as well, though the
        // curve does not pass through it.
        case 2:
            set(0, {c.x - 20, c.y + 10});
            set(1, {c.x, c.y - 25});
            set(2, {c.x + 22, c.y + 12});
            break;
        case 3: {
            // Starts at the upper left corner and goes round clockwise. The corners lie w from the
            // centre, so a width of 16 gives a half side of about 11.3.
            V corner = Turn(r(c.x, c.y - w), c, -45);
            for (int i = 0; i < 4; ++i, corner = Turn(corner, c, 90)) {
                set(i, corner);
            }
            break;
        }
        case 4:
            set(0, r(c.x, c.y - w));
            set(1, Turn(r(c.x, c.y - w), c, 120));
            set(2, Turn(r(c.x, c.y - w), c, 240));
            break;
        case 5:
            set(0, r(c.x, c.y - w));
            set(1, r(c.x, c.y + w));
            break;
        // Four corners in order round the box, then the middle of the bottom side as a fifth
        // handle. For an ellipse these are corners of its bounding box, not points of its outline.
        default:  // ellipse, rectangle
            set(0, r(c.x - w, c.y - h));
            set(1, r(c.x + w, c.y - h));
            set(2, r(c.x + w, c.y + h));
            set(3, r(c.x - w, c.y + h));
            set(4, r(c.x, c.y + h));
            // Replaces the halves set before the switch: for these two kinds width and height are
            // half extents already.
            g.halfSize[0] = static_cast<float>(w);
            g.halfSize[1] = static_cast<float>(h);
            break;
    }
    if (s.mirrorCopy) {
        // x -> 80 - x: m11 -1, m21 0, m31 80; m12 0, m22 1, m32 0.
        g.copyRow1[0][0] = -1;
        // ShapeReference repeats this mirror as 80 - x. A mirror is its own inverse, so the same
        // formula serves for mapping a pixel back to the original shape.
        g.copyRow1[0][2] = 80;
        g.copyRow2[0][1] = 1;
        g.copyCount = 1;
    }
    return g;
}

V Point(const ShapeOverlayGeometry& g, int i) {
    return {g.points[i][0], g.points[i][1]};
}

// Positive inside, negative outside. A point is inside when it lies on the same side of every
// edge; testing both sides makes the winding irrelevant. The corners must follow each other round
// a convex polygon, as a concave one would report inner points as outside. On an edge the result
// is 0.
double ConvexSignedDistance(V p, const std::vector<V>& corners) {
    double nearest = 1e30;
    bool left = true, right = true;
    for (std::size_t i = 0; i < corners.size(); ++i) {
        const V a = corners[i], b = corners[(i + 1) % corners.size()];
        nearest = std::min(nearest, SegmentDistance(p, a, b));
        const double side = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
        left = left && side >= 0;
        right = right && side <= 0;
    }
    return (left || right) ? nearest : -nearest;
}

// Positive inside the shape, minus the distance to the line for the line kinds.
double ShapeDistance(const ShapeCase& s, const ShapeOverlayGeometry& g, V p) {
    const V c = s.centre;
    switch (s.kind) {
        case 0:
            // Any two points of the line give the same distance. These lie one pixel from the
            // centre, so the rounding of the block's far points, up to a whole pixel for a float
            // near 1e7, does not enter the reference.
            return -LineDistance(p, Turn({c.x, c.y - 1}, c, s.angle), Turn({c.x, c.y + 1}, c, s.angle));
        case 1:
            return -SegmentDistance(p, Turn({c.x, c.y - s.width}, c, s.angle),
                                    Turn({c.x, c.y + s.width}, c, s.angle));
        case 2:
            return -CurveDistance(p, Point(g, 0), Point(g, 1), Point(g, 2));
        case 3:
        case 7:
            return ConvexSignedDistance(p, {Point(g, 0), Point(g, 1), Point(g, 2), Point(g, 3)});
        case 4:
            return ConvexSignedDistance(p, {Point(g, 0), Point(g, 1), Point(g, 2)});
        case 5:
            return s.width - Length(p - c);
        default: {
            // The first-order ellipse distance in the shape's own axes.
            const double a = s.angle * kPi / 180;
            const V d = p - c;
            // The inverse of Turn: brings the offset back into the ellipse's unturned axes.
            const V q{d.x * std::cos(a) + d.y * std::sin(a), -d.x * std::sin(a) + d.y * std::cos(a)};
            const double k0 = std::hypot(q.x / s.width, q.y / s.height);
            const double k1 = std::hypot(q.x / (s.width * s.width), q.y / (s.height * s.height));
            // At the centre both k0 and k1 are 0 and the quotient is undefined, so the shorter
            // semi-axis stands in, which is the true distance there. With semi-axes 20 and 11, q =
            // (10, 0) gives k0 = 0.5 and k1 = 0.025, hence 0.5 * 0.5 / 0.025 = 10, the way to the
            // tip.
            return k1 > 0 ? -k0 * (k0 - 1) / k1 : std::min(s.width, s.height);
        }
    }
}

int HandleCount(std::int32_t kind) {
    // Indexed by kind without a check, so kind must be 0 to 7. The two line kinds fill four points
    // but have only two handles; the other two describe the line. The handle at the centre is not
    // counted.
    return std::array{2, 2, 3, 4, 3, 2, 5, 5}[static_cast<std::size_t>(kind)];
}

Pixel ShapeReference(const ShapeCase& s, const ShapeOverlayGeometry& g, V p) {
    double d = ShapeDistance(s, g, p);
    if (s.mirrorCopy) {
        // The larger signed distance gives the union of shape and copy; for line kinds, whose
        // distances are negative, it picks the nearer line.
        d = std::max(d, ShapeDistance(s, g, {80 - p.x, p.y}));
    }
    const double band = s.feather + 1;
    // The ramp is centred on the outline: with feather 8 the band is 9, and the tint goes from 0
    // to 1 between 4.5 pixels outside and 4.5 inside.
    const double ramp = Clamp01(0.5 + d / band);
    // Outside clipping tints a strip, not the whole rest of the target: the second factor ends it
    // 2 pixels beyond the ramp. With feather 8 it fades out around d = -6.5.
    const double tint = (s.kind <= 2 || !s.outside) ? ramp : (1 - ramp) * Edge(d + 0.5 * band + 2);
    const double edge = Stroke(std::fabs(d), 1);
    Pixel color = Over({1, 0, 0, 1}, edge, Scale(kTint, tint));
    if (s.handleSize > 0) {
        // The centre has a handle of its own. Taking the maximum keeps overlapping handles from
        // being blended twice.
        double handle = Edge(s.handleSize - Length(p - s.centre));
        for (int i = 0; i < HandleCount(s.kind); ++i) {
            handle = std::max(handle, Edge(s.handleSize - Length(p - Point(g, i))));
        }
        color = Over(kHandle, handle, color);
    }
    // The opacity comes last, so it fades tint, outline and handles alike.
    return Scale(color, 0.8);
}

TEST_F(OverlayShadersTest, MaskShapesMatchTheirReference) {
    // The checks by value further down pick cases 4, 5 and 6 by index, so new rows belong at the
    // end.
    const ShapeCase cases[] = {
        {"infinite line", "ShapeOverlayInfiniteLineDX10.frag", 0, {30, 32}, 0, 0, 30, false, 6, 2.5, false},
        {"line", "ShapeOverlayLineDX10.frag", 1, {28, 30}, 14, 0, 300, false, 3, 2.5, true},
        {"curve", "ShapeOverlayQuadCurveDX10.frag", 2, {32, 36}, 0, 0, 0, false, 4, 2, false},
        {"square outside", "ShapeOverlaySquareDX10.frag", 3, {30, 34}, 16, 0, 20, true, 5, 0, false},
        {"triangle with a copy", "ShapeOverlayTriangleDX10.frag", 4, {22, 30}, 14, 0, 10, false, 2, 2, true},
        {"circle", "ShapeOverlayCircleDX10.frag", 5, {31, 30}, 17, 0, 0, false, 8, 3, false},
        {"circle outside", "ShapeOverlayCircleDX10.frag", 5, {31, 30}, 12, 0, 0, true, 8, 3, false},
        {"ellipse", "ShapeOverlayEllipseDX10.frag", 6, {32, 32}, 20, 11, 35, false, 4, 2.5, false},
        {"rectangle outside", "ShapeOverlayRectDX10.frag", 7, {32, 30}, 18, 10, 340, true, 0, 2.5, false},
    };
    for (const ShapeCase& s : cases) {
        const ShapeOverlayGeometry g = ShapeBlock(s);
        Expect(s.name, Run(s.shader, {{0, Constants(g)}}), [&](V p) { return ShapeReference(s, g, p); });
    }
    // By value: the middle of an inside circle is the tint at the opacity, far outside
    // is clear, a handle is the handle colour; with outside clipping the middle is clear
    // and the band just outside the edge is tinted.
    const ShapeCase& circle = cases[5];
    auto inside = Run(circle.shader, {{0, Constants(ShapeBlock(circle))}});
    // Five pixels right of the centre, clear of the centre handle with its radius of 3 and far
    // enough inside for the full tint.
    ExpectPixel("inside circle", inside, 36, 30, Scale(kTint, 0.8));
    ExpectPixel("inside circle", inside, 62, 62, {0, 0, 0, 0});
    // The circle's top handle sits at (31, 30 - 17) = (31, 13).
    ExpectPixel("inside circle", inside, 31, 13, Scale(kHandle, 0.8));
    auto outside = Run(circle.shader, {{0, Constants(ShapeBlock(cases[6]))}});
    ExpectPixel("outside circle", outside, 36, 30, {0, 0, 0, 0});
    // The pixel centre is about 17.5 from the circle's centre, so d is about -5.5: past the ramp,
    // which ends at -4.5, and just short of where the strip fades out.
    ExpectPixel("outside circle", outside, 31 + 12 + 5, 30, Scale(kTint, 0.8));
    // The copy of the triangle (mirrored across x = 40) is filled too, without handles.
    auto copied = Run(cases[4].shader, {{0, Constants(ShapeBlock(cases[4]))}});
    // Pixel 57 has its centre at 57.5, which mirrors to 22.5, well inside the original triangle.
    ExpectPixel("triangle copy", copied, 80 - 22 - 1, 32, Scale(kTint, 0.8));
}

TEST_F(OverlayShadersTest, MaskShapesWithoutHandlesOrTintDrawNothingButTheShape) {
    // Editing off: handle size and colour zero; a zero tint leaves the target clear.
    ShapeCase s{"circle", "ShapeOverlayCircleDX10.frag", 5, {31, 30}, 17, 0, 0, false, 8, 0, false};
    ShapeOverlayGeometry g = ShapeBlock(s);
    // Only the tint is cleared; the opacity stays 0.8. The red outline has to vanish as well,
    // which ShapeReference would still draw, so the expected picture is written out as clear.
    std::fill(std::begin(g.tint), std::end(g.tint), 0.0f);
    Expect("no tint", Run(s.shader, {{0, Constants(g)}}), [](V) { return Pixel{0, 0, 0, 0}; });
}

// ---- transform outline ----

TEST_F(OverlayShadersTest, TransformOutlineMatchesItsReference) {
    for (const double angle : {0.0, 25.0}) {
        for (const float handleHalf : {0.0f, 3.0f}) {
            TransformConstants t;
            t.color[0] = t.color[1] = t.color[2] = 0.5f;
            t.color[3] = 0.6f;
            t.targetSize[0] = t.targetSize[1] = kSize;
            const V c{32, 30};
            t.centre[0] = 32;
            t.centre[1] = 30;
            t.halfWidth = 20;
            t.halfHeight = 12;
            t.angle = static_cast<float>(angle);
            t.cosAngle = static_cast<float>(std::cos(angle * kPi / 180));
            t.sinAngle = static_cast<float>(std::sin(angle * kPi / 180));
            t.handleHalfSize = handleHalf;
            // The middles of the four sides, then the corners. The offsets repeat the half extents
            // 20 and 12 set above.
            const V offsets[8] = {{-20, 0},   {0, -12},  {20, 0},  {0, 12},
                                  {-20, -12}, {20, -12}, {20, 12}, {-20, 12}};
            std::vector<V> handles;
            for (int i = 0; i < 8; ++i) {
                // The block takes handle positions already turned, in target pixels.
                const V h = Turn(c + offsets[i], c, angle);
                handles.push_back(h);
                t.handles[i][0] = static_cast<float>(h.x);
                t.handles[i][1] = static_cast<float>(h.y);
            }
            auto reference = [&](V p) {
                const double a = angle * kPi / 180;
                auto local = [a](V d) {
                    return V{d.x * std::cos(a) + d.y * std::sin(a), -d.x * std::sin(a) + d.y * std::cos(a)};
                };
                const V q = local(p - c);
                // The signed distance to a box, here negative inside, the reverse of
                // ShapeDistance. q = (23, 16) gives o = (3, 4) and distance 5; q = (10, 0) gives o
                // = (-10, -12) and -10.
                const V o{std::fabs(q.x) - 20, std::fabs(q.y) - 12};
                const double box =
                    std::hypot(std::max(o.x, 0.0), std::max(o.y, 0.0)) + std::min(std::max(o.x, o.y), 0.0);
                double coverage = Stroke(std::fabs(box), 1.5);
                if (handleHalf > 0) {
                    for (const V h : handles) {
                        const V e = local(p - h);
                        // The larger of the two offsets makes the handles square, and measuring it
                        // in the box's axes turns them with the box.
                        coverage = std::max(coverage, Edge(static_cast<double>(handleHalf) -
                                                           std::max(std::fabs(e.x), std::fabs(e.y))));
                    }
                }
                const double alpha = 0.6 * coverage;
                // The colour sent is not premultiplied, unlike the tint of the mask shapes: 0.5 at
                // alpha 0.6 has to arrive as 0.3.
                return Pixel{0.5 * alpha, 0.5 * alpha, 0.5 * alpha, alpha};
            };
            const std::string what =
                "transform at " + std::to_string(angle) + ", handles " + std::to_string(handleHalf);
            const auto got = Run("QuadOverlayDX10.frag", {{0, Constants(t)}});
            Expect(what, got, reference);
            // The middle of the box stays clear.
            ExpectPixel(what, got, 32, 30, {0, 0, 0, 0});
        }
    }
}

// ---- symmetry axes ----

TEST_F(OverlayShadersTest, HairlinesMatchTheirReference) {
    SymmetryAxisConstants axis;
    const Pixel color{0.3, 0.3, 0.3, 0.6};
    std::copy(color.begin(), color.end(), axis.color);
    axis.targetSize[0] = axis.targetSize[1] = kSize;
    // The centre lies about 1.4 pixels off the segment, so the circle and the gap are checked
    // round the given centre and not round a point of the line.
    const V c{30, 33}, a{2, 5}, b{61, 60};
    axis.centre[0] = 30;
    axis.centre[1] = 33;
    axis.endA[0] = 2;
    axis.endA[1] = 5;
    axis.endB[0] = 61;
    axis.endB[1] = 60;
    axis.handleHalfSize = 6;
    auto line = [&](V p) { return Stroke(SegmentDistance(p, a, b), 1); };
    // Dashes of 6 pixels and gaps of 4, counted along the axis from the centre. The second term is
    // the soft start of the next dash: at u = 9.75 it gives 0.25, and it meets the first term at
    // 0.5 where the period wraps.
    auto dash = [&](V p) {
        const V dir = (1 / Length(b - a)) * (b - a);
        const double t = Dot(p - c, dir);
        // Rounding down keeps u within the period on the negative side too: t = -3 gives 7, which
        // is in a gap.
        const double u = t - 10 * std::floor(t / 10);
        return Clamp01(std::min(u, 6 - u) + 0.5) + Clamp01(u - 10 + 0.5);
    };
    Expect("hairline", Run("HairlineDX10PS.frag", {{0, Constants(axis)}}),
           [&](V p) { return Scale(color, line(p)); });
    Expect("with circle", Run("DashedHairlineWithCircleDX10PS.frag", {{0, Constants(axis)}}), [&](V p) {
        // The circle takes its radius from handleHalfSize and is drawn solid; only the axis is
        // dashed.
        return Scale(color, std::max(line(p) * dash(p), Stroke(std::fabs(Length(p - c) - 6), 1)));
    });
    Expect("with gap", Run("DashedHairlineWithGapDX10PS.frag", {{0, Constants(axis)}}),
           [&](V p) { return Scale(color, line(p) * dash(p) * Edge(Length(p - c) - 8)); });
}

// ---- chevron and line glyphs ----

TEST_F(OverlayShadersTest, ChevronMatchesItsReference) {
    ChevronConstants k;
    k.targetSize[0] = k.targetSize[1] = kSize;
    const V left{10, 20}, apex{32, 40}, right{54, 20};
    k.leftEnd[0] = 10;
    k.leftEnd[1] = 20;
    // The reference joins both strokes in one apex, so both slots receive the same point.
    k.apex[0] = k.apexAgain[0] = 32;
    k.apex[1] = k.apexAgain[1] = 40;
    k.rightEnd[0] = 54;
    k.rightEnd[1] = 20;
    k.lineWidth = 2.5f;
    const auto got = Run("TwoLinesWithSlightGlowDX10.frag", {{0, Constants(k)}});
    Expect("chevron", got, [&](V p) {
        const double d = std::min(SegmentDistance(p, left, apex), SegmentDistance(p, apex, right));
        const double line = Stroke(d, 2.5);
        // The glow is full up to the stroke's half width, 1.25, and gone 3 pixels further out. It
        // adds to alpha only, so it darkens what lies beneath: at d = 2.75 the pixel is black with
        // alpha 0.175.
        const double glow = 0.35 * Clamp01(1 - std::max(d - 1.25, 0.0) / 3);
        return Pixel{0.9 * line, 0.9 * line, 0.9 * line, line + glow * (1 - line)};
    });
    ExpectPixel("chevron apex", got, 32, 39, {0.9, 0.9, 0.9, 1});
    ExpectPixel("chevron away", got, 32, 10, {0, 0, 0, 0});
}

TEST_F(OverlayShadersTest, LineGlyphsMatchTheirReference) {
    LineGlyphConstants g;
    const Pixel color{1, 1, 1, 1}, contrast{0, 0, 0, 0.5};
    std::copy(color.begin(), color.end(), g.color);
    std::copy(contrast.begin(), contrast.end(), g.contrast);
    const V c{31, 33};
    g.centre[0] = 31;
    g.centre[1] = 33;
    g.radius = 22;
    g.lineWidth = 3;
    g.angle = 10;
    // End of a spoke: 0 degrees points up and angles run clockwise. The 10 and the 22 repeat the
    // angle and radius set in the block.
    auto end = [&](double degrees) {
        const double a = (degrees + 10) * kPi / 180;
        return c + V{22 * std::sin(a), -22 * std::cos(a)};
    };
    auto glyph = [&](double d) {
        const double line = Stroke(d, 3);
        // The contrast line is 2 pixels wider than the glyph's, leaving a rim of one pixel on
        // either side; under the line itself it is fully replaced.
        return Over(color, line, Scale(contrast, Stroke(d, 5)));
    };
    Expect("crossed lines", Run("GoAwayXDX10.frag", {{0, Constants(g)}}), [&](V p) {
        // Opposite ends form one segment through the centre, so two segments make the cross.
        return glyph(std::min(SegmentDistance(p, end(45), end(225)), SegmentDistance(p, end(135), end(315))));
    });
    const auto six = Run("SixLinesWithContrastDX10.frag", {{0, Constants(g)}});
    Expect("six lines", six, [&](V p) {
        double d = 1e30;
        for (int i = 0; i < 6; ++i) {
            d = std::min(d, SegmentDistance(p, c, end(60.0 * i)));
        }
        return glyph(d);
    });
    // The first spoke points (nearly) straight up from the centre.
    ExpectPixel("six lines", six, 32, 20, color);
}

// ---- paper preview ----

TEST_F(OverlayShadersTest, PaperPreviewMatchesItsReference) {
    constexpr int kPaper = 8;
    std::vector<std::uint8_t> texels(kPaper * kPaper * 4);
    for (int i = 0; i < kPaper * kPaper; ++i) {
        const auto v = static_cast<std::uint8_t>((i * 97 + (i / kPaper) * 31) % 256);
        // Only red carries the pattern and green and blue stay 0, so a shader reading grey from
        // either of those would not match.
        texels[static_cast<std::size_t>(i * 4)] = v;
        texels[static_cast<std::size_t>(i * 4 + 3)] = 255;
    }
    GLTextureDesc desc;
    desc.width = desc.height = kPaper;
    desc.format = 2;
    const GLSubresourceData level{texels.data(), kPaper * 4, kPaper * kPaper * 4};
    auto texture = Device().CreateTexture(desc, std::span(&level, 1));
    GLSamplerDesc wrap;
    wrap.addressU = wrap.addressV = GLAddressMode::Wrap;
    wrap.mipFilter = GLFilter::Point;
    auto sampler = Device().CreateSamplerState(wrap);
    auto grey = [&](int x, int y) {
        // The remainder of a negative number is negative in C++, hence the second step: -1 becomes
        // 7, the texel across the wrapped border.
        x = ((x % kPaper) + kPaper) % kPaper;
        y = ((y % kPaper) + kPaper) % kPaper;
        return texels[static_cast<std::size_t>((y * kPaper + x) * 4)] / 255.0;
    };
    auto bilinear = [&](double u, double v) {
        // Texel centres lie at half steps: u = 0.0625 gives x = 0, texel 0 unmixed. Left of that x
        // is negative, and floor, unlike a cast alone, picks texel -1, which grey wraps.
        const double x = u * kPaper - 0.5, y = v * kPaper - 0.5;
        const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
        const double fx = x - x0, fy = y - y0;
        return (grey(x0, y0) * (1 - fx) + grey(x0 + 1, y0) * fx) * (1 - fy) +
               (grey(x0, y0 + 1) * (1 - fx) + grey(x0 + 1, y0 + 1) * fx) * fy;
    };
    // One strength above 1, which drives bright grey into the clamp, and one negative, which
    // inverts the paper.
    for (const float intensity : {1.5f, -0.8f}) {
        PaperPreviewConstants preview;
        preview.imageSize[0] = preview.imageSize[1] = kPaper;
        preview.nativeTargetSize[0] = preview.nativeTargetSize[1] = kSize;
        preview.intensity = intensity;
        preview.level = 0.5f;
        // Turned by 30 degrees, shifted, at scale 1.7, offsets a quarter and a tenth.
        PaperPreviewTransformConstants transform;
        const double a = 30 * kPi / 180;
        transform.m00 = static_cast<float>(std::cos(a));
        transform.m01 = static_cast<float>(std::sin(a));
        transform.m10 = static_cast<float>(-std::sin(a));
        transform.m11 = static_cast<float>(std::cos(a));
        transform.tx = 3.0f;
        transform.ty = -5.0f;
        transform.scale = 1.7f;
        transform.offsets[0] = 0.25f;
        transform.offsets[1] = 0.1f;
        const auto got = Run("PaperPreviewPSDX10.frag", {{0, Constants(preview)}, {1, Constants(transform)}},
                             texture, sampler);
        Expect(
            "paper preview, intensity " + std::to_string(intensity), got,
            [&](V p) {
                const auto d = [](float v) { return static_cast<double>(v); };
                // The pixel is a row vector multiplied from the left, so m10 belongs to y here.
                // The floats of the block are widened rather than computed anew, so shader and
                // reference start from the same numbers.
                const double px = p.x * d(transform.m00) + p.y * d(transform.m10) + d(transform.tx);
                const double py = p.x * d(transform.m01) + p.y * d(transform.m11) + d(transform.ty);
                // One repeat of the paper covers 8 * 1.7 = 13.6 target pixels. The offsets are
                // fractions of a repeat: 0.25 shifts by two texels.
                double g = bilinear(px / (kPaper * 1.7) + 0.25, py / (kPaper * 1.7) + 0.1);
                // Inversion comes before the strength: at -0.8 a grey of 0.25 becomes 0.75 and
                // then 0.6, while at 1.5 a grey of 0.8 reaches 1.2 and is clamped to 1.
                if (intensity < 0) {
                    g = 1 - g;
                }
                return Scale({0.25, 0, 0, 0.25}, Clamp01(g * std::fabs(static_cast<double>(intensity))));
            },
            3.0 / 255 + 1e-4);
    }
}

}  // namespace overlay_shaders
}  // namespace
}  // namespace tamborelle
