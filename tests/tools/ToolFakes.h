// Stand-ins for the viewer, the GPU hub and the stroke builder that record
// what the tools ask of them.
#pragma once

#include <map>
#include <vector>

#include "tools/ToolLinks.h"

namespace tamborelle::testing {

// Implements the tools' link interfaces in memory, so a test can set the answers a tool gets and
// read back what it asked for. Public fields serve both ways: some are returned by the queries,
// others count calls or keep their arguments in call order. For a stroke, the builder stores the
// request, returns an applicator that accepts everything, and creates a consumer that retains the
// tool until it is destroyed. The fakes never reset their counters, so a test that needs a
// difference must note the value first.
class FakeViewer : public ToolViewerLink {
  public:
    bool IsToolBusy() const override { return toolBusy; }
    bool CanEditCurrentLayer() const override { return editable; }
    std::optional<TRGBColor> PaletteColor() const override { return paletteColor; }
    bool IsSpeedDialFlagSet(int kind) const override { return speedDialFlags.contains(kind); }
    int LiveSpeedDialParameter() const override { return liveParameter; }
    bool IsSelectionControlsPopupOpen() const override { return selectionPopupOpen; }
    void HideAreaEraserOutline() override { ++outlineHidden; }
    void SetArrowCursor() override { ++arrowCursors; }
    void UpdateBrushCursor(const BrushCursorRecord& record, const PointerSample&) override {
        cursors.push_back(record);
    }
    void ShowBrushSizePreview(const BrushCursorRecord& record, bool) override {
        sizePreviews.push_back(record);
    }
    // Leaves no trace in the fake and returns false, so a test cannot tell from here whether a
    // preview was asked for.
    bool ShowStrokePreview(const std::shared_ptr<ImageTool>&, const DoublePoint&, const DoublePoint&,
                           int) override {
        return false;
    }
    void CurrentToolDidChange() override { ++toolChanges; }
    void RefreshToolIcons() override { ++iconRefreshes; }
    bool IsSpaceKeyDown() const override { return spaceDown; }
    void ApplyToolPaperToPalette(const std::shared_ptr<PaperTexture>&) override { ++papersApplied; }

    bool toolBusy = false;
    bool editable = true;
    // Resetting this makes PaletteColor return an empty optional, the case of a viewer without a
    // palette colour.
    std::optional<TRGBColor> paletteColor = TRGBColor(0.2f, 0.4f, 0.6f);
    std::map<int, bool> speedDialFlags;
    int liveParameter = 12;
    bool selectionPopupOpen = false;
    bool spaceDown = false;
    int outlineHidden = 0;
    int toolChanges = 0;
    int iconRefreshes = 0;
    int papersApplied = 0;
    int arrowCursors = 0;
    std::vector<BrushCursorRecord> cursors;
    std::vector<BrushCursorRecord> sizePreviews;
};

class FakeGraphics : public ToolGraphicsLink {
  public:
    float RasterDpi() const override { return dpi; }
    void RequestRedraw() override { ++redraws; }
    void AcquireTipTexture(const Uuid& id) override { ++tipUses[id]; }
    void ReleaseTipTexture(const Uuid& id) override { --tipUses[id]; }

