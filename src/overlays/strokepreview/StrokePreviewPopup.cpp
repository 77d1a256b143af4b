// The stroke preview: value changes, input and placement on the interface
// thread; the sample stroke painted on the render thread from the newest
// snapshot.
#include "overlays/strokepreview/StrokePreviewPopup.h"

#include <algorithm>
#include <cmath>

#include <boost/uuid/uuid_io.hpp>

#include "gpu/GPUContext.h"
#include "gpu/GPUDevice.h"
#include "gpu/GPUResources.h"
#include "gpu/GPUTexture2D.h"
#include "overlays/OverlayGestureRouter.h"
#include "overlays/OverlayPointerConsumers.h"
#include "overlays/strokepreview/StrokePreviewPath.h"
#include "paint/BrushColorApplicator.h"
#include "paint/JitterProvider.h"
#include "paint/TargetStrokePage.h"
#include "platform/canvas2d/Canvas2DBrush.h"
#include "platform/canvas2d/Canvas2DContext.h"
#include "platform/canvas2d/Canvas2DPath.h"
#include "platform/canvas2d/Canvas2DTextLayout.h"
#include "platform/diagnostics/DebugOutput.h"
#include "platform/strings/Utf8.h"
#include "view/TextElement.h"

namespace tamborelle {

namespace {

using platform::Canvas2DColor;

// A rounded rectangle whose corner radius is half its side: the four corner arcs meet and form the
// circle.
void FillCircle(platform::Canvas2DContext& canvas, const DoublePoint& c, double r,
                const Canvas2DColor& colour) {
    platform::Canvas2DPath path;
    path.AddRoundedRectangle(static_cast<float>(c.x - r), static_cast<float>(c.y - r),
                             static_cast<float>(c.x + r), static_cast<float>(c.y + r), static_cast<float>(r));
    canvas.FillPath(path, platform::Canvas2DBrush::Solid(colour));
}

// The round caps reach half the width past both ends, so a drawn track is a little longer than its
// segment.
void StrokeLine(platform::Canvas2DContext& canvas, const SliderSegment& s, double width,
                const Canvas2DColor& colour) {
    platform::Canvas2DPath path;
    path.BeginFigure({static_cast<float>(s.start.x), static_cast<float>(s.start.y)}, false);
    path.AddLine({static_cast<float>(s.end.x), static_cast<float>(s.end.y)});
    path.EndFigure(false);
    platform::Canvas2DStrokeStyle style;
    style.width = static_cast<float>(width);
    style.cap = platform::Canvas2DCapStyle::Round;
    canvas.StrokePath(path, platform::Canvas2DBrush::Solid(colour), style);
}

// Positions of a layout are relative to the frame; the picture's origin is
// the floor of the frame's corner less one pixel.
DoublePoint Shifted(const DoublePoint& p, const DoublePoint& by) {
    return {p.x + by.x, p.y + by.y};
}
SliderSegment Shifted(const SliderSegment& s, const DoublePoint& by) {
    return {Shifted(s.start, by), Shifted(s.end, by)};
}

// Whole pixels around the frame plus a margin of one: a frame from 100.4 to 300.2 gives 99 to 302,
// a box 203 wide. The controls painter works out the same corner by itself, so the two formulas
// have to change together.
DoubleRect TextureBox(const DoubleRect& frame) {
    return {std::floor(frame.left) - 1.0, std::floor(frame.top) - 1.0, std::ceil(frame.right) + 1.0,
            std::ceil(frame.bottom) + 1.0};
}

}  // namespace

// Reads nothing but the snapshot, so it can run on the render thread. The size is expected to be
// that of TextureBox for the same frame. Later shapes cover earlier ones, with the value label on
// top of everything.
platform::Canvas2DPixelBuffer PaintStrokePreviewControls(const StrokePreviewState& state, std::int32_t width,
                                                         std::int32_t height) {
    platform::Canvas2DPixelBuffer pixels =
        platform::Canvas2DPixelBuffer::Make(width, height, platform::Canvas2DPixelFormat::Bgra8Premultiplied);
    if (pixels.width <= 0 || pixels.height <= 0) {
        return pixels;
    }
    const StrokePreviewLayout& l = state.layout;
    // Where the frame's corner falls inside the picture, from 1 up to less than 2 pixels: a frame
    // left of 100.4 gives 100.4 - 99 = 1.4. Keeping the fraction lets the controls line up with
    // the stroke picture.
    const DoublePoint by{l.framePixels.left - (std::floor(l.framePixels.left) - 1.0),
                         l.framePixels.top - (std::floor(l.framePixels.top) - 1.0)};
    const Canvas2DColor track{0.25f, 0.25f, 0.25f, 0.6f};
    const Canvas2DColor knob =
        state.locked ? Canvas2DColor{0.55f, 0.55f, 0.55f, 1.0f} : Canvas2DColor{0.1f, 0.1f, 0.1f, 1.0f};
    const Canvas2DColor ring{1.0f, 1.0f, 1.0f, 1.0f};
    platform::Canvas2DContext canvas(pixels);
    canvas.SetAntialias(true);
    for (int i = 0; i < 3; ++i) {
        StrokeLine(canvas, Shifted(l.sliders[i], by), l.lineWidth * 2.0, track);
    }
    // Knobs come after all the tracks, so no track runs across a knob. The smaller dark disc over
    // the white one leaves a ring one line width wide.
    for (int i = 0; i < 3; ++i) {
        FillCircle(canvas, Shifted(l.knobs[i], by), l.twoMm * 0.5 + l.lineWidth, ring);
        FillCircle(canvas, Shifted(l.knobs[i], by), l.twoMm * 0.5, knob);
    }
    for (std::size_t j = 0; j < l.dots.size(); ++j) {
        const bool current = j == l.currentPreset;
        FillCircle(canvas, Shifted(l.dots[j], by), l.dotRadius, ring);
        FillCircle(canvas, Shifted(l.dots[j], by), l.dotRadius - l.lineWidth,
                   current ? Canvas2DColor{0.1f, 0.1f, 0.1f, 1.0f} : Canvas2DColor{0.6f, 0.6f, 0.6f, 1.0f});
    }
    if (l.presetLine) {
        StrokeLine(canvas, Shifted(l.line, by), l.lineWidth * 2.0, track);
        FillCircle(canvas, Shifted(l.lineKnob, by), l.dotRadius, knob);
    }
    for (const SliderSegment& grip : l.gripLines) {
        StrokeLine(canvas, Shifted(grip, by), l.lineWidth, track);
    }
    if (!l.closeBox.IsEmpty()) {
        const DoubleRect& c = l.closeBox;
        // Each arm of the cross stops a sixth of the box short of its edges: 4 pixels in a box 24
        // wide.
        const double inset = c.Width() / 6.0;
        StrokeLine(
            canvas,
            Shifted(SliderSegment{{c.left + inset, c.top + inset}, {c.right - inset, c.bottom - inset}}, by),
            l.lineWidth * 1.5, knob);
        StrokeLine(
            canvas,
            Shifted(SliderSegment{{c.left + inset, c.bottom - inset}, {c.right - inset, c.top + inset}}, by),
            l.lineWidth * 1.5, knob);
    }
    if (!state.label.empty()) {
        platform::Canvas2DTextFormat format;
        format.size = static_cast<float>(15.0 * l.scale);
        format.horizontal = platform::Canvas2DTextAlignment::Centre;
        const float boxWidth = static_cast<float>(l.framePixels.Width());
        // The text is centred in the frame's width, so metrics.left tells where it really begins.
        // The dark backing is built from that and hugs the words, not the whole frame.
        platform::Canvas2DTextLayout text(state.label, format, boxWidth, 0.0f);
        const platform::Canvas2DTextMetrics metrics = text.Metrics();
        const double mLeft = metrics.left;
        const double mWidth = metrics.width;
        const double mHeight = metrics.height;
        const double pad = 6.0 * l.scale;
        // The label's middle sits 62 % down the frame: for a frame 100 pixels high, 62 below its
        // top.
        const double cy = by.y + l.framePixels.Height() * 0.62;
        const double top = cy - mHeight / 2.0;
        platform::Canvas2DPath back;
        back.AddRoundedRectangle(static_cast<float>(by.x + mLeft - pad), static_cast<float>(top - pad),
                                 static_cast<float>(by.x + mLeft + mWidth + pad),
                                 static_cast<float>(top + mHeight + pad), static_cast<float>(pad));
        canvas.FillPath(back, platform::Canvas2DBrush::Solid({0.2f, 0.2f, 0.2f, 0.8f}));
        canvas.DrawText(text, {static_cast<float>(by.x), static_cast<float>(top)},
                        platform::Canvas2DBrush::Solid({1.0f, 1.0f, 1.0f, 1.0f}));
    }
    canvas.Flush();
    return pixels;
}

// Painted opaque and free of any popup state, so that a smearing or translucent brush has several
// colours to act on. A box without area gives back the empty buffer.
platform::Canvas2DPixelBuffer PaintStrokePreviewCircles(std::int32_t width, std::int32_t height) {
    platform::Canvas2DPixelBuffer pixels =
        platform::Canvas2DPixelBuffer::Make(width, height, platform::Canvas2DPixelFormat::Bgra8Premultiplied);
    if (pixels.width <= 0 || pixels.height <= 0) {
        return pixels;
    }
    platform::Canvas2DContext canvas(pixels);
    canvas.SetAntialias(true);
    canvas.Clear({0.88f, 0.88f, 0.88f, 1.0f});
    const Canvas2DColor colours[] = {{0.9f, 0.2f, 0.2f, 1.0f},
                                     {0.95f, 0.8f, 0.1f, 1.0f},
                                     {0.2f, 0.6f, 0.25f, 1.0f},
                                     {0.2f, 0.4f, 0.9f, 1.0f},
                                     {0.6f, 0.25f, 0.7f, 1.0f}};
    const double r = height / 4.0;
    const DoublePoint centre{width / 2.0, height / 2.0};
    // At a height of 80, r is 20: centres stand 30 apart with a radius of 18, so each disc covers
    // the edge of the one before it.
    for (int i = -2; i <= 2; ++i) {
        FillCircle(canvas, {centre.x + i * 1.5 * r, centre.y}, r * 0.9, colours[i + 2]);
    }
    canvas.Flush();
    return pixels;
}

std::shared_ptr<StrokePreviewPopup> StrokePreviewPopup::Make(std::shared_ptr<OverlayViewerLink> viewer,
                                                             std::shared_ptr<GPUResources> hub,
                                                             std::shared_ptr<StrokePreviewHost> host) {
    std::shared_ptr<StrokePreviewPopup> popup(
        new StrokePreviewPopup(std::move(viewer), std::move(hub), std::move(host)));
    // Run once the shared pointer owns the popup, as the press handlers later call
    // shared_from_this.
    popup->InitializeGestures();
    return popup;
}

// The base is built before the members, so it gets a copy of viewer and link_ may then take the
// original. The hub parameter has been moved from by the time the body runs, which is why the body
// asks Hub().
StrokePreviewPopup::StrokePreviewPopup(std::shared_ptr<OverlayViewerLink> viewer,
                                       std::shared_ptr<GPUResources> hub,
                                       std::shared_ptr<StrokePreviewHost> host)
    : ViewOverlay(viewer, std::move(hub), 1.0f, 1.0f), link_(std::move(viewer)), host_(std::move(host)) {
    // A first scale from the default maximum, so the curve and ticks are usable before a preset is
    // attached; SyncSizeScale rebuilds both from the preset's own maximum.
    BuildSizeCurve(sizeCurve_, maximum_);
    ticks_ = BuildSizeTicks(kStrokePreviewMinimumSize, maximum_);
    // The value label's prefixes; a missing text leaves the value alone.
    static constexpr const char* kLabelKeys[3] = {"Size_Cpp", "Accumulation_Cpp", "StrokeOpacity_Cpp"};
    for (int i = 0; i < 3; ++i) {
        labels_[i] = Hub() ? Hub()->GetResourceString(kLabelKeys[i]) : std::string();
    }
}

StrokePreviewPopup::~StrokePreviewPopup() = default;

// Falls back to 96, a scale of 1, without a hub or with a reported value of zero or less, so pixel
// sizes cannot collapse to nothing.
double StrokePreviewPopup::Dpi() const {
    const float dpi = Hub() ? Hub()->Display().LogicalDpi() : 96.0f;
    return dpi > 0.0f ? static_cast<double>(dpi) : 96.0;
}

// Binds the popup to the host's current tool and preset. It fails for a missing host, a tool that
// is no brush or an empty preset list, and then clears preset_, which the other methods test
// before they touch values.
bool StrokePreviewPopup::AttachTool() {
    if (!host_ || !IsBrushToolType(host_->BrushTool()) || host_->PresetCount() == 0) {
        tool_ = ToolType::None;
        preset_.reset();
        return false;
    }
    tool_ = host_->BrushTool();
    presetCount_ = host_->PresetCount();
    // An index past the end becomes the last preset: 7 in a list of 5 gives 4. The check for an
    // empty list above keeps presetCount_ - 1 from wrapping around.
    presetIndex_ = std::min(host_->CurrentPresetIndex(), presetCount_ - 1);
    // This is the tool's own object, not a copy: slider and scrub changes write straight into its
    // list.
    preset_ = host_->PresetAt(presetIndex_);
    SyncSizeScale();
    return preset_ != nullptr;
}

// Sliders and scrubs read sizes through the curve and the ticks, and both depend on the preset's
// maximum diameter. So this has to run whenever preset_ changes or its parameters are replaced as
// a whole.
void StrokePreviewPopup::SyncSizeScale() {
    if (!preset_) {
        return;
    }
    // The first visit to a preset without an original keeps a copy of it as the state to revert
    // to. An original that exists already is left alone, so edits don't move the revert point.
    if (!preset_->Original()) {
        preset_->SetOriginal(preset_->Clone(false));
    }
    maximum_ = UsableMaximumSize(preset_->Shape()->Params().MaxDiameter);
    BuildSizeCurve(sizeCurve_, maximum_);
    ticks_ = BuildSizeTicks(kStrokePreviewMinimumSize, maximum_);
}

// The tool is attached first, so a popup that is already open also takes up the current preset.
// userPlaced_ is stored before the layout, which chooses between the docked and the free frame by
// it.
void StrokePreviewPopup::Show(bool userPlaced) {
    if (!AttachTool()) {
        return;
    }
    userPlaced_ = userPlaced;
    if (Visible()) {
        Layout();
        return;
    }
    SetVisible(true);
}

// Showing fails quietly when no brush tool can be attached. The base's flag changes before Layout,
// because Publish reads Visible() to decide whether the render thread gets a shown or a hidden
// snapshot.
void StrokePreviewPopup::SetVisible(bool visible) {
    if (visible == Visible()) {
        return;
    }
    if (visible && !AttachTool()) {
        return;
    }
    if (!visible) {
        // Ends a running drag or scrub while the popup still counts as visible; otherwise
        // interaction_ would stay set and block presses and keys at the next showing.
        EndInteraction();
    }
    ViewOverlay::SetVisible(visible);
    if (halo_) {
        halo_->SetVisible(visible);
    }
    Layout();
    if (host_) {
        host_->VisibilityDidChange();
    }
}

float StrokePreviewPopup::HandleDpiChanged() {
    const float scale = ViewOverlay::HandleDpiChanged();
    Layout();
    return scale;
}

// An open popup closes itself when the new tool is not a brush or has no presets. A closed one
// just has its layout recomputed and attaches when it is shown.
void StrokePreviewPopup::CurrentToolDidChange() {
    if (Visible() && !AttachTool()) {
        SetVisible(false);
        return;
    }
    Layout();
}

void StrokePreviewPopup::WindowBoundsDidChange() {
    Layout();
}

// busy_ is set while the popup itself makes the host refresh. Without this test each change of its
// own would come back here, attach again and lay out twice.
void StrokePreviewPopup::ReloadCurrentPreset() {
    if (Visible() && !busy_) {
        AttachTool();
        Layout();
    }
}

void StrokePreviewPopup::RefreshPaper() {
    if (Visible() && preset_) {
        Layout();
    }
}

int StrokePreviewPopup::GetPreviewMode() const {
    return host_ ? host_->BackgroundSetting() : 0;
}

// Ignored while busy_, when the popup is in the middle of telling the host about its own change.
// The layout that follows publishes a snapshot with the new background.
void StrokePreviewPopup::SetPreviewMode(int mode) {
    if (busy_ || !host_) {
        return;
    }
    host_->SetBackgroundSetting(mode);
    Layout();
}

// The one path from state to screen: it works out the frame, fills in the preset's values,
// computes the layout, places the halo and publishes a snapshot. Nearly every change ends here.
// The width comes from the app bar's frame and the height follows from the fixed aspect.
void StrokePreviewPopup::Layout() {
    if (!Hub() || !host_) {
        return;
    }
    const double dpi = Dpi();
    const DoubleRect anchor = host_->AnchorFrameDips();
    StrokePreviewLayoutInput input;
    input.dpi = dpi;
    if (!anchor.IsEmpty()) {
        const double width = anchor.Width();
        // Docked, the halo's row stands between the popup and the bar.
        const double haloHeight = halo_ ? halo_->GetFrameDips().Height() : 0.0;
        const DoubleRect docked = DockedStrokePreviewFrame(anchor.Center().x, anchor.top, width, haloHeight);
        if (userPlaced_) {
            // The window's bounds are turned into pixels for the clamp: 1280 DIPs at 144 dpi are
            // 1920 pixels. Clamping on every layout brings a popup back when the window shrinks.
            const DoubleRect window = Hub()->Display().WindowBounds();
            userOrigin_ = ClampUserOrigin(userOrigin_, width, dpi, window.Width() * dpi / 96.0,
                                          window.Height() * dpi / 96.0);
            input.frameDips = {userOrigin_.x, userOrigin_.y, userOrigin_.x + width,
                               userOrigin_.y + width / kStrokePreviewAspect};
        } else {
            input.frameDips = docked;
            // While docked, the free position follows the docked one, so a popup that becomes user
            // placed starts from where it stood.
            userOrigin_ = {docked.left, docked.top};
        }
    }
    input.userPlaced = userPlaced_;
    if (preset_) {
        const BrushShapeParameters& shape = preset_->Shape()->Params();
        input.presetCount = presetCount_;
        input.currentPreset = presetIndex_;
        input.sizePosition = sizeCurve_.Evaluate(shape.Diameter);
        input.accumulation = shape.Flow;
        input.opacity = preset_->Params().StrokeOpacity;
    }
    layout_ = LayOutStrokePreview(input);
    SetFrameDips(layout_.frameDips);
    if (halo_) {
        // Taken before the halo lays itself out, so a row that changes height can be noticed
        // afterwards.
        const double haloHeight = halo_->GetFrameDips().Height();
        halo_->Layout();
        // The row's cells follow the popup's width: docked, the popup stands
        // on the row's new height (which the same width keeps next time).
        if (!anchor.IsEmpty() && !userPlaced_ && halo_->GetFrameDips().Height() != haloHeight) {
            Layout();
            return;
        }
    }
    // While dragged only the place changes: the render thread moves the kept picture.
    Publish(moveOnly_);
}

// Hands the render thread a complete snapshot. It does nothing off the interface thread, since it
// reads the live preset and the host.
void StrokePreviewPopup::Publish(bool moveOnly) {
    if (!Hub() || !Hub()->IsInterfaceThread()) {
        return;
    }
    // A popup can be switched on and still have nothing to show, as when no preset is attached or
    // the frame is empty. Such a state goes out as one hidden snapshot; publishedHidden_ holds
    // back repeats until something is visible again.
    const bool visible = Visible() && preset_ && !layout_.frameDips.IsEmpty();
    if (!visible && publishedHidden_) {
        return;
    }
    publishedHidden_ = !visible;
    StrokePreviewState state;
    state.visible = visible;
    state.layout = layout_;
    // Flags of 0 let the render thread keep its textures and just draw them elsewhere.
    state.changeFlags = moveOnly ? 0 : kStrokePreviewRepaint;
    state.label = LabelText();
    if (visible) {
        // The render thread paints from copies it owns: no live preset or
        // paper is read there.
        const TRGBColor colour = host_->BrushColor();
        // The tool's colour goes into the copy alone, so the preset in the tool's list keeps its
        // own colour.
        state.preset = preset_->Clone(false);
        state.preset->SetRed(colour.red);
        state.preset->SetGreen(colour.green);
        state.preset->SetBlue(colour.blue);
        if (const std::shared_ptr<PaperTexture> paper = host_->CurrentPaper()) {
            state.paper = PaperTexture::Create();
            state.paper->CopyFrom(paper);
        }
        state.tool = tool_;
        state.locked = preset_->Params().Locked;
        state.sizeVariationsOff = host_->SizeVariationsOff();
        state.opacityVariationsOff = host_->OpacityVariationsOff();
        const PaintSpecParameters& p = preset_->Params();
        state.background =
            ChooseStrokePreviewBackground(host_->BackgroundSetting(), tool_, p.Resaturation, p.Bleed, p.Mode,
                                          colour.red, colour.green, colour.blue);
        // A tip or paper that is named but has no image paints with the
        // applicator's fallback; said once per name.
        const std::shared_ptr<BaseBrushShape>& shape = preset_->Shape();
        if (!IsNilUuid(shape->GetTipId()) && !shape->GetTipTexture()) {
            const std::string name = "tip " + boost::uuids::to_string(shape->GetTipId());
            // insert reports true for a new name only, so a missing image is logged once although
            // Publish runs at each step of a drag.
            if (namedMissing_.insert(name).second) {
                platform::DebugOutput::Printf(
                    "stroke preview: the %s has no image; previewed with the round tip\n", name.c_str());
            }
        }
        if (state.paper && !IsNilUuid(state.paper->GetPaperId()) && !state.paper->GetImage()) {
            const std::string name = "paper " + boost::uuids::to_string(state.paper->GetPaperId());
            if (namedMissing_.insert(name).second) {
                platform::DebugOutput::Printf(
                    "stroke preview: the %s has no image; previewed on the default paper\n", name.c_str());
            }
        }
    }
    // The snapshot is queued before the counter moves, so whoever sees the new count can already
    // find the state that belongs to it.
    queue_.Push(state);
    changeCounter_.fetch_add(1);
    RequestRedraw();
}

// Chooses the value that is being changed: slider 1 or a sideways scrub shows the size, slider 2
// or a vertical scrub the accumulation, slider 3 the stroke opacity, and a preset scrub the
// preset's name. An empty string means no label is painted.
std::string StrokePreviewPopup::LabelText() const {
    if (!preset_ || interaction_ == Interaction::None || interaction_ == Interaction::Drag) {
        return {};
    }
    const BrushShapeParameters& shape = preset_->Shape()->Params();
    // An undecided axis also reads as false here, which is why the size case tests scrubVertical_
    // itself too. Without that test a press would show the size before any direction was known.
    const bool vertical = scrubVertical_.value_or(false);
    if ((interaction_ == Interaction::Slider && slider_ == 1) ||
        (interaction_ == Interaction::Scrub && scrubVertical_ && !vertical)) {
        return StrokePreviewValueText(labels_[0], shape.Diameter, false);
    }
    if ((interaction_ == Interaction::Slider && slider_ == 2) ||
        (interaction_ == Interaction::Scrub && vertical)) {
        return StrokePreviewValueText(labels_[1], shape.Flow, true);
    }
    if (interaction_ == Interaction::Slider && slider_ == 3) {
        return StrokePreviewValueText(labels_[2], preset_->Params().StrokeOpacity, true);
    }
    if (interaction_ == Interaction::PresetScrub) {
        return platform::Utf16ToUtf8(preset_->Name());
    }
    return {};
}

// Follows a write into the live preset: the tool takes the parameters again, the viewer's overlays
// are refreshed, and the new values are laid out and published. SelectPreset comes before the
// refresh so that the overlays see the new values.
void StrokePreviewPopup::ChangeDone() {
    if (host_) {
        // The refresh comes back to ReloadCurrentPreset, which has nothing to take.
        busy_ = true;
        host_->SelectPreset(presetIndex_);
        host_->RefreshBrushOverlays();
        busy_ = false;
    }
    Layout();
}

// dx is the whole way since the press, not the last step, and scrubOffset_ is the tick position of
// the size at the press. Coming back to the starting point therefore brings back about the
// starting size, and rounding doesn't add up.
bool StrokePreviewPopup::ScrubSize(double dx) {
    if (!preset_ || preset_->Params().Locked) {
        return false;
    }
    const auto size = static_cast<float>(
        SizeAtScrubPosition(ticks_, dx + scrubOffset_, kStrokePreviewMinimumSize, maximum_));
    // An unchanged size skips the host's refresh, which would otherwise run for each pointer
    // sample.
    if (size == preset_->Shape()->Params().Diameter) {
        return false;
    }
    preset_->Shape()->UpdateParams([&](BrushShapeParameters& p) { p.Diameter = size; });
    ChangeDone();
    return true;
}

// Works from the flow stored at the press and the full vertical distance, as ScrubSize does for
// the width. It returns true only if the value changed.
bool StrokePreviewPopup::ScrubAccumulation(double dy) {
    if (!preset_ || preset_->Params().Locked) {
        return false;
    }
    const float flow = AccumulationAfterScrub(accumulationAtPress_, dy);
    if (flow == preset_->Shape()->Params().Flow) {
        return false;
    }
    preset_->Shape()->UpdateParams([&](BrushShapeParameters& p) { p.Flow = flow; });
    ChangeDone();
    return true;
}

void StrokePreviewPopup::SetValueFromSlider(int slider, double fraction) {
    // A locked preset keeps its values against the sliders too.
    if (!preset_ || preset_->Params().Locked) {
        Layout();
        return;
    }
    // A pointer dragged past the end of a track gives a fraction outside 0 to 1: 1.2 counts as 1,
    // the full value.
    const auto t = static_cast<float>(std::clamp(fraction, 0.0, 1.0));
    if (slider == 1) {
        // The size slider is not linear: the curve that places the knob in Layout is read the
        // other way here, so the knob stays under the pointer.
        const float size = SizeAtSliderPosition(sizeCurve_, t, maximum_);
        if (size == preset_->Shape()->Params().Diameter) {
            Layout();
            return;
        }
        preset_->Shape()->UpdateParams([&](BrushShapeParameters& p) { p.Diameter = size; });
    } else if (slider == 2) {
        // The lowest value is 1 %, so the left end of the track gives 0.01 and the brush still
        // leaves paint. The opacity slider keeps the same floor.
        const float flow = std::clamp(t, 0.01f, 1.0f);
        if (flow == preset_->Shape()->Params().Flow) {
            return;
        }
        preset_->Shape()->UpdateParams([&](BrushShapeParameters& p) { p.Flow = flow; });
    } else if (slider == 3) {
        const float opacity = std::clamp(t, 0.01f, 1.0f);
        if (opacity == preset_->Params().StrokeOpacity) {
            return;
        }
        preset_->UpdateParams([&](PaintSpecParameters& p) { p.StrokeOpacity = opacity; });
    }
    ChangeDone();
}

// The typing helper gets the current flow and the time, because two digits typed close together
// are read as a pair. A locked preset takes no digits.
void StrokePreviewPopup::SetAccumulationFromDigit(int digit) {
    if (!preset_ || preset_->Params().Locked) {
        return;
    }
    const float flow =
        digits_.Type(digit, preset_->Shape()->Params().Flow, host_ ? host_->NowSeconds() : 0.0);
    preset_->Shape()->UpdateParams([&](BrushShapeParameters& p) { p.Flow = flow; });
    ChangeDone();
}

// Does nothing for an index out of range or for the current preset, so a pointer moving about
// within one dot causes no work.
void StrokePreviewPopup::SelectPresetAt(std::size_t index) {
    if (!host_ || index >= presetCount_ || index == presetIndex_) {
        return;
    }
    presetIndex_ = index;
    // Held over the whole switch, as the overlay refresh calls back into ReloadCurrentPreset. The
    // size scale is rebuilt before that refresh and before Layout, which places the knob by the
    // new preset's curve.
    busy_ = true;
    host_->SelectPreset(index);
    preset_ = host_->PresetAt(index);
    SyncSizeScale();
    host_->RefreshBrushOverlays();
    busy_ = false;
    Layout();
}

// The index is signed so that a step before the first preset arrives as -1 and becomes 0. There is
// no wrapping: in a list of 5, stepping on from 4 gives 5, which is cut back to 4 and changes
// nothing.
void StrokePreviewPopup::StepPreset(std::ptrdiff_t index) {
    // An empty list would make last -1, and clamp needs its lower bound not to exceed the upper
    // one.
    if (presetCount_ == 0) {
        return;
    }
    const auto last = static_cast<std::ptrdiff_t>(presetCount_) - 1;
    SelectPresetAt(static_cast<std::size_t>(std::clamp<std::ptrdiff_t>(index, 0, last)));
}

// Returns true when the key is used up. Keys are refused during an interaction, because a preset
// switched in mid-scrub would leave the scrub with starting values of the preset before it.
bool StrokePreviewPopup::HandleKey(int key, bool shift, bool otherModifiers) {
    if (!Visible() || !preset_ || interaction_ != Interaction::None) {
        return false;
    }
    if (key == kKeyTab && !otherModifiers) {
        StepPreset(static_cast<std::ptrdiff_t>(presetIndex_) + (shift ? -1 : 1));
        // The digit pairing starts afresh, since digits typed from now on belong to another
        // preset.
        digits_.Reset(host_ ? host_->NowSeconds() : 0.0);
        return true;
    }
    if (key >= '0' && key <= '9' && !shift && !otherModifiers) {
        SetAccumulationFromDigit(key - '0');
        return true;
    }
    return false;
}

// Turns window DIPs into pixels from the frame's corner, the space in which the layout keeps its
// sliders and dots. At 144 dpi an x of 200 is pixel 300, which in a frame starting at 250 gives
// 50.
DoublePoint StrokePreviewPopup::FramePoint(const PointerSample& sample) const {
    const double s = Dpi() / 96.0;
    return {sample.Data.Position.x * s - layout_.framePixels.left,
            sample.Data.Position.y * s - layout_.framePixels.top};
}

// The left and top edges belong to the popup, the right and bottom ones don't. The halo counts as
// part of it, so callers that need the frame alone must ask the halo first.
bool StrokePreviewPopup::HitTest(const DoublePoint& point) const {
    const DoubleRect& f = layout_.frameDips;
    if (Visible() && point.x >= f.left && point.x < f.right && point.y >= f.top && point.y < f.bottom) {
        return true;
    }
    return Visible() && halo_ && halo_->HitTest(point);
}

bool StrokePreviewPopup::HitTestPress(const PointerSample& sample) {
    return HitTest(sample.Data.Position);
}

bool StrokePreviewPopup::HitTestHover(const PointerSample& sample) {
    return HitTest(sample.Data.Position);
}

// Chooses what a press starts and which consumer follows the pointer. The halo comes first, then
// fingers joining a touch, then the region under the pointer. Once the popup is visible with a
// preset, each path returns true, so the press goes no further.
bool StrokePreviewPopup::OnPointerPressed(const PointerSample& sample, PointerEventConsumerRef& consumer) {
    const std::uint32_t id = sample.Data.PointerId;
    const PointerDeviceKind kind = sample.Data.DeviceKind;
    if (!Visible() || !preset_) {
        return false;
    }
    // Takes the pointer and does nothing with it, so a press the popup has no use for doesn't
    // start something underneath.
    const auto swallow = [&] {
        consumer = BlackHoleEventConsumer::Create(id, kind);
        return true;
    };
    if (halo_ && interaction_ == Interaction::None && halo_->HitTest(sample.Data.Position)) {
        return halo_->OnPointerPressed(sample, consumer) || swallow();
    }
    const bool touch = kind == PointerDeviceKind::TouchScreen || kind == PointerDeviceKind::OtherTouch;
    // The router takes each finger from its press on.
    const auto toRouter = [&] {
        consumer = MakeOverlayGesturePointerEventConsumer(gestureRouter_, id, kind);
        // OnPressed may replace the reference it is given, so it gets a local copy and the caller
        // still receives the router's consumer.
        PointerEventConsumerRef next = consumer;
        consumer->OnPressed(sample, next);
        return true;
    };
    if (touch && gestureRouter_ && interaction_ == Interaction::Touch) {
        return toRouter();  // a second finger
    }
    // One interaction at a time: another pointer is swallowed and does not disturb the values
    // being changed. The same goes for a press with neither contact nor the left button.
    if (interaction_ != Interaction::None || (!sample.Data.IsLeftButtonPressed && !sample.Data.IsInContact)) {
        return swallow();
    }
    digits_.Reset(host_ ? host_->NowSeconds() : 0.0);
    if (link_) {
        link_->HideToolTip();
    }
    const DoublePoint p = FramePoint(sample);
    // The move and release handlers compare against this pointer, and scrubs measure from this
    // position. Both are set before any region is handled.
    pointerId_ = id;
    pressDips_ = sample.Data.Position;
    scrubVertical_.reset();
    presetMoved_ = false;
    const auto self = std::static_pointer_cast<ViewOverlay>(shared_from_this());
    switch (RegionAt(layout_, p)) {
        case StrokePreviewRegion::Slider: {
            // Set before the value, so the layout made by SetValueFromSlider already shows this
            // slider's label. slider_ counts from 1 and the layout's array from 0, hence the - 1.
            interaction_ = Interaction::Slider;
            slider_ = HitTestSliders(layout_, p);
            consumer = MakeOverlayPointerEventConsumer(self, id, kind);
            SetValueFromSlider(slider_, SegmentFraction(layout_.sliders[slider_ - 1], p));
            return true;
        }
        case StrokePreviewRegion::CloseBox:
            // Closing also gives up the free position, so that flag no longer holds a reopened
            // popup away from the app bar.
            userPlaced_ = false;
            SetVisible(false);
            return swallow();
        case StrokePreviewRegion::DragStrip: {
            interaction_ = Interaction::Drag;
            auto mover = MakeOverlayPointerMoveEventConsumer(self, id, kind);
            consumer = mover;
            PointerEventConsumerRef next = consumer;
            mover->OnPressed(sample, next);
            return true;
        }
        case StrokePreviewRegion::Presets: {
            // Set before the preset is chosen, so the label carries its name. The Layout below is
            // needed for a press on the current dot or between dots, where SelectPresetAt lays out
            // nothing.
            interaction_ = Interaction::PresetScrub;
            consumer = MakeOverlayPointerEventConsumer(self, id, kind);
            if (const std::optional<std::size_t> index = PresetAtPoint(layout_, p)) {
                SelectPresetAt(*index);
            }
            Layout();
            return true;
        }
        case StrokePreviewRegion::Body:
            break;
    }
    // On the body a finger goes to the gesture router, since it may become a scrub or the first
    // half of a pinch. Pen and mouse scrub at once.
    if (touch && gestureRouter_) {
        interaction_ = Interaction::Touch;
        return toRouter();
    }
    interaction_ = Interaction::Scrub;
    consumer = MakeOverlayPointerEventConsumer(self, id, kind);
    // The starting values of the scrub. ScrubSize and ScrubAccumulation add the pointer's whole
    // distance to them, so they must be taken before the first move.
    accumulationAtPress_ = preset_->Shape()->Params().Flow;
    scrubOffset_ = SizeScrubOffset(ticks_, preset_->Shape()->Params().Diameter);
    return true;
}

// Samples of another pointer are accepted without effect. A slider follows the pointer's place on
// its track, while a scrub uses the distance from the press.
bool StrokePreviewPopup::OnPointerMoved(const PointerSample& sample, PointerEventConsumerRef&) {
    if (sample.Data.PointerId != pointerId_) {
        return true;
    }
    const DoublePoint p = FramePoint(sample);
    const DoublePoint delta{sample.Data.Position.x - pressDips_.x, sample.Data.Position.y - pressDips_.y};
    switch (interaction_) {
        case Interaction::Slider:
            SetValueFromSlider(slider_, SegmentFraction(layout_.sliders[slider_ - 1], p));
            break;
        case Interaction::PresetScrub:
            // This tests whether the axis is decided, not whether it is vertical: movement in
            // either direction will do. Until then the dot chosen at the press stays, so a small
            // tremble can't switch presets.
            if (!presetMoved_ && ScrubAxisIsVertical(delta)) {
                presetMoved_ = true;
            }
            if (presetMoved_) {
                if (const std::optional<std::size_t> index = PresetAtPoint(layout_, p)) {
                    SelectPresetAt(*index);
                }
            }
            break;
        case Interaction::Scrub:
            ScrubBy(delta);
            break;
        case Interaction::None:
        case Interaction::Drag:
        case Interaction::Touch:
            break;
    }
    return true;
}

// The first clear movement fixes the axis for the rest of the interaction, so a slanted drag
// changes either the size or the accumulation and not both. While the axis is undecided no value
// changes.
void StrokePreviewPopup::ScrubBy(const DoublePoint& delta) {
    if (!scrubVertical_) {
        scrubVertical_ = ScrubAxisIsVertical(delta);
        if (scrubVertical_) {
            Layout();  // the label shows
        }
    }
    if (scrubVertical_) {
        if (*scrubVertical_) {
            ScrubAccumulation(delta.y);
        } else {
            ScrubSize(delta.x);
        }
    }
}

// Scale and rotation are totals since the gesture began, so they are applied to the size and angle
// stored when the pinch was recognised, not to the current ones.
void StrokePreviewPopup::PinchTo(double scale, double rotation) {
    if (!preset_ || preset_->Params().Locked) {
        return;
    }
    // fmod keeps the sign, so a negative angle is lifted by a full turn: 10 less a rotation of 30
    // is -20, which becomes 340.
    float angle = pinchAngle_ - static_cast<float>(rotation);
    angle = std::fmod(angle, 360.0f);
    if (angle < 0.0f) {
        angle += 360.0f;
    }
    // With a starting size of 20 a scale of 1.5 gives 30. The result stays between the smallest
    // size and this preset's maximum.
    const float size =
        std::clamp(static_cast<float>(scale) * pinchSize_, kStrokePreviewMinimumSize, maximum_);
    const BrushShapeParameters& shape = preset_->Shape()->Params();
    if (size == shape.Diameter && angle == shape.Angle) {
        return;
    }
    preset_->Shape()->UpdateParams([&](BrushShapeParameters& p) {
        p.Diameter = size;
        p.Angle = angle;
    });
    ChangeDone();
}

// The router gets a plain pointer to the popup and calls back through the manipulation methods
// below. Moving, scaling and turning are all enabled, as one gesture may become a scrub or a
// pinch.
void StrokePreviewPopup::InitializeGestures() {
    gestureRouter_ = MakeOverlayGestureRouter();
    GestureRouterOptions options;
    options.translate = true;
    options.scale = true;
    options.rotate = true;
    gestureRouter_->Configure(this, options, 0);
}

void StrokePreviewPopup::ReleaseGestures() {
    gestureRouter_.reset();
}

// A new gesture starts undecided; the first update that shows movement, scaling or turning settles
// what it is.
void StrokePreviewPopup::OnManipulationStarted(platform::GestureRecognizer&,
                                               const platform::ManipulationStartedEvent& args, bool, bool,
                                               int) {
    manipulationStart_ = {args.positionX, args.positionY};
    panScrub_ = false;
    pinch_ = false;
}

// Turns a touch gesture into a scrub or a pinch. The choice is made once and holds until the
// gesture completes, so a scrub doesn't turn into a pinch when a second finger lands late.
void StrokePreviewPopup::OnManipulationUpdated(platform::GestureRecognizer&,
                                               const platform::ManipulationUpdate& args, bool,
                                               bool touchWithoutContactGeometry, int) {
    if (interaction_ != Interaction::Touch || !preset_) {
        return;
    }
    const DoublePoint delta{args.positionX - manipulationStart_.x, args.positionY - manipulationStart_.y};
    if (!panScrub_ && !pinch_) {
        const bool moved = args.cumulative.translationX != 0.0 || args.cumulative.translationY != 0.0;
        // A scale of exactly 1 and no rotation mean that the fingers have just moved along, which
        // is a scrub. An update without any movement is skipped and leaves the choice open.
        if (args.cumulative.scale == 1.0 && args.cumulative.rotation == 0.0 && !touchWithoutContactGeometry) {
            if (!moved) {
                return;
            }
            panScrub_ = true;
            // The starting values are taken at the moment of the choice, from the preset as it is
            // now. The axis is cleared so that ScrubBy decides it from this gesture.
            scrubVertical_.reset();
            accumulationAtPress_ = preset_->Shape()->Params().Flow;
            scrubOffset_ = SizeScrubOffset(ticks_, preset_->Shape()->Params().Diameter);
        } else {
            // Scaling, turning or a touch without contact geometry makes it a pinch, with the
            // present size and angle as its base.
            pinch_ = true;
            pinchSize_ = preset_->Shape()->Params().Diameter;
            pinchAngle_ = preset_->Shape()->Params().Angle;
        }
    }
    if (panScrub_) {
        ScrubBy(delta);
    } else {
        PinchTo(args.cumulative.scale, args.cumulative.rotation);
    }
}

// The end of the manipulation and the release of the pointer can both close a touch. Whichever
// comes first sets interaction_ to None, and the other then finds nothing to end.
void StrokePreviewPopup::OnManipulationCompleted(platform::GestureRecognizer&,
                                                 const platform::ManipulationCompletedEvent&, bool, bool, int,
                                                 std::uint32_t) {
    panScrub_ = false;
    pinch_ = false;
    if (interaction_ == Interaction::Touch) {
        EndInteraction();
    }
}

// Tells the router whether the popup still regards the touch as its own; once EndInteraction has
// run it no longer does.
bool StrokePreviewPopup::HoldsGesture(int) const {
    return interaction_ == Interaction::Touch;
}

void StrokePreviewPopup::OnPointerReleasedByGesture(const DoublePoint&, int, std::uint32_t) {
    panScrub_ = false;
    pinch_ = false;
    if (interaction_ == Interaction::Touch) {
        EndInteraction();
    }
}

// An ending reported while the router is completing its gestures, as CancelInteraction makes it
// do, is handled like an ordinary one.
void StrokePreviewPopup::OnPointerReleasedByGestureWhileCompleting(const DoublePoint& position, int routerTag,
                                                                   std::uint32_t pointerId) {
    OnPointerReleasedByGesture(position, routerTag, pointerId);
}

void StrokePreviewPopup::OnManipulationCompletedWhileCompleting(
    platform::GestureRecognizer& recognizer, const platform::ManipulationCompletedEvent& args, bool wheel,
    bool touchWithoutContactGeometry, int routerTag, std::uint32_t pointerId) {
    OnManipulationCompleted(recognizer, args, wheel, touchWithoutContactGeometry, routerTag, pointerId);
}

// The release position is treated as a last move before the interaction ends, so the final value
// is the one where the pointer was lifted. Another pointer's release just unbinds it.
bool StrokePreviewPopup::OnPointerReleased(const PointerSample& sample, PointerEventConsumerRef& consumer) {
    if (sample.Data.PointerId == pointerId_ && interaction_ != Interaction::None) {
        OnPointerMoved(sample, consumer);
        EndInteraction();
    }
    consumer.reset();
    return true;
}

// The common end of all interactions except a drag's regular end. It may be called twice: the
// second call returns at once.
void StrokePreviewPopup::EndInteraction() {
    if (interaction_ == Interaction::None) {
        return;
    }
    // Cleared before Layout, because LabelText reads it and the snapshot published there has to
    // drop the label.
    interaction_ = Interaction::None;
    slider_ = 0;
    scrubVertical_.reset();
    if (host_ && preset_) {
        // The tool takes the preset once more with its final values.
        host_->SelectPreset(presetIndex_);
    }
    Layout();
}

// A pen lifted out of contact, a cancelled, lost or exited contact: the
// interaction ends where it stands and the pointer unbinds.
bool StrokePreviewPopup::EndContact(PointerEventConsumerRef& consumer) {
    EndInteraction();
    consumer.reset();
    return false;
}

bool StrokePreviewPopup::OnPointerHoverMoved(const PointerSample&, PointerEventConsumerRef& consumer) {
    return EndContact(consumer);
}

bool StrokePreviewPopup::OnPointerCanceled(const PointerSample&, PointerEventConsumerRef& consumer) {
    return EndContact(consumer);
}

bool StrokePreviewPopup::OnPointerCaptureLost(const PointerSample&, PointerEventConsumerRef& consumer) {
    return EndContact(consumer);
}

bool StrokePreviewPopup::OnPointerExited(const PointerSample&, PointerEventConsumerRef& consumer) {
    return EndContact(consumer);
}

// Lets a drag start without a press on the popup's own strip. If something else is running, the
// pointer is swallowed so that two pointers can't move the frame at once.
bool StrokePreviewPopup::BeginReposition(std::uint32_t pointerId, PointerDeviceKind deviceKind,
                                         PointerEventConsumerRef& consumer) {
    if (interaction_ != Interaction::None) {
        consumer = BlackHoleEventConsumer::Create(pointerId, deviceKind);
        return true;
    }
    interaction_ = Interaction::Drag;
    consumer = MakeOverlayPointerMoveEventConsumer(std::static_pointer_cast<ViewOverlay>(shared_from_this()),
                                                   pointerId, deviceKind);
    return true;
}

// delta is the step since the last call, added to the frame as it was laid out: from 100, steps of
// 5 and 3 lead to 108. The first real step makes the popup user placed; a zero step leaves a
// docked one docked.
void StrokePreviewPopup::OnRepositionMoved(const DoublePoint& delta) {
    if (delta.x == 0.0 && delta.y == 0.0) {
        return;
    }
    userOrigin_ = {layout_.frameDips.left + delta.x, layout_.frameDips.top + delta.y};
    userPlaced_ = true;
    // Marks just this layout as a move, so the render thread shifts its pictures instead of
    // painting the stroke at each step. It must be reset right after, or later value changes would
    // not be repainted.
    moveOnly_ = true;
    Layout();
    moveOnly_ = false;
}

// With moveOnly_ off this layout asks for a repaint, so the pictures are made anew for the pixel
// position where the drag stopped.
void StrokePreviewPopup::OnRepositionEnded(std::uint32_t) {
    interaction_ = Interaction::None;
    Layout();
}

bool StrokePreviewPopup::IsInteracting() const {
    return interaction_ != Interaction::None || (gestureRouter_ && gestureRouter_->IsActive()) ||
           (halo_ && halo_->IsInteracting());
}

// The router goes first, as completing its gestures may call back and end the touch.
// EndInteraction then covers pointers the router doesn't handle, such as a slider or a pen scrub.
void StrokePreviewPopup::CancelInteraction() {
    if (gestureRouter_ && gestureRouter_->IsActive()) {
        gestureRouter_->CompleteGestures();
    }
    EndInteraction();
    if (halo_) {
        halo_->CancelInteraction();
    }
}

// The halo is asked first because HitTest counts it as part of the popup. Outside both, text and
// area stay as they came in.
void StrokePreviewPopup::GetToolTip(const PointerSample& sample, std::u16string& text, DoubleRect& area) {
    if (halo_ && halo_->HitTest(sample.Data.Position)) {
        halo_->GetToolTip(sample, text, area);
        return;
    }
    if (!HitTest(sample.Data.Position)) {
        return;
    }
    const DoublePoint p = FramePoint(sample);
    static constexpr const char* kKeys[] = {"TipSizeSlider_Cpp", "TipFLowSlider_Cpp",
                                            "StrokeOpacitySlider_Cpp", "BrushPresetsScrub_Cpp",
                                            "BrushSizeOpacityScrub_Cpp"};
    const int slider = HitTestSliders(layout_, p);
    // Slider numbers 1 to 3 become keys 0 to 2, so slider 2 takes key 1. Key 3 is for the preset
    // band and key 4 for the rest of the body.
    const int which = slider != 0 ? slider - 1 : (InPresetBand(layout_, p) ? 3 : 4);
    text = Hub() ? platform::Utf8ToUtf16(Hub()->GetResourceString(kKeys[which])) : std::u16string();
    const DoublePoint at = sample.Data.Position;
    // A small square of 8 DIPs around the pointer, not the whole control: the tip belongs to this
    // spot.
    area = {at.x - 4.0, at.y - 4.0, at.x + 4.0, at.y + 4.0};
}

// Passing null removes the halo. A new one takes over the popup's visibility before it lays itself
// out, so it may be attached while the popup is open.
void StrokePreviewPopup::SetHalo(std::shared_ptr<ViewOverlay> halo) {
    halo_ = std::move(halo);
    if (halo_) {
        halo_->SetVisible(Visible());
        halo_->Layout();
    }
}

bool StrokePreviewPopup::PresetLocked() const {
    return preset_ && preset_->Params().Locked;
}

// Compares by value, so a preset edited and then set back by hand counts as unchanged and offers
// no revert.
bool StrokePreviewPopup::CanRevertPreset() const {
    return preset_ && preset_->Original() && !PresetLocked() && !(*preset_ == *preset_->Original());
}

bool StrokePreviewPopup::CanDuplicatePreset() const {
    return host_ && preset_ && host_->CanAddPreset();
}

bool StrokePreviewPopup::CanDeletePreset() const {
    return host_ && preset_ && host_->CanDeleteCurrentPreset();
}

bool StrokePreviewPopup::SizeVariationsOff() const {
    return host_ && host_->SizeVariationsOff();
}

bool StrokePreviewPopup::OpacityVariationsOff() const {
    return host_ && host_->OpacityVariationsOff();
}

// Works on a locked preset as well, unlike the other changes, since this is how the lock comes off
// again.
void StrokePreviewPopup::TogglePresetLock() {
    if (!preset_) {
        return;
    }
    preset_->UpdateParams([](PaintSpecParameters& p) { p.Locked = !p.Locked; });
    ChangeDone();
}

void StrokePreviewPopup::RevertPreset() {
    if (!CanRevertPreset()) {
        return;
    }
    preset_->RevertToOriginal();
    // The original may have another maximum diameter, so the curve and ticks are rebuilt before
    // ChangeDone lays out the size knob.
    SyncSizeScale();
    ChangeDone();
}

void StrokePreviewPopup::DuplicatePreset() {
    if (!CanDuplicatePreset()) {
        return;
    }
    host_->AddPreset();
    // Reads the grown preset count again, or the layout would lack the new dot. The current index
    // stays, so the popup goes on editing the preset that was copied.
    AttachTool();
    ChangeDone();
}

void StrokePreviewPopup::DeletePreset() {
    if (!CanDeletePreset()) {
        return;
    }
    host_->DeleteCurrentPreset();
    // preset_ still points to the deleted preset until this call, which takes the new count, index
    // and object from the host.
    AttachTool();
    ChangeDone();
}

// A locked preset can't be opened for editing. The frame's right edge and top are passed so that
// the editor stands beside the popup.
void StrokePreviewPopup::OpenBrushEditor() {
    if (!host_ || PresetLocked()) {
        return;
    }
    const DoubleRect frame = GetFrameDips();
    host_->ShowBrushEditor(frame.right, frame.top);
}

bool StrokePreviewPopup::LeashInUse() const {
    return host_ && host_->LeashInUse();
}

bool StrokePreviewPopup::StrokeSmoothingOn() const {
    return host_ && host_->StrokeSmoothingOn();
}

// Opens on the other side from the brush editor: the point is the middle of the popup's left edge.
// The smoothing settings use the same point.
void StrokePreviewPopup::OpenLeashSettings() {
    if (host_) {
        const DoubleRect frame = GetFrameDips();
        host_->ShowLeashSettings(frame.left, (frame.top + frame.bottom) / 2.0);
    }
}

void StrokePreviewPopup::OpenSmoothingSettings() {
    if (host_) {
        const DoubleRect frame = GetFrameDips();
        host_->ShowSmoothingSettings(frame.left, (frame.top + frame.bottom) / 2.0);
    }
}

// The switch belongs to the tool, not to the preset, yet a locked preset blocks it too. ChangeDone
// then publishes a snapshot with the new setting, which is part of the stroke's key.
void StrokePreviewPopup::ToggleSizeVariations() {
    if (!host_ || PresetLocked()) {
        return;
    }
    host_->SetSizeVariationsOff(!host_->SizeVariationsOff());
    ChangeDone();
}

// The host stores the opposite, muted tilt, so the answer is turned around here. Without a host it
// is false, not on.
bool StrokePreviewPopup::TiltInputOn() const {
    return host_ && !host_->TiltMuted();
}

void StrokePreviewPopup::ToggleTiltInput() {
    if (!host_ || PresetLocked()) {
        return;
    }
    host_->SetTiltMuted(!host_->TiltMuted());
    ChangeDone();
}

void StrokePreviewPopup::ToggleOpacityVariations() {
    if (!host_ || PresetLocked()) {
        return;
    }
    host_->SetOpacityVariationsOff(!host_->OpacityVariationsOff());
    ChangeDone();
}

// Writes the laid-out position in DIPs, which has already been clamped to the window, and not the
// raw position of the drag.
void StrokePreviewPopup::SaveToXml(std::string& isUserPlaced, std::string& left, std::string& top,
                                   std::string& isVisible) const {
    isUserPlaced = userPlaced_ ? "true" : "false";
    left = FormatDoubleForFile(layout_.frameDips.left);
    top = FormatDoubleForFile(layout_.frameDips.top);
    isVisible = Visible() ? "true" : "false";
}

// Only opens the gate for Render, which makes the textures when it first needs them.
void StrokePreviewPopup::CreateDeviceResources() {
    deviceReady_ = true;
    if (halo_) {
        halo_->CreateDeviceResources();
    }
}

// The kept stroke pictures live on the device too and go with it. The repaint flag and the raised
// counter make the next frame build everything again, even if no value has changed.
void StrokePreviewPopup::ReleaseDeviceResources() {
    strokeTexture_.reset();
    keptStrokes_.clear();
    controlsTexture_.reset();
    baseTexture_.reset();
    deviceReady_ = false;
    // The next frame paints everything again.
    render_.changeFlags |= kStrokePreviewRepaint;
    changeCounter_.fetch_add(1);
    if (halo_) {
        halo_->ReleaseDeviceResources();
    }
}

// Takes the newest snapshot ahead of drawing. Render reads the queue again, so a state published
// in between is still used in the same frame.
void StrokePreviewPopup::UpdateRenderState() {
    StrokePreviewState incoming;
    if (queue_.ReadNewest(incoming)) {
        // Flags not yet served are carried over: if a repaint was taken in but not drawn, a
        // following move with flags 0 would otherwise wipe it out and leave an old picture.
        incoming.changeFlags |= render_.changeFlags;
        render_ = std::move(incoming);
        snapshotReceived_ = true;
    }
    if (halo_) {
        halo_->UpdateRenderState();
    }
}

// Two counters take the place of a flag: each publish raises one, and Render copies it to the
// other. They are atomic because both threads touch them.
bool StrokePreviewPopup::NeedsRedraw() const {
    return Visible() && (drawnCounter_.load() != changeCounter_.load() || (halo_ && halo_->NeedsRedraw()));
}

// Collects what the stroke picture depends on. Control values such as the label or the close box
// are left out, since they are painted into another texture and must not cause a new stroke.
StrokePreviewStrokeKey StrokeKeyOf(const StrokePreviewState& state, const DoubleRect& box) {
    StrokePreviewStrokeKey key;
    key.preset = state.preset;
    // Whether the images are there is part of the key, because a tip or paper image that arrives
    // later changes the stroke while the preset stays equal.
    key.tipImage = state.preset && state.preset->Shape() && state.preset->Shape()->GetTipTexture() != nullptr;
    key.paper = state.paper != nullptr;
    if (state.paper) {
        key.paperImage = state.paper->GetImage() != nullptr;
        key.paperParams = state.paper->GetPaperParams();
    }
    key.tool = state.tool;
    key.background = state.background;
    key.sizeVariationsOff = state.sizeVariationsOff;
    key.opacityVariationsOff = state.opacityVariationsOff;
    const DoubleRect& f = state.layout.framePixels;
    // The frame relative to its box, so a move by whole pixels keeps the key: a left of 100.5 and
    // one of 105.5 both give 1.5. Another fraction is another picture.
    key.frameInBox = {f.left - box.left, f.top - box.top, f.right - box.left, f.bottom - box.top};
    key.width = static_cast<std::uint32_t>(box.Width());
    key.height = static_cast<std::uint32_t>(box.Height());
    return key;
}

// Presets are compared by content, as each visible snapshot carries its own clone and the pointers
// would differ. Two missing presets are equal, and paper parameters count only when there is a
// paper.
bool SameStroke(const StrokePreviewStrokeKey& a, const StrokePreviewStrokeKey& b) {
    const bool presets = a.preset && b.preset ? *a.preset == *b.preset : a.preset == b.preset;
    return presets && a.tipImage == b.tipImage && a.paper == b.paper && a.paperImage == b.paperImage &&
           (!a.paper || a.paperParams == b.paperParams) && a.tool == b.tool && a.background == b.background &&
           a.sizeVariationsOff == b.sizeVariationsOff && a.opacityVariationsOff == b.opacityVariationsOff &&
           a.frameInBox == b.frameInBox && a.width == b.width && a.height == b.height;
}

// The background and the sample stroke painted by the preset's applicator
// into the stroke texture (of the box's size).
void StrokePreviewPopup::PaintSampleStroke(const DoubleRect& box, GPUContext& context) {
    const std::shared_ptr<GPUResources>& hub = Hub();
    const auto width = static_cast<std::uint32_t>(box.Width());
    const auto height = static_cast<std::uint32_t>(box.Height());
    // The circles are drawn on the processor and copied in, while the other backgrounds are one
    // flat grey.
    if (render_.background == StrokePreviewBackground::ColourCircles) {
        const auto circles = UploadCanvasPixels(
            PaintStrokePreviewCircles(static_cast<std::int32_t>(width), static_cast<std::int32_t>(height)),
            context, hub);
        // The clear uses the same grey as the circles' own ground, so a failed upload still leaves
        // an even background under the stroke.
        strokeTexture_->Clear(TRGBColor(0.88f, 0.88f, 0.88f), 1.0f, context);
        if (circles) {
            strokeTexture_->CopyRegionFrom(
                circles, LongPoint{0, 0},
                {0, 0, static_cast<std::int32_t>(width), static_cast<std::int32_t>(height)}, context);
        }
    } else {
        const float grey = StrokePreviewBackgroundGrey(render_.background);
        strokeTexture_->Clear(TRGBColor(grey, grey, grey), 1.0f, context);
    }
    // A fresh jitter every time: two paints of one state are the same stroke.
    const DoublePoint centre = render_.layout.framePixels.Center();
    // The frame's centre is given relative to the box, as the stroke is painted in the texture's
    // own coordinates.
    const std::vector<PointerSample> samples =
        FitStrokePreviewPath(render_.layout.framePixels.Width(), render_.layout.framePixels.Height(),
                             centre.x - box.left, centre.y - box.top);
    std::shared_ptr<BrushColorApplicator> applicator;
    const std::shared_ptr<GPUContext> immediate = hub->Device().ImmediateContext();
    // An eraser has to take away what is already there, so it paints through a page over the
    // texture with the erase option. The other brushes paint the whole stroke onto the target in
    // one call.
    if (render_.tool == ToolType::Eraser) {
        BrushApplicatorOptions options;
        options.erase = true;
        options.paper = render_.paper;
        options.sizeVariationsOff = render_.sizeVariationsOff;
        options.opacityVariationsOff = render_.opacityVariationsOff;
        applicator = BrushColorApplicator::MakeForPage(std::make_shared<TargetStrokePage>(strokeTexture_),
                                                       render_.preset, hub, immediate, JitterProvider::Make(),
                                                       options, render_.tool);
        if (applicator && applicatorWatcher_) {
            applicatorWatcher_(applicator);
        }
        if (applicator && applicator->BeginStroke(samples.front())) {
            // The path has 93 samples: the first begins the stroke, the last ends it, and the 91
            // between are added here. Nothing is added if the stroke does not begin.
            const std::vector<PointerSample> middle(samples.begin() + 1, samples.end() - 1);
            applicator->AddSamples(middle);
            applicator->EndStroke(samples.back());
        }
    } else {
        applicator = BrushColorApplicator::MakeForTarget(
            strokeTexture_, render_.preset, hub, immediate, JitterProvider::Make(), render_.tool,
            render_.sizeVariationsOff, render_.opacityVariationsOff, {}, render_.paper);
        if (applicator && applicatorWatcher_) {
            applicatorWatcher_(applicator);
        }
        if (applicator) {
            applicator->RenderWholeStroke(samples);
        }
    }
    // Counts strokes really painted; one taken from the kept pictures does not get here.
    strokeRenders_.fetch_add(1);
}

// Works in two stages: pictures of the stroke and the controls are painted when the state asks for
// it, then drawn to the frame at the popup's present place. A move needs just the second stage.
void StrokePreviewPopup::Render(GPUContext& context) {
    StrokePreviewState incoming;
    if (queue_.ReadNewest(incoming)) {
        incoming.changeFlags |= render_.changeFlags;
        render_ = std::move(incoming);
        snapshotReceived_ = true;
    }
    // Stored before the early returns, so a hidden popup also counts as drawn and does not go on
    // asking for frames.
    drawnCounter_.store(changeCounter_.load());
    if (halo_ && halo_->Visible()) {
        halo_->Render(context);
    }
    if (!render_.visible || !snapshotReceived_ || !deviceReady_ || !Hub() || !render_.preset) {
        return;
    }
    const DoubleRect box = TextureBox(render_.layout.framePixels);
    if (box.IsEmpty()) {
        return;
    }
    const auto width = static_cast<std::uint32_t>(box.Width());
    const auto height = static_cast<std::uint32_t>(box.Height());
    const bool sized =
        strokeTexture_ && strokeTexture_->Width() == width && strokeTexture_->Height() == height;
    // Painting is needed for a new box size, a requested repaint or a first frame without
    // controls. A move can change the size too: a frame from 10 to 110 has a box 102 wide, one
    // from 10.5 to 110.5 a box of 103.
    if (!sized || (render_.changeFlags & kStrokePreviewRepaint) != 0 || !controlsTexture_) {
        // Painting into the textures changes the render target. The saver's scope ends before the
        // pictures are drawn, which must go to the frame's own target.
        RenderTargetStateSaver saved(context);
        const std::shared_ptr<GPUResources>& hub = Hub();
        StrokePreviewStrokeKey key = StrokeKeyOf(render_, box);
        // Going back to a recent state, such as the preset before, finds its picture here and
        // skips the costly stroke.
        const auto kept = std::find_if(keptStrokes_.begin(), keptStrokes_.end(),
                                       [&](const KeptStroke& k) { return SameStroke(k.key, key); });
        if (kept != keptStrokes_.end()) {
            // Painted before: the kept picture, moved to the front.
            std::rotate(keptStrokes_.begin(), kept, kept + 1);
            strokeTexture_ = keptStrokes_.front().texture;
        } else {
            // The oldest kept picture of this size is painted over once all are in use.
            std::shared_ptr<GPUTexture2D> texture;
            // New and reused pictures go to the front, so the one at the back has gone unused the
            // longest. Its texture is taken over to spare a new one.
            if (keptStrokes_.size() >= kKeptStrokes) {
                texture = std::move(keptStrokes_.back().texture);
                keptStrokes_.pop_back();
            }
            if (!texture || texture->Width() != width || texture->Height() != height) {
                texture = GPUTexture2D::MakeRenderable(width, height, GPUPixelFormat::RGBA8, 1,
                                                       RGBColorSpace(), hub);
            }
            if (!texture) {
                return;
            }
            // PaintSampleStroke paints into strokeTexture_, so this has to be set first.
            strokeTexture_ = texture;
            PaintSampleStroke(box, context);
            // Entered after painting, so the list holds finished pictures only. The key shares the
            // snapshot's clone and is not touched by later edits of the live preset.
            keptStrokes_.insert(keptStrokes_.begin(), KeptStroke{std::move(key), std::move(texture)});
        }
        controlsTexture_ =
            UploadCanvasPixels(PaintStrokePreviewControls(render_, static_cast<std::int32_t>(width),
                                                          static_cast<std::int32_t>(height)),
                               context, hub);
        // A plain white picture of 4 by 4 pixels is enough, as it is stretched over the whole box.
        // It is made once and kept until the device goes.
        if (!baseTexture_) {
            baseTexture_ = GPUTexture2D::MakeRenderable(4, 4, GPUPixelFormat::RGBA8, 1, RGBColorSpace(), hub);
            if (baseTexture_) {
                baseTexture_->Clear(TRGBColor(1.0f, 1.0f, 1.0f), 1.0f, context);
            }
        }
        // Cleared at the end: the return above, taken when no texture could be made, leaves the
        // request standing for a later frame.
        render_.changeFlags = 0;
        // Remember where the pictures were painted for; the drawing below measures its shift from
        // here.
        strokeBox_ = box;
        strokeFrame_ = {render_.layout.framePixels.left, render_.layout.framePixels.top};
    }
    // The pictures lie where they were painted for, moved as far as the frame
    // moved since (a move keeps them), sub-pixel offsets filtered.
    const DoubleRect& f = render_.layout.framePixels;
    const double dx = f.left - strokeFrame_.x;
    const double dy = f.top - strokeFrame_.y;
    const DoubleRect at{strokeBox_.left + dx, strokeBox_.top + dy, strokeBox_.right + dx,
                        strokeBox_.bottom + dy};
    const std::array<float, 2>& target = Hub()->Display().RenderTargetSize();
    // A shift of 12 pixels copies the picture pixel for pixel; one of 12.5 falls between pixels
    // and needs filtering.
    const bool filtered = dx != std::floor(dx) || dy != std::floor(dy);
    // The eraser's stroke takes opacity out of the stroke picture, so white is laid underneath to
    // show through where it erased.
    if (baseTexture_ && render_.tool == ToolType::Eraser) {
        baseTexture_->DrawWholeToRectBlended(at, {target[0], target[1]}, context, false, filtered);
    }
    strokeTexture_->DrawWholeToRectBlended(at, {target[0], target[1]}, context, false, filtered);
    if (controlsTexture_) {
        controlsTexture_->DrawWholeToRectBlended(at, {target[0], target[1]}, context, false, filtered);
    }
}

}  // namespace tamborelle
