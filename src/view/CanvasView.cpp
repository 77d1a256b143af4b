// The canvas view's state and operations: placement of the page, the view
// operations, the queries, publishing to the render thread and the cursors.
#include "view/CanvasView.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <string>
#include <utility>

#include "core/geometry/PointGeometry.h"
#include "gpu/GPUCPUTexture2D.h"
#include "gpu/GPUResources.h"
#include "journal/Journal.h"
#include "journal/TamborelleDocument.h"
#include "platform/diagnostics/FailureReport.h"
#include "view/AngleWrap.h"
#include "view/CanvasViewInputLink.h"
#include "view/CanvasViewLinks.h"
#include "view/JournalAnimator.h"
#include "view/ViewOverlay.h"

namespace tamborelle {

namespace {

// At 96 DIPs to the inch a millimetre comes to about 3.78 DIPs, so 12.5 mm is 47.244 DIPs.
constexpr double kInchesPerMillimetre = 0.03937008;

// The size of the rectangle in whole pixels: (ceil(right) - floor(left), ...).
ViewExtent WholePixelSize(const DoubleRect& r) {
    // An empty rectangle has both edges floored. With left and right both at 10.5 the width is 10
    // - 10 = 0, where rounding the right edge up would report 11 - 10 = 1 pixel.
    if (r.IsEmpty()) {
        return {std::floor(r.right) - std::floor(r.left), std::floor(r.bottom) - std::floor(r.top)};
    }
    // Partly covered pixels count as whole ones: edges at 10.2 and 20.1 give 21 - 10 = 11.
    return {std::ceil(r.right) - std::floor(r.left), std::ceil(r.bottom) - std::floor(r.top)};
}

DoubleRect Scaled(const DoubleRect& r, double s) {
    return {r.left * s, r.top * s, r.right * s, r.bottom * s};
}

std::u16string ValueText(float value, const char16_t* suffix) {
    double whole = 0.0;
    const double fraction = std::modf(static_cast<double>(value), &whole);
    const std::string digits =
        std::to_string(static_cast<int>(whole)) + "." + std::to_string(static_cast<int>(fraction * 10.0));
    return std::u16string(digits.begin(), digits.end()) + suffix;
}

}  // namespace

// The view has to be held by a shared_ptr, because RunOnInterfaceThread calls shared_from_this
// when it posts work.
std::shared_ptr<CanvasView> CanvasView::Create(std::int32_t id, std::shared_ptr<CanvasViewViewerLink> viewer,
                                               std::shared_ptr<GPUResources> gpuResources) {
    return std::make_shared<CanvasView>(Passkey{}, id, std::move(viewer), std::move(gpuResources));
}

CanvasView::CanvasView(Passkey, std::int32_t id, std::shared_ptr<CanvasViewViewerLink> viewer,
                       std::shared_ptr<GPUResources> gpuResources)
    : gpuResources_(std::move(gpuResources)), id_(id), viewer_(std::move(viewer)) {
    if (gpuResources_) {
        viewRect_ = gpuResources_->Display().WindowBounds();
        // Only the window's size is kept. The view's own coordinates start at 0, 0 wherever the
        // window stands on the screen.
        viewRect_ = {0.0, 0.0, viewRect_.Width(), viewRect_.Height()};
    }
    lastPasteboardConstants_[0] = 11111111.0f;
    input_ = std::make_shared<NullCanvasViewInputLink>();
}

CanvasView::~CanvasView() = default;

// ---- Threads ----

bool CanvasView::OnInterfaceThread() const {
    // Without GPU resources there is no thread to compare with, so every caller counts as the
    // interface thread and RunOnInterfaceThread runs its work in place.
    return !gpuResources_ || gpuResources_->IsInterfaceThread();
}

// On the interface thread the work is finished when this returns, and its exceptions reach the
// caller. From another thread it is only queued, so the work must capture its arguments by value
// and the caller can't rely on its effects yet.
template <typename F>
void CanvasView::RunOnInterfaceThread(F work) {
    if (OnInterfaceThread()) {
        work(*this);
        return;
    }
    // Throws bad_weak_ptr while the view is being destroyed.
    std::shared_ptr<CanvasView> self = shared_from_this();
    // The captured shared_ptr keeps the view alive until the queued work has run.
    viewer_->PostToInterfaceThread([self = std::move(self), work = std::move(work)]() mutable {
        try {
            work(*self);
        } catch (...) {
            platform::ReportUnhandledException("CanvasView::RunOnInterfaceThread", std::current_exception());
        }
    });
}

// ---- Figures ----

bool CanvasView::GPUQualifies() const {
    return gpuResources_ && gpuResources_->Readiness().Is(GPUReadyFlag::DeviceReady) &&
           gpuResources_->Readiness().Is(GPUReadyFlag::BasicShadersReady) && GPUCapable(*gpuResources_);
}

double CanvasView::DpiScale() const {
    return gpuResources_ ? static_cast<double>(gpuResources_->Display().LogicalDpi()) / 96.0 : 1.0;
}

float CanvasView::DisplayDpi() const {
    return gpuResources_ ? gpuResources_->Display().LogicalDpi() : 96.0f;
}

std::uint32_t CanvasView::CurrentPageHeight() const {
    return journal_ ? static_cast<std::uint32_t>(journal_->Height()) : 0u;
}

float CanvasView::MarginDips() const {
    const double dpi = DisplayDpi();
    // The display's dpi cancels out, leaving 96 * kMarginMillimetres * kInchesPerMillimetre: the
    // margin in DIPs is the same on every display.
    return static_cast<float>(dpi * kMarginMillimetres * kInchesPerMillimetre * (96.0 / dpi));
}

ViewPlacement CanvasView::Placement() const {
    ViewPlacement p;
    const double scale = DpiScale();
    p.viewRect = viewRect_;
    p.viewRectPixels = Scaled(viewRect_, scale);
    // Rounding happens after scaling, so a view 1001 DIPs wide at scale 1.25 covers 1251.25 pixels
    // and is reported as 1252.
    p.viewSizePixels = WholePixelSize(p.viewRectPixels);
    p.scale = static_cast<float>(scale);
    p.margin = MarginDips();
    if (gpuResources_) {
        p.deviceTransform = AffineMatrix::FromFloats(gpuResources_->Display().OrientationTransform2D());
    }
    if (journal_) {
        p.pageSize = {static_cast<double>(journal_->Width()), static_cast<double>(journal_->Height())};
    }
    return p;
}

// ---- Device and layout ----

void CanvasView::SetViewRect(const DoubleRect& rect) {
    std::lock_guard lock(mutex_);
    viewRect_ = rect;
    // The new rectangle is stored even when the GPU isn't ready, so a later Placement picks it up.
    // The transform, the overlays and sizeResourcesReady_ stay as they were until a call gets past
    // this point.
    if (!GPUQualifies()) {
        return;
    }
    const ViewPlacement p = Placement();
    transform_.SetDeviceTransform(p.deviceTransform, p.scale, p.margin, viewRect_);
    RefitToViewRect();
    for (const std::shared_ptr<ViewOverlay>& overlay : overlays_.Ordered(CanvasOverlaySlots::kDeviceOrder)) {
        overlay->DpiChanged(p.scale);
        overlay->SetOverlayRect(viewRect_);
    }
    sizeResourcesReady_ = true;
}

// Keeps zoom and rotation across a change of the view's size but discards the old pan, which is
// worked out anew from the new size.
void CanvasView::RefitToViewRect() {
    if (!journal_) {
        return;
    }
    const ViewPlacement p = Placement();
    // Both are read before Rebuild so that Place can put back the values in force until now.
    const float zoom = transform_.Zoom();
    const float rotation = transform_.Rotation();
    transform_.Rebuild(p);
    const double k = static_cast<double>(zoom) * (1.0 / static_cast<double>(p.scale));
    DoublePoint pan;
    const ViewExtent viewSize = transform_.ViewSize();
    // Centres the page on each axis where it is smaller than the view and otherwise pins the pan
    // to 0. With k = 1 and a view 1000 wide, a page of 800 gets 100, while a page of 1200 would
    // get -100 and gets 0. The extents are those of the unrotated page.
    const double x = (viewSize.width - k * p.pageSize.width) / 2.0;
    const double y = (viewSize.height - k * p.pageSize.height) / 2.0;
    pan.x = x > 0.0 ? x : 0.0;
    pan.y = y > 0.0 ? y : 0.0;
    transform_.Place(zoom, rotation, pan);
    PublishRenderState();
    RefreshOverlayGeometry();
}

// ---- Page ----

void CanvasView::SetJournalAndPage(std::shared_ptr<Journal> journal,
                                   std::shared_ptr<TamborelleDocument> page) {
    // A journal given without a page opens at its first page, or at none when it has no pages. The
    // journal's lock ends with this block, before the view's mutex is taken, so the two are not
    // held together here.
    if (journal && !page) {
        std::lock_guard lock(journal->Mutex());
        if (!journal->Pages().empty()) {
            page = journal->GetPageById(journal->Pages().front()->PageId());
        }
    }
    {
        // The render thread's Draw reads both under the view mutex.
        std::lock_guard lock(mutex_);
        journal_ = std::move(journal);
        page_ = std::move(page);
    }
    ResetViewForPage();
}

void CanvasView::ResetViewForPage() {
    if (!journal_) {
        // Without a journal there is nothing to fit, so the view falls back to a default
        // transform, made visible explicitly.
        transform_ = ViewTransform{};
        transform_.SetVisible(true);
        PublishRenderState();
        return;
    }
    // Keeps its default values when there is no page, and Setup then works from those.
    SavedViewPlacement saved;
    if (page_) {
        const PageViewState& state = page_->ViewState();
        saved.zoom = state.zoom;
        saved.rotation = state.rotation;
        saved.pan = {state.panX, state.panY};
        saved.viewSizePixels = {state.viewWidth, state.viewHeight};
    }
    transform_.Setup(saved, Placement());
    PublishRenderState();
    // The drawing aids lay themselves out over the new placement.
    CanvasDidMove();
}

void CanvasView::ResetView() {
    ResetViewForPage();
    RefreshOverlayGeometry();
}

// ---- View operations ----

void CanvasView::PublishAfterViewChange() {
    // Expects transform_ to be changed already and to be called on the interface thread: elsewhere
    // PublishRenderState returns without queueing anything. The overlays and the viewer's
    // consumers are told after the new state has been queued.
    PublishRenderState();
    CanvasDidMove();
    if (viewer_) {
        viewer_->NotifyConsumersViewChanged(id_);
    }
    if (gpuResources_) {
        gpuResources_->RequestRedraw();
    }
}

void CanvasView::FitOrFill(bool fill) {
    if (!viewer_ || viewer_->JournalsNotReady() || !viewer_->AnyJournalLoaded() || !journal_ || !page_) {
        return;
    }
    // Both animations are ended before the transform is touched.
    viewer_->StopNavigatorAnimation();
    StopAnimation(true);
    const std::array<float, 2> output =
        gpuResources_ ? gpuResources_->Display().OutputSize() : std::array<float, 2>{0.0f, 0.0f};
    // The ratios are output pixels per page pixel. For a 1920 x 1080 output and a 1000 x 1000 page
    // they are 1.92 and 1.08: filling takes 1.92 and lets the height overflow, fitting takes 1.08
    // and shows the whole page.
    const float x = output[0] / static_cast<float>(journal_->Width());
    const float y = output[1] / static_cast<float>(journal_->Height());
    const float ratio = fill ? std::max(x, y) : std::min(x, y);
    // An empty output or page gives no ratio to zoom to.
    if (!std::isfinite(ratio) || !(ratio > 0.0f)) {
        return;
    }
    transform_.ZoomCentered(ratio);
    PublishRenderState();
    CanvasDidMove();
    if (gpuResources_) {
        gpuResources_->RequestRedraw();
    }
}

void CanvasView::FillScreen() {
    FitOrFill(true);
}

void CanvasView::FitToScreen() {
    FitOrFill(false);
}

void CanvasView::Center() {
    if (!viewer_ || viewer_->JournalsNotReady() || !viewer_->AnyJournalLoaded() || !journal_ || !page_) {
        return;
    }
    viewer_->StopNavigatorAnimation();
    StopAnimation(true);
    transform_.ZoomCentered(1.0f);
    PublishRenderState();
    CanvasDidMove();
    if (gpuResources_) {
        gpuResources_->RequestRedraw();
    }
}

void CanvasView::ZoomToAroundPoint(float zoom, const DoublePoint& pivot) {
    if (viewer_) {
        viewer_->MakeJournalsReady();
    }
    // The result is not used here: the view is published whether or not the pivot call reports a
    // move.
    bool moved = false;
    transform_.ZoomRotateAboutViewPoint(zoom, transform_.Rotation(), {}, pivot, moved);
    PublishAfterViewChange();
}

// The factor multiplies the current zoom, so 1.25 at zoom 2 asks for 2.5, whereas
// ZoomToAroundPoint takes the zoom itself.
void CanvasView::ZoomByAroundPoint(float factor, const DoublePoint& pivot) {
    bool moved = false;
    transform_.ZoomRotateAboutViewPoint(factor * transform_.Zoom(), transform_.Rotation(), {}, pivot, moved);
    PublishAfterViewChange();
}

void CanvasView::RotateToAroundPoint(float degrees, const DoublePoint& pivot) {
    if (viewer_) {
        viewer_->MakeJournalsReady();
    }
    transform_.RotateAboutViewPoint(degrees, pivot);
    PublishAfterViewChange();
}

void CanvasView::PanBy(const DoublePoint& delta) {
    transform_.PanBy(delta);
    PublishAfterViewChange();
}

bool CanvasView::TrackPen() {
    // An active touch gesture moves the same transform, so pen tracking gives way to it.
    if (!transform_.Visible() || touch_.Active() || !viewer_) {
        return false;
    }
    const DoublePoint pen = viewer_->LastPenPagePosition();
    const ViewExtent page = transform_.PageSize();
    double x = std::floor(pen.x + 0.5);
    double y = std::floor(pen.y + 0.5);
    // Keeps the target 10 page units inside the edges: on a page 1000 wide, 1004 becomes 990. The
    // upper bound is applied last and wins on a tiny page, so a width of 15 gives 5.
    x = std::min(page.width - 10.0, std::max(10.0, x));
    y = std::min(page.height - 10.0, std::max(10.0, y));
    // The zoom is at least 8 and at least the minimum, but the maximum has the last word.
    float zoom = std::max(8.0f, transform_.MinZoom());
    if (zoom >= transform_.MaxZoom()) {
        zoom = transform_.MaxZoom();
    }
    const float k = zoom * transform_.InverseScale();
    const ViewExtent view = transform_.ViewSize();
    // The sum reduces to viewExtent / 2 - k * at, the pan that brings the page point to the middle
    // of the view. For a page of 1000, k = 8, a view of 1200 and a point at 300 it is 4000 - 2400
    // - 3400 = -1800, and 300 * 8 - 1800 = 600 is half the view.
    const auto centred = [k](double pageExtent, double viewExtent, double at) {
        const float pk = static_cast<float>(pageExtent) * k;
        return static_cast<double>(pk / 2.0f - k * static_cast<float>(at) +
                                   (static_cast<float>(viewExtent) - pk) / 2.0f);
    };
    // Rotation is set to 0 because the centring above treats each axis on its own, which holds
    // only for an upright page.
    transform_.Place(zoom, 0.0f, {centred(page.width, view.width, x), centred(page.height, view.height, y)});
    PublishAfterViewChange();
    return true;
}

void CanvasView::SetViewTransform(const ViewTransform& transform) {
    transform_ = transform;
    PublishAfterViewChange();
}

void CanvasView::SetMirrored(bool mirrored) {
    transform_.SetMirrored(mirrored);
    // Tells the overlays directly on the calling thread, whereas CanvasDidMove would post from any
    // other thread.
    NotifyOverlaysCanvasMoved();
    PublishRenderState();
}

void CanvasView::SetVisible(bool visible) {
    transform_.SetVisible(visible);
    PublishRenderState();
}

void CanvasView::PostUserZoom(float zoom) {
    // The centre is read when the work runs, so a resize that happens while it is queued is taken
    // into account.
    RunOnInterfaceThread([zoom](CanvasView& view) { view.ZoomToAroundPoint(zoom, view.viewRect_.Center()); });
}

// The argument is the zoom to reach, not a factor: 3 at zoom 2 leads to 3, not 6.
void CanvasView::ScaleAbsCanvasByAndAroundUserPlacedOrigin(float zoom) {
    RunOnInterfaceThread([zoom](CanvasView& view) {
        const DoublePoint origin = view.DialTransformOriginInView();
        bool moved = false;
        view.transform_.ZoomRotateAboutViewPoint(zoom, view.transform_.Rotation(), {}, origin, moved);
        view.PublishAfterViewChange();
    });
}

void CanvasView::RotateCanvasByAndAroundUserPlacedOrigin(float degrees) {
    RunOnInterfaceThread([degrees](CanvasView& view) {
        const DoublePoint origin = view.DialTransformOriginInView();
        // Here the angle is relative: 15 on top of a rotation of 30 turns the canvas to 45.
        // PostCanvasRotation takes the final angle instead.
        const float rotation = WrapDegrees(degrees + view.transform_.Rotation());
        if (view.viewer_) {
            view.viewer_->MakeJournalsReady();
        }
        view.transform_.RotateAboutViewPoint(rotation, origin);
        view.PublishAfterViewChange();
    });
}

void CanvasView::PostCanvasRotation(float degrees) {
    RunOnInterfaceThread(
        [degrees](CanvasView& view) { view.RotateToAroundPoint(degrees, view.PageCentreInView()); });
}

void CanvasView::StopAnimation(bool complete) {
    if (animator_) {
        // The member is emptied before Finish runs, so a call back into StopAnimation from there
        // finds no animator and does not finish it twice.
        std::shared_ptr<JournalAnimator> animator = std::move(animator_);
        animator->Finish(complete);
    }
}

// ---- Queries ----

DoublePoint CanvasView::PageCentreInView() const {
    if (!journal_ || !page_) {
        return viewRect_.Center();
    }
    const ViewExtent page = transform_.PageSize();
    // Going through the transform gives the centre as displayed, with pan, zoom and rotation
    // applied; it may lie outside the view.
    return transform_.PageToView().TransformPoint({page.width / 2.0, page.height / 2.0});
}

DoublePoint CanvasView::PageToView(const DoublePoint& page) const {
    return transform_.PageToViewPoint(page);
}

DoublePoint CanvasView::DialTransformOriginInView() const {
    return PageToView(viewer_ ? viewer_->DialTransformOrigin() : DoublePoint{});
}

// Picks a pivot in steps: the page's centre if the page is fully visible or that centre is in
// view, else the view's centre if it lies on the page, else the middle of the part of the page's
// bounds that is in view.
DoublePoint CanvasView::RotationPivot() const {
    const DoublePoint c = PageCentreInView();
    if (!journal_ || !page_ || transform_.IsPageFullyVisible()) {
        return c;
    }
    if (viewRect_.Contains(c)) {
        return c;
    }
    const DoublePoint v = viewRect_.Center();
    const DoublePoint onPage = transform_.ViewToPage().TransformPoint(v);
    const ViewExtent page = transform_.PageSize();
    if (onPage.x >= 0.0 && onPage.x < page.width && onPage.y >= 0.0 && onPage.y < page.height) {
        return v;
    }
    DoubleRect bounds{0.0, 0.0, page.width, page.height};
    // Replaces the page rectangle with the upright box around its transformed shape, so on a
    // rotated page the box also takes in corners that are not page.
    transform_.PageToView().TransformRectBounds(bounds);
    if (bounds.IsEmpty()) {
        return bounds.Center();
    }
    const double width = viewRect_.Width();
    const double height = viewRect_.Height();
    // The negated comparisons also turn away NaN sizes.
    if (!(width > 0.0) || !(height > 0.0)) {
        return {};
    }
    // In a view of 1000 x 600, bounds from -500 to 200 across and 100 to 900 down are cut to
    // 0..200 and 100..600, giving the pivot (100, 350). With no overlap the pivot is 0, 0.
    const DoubleRect clip{std::max(bounds.left, 0.0), std::max(bounds.top, 0.0),
                          std::min(bounds.right, width), std::min(bounds.bottom, height)};
    return clip.IsEmpty() ? DoublePoint{} : clip.Center();
}

// Returns true when the point lies in this view, which does not mean that colour was written:
// without a journal, page or GPU resources it keeps its value.
bool CanvasView::SampleColorAt(const DoublePoint& viewPoint, DoublePoint& last, TRGBColor& colour,
                               std::int32_t& viewId) {
    if (!viewRect_.Contains(viewPoint)) {
        return false;
    }
    const DoublePoint q = transform_.ViewToPagePoint(viewPoint);
    // The same page point as last time is not sampled again and colour is left alone, so the
    // caller must keep last and colour together between calls.
    if (q == last) {
        viewId = id_;
        return true;
    }
    if (journal_ && page_ && gpuResources_) {
        journal_->SampleColorAt(page_, q, colour, gpuResources_->Device().ImmediateContext());
    }
    last = q;
    viewId = id_;
    return true;
}

// ---- Publishing ----

void CanvasView::PublishRenderState() {
    if (!OnInterfaceThread()) {
        return;
    }
    PublishCursorState();
    // The state is queued before the counter goes up, so a frame that sees the new count can
    // already find the state in the queue.
    renderStateQueue_.Push(transform_);
    renderStatePublished_.fetch_add(1);
    if (gpuResources_) {
        gpuResources_->RequestRedraw();
    }
}

void CanvasView::CanvasDidMove() {
    RunOnInterfaceThread([](CanvasView& view) { view.NotifyOverlaysCanvasMoved(); });
}

void CanvasView::UpdateFrame() {
    // Exceptions are reported here and do not reach the frame's caller. The mutex is taken anew
    // for each stage rather than held throughout, which lets other threads in between.
    try {
        if (gpuResources_ && gpuResources_->Readiness().Is(GPUReadyFlag::BasicShadersReady)) {
            std::lock_guard lock(mutex_);
            for (const std::shared_ptr<ViewOverlay>& overlay :
                 overlays_.Ordered(CanvasOverlaySlots::kDrawOrder)) {
                overlay->Update();
            }
        }
        bool redraw = false;
        {
            std::lock_guard lock(mutex_);
            cursors_.Read();
            redraw = cursors_.RedrawDue();
        }
        {
            std::lock_guard lock(mutex_);
            ReadRenderState();
            // The counters differ while a published state has not been drawn: published 5 against
            // drawn 4 keeps asking for a redraw in each frame until they match.
            redraw =
                redraw || (renderStateValid_ && renderStateDrawn_.load() != renderStatePublished_.load());
        }
        if (redraw && gpuResources_) {
            gpuResources_->RequestRedraw();
        }
    } catch (...) {
        platform::ReportUnhandledException("CanvasView::Update", std::current_exception());
    }
}

// ---- Labels ----

void CanvasView::SetLabelColor(const TRGBColor& colour) {
    std::lock_guard lock(mutex_);
    labelColor_ = colour;
}

std::u16string CanvasView::ZoomLabelText(float zoom) {
    // A zoom of 1.5 becomes 150 and reads "150.0%".
    return ValueText(zoom * 100.0f, u"%");
}

std::u16string CanvasView::RotationLabelText(float degrees) {
    return ValueText(degrees, u"\u00b0");
}

}  // namespace tamborelle
