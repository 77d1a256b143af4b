// A viewer, canvas view, tool, applicator and area eraser that write down
// what the stabilizers and the smoothing consumers ask of them, and a filter
// that records what a stabilizer hands on.
#pragma once

#include <string>
#include <vector>

#include "input/PointerEventFilterProcessor.h"
#include "input/StrokeSmoothingLinks.h"

namespace tamborelle::test {

// Counts the strokes it holds and keeps the interacting state.
class FakeStrokeTool final : public StrokeToolLink {
  public:
    // Retain and release move one signed counter, so a balanced stroke returns it to 0 and a
    // release too many shows as a negative number.
    void RetainStroke() override { ++strokes; }
    void ReleaseStroke() override { --strokes; }
    void SetInteracting(int s) override { interacting = s; }
    int Interacting() const override { return interacting; }
    int strokes = 0;
    // Starts at -1, a value the tests don't expect from a consumer, so that an interacting state
    // of 0 can be told from one that was never set.
    int interacting = -1;
};

// Keeps in plain public fields whatever it is told, so tests can read the leash and cursor calls
// or change the transform directly. Zoom is fixed at 1, and tracking the pen moves nothing, so the
// view stays put unless a test or a caller sets a new transform.
class FakeSmoothingView : public SmoothingCanvasViewLink {
  public:
    int ViewId() const override { return id; }
    float Zoom() const override { return 1.0f; }
    bool IsValid() const override { return true; }
    bool IsSuspended() const override { return false; }
    // Returned by value: a caller that keeps the result still holds the old view after a test has
    // changed the field, which is what the view blending test needs.
    StrokeViewTransform GetViewTransform() const override { return transform; }
    void SetViewTransform(const StrokeViewTransform& t) override { transform = t; }
    bool TrackPen() override { return false; }
    void SetLeashLength(float mm) override { leashLength = mm; }
    void SetLeashAnchor(const DoublePoint& a) override { leashAnchor = a; }
    void SetLeashDisplayed(bool on) override { leashShown = on; }
    bool IsLeashDisplayed() const override { return leashShown; }
    void PublishCursorState() override { ++publishes; }
    bool IsBrushCursorShown() const override { return false; }
    void PlayGridCellHaptics(const PointerSample&) override { ++gridHaptics; }

    int id = 1;
    StrokeViewTransform transform;
    float leashLength = 0.0f;
    DoublePoint leashAnchor;
    bool leashShown = false;
    int publishes = 0;
    int gridHaptics = 0;
};

// Notes most calls as letters in one log, so that order can be checked: c, r, h, k, s, p, and O
// and o for showing and hiding the eraser outline. Hiding the interface and asking for a redraw
// are counted instead.
class FakeSmoothingViewer : public SmoothingViewerLink {
  public:
    std::shared_ptr<StrokeCanvasViewLink> MainCanvasView() const override { return main; }
    std::shared_ptr<StrokeCanvasViewLink> MagnifierCanvasView() const override { return nullptr; }
    void EndTemporaryTool() override {}
    // There is no timer, so nothing ticks by itself; tests call OnTick after setting the clock.
    std::shared_ptr<EngineTimerLink> EngineTimer() const override { return nullptr; }
    SmoothingSettings LiveSmoothingSettings() const override { return settings; }
    float Dpi() const override { return dpi; }
    void RaiseRedrawFlag() override { ++redraws; }
    // The clock stands still until a test changes the field, which makes waiting times exact.
    double FrameTimeSeconds() const override { return now; }
    void HideBrushCursor() override { log += 'c'; }
    void HideUIForStroke(const DoublePoint&) override { ++hides; }
    void RestoreUIAfterStroke() override { log += 'r'; }
    void HandlePointerHover(const PointerSample&) override { log += 'h'; }
    bool IsUserGridVisible() const override { return gridVisible; }
    int HapticsActiveType() const override { return hapticsType; }
    float CanvasHapticsStrength() const override { return 0.5f; }
    bool BrushCursorVisibleWhilePainting() const override { return false; }
    bool BrushCursorVisibleForIntegratedStylus() const override { return false; }
    // Keeps the last strength besides the log letter, so a later call overwrites it.
    void PlayCanvasHaptics(std::uint32_t, float strength) override {
        log += 'k';
        lastStrength = strength;
    }
    void StopPenHaptics(std::uint32_t) override { log += 's'; }
    void PlayHaptics(std::uint32_t, std::uint16_t, float) override { log += 'p'; }
    bool IsAreaEraserOutlineShown() const override { return outlineShown; }
    void ShowAreaEraserOutline(const DoublePoint&) override {
        outlineShown = true;
        log += 'O';
    }
    void HideAreaEraserOutline() override {
        outlineShown = false;
        log += 'o';
    }

    // Held under its concrete type, so that tests can reach the fields of the view that the
    // interface hides.
    std::shared_ptr<FakeSmoothingView> main = std::make_shared<FakeSmoothingView>();
    SmoothingSettings settings;
    // At 96 units per inch one millimetre is about 3.78 units, which the distances in the area
    // tests build on.
    float dpi = 96.0f;
    int redraws = 0;
    double now = 0.0;
    int hides = 0;
    bool gridVisible = false;
    int hapticsType = 0;
    float lastStrength = 0.0f;
    bool outlineShown = false;
    std::string log;
};

// The end of a chain that keeps every sample it is given.
class RecordingFilter final : public PointerEventFilterProcessor {
  public:
    void Replay(PointerEventConsumerRef&, PointerEventConsumerRef&) override { ++replays; }
    void Prime(const PointerSample&, const StrokeFilterContext&, float) override {}
    // Appends to three lists in step, so index i of samples, contexts and blends describes the
    // same call. The state becomes Ended for a release and Drawing for any other kind, so even a
    // lone move marks the chain as started. Neither consumer reference is touched: nothing travels
    // further than this filter.
    bool ProcessSample(const PointerSample& sample, PointerEventConsumerRef&, PointerEventConsumerRef&,
                       const StrokeFilterContext& context, bool*, float t) override {
        samples.push_back(sample);
        contexts.push_back(context);
        blends.push_back(t);
        state_ = sample.Data.EventKind == PointerEventKind::Released ? State::Ended : State::Drawing;
        return true;
    }
    void ForwardNewestPoint(PointerEventConsumerRef&) override {}
    bool IsBefore(double) const override { return false; }
    // Counts the call and ends the chain without adding a sample, so the sample list holds just
    // what was fed in.
    void Finish(PointerEventConsumerRef&, PointerEventConsumerRef&) override {
        ++finishes;
        state_ = State::Ended;
    }

    std::vector<PointerSample> samples;
    // The view transforms each sample came with, and how far between them it lay.
    std::vector<StrokeFilterContext> contexts;
    std::vector<float> blends;
    int replays = 0;
    int finishes = 0;

  protected:
    // Not reached for samples given to ProcessSample above, which records them itself.
    bool FilterStep(const PointerSample&, PointerEventConsumerRef&, PointerEventConsumerRef&, bool) override {
        return false;
    }
};

}  // namespace tamborelle::test
