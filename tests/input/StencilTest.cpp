// The stencil for a view: the snapper each kind and behaviour gets (and that
// it snaps to the outline drawn), the edits of handles and gestures, and the
// handle consumers that drive them.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <typeinfo>

#include "core/geometry/PointGeometry.h"
#include "input/SnapperTestSupport.h"
#include "input/snapping/ClosedShapeSnappers.h"
#include "input/snapping/LineSnappers.h"
#include "input/snapping/NormalSnappers.h"
#include "input/snapping/OpenPolylineSnapper.h"
#include "input/stencil/StencilHandleConsumers.h"

namespace tamborelle {
namespace {

using test::DistanceToPath;

// Page to view: scaled by 2, turned by rotation degrees, moved by (50, 30).
StencilViewState RotatedView(double rotation = 0.0, bool mirrored = false) {
    // c and s already carry the scale of 2, which viewScale repeats. With no rotation, page point
    // (400, 300) lands at (850, 630). The mirrored argument sets only the flag; both matrices stay
    // as they are.
    StencilViewState v;
    const double t = rotation * 3.14159265358979323846 / 180.0;
    const double c = 2 * std::cos(t);
    const double s = 2 * std::sin(t);
    v.pageToView = {c, s, -s, c, 50, 30};
    // The inverse of the row-vector map above.
    const double det = c * c + s * s;
    // det is the square of the scale, 4. The translation is left at zero here so that transforming
    // (50, 30) gives only the linear part; its negative is the inverse's offset, (-25, -15) when
    // nothing is turned.
    v.viewToPage = {c / det, -s / det, s / det, c / det, 0, 0};
    const DoublePoint o = v.viewToPage.TransformPoint({50, 30});
    v.viewToPage.dx = -o.x;
    v.viewToPage.dy = -o.y;
    v.rotation = rotation;
    v.viewScale = 2;
    v.mirrored = mirrored;
    v.pageWidth = 1000;
    v.pageHeight = 800;
    return v;
}

// The record the tests start from, well inside the 1000 by 800 page of RotatedView. Width and
// Height differ, so a change that mixes them up shows in the results.
StencilParams Stencil(StencilKind kind, float angle = 0.0f) {
    StencilParams p;
    p.Kind = static_cast<std::int32_t>(kind);
    p.CentreX = 400;
    p.CentreY = 300;
    p.Width = 100;
    p.Height = 60;
    p.Angle = angle;
    p.Visible = 1;
    p.ControlPoints = {DoublePoint{300, 300}, DoublePoint{400, 200}, DoublePoint{500, 320}};
    return p;
}

TEST(StencilTest, EachKindAndBehaviourGetsItsSnapper) {
    const struct {
        StencilKind kind;
        const std::type_info& onShape;
        const std::type_info& parallel;
        const std::type_info& normal;
    } cases[] = {
        {StencilKind::InfiniteLine, typeid(InfiniteLineSnapper), typeid(InfiniteParallelLineSnapper),
         typeid(InfiniteLineNormalSnapper)},
        {StencilKind::Line, typeid(LineSnapper), typeid(ParallelLineSnapper), typeid(LineNormalSnapper)},
        {StencilKind::QuadraticCurve, typeid(QuadraticBezierSnapper), typeid(ParallelQuadraticBezierSnapper),
         typeid(QuadraticBezierNormalSnapper)},
        {StencilKind::Square, typeid(SquareSnapper), typeid(ParallelSquareSnapper),
         typeid(SquareNormalSnapper)},
        {StencilKind::Triangle, typeid(TriangleSnapper), typeid(ParallelTriangleSnapper),
         typeid(TriangleNormalSnapper)},
        {StencilKind::Circle, typeid(CircleSnapper), typeid(ParallelCircleSnapper),
         typeid(CircleNormalSnapper)},
        {StencilKind::Ellipse, typeid(EllipseSnapper), typeid(ParallelEllipseSnapper),
         typeid(EllipseNormalSnapper)},
        {StencilKind::Rectangle, typeid(RectSnapper), typeid(ParallelRectSnapper), typeid(RectNormalSnapper)},
    };
    for (const auto& c : cases) {
        StencilParams p = Stencil(c.kind);
        // In the order of SnapBehavior: 0 snaps to the shape, 1 runs parallel to it, 2 runs along
        // its normal.
        const std::type_info* expected[] = {&c.onShape, &c.parallel, &c.normal};
        for (int behaviour = 0; behaviour < 3; ++behaviour) {
            p.SnapBehavior = behaviour;
            const auto snapper = MakeStencilSnapper(p, RotatedView(), nullptr, 5);
            ASSERT_NE(snapper, nullptr);
            // typeid of a reference to a polymorphic object gives the type that was really made;
            // typeid of the shared pointer would only name the pointer type.
            const auto& made = *snapper;
            EXPECT_EQ(typeid(made), *expected[behaviour]) << static_cast<int>(c.kind) << " " << behaviour;
        }
    }
    StencilParams odd = Stencil(StencilKind::Circle);
    // A kind outside the eight known ones still gets a snapper, the infinite line's, rather than
    // null.
    odd.Kind = 11;
    const auto fallback = MakeStencilSnapper(odd, RotatedView(), nullptr, 5);
    ASSERT_NE(fallback, nullptr);
    const auto& made = *fallback;
    EXPECT_EQ(typeid(made), typeid(InfiniteLineSnapper));
    StencilParams hidden = Stencil(StencilKind::Circle);
    hidden.Visible = 0;
    EXPECT_EQ(MakeStencilSnapper(hidden, RotatedView(), nullptr, 5), nullptr);
    // The stencil is visible here, yet 3 in place of 5 as the last argument yields no snapper.
    EXPECT_EQ(MakeStencilSnapper(Stencil(StencilKind::Circle), RotatedView(), nullptr, 3), nullptr);
}

// Width is the distance from the centre to the circle, not its diameter. The identity view takes
// scaling out of the question, so the radius can be compared exactly.
TEST(StencilTest, ACircleOfWidth100AtZoom1HasASnapperOfRadius100) {
    StencilViewState view = RotatedView();
    view.pageToView = {1, 0, 0, 1, 0, 0};
    view.viewToPage = view.pageToView;
    view.viewScale = 1;
    const auto snapper = MakeStencilSnapper(Stencil(StencilKind::Circle), view, nullptr, 5);
    EXPECT_EQ(dynamic_cast<CircleSnapper&>(*snapper).Radius(), 100.0f);
}

// The outline a stroke snaps to is the outline drawn: every reference point
// of the layout lies on the on-shape snapper's polygon, in turned and
// mirrored views too.
TEST(StencilTest, TheSnappedOutlineRunsThroughTheDrawnPoints) {
    // Only the closed shapes take part, because the check needs the polygon of a
    // ClosedPolySnapper. The lines and the curve would fail the cast below.
    for (const StencilKind kind : {StencilKind::Square, StencilKind::Triangle, StencilKind::Circle,
                                   StencilKind::Ellipse, StencilKind::Rectangle}) {
        for (const double rotation : {0.0, 30.0}) {
            for (const bool mirrored : {false, true}) {
                SCOPED_TRACE(testing::Message()
                             << static_cast<int>(kind) << " " << rotation << " " << mirrored);
                const StencilParams p = Stencil(kind, 20);
                const StencilViewState view = RotatedView(rotation, mirrored);
                const StencilLayout layout = ComputeStencilLayout(p, view, false, false);
                const auto snapper =
                    std::dynamic_pointer_cast<ClosedPolySnapper>(MakeStencilSnapper(p, view, nullptr, 5));
                ASSERT_NE(snapper, nullptr);
                ASSERT_GE(layout.pointCount, 2);
                // The ellipse's points are the corners of its box; its height handle lies on it.
                const bool box = kind == StencilKind::Ellipse;
                const int n = box ? 1 : layout.pointCount;
                for (int i = 0; i < n; ++i) {
                    const DoublePoint point = box ? layout.handles[static_cast<std::size_t>(StencilHandle::E)]
                                                  : layout.points[static_cast<std::size_t>(i)];
                    // Neither side is converted before the comparison, so the layout's points and
                    // the snapper's vertices have to be in the same coordinates. The margin of
                    // 0.02 leaves room for float rounding but not for a wrong turn or mirror.
                    EXPECT_LT(DistanceToPath(point, snapper->Vertices(), true), 0.02) << i;
                }
            }
        }
    }
}

TEST(StencilTest, ShapeChangesAndGesturesKeepTheRecordInBounds) {
    const StencilViewState view = RotatedView();
    const StencilParams line = StencilWithShape(Stencil(StencilKind::Circle), 1);
    // Turning a circle into a line keeps the width but replaces the stored height of 60 by 66. The
    // ellipse in the next check keeps its own 60, so the old kind decides whether the height
    // survives.
    EXPECT_EQ(line.Width, 100.0f);
    EXPECT_FLOAT_EQ(line.Height, 66.0f);
    EXPECT_EQ(StencilWithShape(Stencil(StencilKind::Ellipse), 1).Height, 60.0f);
    const StencilParams curve = StencilWithShape(Stencil(StencilKind::Circle, 90), 2);
    // The centre is (400, 300) and the width 100. Turning (0, -100) by 90 degrees with y pointing
    // down gives (100, 0), hence x = 500. The third point lies opposite, at x = 300.
    EXPECT_NEAR(curve.ControlPoints[0].x, 500, 1e-9);  // R(0, -w) at 90 degrees: right of the centre
    EXPECT_NEAR(curve.ControlPoints[0].y, 300, 1e-9);
    EXPECT_NEAR(curve.ControlPoints[2].x, 300, 1e-9);

    // Each delta holds a pan in view pixels, a scale and a turn in degrees. The pan goes through
    // the inverse view: (40, -20) at scale 2 is (20, -10) on the page. In the view turned by 90
    // degrees, (40, 0) becomes (0, -20). A mirrored view reverses the horizontal pan and the turn,
    // so 15 degrees ends as 345. The centre stops one short of the page size, at (999, 799), and
    // the width stays between 3 and 1000: 100 * 0.001 gives 3, and 100 * 50 gives 1000.
    const struct {
        const char* name;
        platform::ManipulationTransform delta;
        StencilViewState view;
        float x, y, angle, width;
    } gestures[] = {
        {"pan in view pixels", {40, -20, 1, 0}, view, 420, 290, 0, 100},
        {"past the page edge", {4000, 9000, 1, 0}, view, 999, 799, 0, 100},
        {"turned view", {40, 0, 1, 0}, RotatedView(90), 400, 280, 0, 100},
        {"mirrored view", {40, 0, 1, 15}, RotatedView(0, true), 380, 300, 345, 100},
        {"pinched small", {0, 0, 0.001, 0}, view, 400, 300, 0, 3},
        {"spread wide", {0, 0, 50, 0}, view, 400, 300, 0, 1000},
    };
    for (const auto& g : gestures) {
        SCOPED_TRACE(g.name);
        const StencilParams p = StencilWithManipulation(Stencil(StencilKind::Rectangle), g.view, g.delta);
        EXPECT_NEAR(p.CentreX, g.x, 1e-3);
        EXPECT_NEAR(p.CentreY, g.y, 1e-3);
        EXPECT_NEAR(p.Angle, g.angle, 1e-4);
        EXPECT_NEAR(p.Width, g.width, 1e-3);
    }
    // A curve's control points move, turn and scale with the stencil.
    StencilParams c = Stencil(StencilKind::QuadraticCurve);
    c.ControlPoints = {DoublePoint{400, 200}, DoublePoint{500, 300}, DoublePoint{400, 400}};
    // The pan of 20 view pixels moves the centre to (410, 300). The first point is (0, -100) from
    // the old centre; doubled and turned by 90 degrees it becomes (200, 0), so it ends at (610,
    // 300).
    const StencilParams moved = StencilWithManipulation(c, view, {20, 0, 2, 90});
    EXPECT_NEAR(moved.ControlPoints[0].x, 410 + 200, 1e-9);
    EXPECT_NEAR(moved.ControlPoints[0].y, 300, 1e-9);
}

// A host that keeps the record and counts the stores.
class Host final : public StencilHandleHost {
  public:
    StencilParams ReadStencilParams() override { return params; }
    // The count separates a drag that stored nothing from one that stored an unchanged record,
    // which comparing the records alone could not do.
    void StoreStencilParams(const StencilParams& p) override {
        params = p;
        ++stores;
    }
    StencilViewState StencilView() const override { return view; }
    int ViewId() const override { return 4; }
    StencilParams params;
    StencilViewState view = RotatedView();
    int stores = 0;
};

// Every kind but Released reports the button as down, so moves made with this sample count as
// contact.
PointerSample Touch(PointerEventKind kind, const DoublePoint& at) {
    PointerSample s = test::SnapSample(kind, at.x, at.y);
    s.Data.IsLeftButtonPressed = kind != PointerEventKind::Released;
    return s;
}

// One press, drag and release against its own host. The member next holds the consumer that
// currently owns the pointer; it is null before the press and must be null again after the
// release.
struct Drag {
    std::shared_ptr<Host> host = std::make_shared<Host>();
    PointerEventConsumerRef next;
    // Worked out from the host's current record, so the same handle gives another position after a
    // drag. A test that needs the starting position must read it before Run.
    DoublePoint handle(StencilHandle h) const {
        return ComputeStencilLayout(host->params, host->view, false, false)
            .handles[static_cast<std::size_t>(h)];
    }
    // Press on at, then move by each offset in turn and release at the last.
    void Run(const DoublePoint& at, const std::vector<DoublePoint>& by) {
        // A failed ASSERT returns from Run only, not from the test that called it, which then goes
        // on to its own checks.
        ASSERT_TRUE(PressOnStencil(host, Touch(PointerEventKind::Pressed, at), true, false, next));
        ASSERT_NE(next, nullptr);
        for (const DoublePoint& d : by) {
            // Offsets count from the press point, not from the previous move. The consumer also
            // receives the next reference itself, so it can replace or clear the owner of the
            // pointer.
            next->OnMoved(Touch(PointerEventKind::ContactMove, at + d), next);
        }
        // The release repeats the last offset, so the list must hold at least one entry; back() on
        // an empty vector is undefined.
        next->OnReleased(Touch(PointerEventKind::Released, at + by.back()), next);
        EXPECT_EQ(next, nullptr);
    }
};

TEST(StencilTest, HandlesMoveTurnAndSizeTheStencil) {
    // A case with a check function drags by its own offsets and judges the result itself. A case
    // with nullptr has its offsets replaced in the loop and is held to the common rule of a 40
    // degree turn and a 1.5 times pull.
    const struct {
        const char* name;
        StencilKind kind;
        StencilHandle grab;
        DoublePoint grabOffset;  // where on the handle the pointer lands
        std::vector<DoublePoint> by;
        std::function<void(const StencilParams& before, const StencilParams& after, const Drag&)> check;
    } cases[] = {
        {"9 pixels move nothing",
         StencilKind::Circle,
         StencilHandle::Centre,
         {1, 1},
         {{9, -9}},
         [](auto& before, auto& after, auto& d) {
             // The offset (9, -9) is about 12.7 pixels long and still moves nothing, while (10, 0)
             // in the next case does. The threshold of 10 therefore applies to each axis and not
             // to the distance.
             EXPECT_EQ(after, before);
             EXPECT_EQ(d.host->stores, 0);
         }},
        {"10 pixels move the centre, the handle not the pointer",
         StencilKind::Circle,
         StencilHandle::Centre,
         {3, -2},
         {{10, 0}, {30, 20}},
         [](auto&, auto& after, auto&) {
             // The last offset (30, 20) is (15, 10) on the page, added to (400, 300). Neither the
             // grab offset (3, -2) nor the 10 pixels that start the drag enter the result; with
             // the grab offset, x would be 416.5.
             EXPECT_FLOAT_EQ(after.CentreX, 415);
             EXPECT_FLOAT_EQ(after.CentreY, 310);
         }},
        {"the centre stops at the page edge",
         StencilKind::Circle,
         StencilHandle::Centre,
         {0, 0},
         {{-5000, 20}, {-9000, 5000}},
         [](auto&, auto& after, auto&) {
             // The last offset would put the centre at (-4100, 2800) on the page. Each axis is
             // limited on its own: x to 0, y to one less than the page height of 800.
             EXPECT_EQ(after.CentreX, 0);
             EXPECT_EQ(after.CentreY, 799);
         }},
        {"an infinite line turns by the sweep about its centre",
         StencilKind::InfiniteLine,
         StencilHandle::B,
         {2, 1},
         {{0, 0}, {0, 0}},
         nullptr},
        {"a line's end handle keeps the other end",
         StencilKind::Line,
         StencilHandle::B,
         {1, 0},
         {{60, 40}},
         [](auto& before, auto& after, auto& d) {
             StencilParams moved = after;
             const double t = static_cast<double>(before.Angle) * 3.14159265358979323846 / 180;
             // Width is the distance from the centre to either end, half the line. At angle 0 the
             // first end lies straight above the centre, at (400, 200).
             const DoublePoint oldFirst{400 + 100 * std::sin(t), 300 - 100 * std::cos(t)};
             const double a = static_cast<double>(moved.Angle) * 3.14159265358979323846 / 180;
             const double w = moved.Width;
             // The drag changes centre, angle and width together, so the first end is rebuilt from
             // all three. It stays in place only if they agree with each other.
             const DoublePoint newFirst{moved.Centre().x + w * std::sin(a),
                                        moved.Centre().y - w * std::cos(a)};
             EXPECT_NEAR(newFirst.x, oldFirst.x, 1e-3);
             EXPECT_NEAR(newFirst.y, oldFirst.y, 1e-3);
             // The true end trails the pointer by the handle's extension.
             const DoublePoint end = d.handle(StencilHandle::D);
             const DoublePoint grabbed = d.handle(StencilHandle::B);
             // The product is about 18.9 view pixels. It does not depend on the line's length or
             // the view scale, so the grab handle stays clear of the true end on short lines too.
             EXPECT_NEAR(std::sqrt(LengthSquared(grabbed - end)), 5 * 0.03937008 * 96, 1e-3);
         }},
        {"a corner turns and sizes a square",
         StencilKind::Square,
         StencilHandle::B,
         {0, 0},
         {{0, 0}},
         nullptr},
        {"the height handle stretches the rectangle",
         StencilKind::Rectangle,
         StencilHandle::E,
         {0, 0},
         {{0, 40}},
         [](auto&, auto& after, auto&) {
             EXPECT_NEAR(after.Height, 80, 1e-4);  // 40 view pixels are 20 page pixels
             EXPECT_EQ(after.Width, 100);
         }},
        {"a corner sizes an ellipse in proportion",
         StencilKind::Ellipse,
         StencilHandle::C,
         {0, 0},
         {{0, 0}},
         nullptr},
        {"a curve's control point follows",
         StencilKind::QuadraticCurve,
         StencilHandle::B,
         {0, 0},
         {{20, -40}},
         [](auto&, auto& after, auto&) {
             // Only the middle point is checked: (20, -40) in the view is (10, -20) on the page,
             // which takes (400, 200) to (410, 180).
             EXPECT_NEAR(after.ControlPoints[1].x, 410, 1e-9);
             EXPECT_NEAR(after.ControlPoints[1].y, 180, 1e-9);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new Drag for each case gives a new host, so the store count starts at zero and no edit
        // carries over.
        Drag d;
        d.host->params = Stencil(c.kind);
        const StencilParams before = d.host->params;
        // Both positions are taken before Run changes the record, since the target is built from
        // where the handle and the centre started.
        const DoublePoint handle = d.handle(c.grab);
        const DoublePoint centre = d.handle(StencilHandle::Centre);
        std::vector<DoublePoint> by = c.by;
        if (!c.check) {
            // Carry the handle to the point at 1.5 times its distance, turned by 40 degrees about the centre.
            DoublePoint target = centre + (handle - centre) * 1.5;
            RotatePointAboutCenter(target, 40, centre);
            by = {target - handle};
        }
        // Press and moves all carry the grab offset, so the pointer ends beside the target while
        // the handle itself should arrive on it. The infinite line's case, grabbed at (2, 1),
        // would show a wrong angle if the offset were not taken off.
        d.Run(handle + c.grabOffset, by);
        if (c.check) {
            c.check(before, d.host->params, d);
            continue;
        }
        const StencilParams& after = d.host->params;
        // These stencils start at angle 0, so the difference is the sweep itself.
        EXPECT_NEAR(NormalizeAngleDegrees(static_cast<double>(after.Angle - before.Angle)), 40, 1e-3);
        // An infinite line has no length to change, so the pull to 1.5 times the distance must
        // leave its width alone.
        if (c.kind == StencilKind::InfiniteLine) {
            EXPECT_EQ(after.Width, before.Width);
        } else {
            EXPECT_NEAR(after.Width, before.Width * 1.5f, 1e-3);
            // The ellipse keeps its proportions: 100 by 60 becomes 150 by 90. The square takes its
            // height from its width, so it ends at 150 by 150 although the record began with a
            // height of 60.
            EXPECT_NEAR(after.Height, c.kind == StencilKind::Ellipse ? before.Height * 1.5f : after.Width,
                        1e-3);
        }
    }
}

TEST(StencilTest, APressBesideEveryHandleIsSwallowed) {
    Drag d;
    d.host->params = Stencil(StencilKind::Circle);
    // 9.5 pixels above the handle is less than half a pixel outside its hit radius, the closest
    // kind of miss.
    const DoublePoint near = d.handle(StencilHandle::A) + DoublePoint{0, -9.5};  // hit radius is 9.07
    ASSERT_TRUE(PressOnStencil(d.host, Touch(PointerEventKind::Pressed, near), true, false, d.next));
    EXPECT_NE(dynamic_cast<BlackHoleEventConsumer*>(d.next.get()), nullptr);
    PointerEventConsumerRef none;
    // The same press with false as the third argument is not taken: the call returns false and
    // leaves the consumer null. With true it is taken and goes to a consumer that swallows it.
    EXPECT_FALSE(PressOnStencil(d.host, Touch(PointerEventKind::Pressed, near), false, false, none));
    EXPECT_EQ(none, nullptr);
}

}  // namespace
}  // namespace tamborelle
