// CustomAppBar: the tool bar the engine draws itself at the bottom centre of
// the window in page editing: a strip of nine tool buttons (the brush
// families) with the current tool's icon raised above the strip. A click or
// tap picks a button's tool, the letter keys pick theirs, Tab and Shift+Tab
// step along the bar, and hovering a button gives its tool tip.
//
// Layout runs on the interface thread and publishes a snapshot; the render
// thread paints the bar's picture into a texture of its own only when the
// snapshot changed, and composites that texture as one premultiplied quad each
// frame the bar is drawn. The icons are the tools' own pictures, white on
// clear, tinted to the icon colour.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "overlays/AppBarLayout.h"
#include "overlays/AppBarToolMenu.h"
#include "overlays/OverlayViewerLink.h"
#include "overlays/dockable/DockableIcon.h"
#include "platform/canvas2d/Canvas2DTypes.h"
#include "platform/threading/LeveledMutex.h"
#include "view/LockFreeQueue.h"
#include "view/ViewOverlay.h"

namespace tamborelle {

class GPUTexture2D;
class OverlayGestureRouter;
class StrokePreviewPopup;

// What the render thread draws the bar from.
struct AppBarState {
    DoubleRect framePixels;
    DoubleRect barPixels;
    std::array<DoubleRect, kAppBarButtonCount> iconRects{};  // texture pixels
    // Each button's tool picture (an empty one draws nothing).
    std::array<std::shared_ptr<const IconPicture>, kAppBarButtonCount> icons{};
    platform::Canvas2DColor iconColor{1.0f, 1.0f, 1.0f, 1.0f};
    platform::Canvas2DColor barColor{0.25f, 0.25f, 0.25f, 1.0f};
    // The fingerprint mark on the button of the finger's tool (texture
    // pixels; empty: none) and its colour.
    DoubleRect fingerprintRect;
    platform::Canvas2DColor fingerprintColor{0.0f, 0.0f, 0.0f, 1.0f};
    std::shared_ptr<const IconPicture> fingerprint;
    bool visible = false;
};

// The colour of the same hue and saturation with the lightness turned over
// (white gives black): the eraser's and the blender's fingerprint mark.
platform::Canvas2DColor InverseLightness(const platform::Canvas2DColor& color);

// The bar's picture for a state: width x height premultiplied pixels whose
// origin lies at the floor of the frame's top-left corner. The strip is the
// bar colour at 80 % opacity with rounded corners; each icon is the tool's
// picture in the icon colour, edged in the bar colour so a raised icon shows
// on white paper, stretched over its icon rectangle (the picture's lower
// half falls below the texture); the fingerprint mark, when there is one, is
// its picture in the mark's colour.
platform::Canvas2DPixelBuffer PaintAppBar(const AppBarState& state, std::int32_t width, std::int32_t height);

class CustomAppBar final : public ViewOverlay {
  public:
    static constexpr int kButtonRouterTag = 2;
    static constexpr float kStripOpacity = 0.8f;
    static constexpr const char* kFingerprintImage = "imageassets/Fingerprint.png";

    // The gesture clock is the steady clock unless a test gives one.
    static std::shared_ptr<CustomAppBar> Make(std::shared_ptr<OverlayViewerLink> viewer,
                                              std::shared_ptr<GPUResources> hub,
                                              platform::GestureClock clock = {});
    ~CustomAppBar() override;

    void Layout() override;
    void SetVisible(bool visible) override;
    float HandleDpiChanged() override;
    bool IsOnCanvasOverlay() const override { return true; }

    void CurrentToolDidChange() override;
    void RefreshToolIcons() override;
    void LayersDidChange() override;
    void CurrentPageDidChange() override;
    void IconStatesDidChange() override;
    void SettingsDidChange() override;
    void ChromeVisibilityDidChange() override;
    void WindowBoundsDidChange() override;
    void HandPreferenceDidChange() override;

    // The palettes that hang beside the bar while the window is wide enough
    // (AppBarHalos.h): shown, laid out, drawn and pressed through the bar.
    // Set once, before the first frame.
    void SetHalos(std::vector<std::shared_ptr<ViewOverlay>> halos);
    const std::vector<std::shared_ptr<ViewOverlay>>& Halos() const { return halos_; }
    // The halos are up: the bar is shown and narrower than 0.3 of the window.
    bool HalosShown() const;
    bool HitTest(const DoublePoint& point) const override;

    // Slides the bar: 1 shown, 0 below the window bottom (presses are
    // swallowed while it moves). slidingIn says which way the slide goes; at
    // its end (animationEnds) a bar slid out hides itself, and the next slide
    // in shows it again.
    void SetRevealFraction(float fraction, bool slidingIn = false, bool animationEnds = false);
    float RevealFraction() const { return revealFraction_; }
    // A slide the viewer started and has not ended, and its direction.
    bool Sliding() const { return sliding_; }
    bool SlidingIn() const { return slidingIn_; }
    void SetSliding(bool sliding) { sliding_ = sliding; }
    bool HiddenBySlide() const { return hiddenBySlide_; }