    // Returned afresh on each RasterDpi call, so a test may change it while a tool exists.
    float dpi = 96.0f;
    int redraws = 0;
    // The balance of acquires and releases per tip: 0 once they match, with the key still present,
    // and -1 if a tip is released without having been acquired.
    std::map<Uuid, int> tipUses;
};

// Accepts each stroke step and drops its data, so strokes run through a tool without painting.
// IsUpdateDue stays false, so no update is ever reported as pending.
class FakeApplicator : public StrokeApplicatorLink {
  public:
    bool BeginStroke(const PointerSample&, PointerEventConsumerRef&) override { return true; }
    bool ContinueStrokeBatchWithData(const PointerSamples&, const PointerSample*) override { return true; }
    bool ContinueStrokeBatch(const PointerSamples&) override { return true; }
    bool ContinueStrokeWithData(const PointerSample&, const PointerSample*) override { return true; }
    bool ContinueStroke(const PointerSample&) override { return true; }
    void EndStroke(const PointerSample&) override {}
    bool IsUpdateDue() override { return false; }
    void OnPressFiltered() override {}
    void OnMoveFiltered() override {}
    void CancelStroke() override {}
    void OnTick() override {}
    void OnFrameStarted() override {}
};

// Holds the tool for as long as it lives, as the brush consumers do.
class FakeBrushConsumer : public PointerEventConsumer {
  public:
    FakeBrushConsumer(BrushConsumerKind kind, std::shared_ptr<StrokeToolLink> tool)
        : kind_(kind), tool_(std::move(tool)) {
        // Uses the member because the parameter has been moved from by now. The tool must not be
        // null, here or in the destructor.
        tool_->RetainStroke();
    }
    // The hold ends with the last reference to the consumer, not with OnReleased, so a test that
    // wants the tool free has to drop its pointer.
    ~FakeBrushConsumer() override { tool_->ReleaseStroke(); }
    BrushConsumerKind Kind() const { return kind_; }
    bool Pressed() const { return pressed_; }
    bool IsStrokeConsumer() const override { return true; }
    // The single = is intended: it records the press and returns true in one step.
    bool OnPressed(const PointerSample&, PointerEventConsumerRef&) override { return pressed_ = true; }
    bool OnReleased(const PointerSample&, PointerEventConsumerRef& next) override {
        // A release ends the chain by clearing the next consumer; the other handlers leave that
        // reference as it came.
        next.reset();
        return true;
    }
    bool OnMoved(const PointerSample&, PointerEventConsumerRef&) override { return true; }
    bool OnHoverMoved(const PointerSample&, PointerEventConsumerRef&) override { return false; }
    bool OnMovedBatch(const PointerSamples&, PointerEventConsumerRef&) override { return true; }
    bool OnCanceled(const PointerSample&, PointerEventConsumerRef&) override { return true; }
    bool OnCaptureLost(const PointerSample&, PointerEventConsumerRef&) override { return true; }
    bool OnExited(const PointerSample&, PointerEventConsumerRef&) override { return true; }

  private:
    BrushConsumerKind kind_;
    std::shared_ptr<StrokeToolLink> tool_;
    // Set by the first press and never cleared, so it tells whether a press ever arrived, not
    // whether one is in progress.
    bool pressed_ = false;
};

class FakeStrokeBuilder : public BrushStrokeBuilder {
  public:
    std::shared_ptr<StrokeApplicatorLink> CreatePaintApplicator(const BrushStrokeRequest& request) override {
        // Keeps a copy, so tool type and paint can be examined after the call; the latest request
        // is requests.back().
        requests.push_back(request);
        return std::make_shared<FakeApplicator>();
    }
    // Keeps only the haptic kind; the contact and the applicator are ignored, and the tool moves
    // into the consumer, which holds it from then on.
    PointerEventConsumerRef CreateConsumer(BrushConsumerKind kind, const ToolContact&,
                                           std::shared_ptr<StrokeToolLink> tool,
                                           std::shared_ptr<StrokeApplicatorLink>, int hapticKind) override {
        hapticKinds.push_back(hapticKind);
        return std::make_shared<FakeBrushConsumer>(kind, std::move(tool));
    }
    std::vector<BrushStrokeRequest> requests;
    std::vector<int> hapticKinds;
};

// The sample is in contact even when both buttons are up, which is how the touch tests use it.
// Modifier keys keep their defaults, and a test that needs them sets them on the result.
inline PointerSample SampleOf(PointerDeviceKind kind, bool left = true, bool right = false) {
    PointerSample sample;
    sample.Data.DeviceKind = kind;
    sample.Data.PointerId = 7;
    sample.Data.IsInContact = true;
    sample.Data.IsLeftButtonPressed = left;
    sample.Data.IsRightButtonPressed = right;
    return sample;
}

}  // namespace tamborelle::testing
