#include "overlays/HideShowChromeOverlay.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "gpu/GPUContext.h"
#include "gpu/GPUPixelShader.h"
#include "gpu/GPUResources.h"
#include "gpu/GPUShaderConstantBuffer.h"
#include "platform/strings/Utf8.h"

namespace tamborelle {

namespace {

constexpr double kMillimetresPerInch = 25.4;

void Put(float (&to)[2], double x, double y) {
    to[0] = static_cast<float>(x);
    to[1] = static_cast<float>(y);
}

}  // namespace

bool ChromeTabState::SameAs(const ChromeTabState& o) const {
    return std::memcmp(&constants, &o.constants, sizeof constants) == 0 && framePixels == o.framePixels &&
           drawRect == o.drawRect && visible == o.visible;
}

ChromeTabState LayOutChromeTab(double viewWidth, double viewHeight, double dpi, double targetWidth,
                               double targetHeight, bool chromeShown, double scale) {
    const double d = std::max(dpi, 96.0);
    const double tab = scale * 5.0 * d / kMillimetresPerInch;
    const double margin = scale * 2.0 * d / kMillimetresPerInch;
    const double side = (tab + 2.0 * margin) * 96.0 / dpi;
    const double k = dpi / 96.0;
    ChromeTabState state;
    state.framePixels = {(viewWidth - side) * k, (viewHeight - side) * k, viewWidth * k, viewHeight * k};
    const DoubleRect& fp = state.framePixels;
    const double left = std::floor(fp.left);
    const double top = std::floor(fp.top);
    state.drawRect = {left - 2.0, top - 2.0, std::ceil(fp.right) + 2.0, std::ceil(fp.bottom) + 2.0};
    const double boxLeft = fp.left + margin;
    const double boxTop = fp.top + (fp.Height() - tab) / 2.0;
    const double cx = boxLeft + tab / 2.0;
    const double cy = boxTop + tab / 2.0;
    const double third = 0.333 * tab;
    const double apexY = chromeShown ? cy + third : cy - third;
    const double endY = chromeShown ? boxTop + third : boxTop + tab - third;
    ChevronConstants& c = state.constants;
    Put(c.targetSize, targetWidth, targetHeight);
    Put(c.leftEnd, boxLeft, endY);
    Put(c.apex, cx, apexY);
    Put(c.apexAgain, cx, apexY);
    Put(c.rightEnd, boxLeft + tab, endY);
    c.lineWidth = static_cast<float>(std::max(1.0, dpi * 0.4 / kMillimetresPerInch));
    return state;
}

std::shared_ptr<HideShowChromeOverlay> HideShowChromeOverlay::Make(std::shared_ptr<OverlayViewerLink> viewer,
                                                                   std::shared_ptr<GPUResources> hub) {
    auto overlay = std::make_shared<HideShowChromeOverlay>(std::move(viewer), std::move(hub));
    overlay->UpdateLayout();
    return overlay;
}

HideShowChromeOverlay::HideShowChromeOverlay(std::shared_ptr<OverlayViewerLink> viewer,
                                             std::shared_ptr<GPUResources> hub)
    : ViewOverlay(viewer, hub, 1.0f, 1.0f),
      viewer_(std::move(viewer)),
      toolTipText_(Hub() ? platform::Utf8ToUtf16(Hub()->GetResourceString("ShowHideChrome_Cpp"))
                         : std::u16string()) {
    pending_.constants.targetSize[0] = -100000.0f;
    drawn_.constants.targetSize[0] = -100000.0f;
}

HideShowChromeOverlay::~HideShowChromeOverlay() = default;

void HideShowChromeOverlay::UpdateLayout() {
    if (!viewer_ || !Hub()) {
        return;
    }
    const DoubleRect window = Hub()->Display().WindowBounds();
    if (window.Width() <= 0.0) {
        return;
    }
    const float logical = Hub()->Display().LogicalDpi();
    const double dpi = logical > 0.0f ? static_cast<double>(logical) : 96.0;
    const std::array<float, 2>& target = Hub()->Display().RenderTargetSize();
    const bool shown = viewer_->ChromeShown();
    ChromeTabState state = LayOutChromeTab(window.Width(), window.Height(), dpi, target[0], target[1], shown);
    state.visible = Visible();
    const double k = 96.0 / dpi;
    const DoubleRect& fp = state.framePixels;
    SetFrameDips({fp.left * k, fp.top * k, fp.right * k, fp.bottom * k});
    chromeShownAtLayout_ = shown;
    {
        std::lock_guard lock(stateMutex_);
        if (published_.load() && state.SameAs(pending_)) {
            return;
        }
        pending_ = state;
    }
    published_ = true;
    changeCounter_.fetch_add(1);
    RequestRedraw();
}

ChromeTabState HideShowChromeOverlay::PublishedState() const {
    std::lock_guard lock(stateMutex_);
    return pending_;
}

void HideShowChromeOverlay::SetVisible(bool visible) {
    ViewOverlay::SetVisible(visible);
    UpdateLayout();
}

float HideShowChromeOverlay::HandleDpiChanged() {
    const float scale = ViewOverlay::HandleDpiChanged();
    changeCounter_.fetch_add(1);
    UpdateLayout();
    return scale;
}

bool HideShowChromeOverlay::HitTest(const DoublePoint& point) const {
    return Visible() && GetFrameDips().Contains(point);
}

bool HideShowChromeOverlay::OnPointerPressed(const PointerSample& sample, PointerEventConsumerRef& consumer) {
    if (!Visible()) {
        return false;
    }
    if (sample.Data.IsLeftButtonPressed && !sample.Data.IsRightButtonPressed && viewer_) {
        viewer_->ToggleChrome();
        UpdateLayout();
    }
    consumer = BlackHoleEventConsumer::Create(sample.Data.PointerId, sample.Data.DeviceKind);
    return true;
}

void HideShowChromeOverlay::GetToolTip(const PointerSample& sample, std::u16string& text, DoubleRect& area) {
    const DoublePoint p = sample.Data.Position;
    if (!HitTest(p)) {
        return;
    }
    text = toolTipText_;
    area = {p.x - 2.0, p.y - 2.0, p.x + 2.0, p.y + 2.0};
}

void HideShowChromeOverlay::CreateDeviceResources() {
    changeCounter_.fetch_add(1);
}

void HideShowChromeOverlay::ReleaseDeviceResources() {
    constants_.reset();
    shader_.reset();
    uploaded_ = false;
    changeCounter_.fetch_add(1);
}

bool HideShowChromeOverlay::NeedsRedraw() const {
    if (Visible() && drawnCounter_.load() != changeCounter_.load()) {
        return true;
    }
    return viewer_ && viewer_->ChromeShown() != chromeShownAtLayout_;
}

void HideShowChromeOverlay::Render(GPUContext& context) {
    if (!published_.load() || !Hub()) {
        return;
    }
    ChromeTabState state;
    {
        std::lock_guard lock(stateMutex_);
        state = pending_;
    }
    if (!state.visible || state.drawRect.IsEmpty()) {
        return;
    }
    drawnCounter_ = changeCounter_.load();
    if (!shader_) {
        shader_ = LoadOverlayShader(*Hub(), "TwoLinesWithSlightGlowDX10.cso", "TwoLinesWithSlightGlowDX10");
    }
    if (!constants_) {
        constants_ = GPUShaderConstantBuffer::Create(static_cast<std::int32_t>(sizeof(ChevronConstants)),
                                                     Hub()->Device());
        uploaded_ = false;
    }
    if (!shader_ || !constants_) {
        return;
    }
    if (!uploaded_ || std::memcmp(&state.constants, &drawn_.constants, sizeof state.constants) != 0) {
        constants_->SetContents(&state.constants, sizeof state.constants, context);
        uploaded_ = true;
    }
    platform::GLDeviceContext& dc = context.GetDeviceContext();
    context.SetPremultipliedAlphaBlending();
    dc.SetPixelShader(shader_->GetShader());
    dc.SetPixelShaderConstantBuffer(0, constants_->GetBuffer());
    const std::array<double, 2> source{static_cast<double>(state.constants.targetSize[0]),
                                       static_cast<double>(state.constants.targetSize[1])};
    const std::array<float, 2>& target = Hub()->Display().RenderTargetSize();
    Hub()->DrawQuad(state.drawRect, state.drawRect, source, {target[0], target[1]}, context);
    dc.SetPixelShaderConstantBuffer(0, nullptr);
    dc.SetPixelShader(nullptr);
    dc.SetBlendState(nullptr, {0, 0, 0, 0}, 0xFFFFFFFFu);
    drawn_ = state;
}

}  // namespace tamborelle
