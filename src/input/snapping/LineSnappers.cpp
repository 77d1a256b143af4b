// Line and segment snapping, with the parallel move and the normal turn made
// once at the press.
#include "input/snapping/LineSnappers.h"

#include "core/geometry/PointGeometry.h"

namespace tamborelle {

bool LineSnapperBase::Foot(const DoublePoint& position, DoublePoint& foot) const {
    if (!(LengthSquared(lineEnd_ - lineStart_) >= kDegenerateLengthSquared)) {
        return false;
    }
    if (infinite_) {
        return ProjectOntoLine(position, lineStart_, lineEnd_, foot);
    }
    foot = ClosestPointOnSegment(position, lineStart_, lineEnd_);
    return true;
}

DoublePoint LineSnapperBase::SnapPosition(const DoublePoint& position) const {
    DoublePoint q;
    return Foot(position, q) ? q : position;
}

void LineSnapperBase::MoveThrough(const DoublePoint& position) {
    DoublePoint foot;
    if (!ProjectOntoLine(position, lineStart_, lineEnd_, foot)) {
        return;
    }
    const DoublePoint d = position - foot;
    lineStart_ += d;
    lineEnd_ += d;
}

void LineSnapperBase::TurnThrough(const DoublePoint& position) {
    DoublePoint foot;
    if (!Foot(position, foot)) {
        return;
    }
    // The end whose direction from the foot is known turns onto the ray
    // through the pen: A normally, B when the foot is A itself (the pen on
    // the perpendicular through A, or beyond that end of a segment).
    const bool fromStart = !(lineStart_ == foot);
    const double reference =
        fromStart ? AngleOfPointAroundCenter(lineStart_, foot) : AngleOfPointAroundCenter(lineEnd_, foot);
    // With the pen on the line the wanted line is the perpendicular at the foot.
    const double toward = position == foot ? reference + 90.0 : AngleOfPointAroundCenter(position, foot);
    const double delta = static_cast<float>(toward - reference);
    if (delta != 0.0) {
        RotatePointAboutCenter(lineStart_, delta, foot);
        RotatePointAboutCenter(lineEnd_, delta, foot);
    }
}

std::shared_ptr<InfiniteLineSnapper> InfiniteLineSnapper::Create(const SnapLine& line, ViewRef view) {
    return std::make_shared<InfiniteLineSnapper>(line, std::move(view));
}
std::shared_ptr<LineSnapper> LineSnapper::Create(const SnapLine& line, ViewRef view) {
    return std::make_shared<LineSnapper>(line, std::move(view));
}
std::shared_ptr<InfiniteParallelLineSnapper> InfiniteParallelLineSnapper::Create(const SnapLine& line,
                                                                                 ViewRef view) {
    return std::make_shared<InfiniteParallelLineSnapper>(line, std::move(view));
}
std::shared_ptr<ParallelLineSnapper> ParallelLineSnapper::Create(const SnapLine& line, ViewRef view) {
    return std::make_shared<ParallelLineSnapper>(line, std::move(view));
}
std::shared_ptr<InfiniteLineNormalSnapper> InfiniteLineNormalSnapper::Create(const SnapLine& line,
                                                                             ViewRef view) {
    return std::make_shared<InfiniteLineNormalSnapper>(line, std::move(view));
}
std::shared_ptr<LineNormalSnapper> LineNormalSnapper::Create(const SnapLine& line, ViewRef view) {
    return std::make_shared<LineNormalSnapper>(line, std::move(view));
}

}  // namespace tamborelle
