/*
 * Keeps the tools in a list whose positions are fixed numbers, and decides which of them takes a
 * contact. CreateDefaultTools fills the list and the lookup by type; SetCurrentTool then moves
 * currentTool_ through it and remembers the last paint and selection positions to fall back on.
 * Eraser and touch contacts are passed to a tool's consumer factory, with a paint spec captured
 * earlier where the settings ask for it. A change of the current or temporary tool is also
 * published to renderCurrent_ and renderTemporary_, the only tool state GetCursorCircle reads.
 */
#include "tools/ToolStateBroker.h"

#include <algorithm>

#include "input/PointerEventCurveFitter.h"
#include "tools/BuiltInBrushPresets.h"
#include "tools/DropperTool.h"
#include "tools/NavigationTools.h"
#include "tools/SeedFillTools.h"
#include "tools/StandInTool.h"

namespace tamborelle {

namespace {

const TRGBColor kWhiteRGB{1.0f, 1.0f, 1.0f};

bool IsTouch(const PointerSample& sample) {
    return sample.Data.DeviceKind == PointerDeviceKind::TouchScreen ||
           sample.Data.DeviceKind == PointerDeviceKind::OtherTouch;
}

std::u16string IconPath(const char16_t* file) {
    return std::u16string(u"imageassets/NewFlatIcons/") + file;
}

const char16_t* IconFile(ToolType type) {
    switch (type) {
        case ToolType::Eraser:
            return u"ZDEraserFlat.png";
        case ToolType::Brush:
            return u"ZDBrushFlat.png";
        case ToolType::Airbrush:
            return u"ZDAirbrushFlat.png";
        case ToolType::Pencil:
            return u"ZDPencilFlat.png";
        case ToolType::Marker:
            return u"ZDBroadMarkerFlat.png";
        case ToolType::Pen:
            return u"ZDPenFlat.png";
        case ToolType::Nib:
            return u"ZDQuillFlat.png";
        case ToolType::Chalk:
            return u"ZDChalkFlat.png";
        // Blender comes here, as would a type that has no icon of its own.
        default:
            return u"ZDBlenderFlat.png";
    }
}

}  // namespace

// Leaves the state without tools, so CreateDefaultTools has to follow. The starting positions
// refer to the list built there: 1 is Brush and 17 is Lasso.
void ToolStateBroker::Initialize() {
    tools_.clear();
    temporaryTool_.reset();
    toolsByType_.clear();
    fingerTool_.reset();
    stylusEraserTool_.reset();
    stylusEraserPaintSpec_.reset();
    fingerUsePaintSpec_.reset();
    viewer_.reset();
    currentTool_ = lastPaintTool_ = lastNonEraserPaintTool_ = 1;
    lastSelectionTool_ = 17;
    eraserFunction_ = 0;
    stylusEraserColor_ = kWhiteRGB;
    eraserToolFunction2_ = 0;
    fingerUseFunction_ = 0;
    fingerUseColor_ = kWhiteRGB;
    fingerUseToolFunction2_ = 13;
    rightClickEyeDropper_ = true;
    stylusCanPaint_ = true;
    touchCanPaint_ = true;
    useIndependentTouchTool_ = false;
    presetImportInProgress_ = false;
    palmRejection_ = false;
    singleFingerPanning_ = true;
    PublishRenderTools();
}

namespace {

// Written once at start-up on the interface thread, before any tool state makes
// its tools there.
ToolMaker& ToolMakerSlot() {
    // Built on the first call, so a maker can be registered without depending on the order in
    // which globals are constructed.
    static ToolMaker maker;
    return maker;
}

}  // namespace

void ToolStateBroker::RegisterToolMaker(ToolMaker maker) {
    ToolMakerSlot() = std::move(maker);
}

bool ToolStateBroker::CreateDefaultTools(std::shared_ptr<ToolViewerLink> viewer,
                                         std::shared_ptr<ToolGraphicsLink> graphics,
                                         std::shared_ptr<BrushStrokeBuilder> builder,
                                         std::shared_ptr<OneShotViewerLink> oneShot,
                                         std::shared_ptr<GPUResources> gpu) {
    viewer_ = viewer;
    tools_.clear();
    toolsByType_.clear();
    auto brush = [&](ToolType type) {
        auto tool = BaseBrushTool::Make(viewer, graphics, BuildBuiltInPresets(type), type,
                                        type == ToolType::Eraser, builder);
        tool->SetIconPaths(IconPath(IconFile(type)), IconPath(IconFile(type)));
        return tool;
    };
    const bool oneShotTools = oneShot && gpu;
    const ToolMaker& maker = ToolMakerSlot();
    auto standIn = [&](ToolType type) -> std::shared_ptr<ImageTool> {
        if (oneShotTools && maker) {
            // A maker declines a type by returning null; the choice below then applies.
            if (auto made = maker(type, ToolMakerLinks{viewer, graphics, oneShot, gpu})) {
                return made;
            }
        }
        if (oneShotTools) {
            switch (type) {
                case ToolType::Dropper:
                    return DropperTool::Make(viewer, graphics, oneShot, gpu);
                case ToolType::Bucket:
                    return BucketTool::Make(viewer, graphics, oneShot, gpu);
                case ToolType::MagicEraser:
                    return MagicEraserTool::Make(viewer, graphics, oneShot, gpu);
                default:
                    break;
            }
        }
        return std::make_shared<StandInTool>(viewer, graphics, type);
    };

    auto eraser = brush(ToolType::Eraser);
    // One eraser object serves as position 0, as the stylus eraser and as the finger tool. Each of
    // the two uses gets its own clone of the paint spec, which AskTool ignores while the function
    // is 0, the value Initialize sets.
    stylusEraserTool_ = eraser;
    fingerTool_ = eraser;
    fingerUseToolFunction2_ = ToIndex(eraser->GetToolType());
    if (auto paint = eraser->GetPaintSpec()) {
        stylusEraserPaintSpec_ = paint->Clone(true);
        fingerUsePaintSpec_ = paint->Clone(true);
    }
    // The order of these pushes is relied on elsewhere, where positions are written as plain
    // numbers: eraser 0, the seven brushes 1 to 7, pan 8, zoom 9, dropper 10 and 11, transform 12,
    // blender 13 and the last loop's eight at 14 to 21. A tool inserted in the middle would shift
    // all that follow, and the in-use tests would ask the wrong ones.
    tools_.push_back(eraser);
    for (ToolType type : {ToolType::Brush, ToolType::Airbrush, ToolType::Pencil, ToolType::Marker,
                          ToolType::Pen, ToolType::Nib, ToolType::Chalk}) {
        tools_.push_back(brush(type));
    }
    tools_.push_back(std::make_shared<PanTool>(viewer, graphics));
    tools_.push_back(std::make_shared<ZoomTool>(viewer, graphics));
    auto dropper = standIn(ToolType::Dropper);
    tools_.push_back(dropper);
    tools_.push_back(dropper);
    tools_.push_back(standIn(ToolType::Transform));
    tools_.push_back(brush(ToolType::Blender));
    for (ToolType type :
         {ToolType::Bucket, ToolType::CanvasRotate, ToolType::MagicEraser, ToolType::Lasso,
          ToolType::PolyLasso, ToolType::MagicWand, ToolType::Marquee, ToolType::EllipticalMarquee}) {
        if (type == ToolType::CanvasRotate) {
            tools_.push_back(std::make_shared<CanvasRotateTool>(viewer, graphics));
        } else {
            tools_.push_back(standIn(type));
        }
    }
    for (const auto& tool : tools_) {
        // emplace keeps the first entry of a type. The dropper comes up twice, but both positions
        // hold the same object.
        toolsByType_.emplace(tool->GetToolType(), tool);
    }
    tools_[ToolPosition::kBrush]->MakeActiveTool();
    PublishRenderTools();
    return true;
}

// Has to run after each change of currentTool_, temporaryTool_ or the list, or GetCursorCircle
// goes on asking the former tool. The two stores are separate, so a reader may see one new value
// beside one old.
void ToolStateBroker::PublishRenderTools() {
    renderCurrent_.store(GetCurrentTool());
    renderTemporary_.store(temporaryTool_);
}

std::shared_ptr<ImageTool> ToolStateBroker::ToolAt(std::uint32_t position) const {
    if (tools_.empty()) {
        return {};
    }
    // A position past the end gives the last tool: with 22 tools, 30 yields the one at 21. Only an
    // empty list yields null.
    return tools_[std::min<std::size_t>(position, tools_.size() - 1)];
}

ToolType ToolStateBroker::GetCurrentToolType() const {
    const auto tool = GetCurrentTool();
    return tool ? tool->GetToolType() : ToolType::None;
}

std::shared_ptr<ImageTool> ToolStateBroker::GetCurrentPaintTool() const {
    const auto tool = GetCurrentTool();
    if (tool && tool->IsPaintTool()) {
        return tool;
    }
    // The current tool does not paint, so the one that last did is given; null only when there are
    // no tools.
    return ToolAt(lastPaintTool_);
}

std::shared_ptr<PaperTexture> ToolStateBroker::GetCurrentToolPaperTexture() const {
    const auto tool = GetCurrentTool();
    const auto paint = tool ? tool->GetPaintSpec() : nullptr;
    if (paint && paint->Paper()) {
        return paint->Paper();
    }
    // Reached without a tool, without a paint spec or with a spec that has no paper.
    return PaperTexture::Create();
}

std::shared_ptr<ImageTool> ToolStateBroker::GetToolOfType(ToolType type) const {
    const auto found = toolsByType_.find(type);
    return found == toolsByType_.end() ? nullptr : found->second;
}

void ToolStateBroker::SetTemporaryTool(std::shared_ptr<ImageTool> tool) {
    temporaryTool_ = std::move(tool);
    PublishRenderTools();
    if (viewer_) {
        viewer_->RefreshToolIcons();
    }
}

void ToolStateBroker::ClearTemporaryTool() {
    // Noted before the reset, so the icons are refreshed only when there was a temporary tool to
    // drop.
    const bool had = temporaryTool_ != nullptr;
    temporaryTool_.reset();
    PublishRenderTools();
    if (had && viewer_) {
        viewer_->RefreshToolIcons();
    }
}

// Switches to the tool at position, or to a fall-back. Unless force is set, a current tool that
// cannot be deactivated keeps its place and nothing changes. With notify the old tool is
// deactivated, without it abandoned.
void ToolStateBroker::SetCurrentTool(std::uint32_t position, bool force, bool notify) {
    if (tools_.empty()) {
        return;
    }
    if (!force) {
        const auto current = GetCurrentTool();
        if (current && !current->CanDeactivate()) {
            return;
        }
    }
    // Done before the target is known, so choosing the tool that is already current still ends a
    // temporary one.
    ClearTemporaryTool();
    std::uint32_t v = position;
    // Each round either ends or falls back to the last paint tool; the second
    // fall-back ends the loop whatever the tools answer.
    for (int round = 0; round < 3; ++round) {
        // Some positions are only aliases: 18, the polygon lasso's place, selects the lasso, 23
        // means transform, and a number above 23 becomes the eraser.
        if (v > 23) {
            v = ToolPosition::kEraser;
        } else if (v == 8) {
            v = ToolPosition::kDropperAgain;
        } else if (v == 18) {
            v = ToolPosition::kLasso;
        } else if (v == 23) {
            v = ToolPosition::kTransform;
        } else if (v == 22) {
            v = lastPaintTool_;  // names no tool
        }
        // Choosing transform while it is current leaves it for the last paint tool if it has
        // pending work, is unavailable or notify is off. Otherwise v stays the same and the test
        // against currentTool_ below returns with transform still current.
        if (v == ToolPosition::kTransform && currentTool_ == ToolPosition::kTransform) {
            const auto transform = ToolAt(ToolPosition::kTransform);
            if (!notify || transform->HasPendingWork() || !transform->IsAvailable()) {
                v = lastPaintTool_;
            }
        }
        if (!ToolAt(v)->IsAvailable()) {
            v = lastPaintTool_;
        }
        if (v == currentTool_) {
            return;
        }
        const auto previous = GetCurrentTool();
        if (notify) {
            previous->Deactivate(true);
        } else {
            previous->Abandon();
        }
        // Set and published before Deselected and Activate run, so code they call back into finds
        // the new tool in place.
        currentTool_ = v;
        const auto next = ToolAt(v);
        if (next->IsPaintTool()) {
            lastPaintTool_ = v;
            // The eraser counts as a paint tool but is kept out of this second memory, which
            // therefore still names a brush after erasing.
            if (v != ToolPosition::kEraser) {
                lastNonEraserPaintTool_ = v;
            }
        }
        if (next->IsSelectionTool()) {
            lastSelectionTool_ = v;
        }
        PublishRenderTools();
        previous->Deselected();
        if (next->Activate()) {
            if (viewer_) {
                viewer_->CurrentToolDidChange();
            }
            return;
        }
        // The new tool refused to activate. If Lasso (17) fails after Brush (1), the next round
        // leaves 17 and activates 1. If a paint tool fails, lastPaintTool_ already names it, so
        // the next round finds it current and returns without telling the viewer.
        v = lastPaintTool_;
    }
}

bool ToolStateBroker::CancelCurrentTool() {
    if (const auto tool = GetCurrentTool()) {
        tool->Cancel(true);
    }
    // Transform does not stay selected after a cancel. The switch is forced, so CanDeactivate is
    // not asked.
    if (currentTool_ == ToolPosition::kTransform) {
        SetCurrentTool(lastPaintTool_, true, true);
    }
    return true;
}

bool ToolStateBroker::IsBrushToolInUse() const {
    // 13, the blender, is the highest position read below.
    if (tools_.size() < 14) {
        return false;
    }
    for (std::uint32_t position : {0u, 1u, 2u, 3u, 4u, 5u, 6u, 7u, 13u}) {
        if (tools_[position]->IsInteracting()) {
            return true;
        }
    }
    return false;
}

bool ToolStateBroker::IsEditingToolInUse() const {
    if (tools_.size() < ToolPosition::kCount) {
        return false;
    }
    if (IsBrushToolInUse()) {
        return true;
    }
    // The five selection tools, transform, bucket and magic eraser. Pan, zoom, canvas rotate and
    // the dropper are left out here; AnyGestureInProgress adds them by type.
    for (std::uint32_t position : {17u, 18u, 19u, 20u, 21u, 12u, 14u, 16u}) {
        if (tools_[position]->IsInteracting()) {
            return true;
        }
    }
    return false;
}

bool ToolStateBroker::IsNavigationToolInUse() const {
    for (ToolType type : {ToolType::Zoom, ToolType::Pan, ToolType::CanvasRotate}) {
        const auto tool = GetToolOfType(type);
        if (tool && tool->IsInteracting()) {
            return true;
        }
    }
    return false;
}

bool ToolStateBroker::AnyGestureInProgress() const {
    const auto dropper = GetToolOfType(ToolType::Dropper);
    return IsNavigationToolInUse() || IsEditingToolInUse() || (dropper && dropper->IsInteracting());
}

bool ToolStateBroker::InteractionInProgress() const {
    // A running preset import blocks new contacts just as a gesture does, though no tool is
    // interacting.
    return AnyGestureInProgress() || presetImportInProgress_;
}

// Picks the tool for a contact without changing any state; null means that no tool takes it. The
// tests run in order of precedence: a touch during an interaction is dropped first, then the right
// button wins over a temporary tool, and the Space key comes last but replaces whatever was chosen
// before it.
std::shared_ptr<ImageTool> ToolStateBroker::SelectToolForContact(const PointerSample& sample,
                                                                 bool penAndTouchDevice,
                                                                 bool penDigitizerPresent) const {
    const bool touch = IsTouch(sample);
    if (touch && InteractionInProgress()) {
        return {};
    }
    if (sample.Data.IsRightButtonPressed && rightClickEyeDropper_) {
        return GetToolOfType(ToolType::Dropper);
    }
    std::shared_ptr<ImageTool> candidate = temporaryTool_;
    if (touch && penAndTouchDevice && palmRejection_) {
        // With palm rejection on, touch reaches only a temporary tool; without one the result is
        // empty, and the Space key is not looked at.
        return candidate;
    }
    if (!candidate) {
        candidate = GetCurrentTool();
    }
    if (!touchCanPaint_ && penDigitizerPresent && touch && candidate && candidate->IsPaintTool()) {
        // Touch may not paint beside a pen digitizer, so it pans instead, even when the paint tool
        // is the temporary one.
        candidate = GetToolOfType(ToolType::Pan);
    }
    if (!InteractionInProgress() && viewer_ && viewer_->IsSpaceKeyDown()) {
        // True when exactly one of Control and Alt is held: Space with Control zooms, while Space
        // alone or with both keys pans.
        const bool zoom = sample.Control != sample.Alt;
        return GetToolOfType(zoom ? ToolType::Zoom : ToolType::Pan);
    }
    return candidate;
}

// Asks tool for a consumer in the way function says. 0 uses the tool's own paint, 1 the captured
// spec, and 2 the captured spec together with color. 2 without a captured spec acts like 0. The
// contact is copied, so the caller's stays as it was, and a paint it carried is not passed on.
// tool must not be null.
bool ToolStateBroker::AskTool(const std::shared_ptr<ImageTool>& tool, std::int32_t function,
                              const std::shared_ptr<PaintSpec>& captured, const TRGBColor& color,
                              const ToolContact& contact, PointerEventConsumerRef& out) const {
    if (function == 2 && captured) {
        ToolContact withPaint = contact;
        withPaint.paint = captured;
        return tool->CreatePointerEventConsumerWithColor(withPaint, color, out);
    }
    ToolContact plain = contact;
    plain.paint = function == 1 ? captured : nullptr;
    return tool->CreatePointerEventConsumer(plain, out);
}

bool ToolStateBroker::CreateConsumerForEraserContact(const ToolContact& contact,
                                                     PointerEventConsumerRef& out) const {
    if (!stylusEraserTool_) {
        return false;
    }
    return AskTool(stylusEraserTool_, eraserFunction_, stylusEraserPaintSpec_, stylusEraserColor_, contact,
                   out);
}

// Finds the consumer for a touch, either from the temporary or current tool or from the separate
// finger tool. It returns true with out empty when the touch is to do nothing.
bool ToolStateBroker::CreateConsumerForTouchContact(const ToolContact& contact, PointerEventConsumerRef& out,
                                                    bool penDigitizerPresent) {
    std::shared_ptr<ImageTool> candidate = temporaryTool_;
    bool temporary = true;
    if (!candidate) {
        // The current tool is not offered while something is in progress; a temporary tool is
        // taken regardless.
        candidate = InteractionInProgress() ? nullptr : GetCurrentTool();
        temporary = false;
    }
    if (candidate) {
        if (penDigitizerPresent && !touchCanPaint_ && candidate->IsPaintTool()) {
            if (InteractionInProgress()) {
                candidate = nullptr;
            } else {
                // Where touch may not paint, one finger pans or, with that setting off, does
                // nothing.
                candidate = singleFingerPanning_ ? GetToolOfType(ToolType::Pan) : nullptr;
            }
        }
        temporary = false;
    }
    if (!penDigitizerPresent || !useIndependentTouchTool_ || temporary || !fingerTool_) {
        if (candidate) {
            ToolContact fitted = contact;
            // Each touch gets a fresh curve fitter in place of the contact's stabilizer, and the
            // empty paint leaves the tool to its own spec.
            fitted.stabilizer = std::make_shared<PointerEventCurveFitter>();
            fitted.paint = nullptr;
            return candidate->CreatePointerEventConsumer(fitted, out);
        }
    } else if (!InteractionInProgress()) {
        // The finger tool needs a pen digitizer and useIndependentTouchTool_. It gets the contact
        // with its stabilizer unchanged, unlike the path above.
        return AskTool(fingerTool_, fingerUseFunction_, fingerUsePaintSpec_, fingerUseColor_, contact, out);
    }
    out.reset();
    return true;
}

namespace {

// The tool a stylus eraser button or a finger uses in place of the current one: its function, and a
// copy of its paint spec in the given colour (white for the eraser). A temporary tool keeps no spec.
void CaptureAlternateTool(const std::shared_ptr<ImageTool>& tool, const IFWColor& color,
                          bool useTemporaryTool, std::uint32_t& function, std::shared_ptr<PaintSpec>& spec,
                          TRGBColor& rgb) {
    // This is the index of the tool's type, not the 0 to 2 mode that AskTool reads. Without a tool
    // the former value stays.
    if (tool) {
        function = ToIndex(tool->GetToolType());
    }
    if (useTemporaryTool) {
        // The colour is left as it was too, since rgb is written only further down.
        spec.reset();
        return;
    }
    spec = tool ? tool->GetPaintSpec() : nullptr;
    if (spec) {
        // Cloned before the colour is set, so that the tool's own spec is not recoloured.
        spec = spec->Clone(false);
    }
    color.ToRGB(rgb);
    if (function == ToIndex(ToolType::Eraser)) {
        rgb = kWhiteRGB;
    }
    if (spec) {
        spec->SetRed(rgb.red);
        spec->SetGreen(rgb.green);
        spec->SetBlue(rgb.blue);
    }
}

}  // namespace

void ToolStateBroker::SetStylusEraserButtonTool(const IFWColor& color, bool useTemporaryTool) {
    // Holds the tool itself, not its position, so a later change of the current tool does not
    // alter what the eraser button uses.
    stylusEraserTool_ = useTemporaryTool ? temporaryTool_ : GetCurrentTool();
    CaptureAlternateTool(stylusEraserTool_, color, useTemporaryTool, eraserToolFunction2_,
                         stylusEraserPaintSpec_, stylusEraserColor_);
}

void ToolStateBroker::SetFingerTool(const IFWColor& color, bool useTemporaryTool) {
    fingerTool_ = useTemporaryTool ? temporaryTool_ : GetCurrentTool();
    CaptureAlternateTool(fingerTool_, color, useTemporaryTool, fingerUseToolFunction2_, fingerUsePaintSpec_,
                         fingerUseColor_);
    // The viewer is told here, though the current tool is the same; SetStylusEraserButtonTool
    // sends no such notice.
    if (viewer_) {
        viewer_->CurrentToolDidChange();
    }
}

namespace {

std::shared_ptr<PaintSpec> ColoredCopy(const std::shared_ptr<PaintSpec>& spec, const TRGBColor& color) {
    auto copy = spec->Clone(false);
    copy->SetRed(color.red);
    copy->SetGreen(color.green);
    copy->SetBlue(color.blue);
    return copy;
}

}  // namespace

void ToolStateBroker::SetStylusEraserPresetFrom(const std::shared_ptr<PaintSpec>& spec) {
    // Only an existing captured spec is replaced. After a capture from a temporary tool there is
    // none, and the preset is ignored. The replacement keeps the captured colour, not the
    // preset's.
    if (stylusEraserPaintSpec_ && spec) {
        stylusEraserPaintSpec_ = ColoredCopy(spec, stylusEraserColor_);
    }
}

void ToolStateBroker::SetFingerPresetFrom(const std::shared_ptr<PaintSpec>& spec) {
    if (fingerUsePaintSpec_ && spec) {
        fingerUsePaintSpec_ = ColoredCopy(spec, fingerUseColor_);
    }
}

void ToolStateBroker::GetCursorCircle(const DoublePoint& point, DoublePoint& centre, float& radius,
                                      float scale) const {
    // Reads only the published pointers; the local copy keeps the tool alive for the call even if
    // it is replaced meanwhile. The temporary tool goes first.
    auto tool = renderTemporary_.load();
    if (!tool) {
        tool = renderCurrent_.load();
    }
    if (tool) {
        tool->GetCursorCircle(point, centre, radius, scale);
    } else {
        // With no tool, the circle has no size and lies far off at negative coordinates.
        centre = DoublePoint{-10000.0, -10000.0};
        radius = 0.0f;
    }
}

}  // namespace tamborelle
