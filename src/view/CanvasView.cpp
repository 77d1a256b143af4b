// The canvas view's state and operations: placement of the page, the view
// operations, the queries, publishing to the render thread and the cursors.
#include "view/CanvasView.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <string>
#include <type_traits>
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

constexpr double kInchesPerMillimetre = 0.03937008;

// The size of the rectangle in whole pixels: (ceil(right) - floor(left), ...).
ViewExtent WholePixelSize(const DoubleRect& r) {
    if (r.IsEmpty()) {
        return {std::floor(r.right) - std::floor(r.left), std::floor(r.bottom) - std::floor(r.top)};
    }
    return {std::ceil(r.right) - std::floor(r.left), std::ceil(r.bottom) - std::floor(r.top)};
}

DoubleRect Scaled(const DoubleRect& r, double s) {
    return {r.left * s, r.top * s, r.right * s, r.bottom * s};
}

// Inside with the left and top edges, outside with the right and bottom ones.
bool HalfOpenContains(const DoubleRect& r, const DoublePoint& p) {
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

std::u16string ValueText(float value, const char16_t* suffix) {
    double whole = 0.0;
    const double fraction = std::modf(static_cast<double>(value), &whole);
    const std::string digits =
        std::to_string(static_cast<int>(whole)) + "." + std::to_string(static_cast<int>(fraction * 10.0));
    return std::u16string(digits.begin(), digits.end()) + suffix;
}

}  // namespace

std::shared_ptr<CanvasView> CanvasView::Create(std::int32_t id, std::shared_ptr<CanvasViewViewerLink> viewer,
                                               std::shared_ptr<GPUResources> gpuResources) {
    return std::make_shared<CanvasView>(Passkey{}, id, std::move(viewer), std::move(gpuResources));
}

CanvasView::CanvasView(Passkey, std::int32_t id, std::shared_ptr<CanvasViewViewerLink> viewer,
                       std::shared_ptr<GPUResources> gpuResources)
    : gpuResources_(std::move(gpuResources)), id_(id), viewer_(std::move(viewer)) {
    if (gpuResources_) {
        viewRect_ = gpuResources_->Display().WindowBounds();
        viewRect_ = {0.0, 0.0, viewRect_.Width(), viewRect_.Height()};
    }
    lastPasteboardConstants_[0] = 11111111.0f;
}

CanvasView::~CanvasView() = default;

// ---- Threads ----

bool CanvasView::OnInterfaceThread() const {
    return !gpuResources_ || gpuResources_->IsInterfaceThread();
}

template <typename F>
void CanvasView::RunOnInterfaceThread(F work) {
    if (OnInterfaceThread()) {
        work(*this);
        return;
    }
    // Throws bad_weak_ptr while the view is being destroyed.
    std::shared_ptr<CanvasView> self = shared_from_this();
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
    return static_cast<float>(dpi * kMarginMillimetres * kInchesPerMillimetre * (96.0 / dpi));
}

ViewPlacement CanvasView::Placement() const {
    ViewPlacement p;
    const double scale = DpiScale();
    p.viewRect = viewRect_;
    p.viewRectPixels = Scaled(viewRect_, scale);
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
    if (!GPUQualifies()) {
        return;
    }
    const ViewPlacement p = Placement();
    transform_.SetDeviceTransform(p.deviceTransform, p.scale, p.margin, viewRect_);
    RefitToViewRect();
    for (const std::shared_ptr<ViewOverlay>& overlay : Overlays(kDeviceOrder)) {
        overlay->DpiChanged(p.scale);
        overlay->SetOverlayRect(viewRect_);
    }
    sizeResourcesReady_ = true;
}

