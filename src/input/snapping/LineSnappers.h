// The snappers of the ruler stencils: a segment and an infinite line, each on
// the line, parallel to it through the pen-down point, or normal to it there.
// A line whose two points coincide snaps nothing: samples pass unchanged.
#pragma once

#include "input/snapping/PointerEventSnapper.h"

namespace tamborelle {

struct SnapLine {
    DoublePoint a;
    DoublePoint b;
};

// The common members; infinite chooses the projection.
class LineSnapperBase : public SingleSampleSnapper {
  public:
    // The line as it is now; the parallel and normal snappers move or turn it
    // at the press.
    const DoublePoint& LineStart() const { return lineStart_; }
    const DoublePoint& LineEnd() const { return lineEnd_; }

  protected:
    LineSnapperBase(const SnapLine& line, ViewRef view, bool infinite)
        : SingleSampleSnapper(std::move(view)), lineStart_(line.a), lineEnd_(line.b), infinite_(infinite) {}
    DoublePoint SnapPosition(const DoublePoint& position) const override;
    // The foot of position on the line as it is now (segment or infinite).
    bool Foot(const DoublePoint& position, DoublePoint& foot) const;
    // Moves the line perpendicular to itself through position.
    void MoveThrough(const DoublePoint& position);
    // Turns the line about its foot so that it runs through position.
    void TurnThrough(const DoublePoint& position);

  private:
    DoublePoint lineStart_;
    DoublePoint lineEnd_;
    bool infinite_;
};

class InfiniteLineSnapper final : public LineSnapperBase {
  public:
    InfiniteLineSnapper(const SnapLine& line, ViewRef view) : LineSnapperBase(line, std::move(view), true) {}
    static std::shared_ptr<InfiniteLineSnapper> Create(const SnapLine& line, ViewRef view);
};

class LineSnapper final : public LineSnapperBase {
  public:
    LineSnapper(const SnapLine& line, ViewRef view) : LineSnapperBase(line, std::move(view), false) {}
    static std::shared_ptr<LineSnapper> Create(const SnapLine& line, ViewRef view);
};

class InfiniteParallelLineSnapper final : public LineSnapperBase {
  public:
    InfiniteParallelLineSnapper(const SnapLine& line, ViewRef view)
        : LineSnapperBase(line, std::move(view), true) {}
    static std::shared_ptr<InfiniteParallelLineSnapper> Create(const SnapLine& line, ViewRef view);

  protected:
    void AdaptAtPress(const DoublePoint& position) override { MoveThrough(position); }
};

class ParallelLineSnapper final : public LineSnapperBase {
  public:
    ParallelLineSnapper(const SnapLine& line, ViewRef view) : LineSnapperBase(line, std::move(view), false) {}
    static std::shared_ptr<ParallelLineSnapper> Create(const SnapLine& line, ViewRef view);

  protected:
    void AdaptAtPress(const DoublePoint& position) override { MoveThrough(position); }
};

class InfiniteLineNormalSnapper final : public LineSnapperBase {
  public:
    InfiniteLineNormalSnapper(const SnapLine& line, ViewRef view)
        : LineSnapperBase(line, std::move(view), true) {}
    static std::shared_ptr<InfiniteLineNormalSnapper> Create(const SnapLine& line, ViewRef view);

  protected:
    void AdaptAtPress(const DoublePoint& position) override { TurnThrough(position); }
};

class LineNormalSnapper final : public LineSnapperBase {
  public:
    LineNormalSnapper(const SnapLine& line, ViewRef view) : LineSnapperBase(line, std::move(view), false) {}
    static std::shared_ptr<LineNormalSnapper> Create(const SnapLine& line, ViewRef view);

  protected:
    void AdaptAtPress(const DoublePoint& position) override { TurnThrough(position); }
};

}  // namespace tamborelle
