/*
 * Turns a press into a brush stroke and manages the presets the tool paints from. A press is
 * swallowed, left to others, held for later or passed to BeginStroke, which builds the applicator
 * and the consumer; a held stroke reaches BeginStroke through its stored closure. Consumers keep
 * the tool interacting through a hold count that ends with the last Release. paint_ is the current
 * spec, a separate object from the entries of presets_, and is replaced as a whole when a preset
 * is loaded. Once Make has filled the preset list, it is used under presetMutex_.
 */
#include "tools/BaseBrushTool.h"

#include <algorithm>

#include "paint/JitterProvider.h"

namespace tamborelle {

namespace {

// The brush consumers hold the tool through this link for the stroke.
class BrushToolStrokeLink final : public StrokeToolLink {
  public:
    // Shares ownership of the tool, so the tool outlives each consumer that still has this link.
    explicit BrushToolStrokeLink(std::shared_ptr<BaseBrushTool> tool) : tool_(std::move(tool)) {}
    void RetainStroke() override { tool_->Retain(); }
    void ReleaseStroke() override { tool_->Release(); }
    void SetInteracting(int state) override { tool_->SetInteracting(state != 0); }
    int Interacting() const override { return tool_->IsInteracting() ? 1 : 0; }

  private:
    std::shared_ptr<BaseBrushTool> tool_;
};

const TRGBColor kWhite{1.0f, 1.0f, 1.0f};

// Writes into the spec itself, so whoever else shares the spec sees the new colour too.
void SetColor(PaintSpec& spec, const TRGBColor& color) {
    spec.SetRed(color.red);
    spec.SetGreen(color.green);
    spec.SetBlue(color.blue);
}

}  // namespace

BaseBrushTool::BaseBrushTool(Token, std::shared_ptr<ToolViewerLink> viewer,
                             std::shared_ptr<ToolGraphicsLink> graphics,
                             const std::vector<std::shared_ptr<PaintSpec>>& presets, bool eraser)
    : ImageTool(std::move(viewer), std::move(graphics)),
      eraser_(eraser),
      backgroundMode_(eraser ? 2 : 0),
      jitter_(JitterProvider::Make()) {
    // The tool starts on its own clone, so colouring it for a stroke does not change the preset.
    // Without a first preset paint_ stays empty, and a stroke that brings no paint of its own is
    // refused.
    if (!presets.empty() && presets.front()) {
        paint_.store(presets.front()->Clone(false));
    }
}

std::shared_ptr<BaseBrushTool> BaseBrushTool::Make(std::shared_ptr<ToolViewerLink> viewer,
                                                   std::shared_ptr<ToolGraphicsLink> graphics,
                                                   const std::vector<std::shared_ptr<PaintSpec>>& presets,
                                                   ToolType type, bool eraser,
                                                   std::shared_ptr<BrushStrokeBuilder> builder) {
    // Strokes call shared_from_this(), so the tool has to be owned by a shared_ptr from the start.
    auto tool =
        std::make_shared<BaseBrushTool>(Token{}, std::move(viewer), std::move(graphics), presets, eraser);
    tool->toolType_ = type;
    tool->builder_ = std::move(builder);
    for (const auto& preset : presets) {
        if (preset && tool->presets_.size() < kMaxPresets) {
            // The list takes the given objects themselves, where ImportPresets stores clones. Null
            // entries are skipped and those past kMaxPresets dropped.
            tool->AppendWithOriginal(preset);
        }
    }
    return tool;
}

void BaseBrushTool::SetIconPaths(std::u16string low, std::u16string high) {
    lowIconPath_ = std::move(low);
    highIconPath_ = std::move(high);
}

void BaseBrushTool::Retain() {
    ++holdCount_;
}

void BaseBrushTool::Release() {
    // A surplus call does not take the count below zero, but it still hides the outline and ends
    // the interaction.
    if (holdCount_ > 0) {
        --holdCount_;
    }
    if (holdCount_ == 0) {
        if (viewer_) {
            viewer_->HideAreaEraserOutline();
        }
        // Works only because the count is zero by now: SetInteracting ignores calls while a hold
        // is left.
        SetInteracting(false);
    }
}

void BaseBrushTool::SetInteracting(bool value) {
    // A consumer therefore cannot end the interaction while another hold is open; the state
    // changes only before the first Retain or after the last Release.
    if (holdCount_ > 0 || IsInteracting() == value) {
        return;
    }
    StoreInteracting(value);
}

bool BaseBrushTool::SupportsSpeedDialItem(int kind) const {
    switch (kind) {
        case 0:
        case 1:
        case 2:
        case 3:
        case 5:
        case 6:
        case 8:
            return true;
        case 4:
            // Support for this kind and the later cases depends on the tool type: a Pencil has 7
            // and 9, but not 4, 10 or 11.
            return toolType_ == ToolType::Eraser || toolType_ == ToolType::Brush ||
                   toolType_ == ToolType::Airbrush || toolType_ == ToolType::Pen;
        case 7:
        case 9:
            return toolType_ != ToolType::Blender;
        case 10:
        case 11:
            return toolType_ == ToolType::Brush;
        default:
            return false;
    }
}

bool BaseBrushTool::IsSpeedDialItemEnabled(int kind) const {
    // The tool type is asked first, so a flag set in the viewer cannot enable an item this tool
    // does not support.
    return SupportsSpeedDialItem(kind) && viewer_ && viewer_->IsSpeedDialFlagSet(kind);
}

bool BaseBrushTool::UsesPaperTexture() const {
    // Loaded once, so the null test and the read concern the same spec even if another one is
    // stored in between.
    const auto paint = paint_.load();
    return paint && paint->Params().ApplyPaperTexture;
}

TRGBColor BaseBrushTool::ToolColor() const {
    if (eraser_ || !viewer_) {
        return kWhite;
    }
    return viewer_->PaletteColor().value_or(kWhite);
}

bool BaseBrushTool::CreatePointerEventConsumer(const ToolContact& contact, PointerEventConsumerRef& out) {
    return CreatePointerEventConsumerWithColor(contact, ToolColor(), out);
}

BrushConsumerKind BaseBrushTool::ChooseConsumerKind(PointerDeviceKind device, bool hasStabilizer,
                                                    bool hasSnapper) const {
    // The pen's eraser end is settled before snapping and stabilizing, whatever the tool is. With
    // the selection popup open it gets Smoothing even when the contact has no stabilizer.
    if (device == PointerDeviceKind::PenEraser) {
        const bool popupOpen = viewer_ && viewer_->IsSelectionControlsPopupOpen();
        return popupOpen ? BrushConsumerKind::Smoothing : BrushConsumerKind::AreaErasing;
    }
    // Snapping wins over smoothing when the contact brings both a snapper and a stabilizer.
    if (SupportsSnapping() && hasSnapper) {
        return BrushConsumerKind::Snapping;
    }
    if (SupportsSmoothing() && hasStabilizer) {
        return BrushConsumerKind::Smoothing;
    }
    return BrushConsumerKind::Plain;
}

int BaseBrushTool::HapticKind(ToolType type) {
    switch (type) {
        case ToolType::Eraser:
        case ToolType::Blender:
            return 2;
        case ToolType::Pencil:
        case ToolType::Pen:
            return 5;
        case ToolType::Marker:
            return 1;
        case ToolType::Nib:
            return 4;
        case ToolType::Chalk:
            return 3;
        // Covers the types without a case of their own, such as Brush and Airbrush.
        default:
            return 0;
    }
}

bool BaseBrushTool::CreatePointerEventConsumerWithColor(const ToolContact& contact, const TRGBColor& color,
                                                        PointerEventConsumerRef& out) {
    const auto& data = contact.sample.Data;
    // Returning true claims the press although nothing is painted; false would offer it to others.
    auto swallow = [&] {
        out = BlackHoleEventConsumer::Create(data.PointerId, data.DeviceKind);
        return true;
    };
    if (!viewer_ || !graphics_ || !builder_) {
        return swallow();
    }
    // Only the primary button paints: a right or middle mouse press is left
    // to others (the right-click dropper).
    const bool primary = data.DeviceKind != PointerDeviceKind::Mouse || data.IsLeftButtonPressed;
    if (!primary) {
        // While a stroke is under way the other buttons are claimed too, so they cannot start
        // something else in the middle of it.
        return IsInteracting() ? swallow() : false;
    }
    // A tool still at work (this one's last stroke finishing, a fill or a
    // transform committing), a page still loading its layers, and every
    // stroke behind one held for either, keep the stroke until it can be
    // painted, in the order drawn. The load asked before the editability may
    // end in between: the stroke is held then too, and painted at once.
    const bool busy = IsInteracting() || viewer_->IsToolBusy();
    const bool loading = viewer_->CurrentPageStillLoading();
    const bool editable = viewer_->CanEditCurrentLayer();
    // A layer that cannot be edited holds the stroke only if a load was seen before or after that
    // question. If it is not editable for another reason, and nothing is busy or held, the press
    // falls through and is swallowed.
    if (busy || viewer_->HoldsStrokes() || (!editable && (loading || viewer_->CurrentPageStillLoading()))) {
        out = std::make_shared<HeldStrokeConsumer>(viewer_, HoldStroke(contact, color));
        return true;
    }
    if (!editable || !BeginStroke(contact, color, out)) {
        return swallow();
    }
    return true;
}

std::shared_ptr<HeldStroke> BaseBrushTool::HoldStroke(const ToolContact& contact, const TRGBColor& color) {
    // The closure holds the tool and the page weakly, so a waiting stroke keeps neither alive.
    // Contact and colour are copied: a palette change while it waits does not recolour it.
    std::weak_ptr<BaseBrushTool> weak = std::static_pointer_cast<BaseBrushTool>(shared_from_this());
    std::weak_ptr<const void> page = viewer_->CurrentPageKey();
    auto start = [weak, contact, color, page](PointerEventConsumerRef& out) {
        const std::shared_ptr<BaseBrushTool> tool = weak.lock();
        if (!tool || !tool->viewer_ || !tool->builder_) {
            return HeldStrokeStart::Refused;
        }
        ToolViewerLink& viewer = *tool->viewer_;
        const std::weak_ptr<const void> current = viewer.CurrentPageKey();
        // Two weak pointers share an owner exactly when neither is ordered before the other, so
        // this compares the pages without locking them. A page that is gone counts as changed.
        if (page.expired() || page.owner_before(current) || current.owner_before(page)) {
            return HeldStrokeStart::Refused;  // another page is current: the view is not the one drawn on
        }
        // Asked afresh at each attempt, since the stroke was held for just these states.
        if (tool->IsInteracting() || viewer.IsToolBusy()) {
            return HeldStrokeStart::NotYet;
        }
        // Not editable yet: the page settles, or the viewer's time limit refuses the stroke.
        if (!viewer.CanEditCurrentLayer()) {
            return HeldStrokeStart::NotYet;
        }
        // A failure inside BeginStroke is final: it gives Refused, not NotYet.
        return tool->BeginStroke(contact, color, out) ? HeldStrokeStart::Painting : HeldStrokeStart::Refused;
    };
    return std::make_shared<HeldStroke>(std::move(start), std::move(page));
}

bool BaseBrushTool::BeginStroke(const ToolContact& contact, const TRGBColor& color,
                                PointerEventConsumerRef& out) {
    const auto& data = contact.sample.Data;
    // Set before anything is built, so that a press arriving meanwhile finds the tool busy. Each
    // failing return below has to clear it again, or later strokes would be held behind one that
    // never began.
    SetInteracting(true);

    std::shared_ptr<PaintSpec> paint = contact.paint ? contact.paint : paint_.load();
    if (!paint) {
        SetInteracting(false);
        return false;
    }
    // If the contact brought no paint, this is the object in paint_, so the tool's current spec
    // takes the colour as well.
    SetColor(*paint, color);

    const BrushConsumerKind kind =
        ChooseConsumerKind(data.DeviceKind, contact.stabilizer != nullptr, contact.snapper != nullptr);
    auto applicator = CreatePaintApplicator(paint, kind == BrushConsumerKind::Snapping);
    auto self = std::static_pointer_cast<BaseBrushTool>(shared_from_this());
    PointerEventConsumerRef consumer =
        applicator ? builder_->CreateConsumer(kind, contact, std::make_shared<BrushToolStrokeLink>(self),
                                              applicator, HapticKind(toolType_))
                   : nullptr;
    // Reached both when no applicator was made and when the builder returned no consumer.
    if (!consumer) {
        SetInteracting(false);
        return false;
    }
    out = consumer;
    // out is set first because OnPressed is handed it along with the sample.
    consumer->OnPressed(contact.sample, out);
    return true;
}

std::shared_ptr<StrokeApplicatorLink> BaseBrushTool::CreatePaintApplicator(std::shared_ptr<PaintSpec> paint,
                                                                           bool snapping) {
    if (!builder_) {
        return {};
    }
    BrushStrokeRequest request;
    request.paint = std::move(paint);
    request.toolType = toolType_;
    request.eraser = eraser_;
    request.snapping = snapping;
    request.liveParameter = viewer_ ? viewer_->LiveSpeedDialParameter() : 12;
    request.sizeVariationsOff = sizeVariationsOff_;
    request.opacityVariationsOff = opacityVariationsOff_;
    request.jitter = jitter_;
    return builder_->CreatePaintApplicator(request);
}

bool BaseBrushTool::ShowToolOptions(const DoublePoint& anchor, const DoublePoint& point, bool ignored,
                                    int mode) {
    (void)ignored;
    if (!viewer_) {
        return false;
    }
    // Only a preview that was shown takes the press; otherwise the press paints.
    return viewer_->ShowStrokePreview(shared_from_this(), anchor, point, mode);
}

float BaseBrushTool::CursorRadius(const BaseBrushShape& shape) {
    // Only a shape without a tip image grows with its feather: diameter 20 and feather 0.5 give 20
    // * 1.3 / 2 = 13, while with a tip the radius is 10.
    const bool procedural = shape.GetTipId() == kNilUuid;
    const BrushShapeParameters& p = shape.Params();
    const float size = procedural ? p.Diameter * (1.0f + 0.6f * p.Feather) : p.Diameter;
    return size * 0.5f;
}

BrushCursorRecord BaseBrushTool::CursorRecord(const DoublePoint& position) const {
    BrushCursorRecord record;
    record.position = position;
    const auto paint = paint_.load();
    // Without a paint or a shape the record keeps its default radius and form, and only the
    // position is filled in.
    if (paint && paint->Shape()) {
        const BaseBrushShape& shape = *paint->Shape();
        record.radius = CursorRadius(shape);
        const BrushShapeParameters& p = shape.Params();
        record.roundness = p.Roundness;
        record.hardness = 1.0f - p.Feather;
        record.rotation = p.Angle;
    }
    return record;
}

void BaseBrushTool::GetCursorCircle(const DoublePoint& point, DoublePoint& centre, float& radius,
                                    float scale) const {
    // Converts from 96 units per inch to the raster's resolution: at 144 DPI the factor is 1.5 and
    // (100, 40) becomes (150, 60). The radius follows scale instead, and the margin of 10 is added
    // after scaling: 13 at scale 2 gives 36.
    const double factor = static_cast<double>(RasterDpi()) / 96.0;
    centre = DoublePoint{point.x * factor, point.y * factor};
    radius = CursorRecord(point).radius * scale + 10.0f;
}

void BaseBrushTool::UpdateCursor(const PointerSample& sample) {
    if (viewer_) {
        viewer_->UpdateBrushCursor(CursorRecord(sample.Data.Position), sample);
    }
}

void BaseBrushTool::ShowBrushSizePreview(bool integratedPen) {
    if (viewer_) {
        viewer_->ShowBrushSizePreview(CursorRecord(DoublePoint{}), integratedPen);
    }
}

// Presets

void BaseBrushTool::AppendWithOriginal(const std::shared_ptr<PaintSpec>& preset) {
    // The original is cloned before the preset enters the list, so later edits leave it as it was.
    // A preset that already has one keeps it.
    if (!preset->Original()) {
        preset->SetOriginal(preset->Clone(false));
    }
    presets_.push_back(preset);
}

bool BaseBrushTool::CanAddPreset() const {
    std::lock_guard lock(presetMutex_);
    return presets_.size() < kMaxPresets;
}

void BaseBrushTool::AddPreset() {
    std::lock_guard lock(presetMutex_);
    const auto paint = paint_.load();
    if (!paint || presets_.size() >= kMaxPresets) {
        return;
    }
    auto copy = paint->Clone(false);
    // Dropping the clone's original makes AppendWithOriginal take a new one from the paint as it
    // is now.
    copy->SetOriginal(nullptr);
    AppendWithOriginal(copy);
}

bool BaseBrushTool::CanDeleteCurrentPreset() const {
    std::lock_guard lock(presetMutex_);
    const std::size_t index = presetIndex_.load();
    // Two presets are required so that a deletion cannot empty the list, and a locked preset
    // stays.
    return index < presets_.size() && presets_.size() >= 2 && !presets_[index]->Params().Locked;
}

void BaseBrushTool::DeleteCurrentPreset() {
    std::lock_guard lock(presetMutex_);
    // The check locks presetMutex_ again while this function holds it, so the mutex has to admit
    // its own thread a second time.
    if (!CanDeleteCurrentPreset()) {
        return;
    }
    const std::size_t index = presetIndex_.load();
    presets_.erase(presets_.begin() + static_cast<std::ptrdiff_t>(index));
    // The selection moves to the preset before: deleting entry 2 selects entry 1. At entry 0 the
    // index stays and now names the former second preset.
    if (index > 0) {
        presetIndex_.store(index - 1);
    }
}

void BaseBrushTool::SetPaintSpec(std::shared_ptr<PaintSpec> spec) {
    const auto current = paint_.load();
    // While the viewer is busy the new spec is dropped, not queued. Setting the current one again
    // is skipped too.
    if ((viewer_ && viewer_->IsToolBusy()) || spec == current) {
        return;
    }
    // Has to come before the store, which moves spec away.
    HandOverTip(current, spec);
    paint_.store(std::move(spec));
}

void BaseBrushTool::HandOverTip(const std::shared_ptr<PaintSpec>& current,
                                const std::shared_ptr<PaintSpec>& next) {
    if (!graphics_) {
        return;
    }
    // A missing spec or shape counts as the nil tip, which is neither acquired nor released.
    auto tipOf = [](const std::shared_ptr<PaintSpec>& spec) {
        return spec && spec->Shape() ? spec->Shape()->GetTipId() : kNilUuid;
    };
    const Uuid from = tipOf(current);
    const Uuid to = tipOf(next);
    // With the same tip on both sides the texture's hold passes to the new spec without a call. If
    // one spec is missing, only the other side's tip is released or acquired.
    if (current && next && from == to) {
        return;
    }
    if (current && from != kNilUuid) {
        graphics_->ReleaseTipTexture(from);
    }
    if (next && to != kNilUuid) {
        graphics_->AcquireTipTexture(to);
    }
}

// A new record each time, published whole: a stroke under way keeps the one
// it began with, which nothing writes any more, while the interface thread
// edits the list's preset.
void BaseBrushTool::CopyIntoCurrent(const std::shared_ptr<PaintSpec>& source) {
    // The colour comes from the tool, not from the preset, so changing presets keeps the colour
    // the user paints with.
    const TRGBColor color = ToolColor();
    auto next = source->Clone(false);
    SetColor(*next, color);
    HandOverTip(paint_.load(), next);
    paint_.store(std::move(next));
}

void BaseBrushTool::LoadPreset(std::size_t index) {
    // The index is not checked here: callers hold presetMutex_ and have made sure that it lies
    // inside the list.
    const auto preset = presets_[index];
    CopyIntoCurrent(preset);
    if (viewer_) {
        viewer_->ApplyToolPaperToPalette(preset->Paper());
    }
}

void BaseBrushTool::ExportPresets(PaintSpecPresets& presets, bool withCurrent) const {
    std::lock_guard lock(presetMutex_);
    ToolPresetList list;
    for (const auto& preset : presets_) {
        // Clones go out, so later edits of the tool's presets do not reach the exported list.
        list.Presets.push_back(preset->Clone(true));
    }
    const auto paint = paint_.load();
    if (withCurrent && paint) {
        list.CurrentPreset = paint->Clone(false);
    }
    list.ToolType = ToIndex(toolType_);
    list.SelectedIndex = static_cast<std::uint32_t>(presetIndex_.load());
    presets.Lists.push_back(std::move(list));
}

void BaseBrushTool::ExportCurrentPreset(PaintSpecPresets& presets) const {
    std::lock_guard lock(presetMutex_);
    ToolPresetList list;
    const std::size_t index = presetIndex_.load();
    // If the index lies past the list, an entry without presets is still exported for this tool
    // type.
    if (index < presets_.size()) {
        list.Presets.push_back(presets_[index]->Clone(true));
    }
    list.ToolType = ToIndex(toolType_);
    presets.Lists.push_back(std::move(list));
}

void BaseBrushTool::ImportPresets(const std::vector<std::shared_ptr<PaintSpec>>& presets, bool append) {
    std::lock_guard lock(presetMutex_);
    // A replacing import that brings nothing would leave the tool without a
    // single preset; it changes nothing instead.
    if (!append && presets.empty()) {
        return;
    }
    if (!append) {
        presets_.clear();
    }
    for (const auto& preset : presets) {
        // The limit counts the presets already there, so an appending import into a nearly full
        // list takes only the first ones that fit.
        if (presets_.size() >= kMaxPresets) {
            break;
        }
        if (preset) {
            // The list gets its own clone, so the caller's preset can change afterwards without
            // affecting the tool.
            AppendWithOriginal(preset->Clone(true));
        }
    }
    // Appending leaves the selection and the current paint alone; replacing makes the first
    // imported preset current.
    if (!append && !presets_.empty()) {
        presetIndex_.store(0);
        LoadPreset(0);
    }
}

void BaseBrushTool::SetPresets(std::vector<std::shared_ptr<PaintSpec>> presets) {
    std::lock_guard lock(presetMutex_);
    // The vector is taken over as it stands, and paint_ keeps its spec until a preset is loaded.
    presets_ = std::move(presets);
    presetIndex_.store(0);
}

void BaseBrushTool::SelectPreset(std::size_t index) {
    std::lock_guard lock(presetMutex_);
    if (index < presets_.size()) {
        // Loads even when the index is already selected, which puts the preset's stored settings
        // back into the current paint.
        LoadPreset(index);
        presetIndex_.store(index);
    } else if (!presets_.empty()) {
        presetIndex_.store(presets_.size() - 1);
    }
}

void BaseBrushTool::ReloadEditedPreset(std::size_t index) {
    std::lock_guard lock(presetMutex_);
    const auto current = paint_.load();
    // Only an edit of the selected preset can refresh the paint in place; otherwise SelectPreset
    // decides, locking presetMutex_ a second time on this thread.
    if (index >= presets_.size() || index != presetIndex_.load() || !current) {
        SelectPreset(index);
        return;
    }
    // The palette's paper stays (and its swatch and overlay with it) while
    // the edit left the paper as the tool paints with it.
    const auto& preset = presets_[index];
    if (!(current->Paper()->GetPaperParams() == preset->Paper()->GetPaperParams())) {
        LoadPreset(index);
        return;
    }
    // Differs from LoadPreset only in not applying the preset's paper to the palette.
    CopyIntoCurrent(preset);
}

void BaseBrushTool::RestorePresets(const ToolPresetList& list) {
    std::lock_guard lock(presetMutex_);
    presets_.clear();
    for (const auto& preset : list.Presets) {
        if (presets_.size() >= kMaxPresets) {
            break;
        }
        if (preset) {
            AppendWithOriginal(preset->Clone(true));
        }
    }
    // A saved index that does not fit falls back to the tool's own, and then to 0: with 3 presets
    // kept, a saved 5 and an own index of 4 end at 0.
    std::size_t index = list.SelectedIndex < presets_.size() ? list.SelectedIndex : presetIndex_.load();
    if (index >= presets_.size()) {
        index = 0;
    }
    presetIndex_.store(index);
    // The saved current spec may differ from the selected preset, so it takes precedence; the
    // palette's paper is not touched in that case.
    if (list.CurrentPreset) {
        CopyIntoCurrent(list.CurrentPreset);
    } else if (!presets_.empty()) {
        LoadPreset(index);
    }
}

std::size_t BaseBrushTool::GetPresetCount() const {
    std::lock_guard lock(presetMutex_);
    return presets_.size();
}

std::shared_ptr<PaintSpec> BaseBrushTool::GetPreset(std::size_t index) const {
    std::lock_guard lock(presetMutex_);
    if (presets_.empty()) {
        return {};
    }
    // An index past the end gives the last preset. The result is the list's own object, so changes
    // made through it are changes to the preset.
    return presets_[std::min(index, presets_.size() - 1)];
}

void BaseBrushTool::SetPaperParams(const PaperParams& params) {
    std::lock_guard lock(presetMutex_);
    const auto paint = paint_.load();
    if (!paint) {
        return;
    }
    // A preset always has a paper (made with it, never replaced by an empty one).
    paint->Paper()->SetParams(params);
    // The selected preset is changed along with the current paint, so loading it again does not
    // bring the old paper settings back.
    const std::size_t index = presetIndex_.load();
    if (index < presets_.size()) {
        const auto& preset = presets_[index];
        // A missing original has to be cloned before the new settings are written, or it would
        // record them instead of the old ones.
        if (!preset->Original()) {
            preset->SetOriginal(preset->Clone(false));
        }
        preset->Paper()->SetParams(params);
    }
}

void BaseBrushTool::ForgetPaper(const Uuid& paper) {
    PaperParams defaults;
    PaperParams::InitDefault(defaults);
    const auto forget = [&](const std::shared_ptr<PaintSpec>& spec) {
        // Walks from the spec through its originals, since each of them may name the paper; a null
        // spec ends the loop at once.
        for (PaintSpec* s = spec.get(); s != nullptr; s = s->Original().get()) {
            if (s->Paper()->GetPaperId() == paper) {
                // Only the paper's id goes back to the default; the other settings stay.
                s->Paper()->UpdateParams([&defaults](PaperParams& p) { p.PaperId = defaults.PaperId; });
            }
        }
    };
    // In place, as SetPaperParams changes the paper: a stroke resolves its
    // paper's images when it starts and keeps them for its dabs.
    std::lock_guard lock(presetMutex_);
    // The current paint is a separate clone, so the walk over the list would miss it.
    forget(paint_.load());
    for (const auto& preset : presets_) {
        forget(preset);
    }
}

}  // namespace tamborelle