void CanvasView::RefitToViewRect() {
    if (!journal_) {
        return;
    }
    const ViewPlacement p = Placement();
    const float zoom = transform_.Zoom();
    const float rotation = transform_.Rotation();
    transform_.Rebuild(p);
    const double k = static_cast<double>(zoom) * (1.0 / static_cast<double>(p.scale));
    DoublePoint pan;
    const ViewExtent viewSize = transform_.ViewSize();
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
    journal_ = std::move(journal);
    page_ = std::move(page);
    if (journal_ && !page_) {
        std::lock_guard lock(journal_->Mutex());
        if (!journal_->Pages().empty()) {
            page_ = journal_->GetPageById(journal_->Pages().front()->PageId());
        }
    }
    ResetViewForPage();
}

void CanvasView::ResetViewForPage() {
    if (!journal_) {
        transform_ = ViewTransform{};
        transform_.SetVisible(true);
        PublishRenderState();
        return;
    }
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
}

void CanvasView::ResetView() {
    ResetViewForPage();
    RefreshOverlayGeometry();
}

// ---- View operations ----

void CanvasView::PublishAfterViewChange() {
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
    viewer_->StopNavigatorAnimation();
    StopAnimation(true);
    const std::array<float, 2> output =
        gpuResources_ ? gpuResources_->Display().OutputSize() : std::array<float, 2>{0.0f, 0.0f};
    const float x = output[0] / static_cast<float>(journal_->Width());
    const float y = output[1] / static_cast<float>(journal_->Height());
    const float ratio = fill ? std::max(x, y) : std::min(x, y);
    // An empty output or page gives no ratio to zoom to.
    if (!std::isfinite(ratio) || !(ratio > 0.0f)) {
        return;
    }
    transform_.ZoomCentered(ratio);
    PublishRenderState();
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
    if (gpuResources_) {
        gpuResources_->RequestRedraw();
    }
}

void CanvasView::ZoomToAroundPoint(float zoom, const DoublePoint& pivot) {
    if (viewer_) {
        viewer_->MakeJournalsReady();
    }
    bool moved = false;
    transform_.ZoomRotateAboutViewPoint(zoom, transform_.Rotation(), {}, pivot, moved);
    PublishAfterViewChange();
}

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
    if (!transform_.Visible() || touchGestureActive_ || !viewer_) {
        return false;
    }
    const DoublePoint pen = viewer_->LastPenPagePosition();
    const ViewExtent page = transform_.PageSize();
    double x = std::floor(pen.x + 0.5);
    double y = std::floor(pen.y + 0.5);
    x = std::min(page.width - 10.0, std::max(10.0, x));
    y = std::min(page.height - 10.0, std::max(10.0, y));
    float zoom = std::max(8.0f, transform_.MinZoom());
    if (zoom >= transform_.MaxZoom()) {
        zoom = transform_.MaxZoom();
    }
    const float k = zoom * transform_.InverseScale();
    const ViewExtent view = transform_.ViewSize();
    const auto centred = [k](double pageExtent, double viewExtent, double at) {
        const float pk = static_cast<float>(pageExtent) * k;
        return static_cast<double>(pk / 2.0f - k * static_cast<float>(at) +
                                   (static_cast<float>(viewExtent) - pk) / 2.0f);
    };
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
    NotifyOverlaysCanvasMoved();
    PublishRenderState();
}

void CanvasView::SetVisible(bool visible) {
    transform_.SetVisible(visible);
    PublishRenderState();
}

void CanvasView::PostUserZoom(float zoom) {
    RunOnInterfaceThread([zoom](CanvasView& view) { view.ZoomToAroundPoint(zoom, view.viewRect_.Center()); });
}

void CanvasView::ScaleAbsCanvasByAndAroundUserPlacedOrigin(float zoom) {
    RunOnInterfaceThread([zoom](CanvasView& view) {
        const DoublePoint origin = view.UserPlacedOriginInView();
        bool moved = false;
        view.transform_.ZoomRotateAboutViewPoint(zoom, view.transform_.Rotation(), {}, origin, moved);
        view.PublishAfterViewChange();
    });
}