    bool OnPointerPressed(const PointerSample& sample, PointerEventConsumerRef& consumer) override;
    void GetToolTip(const PointerSample& sample, std::u16string& text, DoubleRect& area) override;
    bool IsInteracting() const override;
    void InitializeGestures() override;
    void ReleaseGestures() override;
    void CancelInteraction() override;
    bool HoldsGesture(int routerTag) const override;
    void OnPointerReleasedByGesture(const DoublePoint& position, int routerTag,
                                    std::uint32_t pointerId) override;
    void OnPointerReleasedByGestureWhileCompleting(const DoublePoint& position, int routerTag,
                                                   std::uint32_t pointerId) override;
    void OnTapped(platform::GestureRecognizer&, const platform::TappedEvent&, int routerTag,
                  std::uint32_t pointerId) override;
    void OnHolding(platform::GestureRecognizer&, const platform::HoldingEvent&, int routerTag,
                   std::uint32_t pointerId) override;
    void OnRightTapped(platform::GestureRecognizer&, const platform::RightTappedEvent&, int routerTag,
                       std::uint32_t pointerId) override;

    // The tool-assignment menu of the current tool for the last press (a
    // finger's, the pen's eraser end's), when it would offer anything; at the
    // point in window DIPs. True when a menu was shown.
    bool IsToolAssignmentMenuAllowed() const;
    bool ShowToolAssignmentMenu(const DoublePoint& at);

    // A key press while the bar is up; true when the bar handled it.
    bool HandleKey(const platform::AcceleratorKeyRecord& key);
    // Makes type current unless it already is.
    void SelectTool(ToolType type);
    // The stroke preview the bar opens (F5, a hold on the current button)
    // and hands Tab, the digits and Escape to while it is up.
    void SetStrokePreview(std::weak_ptr<StrokePreviewPopup> popup) { strokePreview_ = std::move(popup); }
    bool HasStrokePreviewUp() const;

    void CreateDeviceResources() override;
    void ReleaseDeviceResources() override;
    void UpdateRenderState() override;
    bool NeedsRedraw() const override;
    void Render(GPUContext& context) override;

    // The interface side's latest layout and snapshot.
    const AppBarGeometry& Geometry() const { return geometry_; }
    AppBarState PendingState() const;
    // How many times the bar's picture was painted and uploaded.
    std::uint32_t PictureRenders() const { return pictureRenders_.load(); }

  private:
    CustomAppBar(std::shared_ptr<OverlayViewerLink> viewer, std::shared_ptr<GPUResources> hub);
    OverlayViewerLink* Link() const { return link_.get(); }
    double Dpi() const;
    void RenderBar(GPUContext& context);
    void ToolButtonTapped();
    void ToolButtonHeld();
    // The current tool, the last press's device and the finger's state.
    ToolAssignmentMenuInput MenuInput() const;
    // A menu label by its key; a missing key is reported once and gives an
    // empty label.
    std::u16string MenuLabel(std::string_view key);
    // Each button's picture and the fingerprint's, loaded when a tool's
    // icon file changes; a missing file is named once in the debug output.
    void RefreshPictures();
    // The tool tip text of a button, looked up once and kept.
    const std::u16string& ToolTipText(std::size_t index);

    // The halo under the point, when one is shown there.
    ViewOverlay* HaloAt(const DoublePoint& point) const;
    void LayoutHalos();

    std::shared_ptr<OverlayViewerLink> link_;
    std::vector<std::shared_ptr<ViewOverlay>> halos_;
    std::weak_ptr<StrokePreviewPopup> strokePreview_;
    platform::GestureClock clock_;
    std::shared_ptr<OverlayGestureRouter> buttonRouter_;
    AppBarGeometry geometry_;
    std::size_t pressedButton_ = 1;
    bool buttonGestureActive_ = false;
    bool pressWasTouch_ = false;
    bool pressWasEraser_ = false;
    float revealFraction_ = 1.0f;
    bool sliding_ = false;
    bool slidingIn_ = false;
    bool hiddenBySlide_ = false;
    bool publishedHidden_ = false;
    std::array<std::u16string, kAppBarButtonCount> toolTips_{};
    std::array<bool, kAppBarButtonCount> toolTipLoaded_{};
    std::set<std::string, std::less<>> missingLabels_;
    std::array<std::string, kAppBarButtonCount> iconFiles_{};
    std::array<std::shared_ptr<const IconPicture>, kAppBarButtonCount> iconPictures_{};
    std::shared_ptr<const IconPicture> fingerprintPicture_;

    mutable platform::LeveledMutex<platform::LockLevel::OverlayState> mutex_;
    LockFreeQueue<AppBarState> queue_;
    AppBarState pending_;
    AppBarState render_;
    bool snapshotReceived_ = false;
    bool deviceReady_ = false;
    std::atomic<std::uint32_t> changeCounter_{1};
    std::atomic<std::uint32_t> drawnCounter_{0};
    std::atomic<std::uint32_t> pictureRenders_{0};
    std::shared_ptr<GPUTexture2D> barTexture_;
};

}  // namespace tamborelle
