#include "dial/JournalEditingDialMenu.h"

#include <array>
#include <exception>

#include "dial/RadialPageEditingMenuConduit.h"
#include "dial/RingCommonLayout.h"
#include "dial/UberRadialMenuNavigatorOverlay.h"
#include "engine/JournalViewer.h"
#include "engine/SpeedDialAdjusters.h"
#include "gpu/GPUResources.h"
#include "overlays/CanvasOriginOverlay.h"
#include "platform/diagnostics/DebugOutput.h"
#include "tools/ToolStateBroker.h"

namespace tamborelle {

namespace {

// The diameter's step while a brush paints, whatever the ring's table says.
constexpr float kPaintingDiameterStep = 0.25f;

constexpr const char* kIcons[6] = {
    "imageassets/ZD_Icons/ZD_Dial_HSB.png",          "imageassets/ZD_Icons/ZD_Dial_RGB.png",
    "imageassets/ZD_Icons/ZD_DialBrushSettings.png", "imageassets/ZD_Icons/ZD_Dial_CanvasNav_White.png",
    "imageassets/ZD_Icons/ZD_Dial_Undo_White.png",   "imageassets/ZD_Icons/ZD_StrokePreviewStabilization.png",
};

// The viewer's adjuster of each brush parameter, by kind (the ring's order).
using BrushAdjuster = void (JournalViewer::*)(float);
constexpr std::array<BrushAdjuster, kBrushParameterCount> kBrushAdjusters{
    &JournalViewer::AdjustTipRadius,       &JournalViewer::AdjustTipOpacity,
    &JournalViewer::AdjustTipRoundness,    &JournalViewer::AdjustTipRotation,
    &JournalViewer::AdjustTipAccumulation, &JournalViewer::AdjustTipFeather,
    &JournalViewer::AdjustStrokeOpacity,   &JournalViewer::AdjustTipPenetration,
    &JournalViewer::AdjustTipSpacing,      &JournalViewer::AdjustTipScattering,
    &JournalViewer::AdjustTipBleed,        &JournalViewer::AdjustTipResaturation,
};

}  // namespace

// ---- The brush-preset consumer ----

bool BrushPresetRadialDialEventConsumer::HasPreset() const {
    const auto viewer = viewer_.lock();
    return viewer && viewer->GetCurrentToolPaintSpec() != nullptr;
}

void BrushPresetRadialDialEventConsumer::SyncAnchor() {
    ring_->SetAnchored(InContact());
}

bool BrushPresetRadialDialEventConsumer::ContactWithPreset(const DoublePoint& position,
                                                           const DoubleRect& bounds) {
    RadialDialEventConsumer::UpdateContact(true, position, bounds);
    if (!HasPreset()) {
        ring_->SetVisible(false);
        return false;
    }
    return true;
}

void BrushPresetRadialDialEventConsumer::ApplySizePreviewRule() {
    const auto viewer = viewer_.lock();
    if (!viewer) {
        return;
    }
    const int k = brushRing_->CurrentParameter();
    const bool engaged = RadialDialMenu::ClassState().DialActivitySeen;
    if ((engaged && (k == kBrushDiameter || k == kBrushTipRoundness || k == kBrushTipAngle)) ||
        k == kBrushFeather) {
        viewer->ShowBrushSizePreview();
    } else {
        viewer->HideBrushSizePreview();
    }
}

bool BrushPresetRadialDialEventConsumer::OnButtonClicked() {
    if (!ring_->Visible()) {
        ring_->SetVisible(true);
    }
    if (HasPreset()) {
        brushRing_->SelectNextParameter();
        ring_->Refresh();
        platform::DebugOutput::Printf(
            "BrushRing: %s\n", std::string(BrushParameterName(brushRing_->CurrentParameter())).c_str());
    } else {
        ring_->SetVisible(false);
    }
    PrepareForSelection();
    return true;
}

void BrushPresetRadialDialEventConsumer::OnSelected() {
    RadialDialEventConsumer::OnSelected();
    if (!HasPreset()) {
        ring_->SetVisible(false);
        return;
    }
    SyncAnchor();
    ring_->SetVisible(DialRingMayShow(InContact()));
    ApplySizePreviewRule();
}

void BrushPresetRadialDialEventConsumer::RefreshRingVisibility() {
    if (!HasPreset()) {
        ring_->SetVisible(false);
        return;
    }
    SyncAnchor();
    ring_->SetVisible(DialRingMayShow(false));
    ApplySizePreviewRule();
}

float BrushPresetRadialDialEventConsumer::StepFor(double delta) const {
    const auto viewer = viewer_.lock();
    const std::shared_ptr<PaintSpec> preset = viewer ? viewer->GetCurrentToolPaintSpec() : nullptr;
    if (!preset) {
        return 0.0f;
    }
    const int k = brushRing_->CurrentParameter();
    float step = 0.0f;
    if (k == kBrushDiameter && viewer->Tools().IsBrushToolInUse()) {
        step = kPaintingDiameterStep;
    } else {
        step = brushRing_->ParameterStepSize(k, SpeedDialValue(*preset, static_cast<SpeedDialParameter>(k)));
    }
    // Only the direction of the event counts: one event is one step.
    const bool back = (delta < 0.0) != (k == kBrushTipAngle);
    return back ? -step : step;
}

bool BrushPresetRadialDialEventConsumer::OnRotationChanged(double delta, bool, platform::HapticsController*) {
    if (busy_) {
        return true;
    }
    busy_ = true;
    const auto viewer = viewer_.lock();
    if (!viewer || !viewer->GetCurrentToolPaintSpec()) {
        ring_->SetVisible(false);
        busy_ = false;
        return true;
    }
    // One frame for the step: the outline's and the ring's requests go out
    // once both hold the new value.
    const FrameRequestHold hold(viewer->Hub());
    const int k = brushRing_->CurrentParameter();
    if (k >= 0 && k < kBrushParameterCount) {
        (viewer.get()->*kBrushAdjusters[static_cast<std::size_t>(k)])(StepFor(delta));
    }
    ring_->Refresh();
    ApplySizePreviewRule();
    // Turning the dial brings back a ring that was hidden.
    if (IsCurrent() && !InContact() && !ring_->Visible()) {
        ring_->SetAnchored(false);
        ring_->SetVisible(DialRingMayShow(false));
    }
    busy_ = false;
    return true;
}

bool BrushPresetRadialDialEventConsumer::OnRotationChangedWithContact(double delta, bool buttonPressed,
                                                                      const DoublePoint& position,
                                                                      const DoublePoint&,
                                                                      const DoubleRect& bounds,
                                                                      platform::HapticsController* haptics) {
    if (!ContactWithPreset(position, bounds)) {
        return false;
    }
    if (IsCurrent()) {
        SyncAnchor();
        PlaceOnDial(position, bounds);
        ring_->SetVisible(DialRingMayShow(true));
    }
    ApplySizePreviewRule();
    return OnRotationChanged(delta, buttonPressed, haptics);
}

// Shown at the dial even when this event is one the engagement ignores.
void BrushPresetRadialDialEventConsumer::OnScreenContactStarted(const DoublePoint& position,
                                                                const DoubleRect& bounds) {
    if (ContactWithPreset(position, bounds) && IsCurrent()) {
        ShowOnDial(position, bounds);
        ApplySizePreviewRule();
    }
}

void BrushPresetRadialDialEventConsumer::OnScreenContactContinued(const DoublePoint& position,
                                                                  const DoublePoint&,
                                                                  const DoubleRect& bounds) {
    OnScreenContactStarted(position, bounds);
}

void BrushPresetRadialDialEventConsumer::OnScreenContactEnded() {
    RingDialEventConsumer::OnScreenContactEnded();
    ApplySizePreviewRule();
}

void BrushPresetRadialDialEventConsumer::OnControlAcquired(bool contact, const DoublePoint& position,
                                                           const DoublePoint&, const DoubleRect& bounds) {
    RadialDialEventConsumer::UpdateContact(contact, position, bounds);
    if (!HasPreset()) {
        ring_->SetVisible(false);
        return;
    }
    SyncAnchor();
    if (contact) {
        PlaceOnDial(position, bounds);
    }
    ring_->SetVisible(DialRingMayShow(contact));
    ApplySizePreviewRule();
}

void BrushPresetRadialDialEventConsumer::OnControlLost() {
    RingDialEventConsumer::OnControlLost();
    if (const auto viewer = viewer_.lock()) {
        viewer->HideBrushSizePreview();
    }
}

// ---- The menu ----

std::shared_ptr<JournalEditingDialMenu> JournalEditingDialMenu::Create(
    const std::shared_ptr<JournalViewer>& viewer, platform::PlatformDialController& controller,
    std::shared_ptr<GPUResources> hub) {
    std::shared_ptr<JournalEditingDialMenu> menu(new JournalEditingDialMenu());
    PageEditingMenuConduit().SetMenu(menu);
    menu->BuildMenu(viewer, controller, std::move(hub));
    return menu;
}

void JournalEditingDialMenu::BuildMenu(const std::shared_ptr<JournalViewer>& viewer,
                                       platform::PlatformDialController& controller,
                                       std::shared_ptr<GPUResources> hub) {
    viewer_ = viewer;
    brushRing_ = BrushRadialMenuOverlay::Create(viewer_, hub, &PageEditingMenuConduit());
    colorAndCanvas_ = ColorAndCanvasDialItems::Make(viewer, hub, &PageEditingMenuConduit());
    brushRing_->SetVisible(false);
    undoRing_ = UndoRadialMenuOverlay::Create(viewer_, hub, &PageEditingMenuConduit());
    undoRing_->SetVisible(false);
    smoothingRing_ = SmoothingRadialMenuOverlay::Create(viewer_, hub, &PageEditingMenuConduit());
    smoothingRing_->SetVisible(false);
    // Each ring has its navigator beside it.
    for (const std::shared_ptr<RadialRingOverlay>& ring : Rings()) {
        ring->SetNavigator(
            UberRadialMenuNavigatorOverlay::Make(viewer_, hub, &PageEditingMenuConduit(), ring));
    }
    undoConsumer_ =
        std::make_shared<UndoRedoRadialDialEventConsumer>(viewer_, undoRing_, ViewerUndoHistory(viewer_));
    SetController(controller);
    const char* texts[6] = {"HSB", "RGB", "Brush", "Navigation", "Undo", "Stabilization"};
    for (std::int32_t i = 0; i < 6; ++i) {
        std::shared_ptr<RadialDialEventConsumer> consumer;
        if (i == kBrushItem) {
            consumer = std::make_shared<BrushPresetRadialDialEventConsumer>(viewer_, brushRing_);
        } else if (auto made = colorAndCanvas_.ConsumerFor(i)) {
            consumer = std::move(made);
        } else if (i == kUndoItem) {
            consumer = undoConsumer_;
        } else if (i == kStabilizationItem) {
            consumer = std::make_shared<SmoothingRadialDialEventConsumer>(viewer_, smoothingRing_);
        } else {
            consumer = std::make_shared<PendingRingDialEventConsumer>();
        }
        AppendItem(texts[i], kIcons[i], std::move(consumer), 1.0f);
    }
    SetInitialItemIndex(kNavigationItem);
}

bool JournalEditingDialMenu::HasPage() const {
    const auto viewer = viewer_.lock();
    return viewer && viewer->CurrentJournal() && viewer->CurrentPage();
}

std::vector<std::shared_ptr<RadialRingOverlay>> JournalEditingDialMenu::Rings() const {
    std::vector<std::shared_ptr<RadialRingOverlay>> rings;
    for (const std::shared_ptr<RadialRingOverlay>& ring :
         {std::shared_ptr<RadialRingOverlay>(brushRing_), std::shared_ptr<RadialRingOverlay>(undoRing_),
          std::shared_ptr<RadialRingOverlay>(smoothingRing_)}) {
        if (ring) {
            rings.push_back(ring);
        }
    }
    colorAndCanvas_.AppendRings(rings);
    return rings;
}

void JournalEditingDialMenu::ForEachRing(const std::function<void(RadialRingOverlay&)>& fn) const {
    for (const auto& ring : Rings()) {
        try {
            fn(*ring);
        } catch (const std::exception& error) {
            platform::DebugOutput::Printf("JournalEditingDialMenu: a ring failed a notice: %s\n",
                                          error.what());
        }
    }
}

std::shared_ptr<RadialRingOverlay> JournalEditingDialMenu::CurrentRing() const {
    const auto consumer = CurrentConsumer();
    return consumer ? std::dynamic_pointer_cast<RadialRingOverlay>(consumer->GetRingOverlay()) : nullptr;
}

bool JournalEditingDialMenu::IsBrushRingShowing() const {
    return brushRing_ && CurrentRing() == brushRing_ && brushRing_->Visible();
}

bool JournalEditingDialMenu::IsItemRingShowing(std::int32_t index) const {
    // By the current consumer's ring: the selected index follows only after
    // the consumer has shown its ring.
    std::shared_ptr<RadialRingOverlay> ring;
    if (index == kUndoItem) {
        ring = undoRing_;
    } else if (index == kStabilizationItem) {
        ring = smoothingRing_;
    } else if (index == kBrushItem) {
        ring = brushRing_;
    }
    return ring && CurrentRing() == ring && ring->Visible();
}

int JournalEditingDialMenu::GetSelectedBrushParameter() const {
    return IsBrushRingShowing() ? brushRing_->CurrentParameter() : kBrushParameterCount;
}

void JournalEditingDialMenu::ShowBrushRing() {
    if (!IsBrushRingShowing()) {
        SelectItem(kBrushItem);
    }
}

void JournalEditingDialMenu::ShowItem(std::int32_t index) {
    if (index == kBrushItem) {
        ShowBrushRing();
        return;
    }
    ForEachRing([](RadialRingOverlay& ring) { ring.SetVisible(false); });
    if (const auto viewer = viewer_.lock()) {
        viewer->HideBrushSizePreview();
    }
    SelectItem(index);
    UpdateTransformOrigin();
}

void JournalEditingDialMenu::DismissRings() {
    ClassState().RingsDismissed = true;
    ForEachRing([](RadialRingOverlay& ring) { ring.SetVisible(false); });
    // The origin marker goes with the navigation ring.
    UpdateTransformOrigin();
}

bool JournalEditingDialMenu::DismissShownRings() {
    // Only the current item's ring is drawn.
    const std::shared_ptr<RadialRingOverlay> ring = CurrentRing();
    const bool shown = ring && ring->Visible();
    if (shown) {
        DismissRings();
        if (const auto viewer = viewer_.lock()) {
            viewer->RequestRedraw();
        }
    }
    return shown;
}

void JournalEditingDialMenu::MoveOtherRings(const DoublePoint& centreDips, const RadialRingOverlay* sender) {
    ForEachRing([&](RadialRingOverlay& ring) {
        if (&ring == sender) {
            return;
        }
        const double scale = ring.Scale();
        const DoublePoint centre = ring.CentrePixels();
        ring.MoveBy({centreDips.x * scale - centre.x, centreDips.y * scale - centre.y});
    });
}

void JournalEditingDialMenu::PlaceRings(const DoublePoint& point, double size,
                                        const RadialRingOverlay* sender) {
    ForEachRing([&](RadialRingOverlay& ring) {
        if (&ring != sender) {
            ring.SetAnchorPosition(point, size);
        }
    });
}

void JournalEditingDialMenu::NoteDialActivity(bool fromMenuInvoke, bool buttonPressed) {
    if (!HasPage()) {
        return;
    }
    RadialDialMenu::NoteDialActivity(fromMenuInvoke, buttonPressed);
    // Any dial event with a page open ends a dismissal.
    ClassState().RingsDismissed = false;
}

void JournalEditingDialMenu::SelectBrushRingItem(int item) {
    if (brushRing_) {
        brushRing_->SelectParameter(item);
    }
}

// Also on every pointer event: the marker follows the navigation ring's mode,
// whether the ring shows and whether the viewer wants it shown now.
void JournalEditingDialMenu::UpdateTransformOrigin() {
    if (colorAndCanvas_.navigation) {
        colorAndCanvas_.navigation->UpdateOrigin();
    }
}

void JournalEditingDialMenu::Render(GPUContext& context) {
    const auto ring = CurrentRing();
    for (const auto& other : Rings()) {
        if (other != ring) {
            other->NoteNotDrawn();
        }
    }
    if (!ring) {
        return;
    }
    ring->CreateDeviceResources();
    ring->Render(context);
}

void JournalEditingDialMenu::OnMirrorViewChanged() {
    if (!HasPage()) {
        return;
    }
    const std::array<std::shared_ptr<RadialRingOverlay>, 3> rings{colorAndCanvas_.navigationRing, undoRing_,
                                                                  smoothingRing_};
    for (const auto& ring : rings) {
        if (!ring) {
            continue;
        }
        try {
            ring->Refresh();
        } catch (const std::exception& error) {
            platform::DebugOutput::Printf("JournalEditingDialMenu: a ring failed a notice: %s\n",
                                          error.what());
        }
    }
    if (colorAndCanvas_.origin) {
        colorAndCanvas_.origin->Layout();
    }
}

std::optional<DoubleRect> JournalEditingDialMenu::RingChangedPixels() {
    const auto current = CurrentRing();
    DoubleRect changed;
    bool currentSeen = current == nullptr;
    for (const auto& ring : Rings()) {
        const std::optional<DoubleRect> part = ring->ChangedPixels(ring == current);
        if (!part) {
            return std::nullopt;
        }
        currentSeen = currentSeen || ring == current;
        changed.Union(*part);
    }
    if (!currentSeen) {
        return std::nullopt;
    }
    return changed;
}

void JournalEditingDialMenu::StepAnimation() {
    ForEachRing([](RadialRingOverlay& ring) { ring.StepFrame(); });
}

std::shared_ptr<ViewOverlay> JournalEditingDialMenu::RingOverlayForPress(const PointerSample& sample) const {
    const auto ring = CurrentRing();
    return ring && ring->HitTestPress(sample) ? ring : nullptr;
}

std::shared_ptr<ViewOverlay> JournalEditingDialMenu::RingOverlayAtPoint(const DoublePoint& point) const {
    const auto ring = CurrentRing();
    return ring && ring->Visible() && ring->HitTest(point) ? ring : nullptr;
}

void JournalEditingDialMenu::HideRingsUnderStroke(const DoublePoint& point) {
    ForEachRing([&](RadialRingOverlay& ring) {
        if (ring.Visible() && ring.HitTestWithSlop(point) && !ring.IsInteracting() && !ring.IsDragging() &&
            !ring.Anchored()) {
            ring.SetHiddenByStroke(true);
            ring.SetVisible(false);
            platform::DebugOutput::Printf("JournalEditingDialMenu: a ring hidden by a stroke\n");
        }
    });
}

void JournalEditingDialMenu::RestoreRingsAfterStroke() {
    ForEachRing([](RadialRingOverlay& ring) {
        if (!ring.Visible() && ring.HiddenByStroke()) {
            ring.SetHiddenByStroke(false);
            ring.SetVisible(true);
            platform::DebugOutput::Printf("JournalEditingDialMenu: a ring back after a stroke\n");
        }
    });
}

void JournalEditingDialMenu::OnToolChanged() {
    const auto viewer = viewer_.lock();
    if (!viewer || !HasPage()) {
        return;
    }
    const auto consumer = CurrentConsumer();
    const std::shared_ptr<ImageTool> tool = viewer->Tools().GetCurrentTool();
    if (brushRing_ && consumer && CurrentRing() == brushRing_ && tool) {
        const RadialDialClassState& state = ClassState();
        const bool mayShow = state.DialActivitySeen && (consumer->InContact() || !state.RingsDismissed);
        brushRing_->SetVisible(tool->IsPaintTool() && mayShow);
    }
    ForEachRing([](RadialRingOverlay& ring) { ring.Refresh(); });
    viewer->HideBrushSizePreview();
}

void JournalEditingDialMenu::NotifyRings(void (ViewOverlay::*notice)()) {
    if (!HasPage()) {
        return;
    }
    ForEachRing([notice](RadialRingOverlay& ring) { (ring.*notice)(); });
}

void JournalEditingDialMenu::ReleaseRingDeviceResources() {
    // Also without a page: the device goes whatever the view shows.
    ForEachRing([](RadialRingOverlay& ring) { ring.ReleaseDeviceResources(); });
}

void JournalEditingDialMenu::RingsDisplayChanged() {
    ForEachRing([](RadialRingOverlay& ring) { ring.HandleDpiChanged(); });
}

void JournalEditingDialMenu::OnIconStatesChanged() {
    const auto viewer = viewer_.lock();
    if (!undoConsumer_ || !viewer || !viewer->Hub() || !viewer->Hub()->IsInterfaceThread() || !HasPage()) {
        return;
    }
    undoConsumer_->RefreshHistory();
    if (undoRing_ && undoRing_->Visible()) {
        undoRing_->Refresh();
    }
}

// ---- The conduit ----

realRadialPageEditingMenuConduit& PageEditingMenuConduit() {
    static realRadialPageEditingMenuConduit conduit;
    return conduit;
}

bool realRadialPageEditingMenuConduit::IsHSBRingShowing() const {
    const auto menu = Menu();
    return menu && menu->ColorAndCanvas().ColorRingShowing(menu->CurrentRing(), true);
}
bool realRadialPageEditingMenuConduit::IsRGBRingShowing() const {
    const auto menu = Menu();
    return menu && menu->ColorAndCanvas().ColorRingShowing(menu->CurrentRing(), false);
}
bool realRadialPageEditingMenuConduit::IsBrushRingShowing() const {
    const auto menu = Menu();
    return menu && menu->IsBrushRingShowing();
}
bool realRadialPageEditingMenuConduit::IsNavigationRingShowing() const {
    const auto menu = Menu();
    return menu && menu->ColorAndCanvas().NavigationRingShowing(menu->CurrentRing());
}
bool realRadialPageEditingMenuConduit::IsUndoRingShowing() const {
    const auto menu = Menu();
    return menu && menu->IsItemRingShowing(JournalEditingDialMenu::kUndoItem);
}
bool realRadialPageEditingMenuConduit::IsSmoothingRingShowing() const {
    const auto menu = Menu();
    return menu && menu->IsItemRingShowing(JournalEditingDialMenu::kStabilizationItem);
}

bool realRadialPageEditingMenuConduit::IsDialOnScreen() const {
    const auto menu = Menu();
    const auto consumer = menu ? menu->CurrentConsumer() : nullptr;
    return consumer && consumer->InContact();
}

namespace {

// Runs call on the conduit's menu while there is one.
template <typename Call>
void WithMenu(const realRadialPageEditingMenuConduit& conduit, Call&& call) {
    if (const auto menu = conduit.Menu()) {
        call(*menu);
    }
}

}  // namespace

void realRadialPageEditingMenuConduit::DismissRings() {
    WithMenu(*this, [](JournalEditingDialMenu& menu) { menu.DismissRings(); });
}
void realRadialPageEditingMenuConduit::ShowHSBRing() {
    WithMenu(*this, [](JournalEditingDialMenu& menu) { menu.ShowItem(JournalEditingDialMenu::kHSBItem); });
}
void realRadialPageEditingMenuConduit::ShowNavigationRing() {
    WithMenu(*this,
             [](JournalEditingDialMenu& menu) { menu.ShowItem(JournalEditingDialMenu::kNavigationItem); });
}
void realRadialPageEditingMenuConduit::ShowRGBRing() {
    WithMenu(*this, [](JournalEditingDialMenu& menu) { menu.ShowItem(JournalEditingDialMenu::kRGBItem); });
}
void realRadialPageEditingMenuConduit::ShowBrushRing() {
    WithMenu(*this, [](JournalEditingDialMenu& menu) { menu.ShowBrushRing(); });
}
void realRadialPageEditingMenuConduit::ShowUndoRing() {
    WithMenu(*this, [](JournalEditingDialMenu& menu) { menu.ShowItem(JournalEditingDialMenu::kUndoItem); });
}
void realRadialPageEditingMenuConduit::ShowSmoothingRing() {
    WithMenu(*this,
             [](JournalEditingDialMenu& menu) { menu.ShowItem(JournalEditingDialMenu::kStabilizationItem); });
}

float realRadialPageEditingMenuConduit::GetUndoHistoryFraction() {
    const auto menu = Menu();
    return menu && menu->UndoConsumer() ? menu->UndoConsumer()->HistoryFraction() : 0.0f;
}

void realRadialPageEditingMenuConduit::PlaceRings(const DoublePoint& point, double size,
                                                  const RadialRingOverlay* sender) {
    WithMenu(*this, [&](JournalEditingDialMenu& menu) { menu.PlaceRings(point, size, sender); });
}

void realRadialPageEditingMenuConduit::OnRingMoved(const DoublePoint& centre,
                                                   const RadialRingOverlay* sender) {
    if (const auto menu = Menu()) {
        menu->MoveOtherRings(centre, sender);
    }
}

}  // namespace tamborelle