void CanvasView::RotateCanvasByAndAroundUserPlacedOrigin(float degrees) {
    RunOnInterfaceThread([degrees](CanvasView& view) {
        const DoublePoint origin = view.UserPlacedOriginInView();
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
    return transform_.PageToView().TransformPoint({page.width / 2.0, page.height / 2.0});
}

DoublePoint CanvasView::PageToView(const DoublePoint& page) const {
    return transform_.PageToViewPoint(page);
}

DoublePoint CanvasView::UserPlacedOriginInView() const {
    return PageToView(viewer_ ? viewer_->UserPlacedOrigin() : DoublePoint{});
}

DoublePoint CanvasView::RotationPivot() const {
    const DoublePoint c = PageCentreInView();
    if (!journal_ || !page_ || transform_.IsPageFullyVisible()) {
        return c;
    }
    if (HalfOpenContains(viewRect_, c)) {
        return c;
    }
    const DoublePoint v = viewRect_.Center();
    const DoublePoint onPage = transform_.ViewToPage().TransformPoint(v);
    const ViewExtent page = transform_.PageSize();
    if (onPage.x >= 0.0 && onPage.x < page.width && onPage.y >= 0.0 && onPage.y < page.height) {
        return v;
    }
    DoubleRect bounds{0.0, 0.0, page.width, page.height};
    transform_.PageToView().TransformRectBounds(bounds);
    if (bounds.IsEmpty()) {
        return bounds.Center();
    }
    const double width = viewRect_.Width();
    const double height = viewRect_.Height();
    if (!(width > 0.0) || !(height > 0.0)) {
        return {};
    }
    const DoubleRect clip{std::max(bounds.left, 0.0), std::max(bounds.top, 0.0),
                          std::min(bounds.right, width), std::min(bounds.bottom, height)};
    return clip.IsEmpty() ? DoublePoint{} : clip.Center();
}

bool CanvasView::SampleColorAt(const DoublePoint& viewPoint, DoublePoint& last, TRGBColor& colour,
                               std::int32_t& viewId) {
    if (!HalfOpenContains(viewRect_, viewPoint)) {
        return false;
    }
    const DoublePoint q = transform_.ViewToPagePoint(viewPoint);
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
    try {
        if (gpuResources_ && gpuResources_->Readiness().Is(GPUReadyFlag::BasicShadersReady)) {
            std::lock_guard lock(mutex_);
            for (const std::shared_ptr<ViewOverlay>& overlay : Overlays(kDrawOrder)) {
                overlay->Update();
            }
        }
        bool redraw = false;
        {
            std::lock_guard lock(mutex_);
            ReadCursorState();
            redraw = renderCursorValid_ && renderCursor_.anythingToDraw &&
                     cursorDrawn_.load() != cursorPublished_.load();
        }
        {
            std::lock_guard lock(mutex_);
            ReadRenderState();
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

// ---- Cursors ----

std::shared_ptr<GPUCPUTexture2D> CanvasView::CursorImage(const char* name) const {
    return gpuResources_ ? gpuResources_->GetImageTexture(name, false, true) : nullptr;
}

DoubleRect CanvasView::ImageRectCentredOn(const std::shared_ptr<GPUCPUTexture2D>& texture,
                                          const DoublePoint& pixels) {
    if (!texture) {
        return {};
    }
    const double w = texture->Width();
    const double h = texture->Height();
    return {pixels.x - w / 2.0, pixels.y - h / 2.0, pixels.x + w / 2.0, pixels.y + h / 2.0};
}

void CanvasView::ClearCursorImage() {
    cursor_.Clear(CursorKind::kZoom);
    cursor_.cursorImage.reset();
}

bool CanvasView::ShowZoomCursorWith(const DoublePoint& point) {
    cursor_.Clear(CursorKind::kHand | CursorKind::kPenOutline | CursorKind::kLoupe | CursorKind::kRotate);
    bool shown = false;
    if (HalfOpenContains(viewRect_, point)) {
        cursor_.Raise(CursorKind::kZoom);
        cursor_.cursorImage = CursorImage(kZoomCursorImage);
        const double s = DpiScale();
        const double x = point.x * s - 85.0;
        const double y = point.y * s - 33.0;
        cursor_.zoomCursorRect = cursor_.cursorImage ? DoubleRect{x, y, x + cursor_.cursorImage->Width(),
                                                                  y + cursor_.cursorImage->Height()}
                                                     : DoubleRect{};
        shown = true;
    } else {
        ClearCursorImage();
    }
    PublishCursorState();
    return shown;
}

bool CanvasView::ShowZoomCursor(const DoublePoint& point) {
    return ShowZoomCursorWith(point);
}

bool CanvasView::ShowZoomToolCursor(const DoublePoint& point) {
    return ShowZoomCursorWith(point);
}

bool CanvasView::ShowZoomToolAlternateCursor(const DoublePoint& point) {
    return ShowZoomCursorWith(point);
}

bool CanvasView::ShowRotateCursor(const DoublePoint& point) {
    cursor_.Clear(CursorKind::kHand | CursorKind::kPenOutline | CursorKind::kLoupe);
    ClearCursorImage();
    cursor_.Raise(CursorKind::kRotate);
    const DoublePoint pixels = point * DpiScale();
    cursor_.rotateImage = CursorImage(kRotateCursorImage);
    cursor_.rotateCursorRect = ImageRectCentredOn(cursor_.rotateImage, pixels);
    const DoubleRect& r = cursor_.rotateCursorRect;
    cursor_.rotateCursorQuad = {DoublePoint{r.left, r.top}, DoublePoint{r.right, r.top},
                                DoublePoint{r.right, r.bottom}, DoublePoint{r.left, r.bottom}};
    for (DoublePoint& corner : cursor_.rotateCursorQuad) {
        RotatePointAboutCenter(corner, static_cast<double>(transform_.Rotation()), pixels);
    }
    PublishCursorState();
    return true;
}

bool CanvasView::ShowHandCursor(const DoublePoint& point) {
    cursor_.Clear(CursorKind::kPenOutline | CursorKind::kLoupe | CursorKind::kRotate);
    ClearCursorImage();
    bool shown = false;
    if (HalfOpenContains(viewRect_, point)) {
        cursor_.Raise(CursorKind::kHand);
        cursor_.handImage = CursorImage(kHandCursorImage);
        cursor_.handCursorRect = ImageRectCentredOn(cursor_.handImage, point * DpiScale());
        shown = true;
    } else {
        cursor_.Clear(CursorKind::kHand);
    }
    PublishCursorState();
    return shown;
}

bool CanvasView::ShowDropperLoupe(const DoublePoint& point, const TRGBColor& colour) {
    cursor_.Clear(CursorKind::kPenOutline | CursorKind::kRotate | CursorKind::kHand);
    ClearCursorImage();
    bool shown = false;
    if (HalfOpenContains(viewRect_, point)) {
        cursor_.Raise(CursorKind::kLoupe);
        const DoublePoint p = point * DpiScale();
        const double half = kLoupeSize / 2.0;
        cursor_.loupeRect = {p.x - half, p.y - half, p.x + half, p.y + half};
        cursor_.loupeColour = colour;
        shown = true;
    } else {
        cursor_.Clear(CursorKind::kLoupe | CursorKind::kHand);
    }
    PublishCursorState();
    return shown;
}

bool CanvasView::ShowPenOutline(const DoublePoint& viewPoint, const DoublePoint& pagePoint,
                                const BrushOutlineShape& shape) {
    cursor_.Clear(CursorKind::kLoupe | CursorKind::kPolyEraser);
    ClearCursorImage();
    cursor_.Clear(CursorKind::kRotate | CursorKind::kHand);
    cursor_.brushDiameter = shape.diameter;
    cursor_.brushAngle = shape.angleDegrees;
    cursor_.roundness = shape.roundness;
    cursor_.third = shape.third;
    cursor_.Raise(CursorKind::kPenOutline);
    const DoublePoint at = HalfOpenContains(viewRect_, viewPoint) ? viewPoint : PageToView(pagePoint);
    cursor_.penCentre = at * DpiScale();
    PublishCursorState();
    return true;
}

void CanvasView::SetPenOutlineShape(float diameter, float roundness, float third, float angleDegrees) {
    cursor_.brushDiameter = diameter;
    cursor_.roundness = roundness;
    cursor_.third = third;
    cursor_.brushAngle = angleDegrees;
    if (cursor_.outlineEnabled && cursor_.Has(CursorKind::kPenOutline)) {
        PublishCursorState();
    }
}

void CanvasView::ShowCentreOutline(const BrushOutlineShape& shape) {
    cursor_.brushDiameter = shape.diameter;
    cursor_.brushAngle = shape.angleDegrees;
    cursor_.roundness = shape.roundness;
    cursor_.third = shape.third;
    cursor_.Raise(CursorKind::kCentreOutline);
    PublishCursorState();
}

void CanvasView::ShowPolyEraserIcon(const DoublePoint& point, bool leftHanded) {
    cursor_.Clear(CursorKind::kHand | CursorKind::kPenOutline | CursorKind::kLoupe);
    ClearCursorImage();
    cursor_.Clear(CursorKind::kRotate);
    cursor_.eraserImage = CursorImage(leftHanded ? kPolyEraserLeftImage : kPolyEraserImage);
    cursor_.eraserIconRect = ImageRectCentredOn(cursor_.eraserImage, point * DpiScale());
    cursor_.Raise(CursorKind::kPolyEraser);
    PublishCursorState();
}

void CanvasView::ShowLeash(const DoublePoint& penEnd, const DoublePoint& brushEnd) {
    cursor_.leash = {penEnd, brushEnd};
    cursor_.Raise(CursorKind::kLeash);
    PublishCursorState();
}

void CanvasView::HideCursors(std::uint8_t kinds) {
    cursor_.Clear(kinds);
    if ((kinds & CursorKind::kZoom) != 0) {
        cursor_.cursorImage.reset();
    }
    PublishCursorState();
}

void CanvasView::PublishCursorState() {
    if (!OnInterfaceThread()) {
        return;
    }
    CursorRebuildInputs in;
    in.zoom = transform_.Zoom();
    in.rotation = transform_.Rotation();
    in.mirrored = transform_.Mirrored();
    in.viewRect = viewRect_;
    in.dpi = DisplayDpi();
    in.leashLengthMm = leashLengthMm_;
    if (gpuResources_) {
        const GPUDisplayMetrics& display = gpuResources_->Display();
        in.displayRotation = display.DisplayRotation();
        const std::array<float, 2> target = display.RenderTargetSize();
        in.targetSize = {target[0], target[1]};
        // The orientation transform in pixels: its translation is in DIPs.
        AffineMatrix m = AffineMatrix::FromFloats(display.OrientationTransform2D());
        const double s = DpiScale();
        m.dx *= s;
        m.dy *= s;
        in.pixelTransform = m;
    }
    if (viewer_) {
        in.lastPointer = viewer_->LastPointerPosition();
        in.outlineEnabled = viewer_->BrushCursorVisible();
    }
    RebuildCursorState(cursor_, in);
    const bool empty = !cursor_.anythingToDraw;
    if (empty && lastCursorEmpty_) {
        return;
    }
    lastCursorEmpty_ = empty;
    cursorQueue_.Push(cursor_);
    cursorPublished_.fetch_add(1);
    if (gpuResources_) {
        gpuResources_->RequestRedraw();
    }
}

// ---- Overlays ----

std::vector<std::shared_ptr<ViewOverlay>> CanvasView::Overlays(const OverlayOrder& order) const {
    std::vector<std::shared_ptr<ViewOverlay>> list;
    list.reserve(kCanvasOverlayRoleCount + overlays_.size());
    for (const CanvasOverlayRole role : order) {
        if (const std::shared_ptr<ViewOverlay>& overlay = OverlayIn(role)) {
            list.push_back(overlay);
        }
    }
    list.insert(list.end(), overlays_.begin(), overlays_.end());
    return list;
}

void CanvasView::PrepareOverlay(ViewOverlay& overlay) {
    overlay.ConfigureGestures();
    overlay.CreateDeviceResources();
    overlay.DpiChanged(static_cast<float>(DpiScale()));
    overlay.SetOverlayRect(viewRect_);
    overlay.HandleCanvasMoved(transform_);
}

void CanvasView::AddOverlay(std::shared_ptr<ViewOverlay> overlay) {
    if (!overlay) {
        return;
    }
    overlay->DpiChanged(static_cast<float>(DpiScale()));
    overlay->SetOverlayRect(viewRect_);
    overlay->HandleCanvasMoved(transform_);
    std::lock_guard lock(mutex_);
    overlays_.push_back(std::move(overlay));
}

void CanvasView::RemoveOverlay(const std::shared_ptr<ViewOverlay>& overlay) {
    std::lock_guard lock(mutex_);
    std::erase(overlays_, overlay);
}

void CanvasView::CreateOverlays() {
    // The gravity wells steer this view from its making on and read the viewer's
    // strengths and snapping angle at the start of each gesture.
    if (GPUQualifies()) {
        for (ValueLabel* label : {&zoomLabel_, &rotationLabel_, &valueLabel_}) {
            label->surface.SetHub(gpuResources_);
            label->element.SetHub(gpuResources_);
        }
        if (overlayFactory_) {
            // Each is made once; a later call (device resources made again) keeps them.
            const auto make = [this](CanvasOverlayRole role, const auto& maker, bool hidden) {
                std::shared_ptr<ViewOverlay>& slot = roleOverlays_[static_cast<std::size_t>(role)];
                if (slot) {
                    return;
                }
                auto overlay = maker();
                if (!overlay) {
                    return;
                }
                PrepareOverlay(*overlay);
                if (hidden) {
                    overlay->SetVisible(false);
                }
                std::lock_guard lock(mutex_);
                if constexpr (std::is_same_v<decltype(overlay), std::shared_ptr<CanvasStencilOverlay>>) {
                    stencilOverlay_ = overlay;
                } else if constexpr (std::is_same_v<decltype(overlay),
                                                    std::shared_ptr<CanvasFrisketOverlay>>) {
                    frisketOverlay_ = overlay;
                }
                slot = std::move(overlay);
            };
            CanvasOverlayFactory& factory = *overlayFactory_;
            make(
                CanvasOverlayRole::Symmetry, [&] { return factory.MakeSymmetryOverlay(*this); }, true);
            make(
                CanvasOverlayRole::Stencil, [&] { return factory.MakeStencilOverlay(*this); }, true);
            make(
                CanvasOverlayRole::Frisket, [&] { return factory.MakeFrisketOverlay(*this); }, true);
            make(
                CanvasOverlayRole::PaperTexture, [&] { return factory.MakePaperTextureOverlay(*this); },
                false);
        }
    }
    // Throws bad_weak_ptr while the view is being destroyed.
    (void)shared_from_this();
}

std::shared_ptr<ViewOverlay> CanvasView::OverlayAtPoint(const DoublePoint& viewPoint) const {
    for (const std::shared_ptr<ViewOverlay>& overlay : Overlays(kHitOrder)) {
        if (overlay->HitTestPoint(viewPoint)) {
            return overlay;
        }
    }
    return nullptr;
}

std::shared_ptr<ViewOverlay> CanvasView::OverlayHitBySample(const PointerSample& sample) const {
    for (const std::shared_ptr<ViewOverlay>& overlay : Overlays(kHitOrder)) {
        if (overlay->Visible() && overlay->HitTestPress(sample)) {
            return overlay;
        }
    }
    return nullptr;
}

bool CanvasView::AnyOverlayInteracting() const {
    const std::vector<std::shared_ptr<ViewOverlay>> list = Overlays(kHitOrder);
    return std::any_of(list.begin(), list.end(),
                       [](const std::shared_ptr<ViewOverlay>& overlay) { return overlay->IsInteracting(); });
}

bool CanvasView::CanMoveCanvasOrigin() const {
    if ((touchStrokeActive_ || panZoomActive_) && touchContactCount_ > 0) {
        return false;
    }
    if (touchGestureActive_ || AnyOverlayInteracting()) {
        return false;
    }
    const CanvasViewInputLink& input = Input();
    return !input.IsToolBusy() && input.CurrentToolAllowsOriginMove();
}

void CanvasView::SetStencilVisible(bool visible) {
    if (stencilOverlay_) {
        stencilOverlay_->ShowStencil(visible);
        stencilOverlay_->Refresh();
    }
}

void CanvasView::SetStencilSnapBehavior(std::int32_t kind) {
    if (stencilOverlay_) {
        stencilOverlay_->SetSnapBehavior(kind);
    }
}

void CanvasView::SetFrisketVisible(bool visible) {
    if (frisketOverlay_) {
        frisketOverlay_->ShowFrisket(visible);
        frisketOverlay_->Refresh();
    }
}

bool CanvasView::BeginTransform() {
    if (!overlayFactory_ || !GPUQualifies()) {
        return false;
    }
    std::shared_ptr<CanvasTransformOverlay> overlay = overlayFactory_->MakeTransformOverlay(*this);
    if (!overlay) {
        return false;
    }
    PrepareOverlay(*overlay);
    std::lock_guard gpu(gpuResources_->Device().GPUMutex());
    std::lock_guard lock(mutex_);
    transformOverlay_ = overlay;
    roleOverlays_[static_cast<std::size_t>(CanvasOverlayRole::Transform)] = std::move(overlay);
    gpuResources_->RequestRedraw();
    return true;
}

void CanvasView::EndTransform() {
    std::shared_ptr<CanvasTransformOverlay> dropped;
    {
        std::unique_lock<GPUDeviceMutex> gpu;
        if (gpuResources_) {
            gpu = std::unique_lock(gpuResources_->Device().GPUMutex());
        }
        std::lock_guard lock(mutex_);
        dropped = std::move(transformOverlay_);
        roleOverlays_[static_cast<std::size_t>(CanvasOverlayRole::Transform)].reset();
    }
    if (dropped) {
        dropped->ReleaseDeviceResources();
    }
    if (gpuResources_) {
        gpuResources_->RequestRedraw();
    }
}

bool CanvasView::IsTransforming() const {
    std::unique_lock<GPUDeviceMutex> gpu;
    if (gpuResources_) {
        gpu = std::unique_lock(gpuResources_->Device().GPUMutex());
    }
    return transformOverlay_ && transformOverlay_->IsTransforming();
}

void CanvasView::RestoreOverlaysAfterStroke() {
    for (const std::shared_ptr<ViewOverlay>& overlay : Overlays(kDeviceOrder)) {
        overlay->RestoreAfterStroke();
    }
}

void CanvasView::LoadOverlayImages() {
    if (!GPUQualifies()) {
        return;
    }
    for (const std::shared_ptr<ViewOverlay>& overlay : Overlays(kDeviceOrder)) {
        overlay->LoadImages();
    }
}

void CanvasView::NotifyOverlaysCanvasMoved() {
    for (const std::shared_ptr<ViewOverlay>& overlay : Overlays(kMovedOrder)) {
        overlay->HandleCanvasMoved(transform_);
    }
}

void CanvasView::RefreshOverlayGeometry() {
    // The overlays keep their own copy of the placement: a new page or layout
    // hands it to them before they lay themselves out again.
    for (const std::shared_ptr<ViewOverlay>& overlay : Overlays(kRefreshOrder)) {
        overlay->HandleCanvasMoved(transform_);
        overlay->Refresh();
    }
}

// ---- Labels ----

void CanvasView::SetLabelColor(const TRGBColor& colour) {
    std::lock_guard lock(mutex_);
    labelColor_ = colour;
}

std::u16string CanvasView::ZoomLabelText(float zoom) {
    return ValueText(zoom * 100.0f, u"%");
}

std::u16string CanvasView::RotationLabelText(float degrees) {
    return ValueText(degrees, u"\u00b0");
}

}  // namespace tamborelle
