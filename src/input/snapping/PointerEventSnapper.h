// The snapper protocol: a snapper bends the samples of one brush stroke onto a
// stencil and hands the bent samples to the consumer behind it. Positions
// arrive in the canvas view's panel pixels (the snapping space); what is handed
// on is mapped to the page through the view when one is given.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "input/BrushStrokeLinks.h"

namespace tamborelle {

class PointerEventSnapper : public std::enable_shared_from_this<PointerEventSnapper> {
  public:
    using ViewRef = std::shared_ptr<StrokeCanvasViewLink>;

    virtual ~PointerEventSnapper();
    PointerEventSnapper(const PointerEventSnapper&) = delete;
    PointerEventSnapper& operator=(const PointerEventSnapper&) = delete;

    // Snaps one sample and hands the result (one or several samples) to
    // target; an empty target receives nothing but the state still advances.
    // binding is the scratch slot of the consumer rebinding convention.
    virtual void Snap(const PointerSample& sample, PointerEventConsumerRef& target,
                      PointerEventConsumerRef& binding) = 0;

    const ViewRef& View() const { return view_; }
    // The last sample handed on or generated, and its position in snapping
    // space, so that it can be fed back as the stroke's closing release.
    const PointerSample& LastSample() const { return lastSample_; }
    const DoublePoint& LastSnapped() const { return lastSnapped_; }
    // True from the press that started a stroke until its release, or until
    // the consumer ends the stroke with Deactivate.
    bool IsActive() const { return isActive_; }
    void Deactivate() { isActive_ = false; }

    // The kinds a snapper acts on; an intermediate point of a batch is a move.
    static bool IsMoveKind(PointerEventKind kind) {
        return kind == PointerEventKind::ContactMove || kind == PointerEventKind::IntermediateMove;
    }
    static bool IsHandledKind(PointerEventKind kind) {
        return kind == PointerEventKind::Pressed || kind == PointerEventKind::Released || IsMoveKind(kind);
    }

    // A snapped position in the page, as the consumer behind receives it.
    DoublePoint MapToPage(const DoublePoint& q) const;

  protected:
    explicit PointerEventSnapper(ViewRef view);

    enum class HandOnKind { Pressed, Moved, Released };
    // Hands sample (snapping space) to target through binding, mapped to the
    // page when there is a view.
    void HandOn(const PointerSample& sample, HandOnKind kind, PointerEventConsumerRef& target,
                PointerEventConsumerRef& binding) const;
    // Hands on a generated path: every element as a move, the last one as the
    // release when release is set; each element becomes LastSample().
    void HandOnPath(const std::vector<PointerSample>& path, bool release, PointerEventConsumerRef& target,
                    PointerEventConsumerRef& binding);
    // The press, move and release steps of a snapper that may hand on several
    // samples per move: nearest(payload) snaps the press (a shape it cannot
    // snap to answers the raw position), trace(sample, path) fills the path of
    // a move when canSnap holds.
    template <typename Nearest, typename Trace>
    void SnapAlongPath(const PointerSample& sample, PointerEventConsumerRef& target,
                       PointerEventConsumerRef& binding, bool canSnap, std::vector<PointerSample>& path,
                       Nearest&& nearest, Trace&& trace) {
        const PointerEventKind kind = sample.Data.EventKind;
        if (!IsHandledKind(kind)) {
            return;
        }
        if (kind == PointerEventKind::Pressed) {
            isActive_ = true;
            PointerSample copy = sample;
            copy.Data.Position = nearest(sample.Data);
            lastSnapped_ = copy.Data.Position;
            HandOn(copy, HandOnKind::Pressed, target, binding);
            lastSample_ = std::move(copy);
            return;
        }
        path.clear();
        if (canSnap) {
            trace(sample, path);
        } else {
            path.push_back(sample);
            lastSnapped_ = sample.Data.Position;
        }
        const bool release = kind == PointerEventKind::Released;
        HandOnPath(path, release, target, binding);
        if (release) {
            isActive_ = false;
        }
    }
    // A path element at vertex: sample's references and modifiers, the payload
    // blended from LastSample()'s to sample's at fraction, the vertex as position.
    PointerSample PathVertexSample(const PointerSample& sample, const DoublePoint& vertex,
                                   double fraction) const;
    void Activate() { isActive_ = true; }
    void SetLastSnapped(const DoublePoint& position) { lastSnapped_ = position; }
    void SetLastSample(PointerSample sample) { lastSample_ = std::move(sample); }

  private:
    ViewRef view_;
    PointerSample lastSample_;
    DoublePoint lastSnapped_;
    bool isActive_ = false;
};

using PointerEventSnapperRef = std::shared_ptr<PointerEventSnapper>;

// A snapper that replaces every handled sample by one snapped sample. The
// subclasses give the snapped position and may adapt their shape once, at
// the press.
class SingleSampleSnapper : public PointerEventSnapper {
  public:
    void Snap(const PointerSample& sample, PointerEventConsumerRef& target,
              PointerEventConsumerRef& binding) final;

  protected:
    using PointerEventSnapper::PointerEventSnapper;
    virtual void AdaptAtPress(const DoublePoint& position) { (void)position; }
    // The snapped position; a shape that has none (degenerate) answers position.
    virtual DoublePoint SnapPosition(const DoublePoint& position) const = 0;
};

// Projection of p onto the infinite line through a and b; false (and p left
// alone) when the two points are too close to fix a direction.
bool ProjectOntoLine(const DoublePoint& p, const DoublePoint& a, const DoublePoint& b, DoublePoint& out);

// Below this squared length two points give no direction.
inline constexpr double kDegenerateLengthSquared = 1e-12;

}  // namespace tamborelle
