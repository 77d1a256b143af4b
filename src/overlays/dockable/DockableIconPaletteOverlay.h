// DockableIconPaletteOverlay: an overlay holding a group of dockable elements
// (a column or row docked at an edge of the view or beside a reference, or a
// ring). It owns its elements, lays them out (IconPaletteLayout), relays the
// viewer's notices to them, offers them presses and answers tool tips for
// them. Its picture, a translucent backdrop in the interface colour with the
// tinted elements on it, is painted into a texture of its own only when the
// snapshot or an element changed, and composited as one premultiplied quad.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "overlays/dockable/DockableUIElement.h"
#include "overlays/dockable/IconPaletteLayout.h"
#include "platform/threading/LeveledMutex.h"
#include "view/LockFreeQueue.h"
#include "view/ViewOverlay.h"

namespace tamborelle {

class GPUShaderConstantBuffer;
class GPUTexture2D;
namespace platform {
class GLBlendState;
}

// What the render thread paints the palette from.
struct IconPaletteState {
    DoubleRect framePixels;
    std::int32_t textureLeft = 0;
    std::int32_t textureTop = 0;
    std::int32_t textureWidth = 2;
    std::int32_t textureHeight = 2;
    std::vector<DoubleRect> cellRects;  // texture pixels, one per visible element
    std::vector<std::shared_ptr<DockableUIElement>> cellElements;
    platform::Canvas2DColor backdrop{0.0f, 0.0f, 0.0f, 0.8f};  // straight colour and opacity
    double cornerRadius = 0.0;                                 // pixels
    DockableDrawColors colors;
    bool visible = false;
    // A ring palette's backdrop: an annular band (texture pixels, degrees
    // clockwise from straight up) in place of the rounded one.
    bool ring = false;
    DoublePoint ringCentre;
    double ringInner = 0.0;
    double ringOuter = 0.0;
    double ringStartDegrees = 0.0;
    double ringEndDegrees = 0.0;

    void ReleaseHeldObjects() { cellElements.clear(); }
};

// The icon colours of an interface colour: black icons (grey 0.4 disabled) on
// a light one (red 0.7 and above), white (grey 0.6) on a dark one.
DockableDrawColors PaletteColorsFor(float red, float green, float blue,
                                    const platform::Canvas2DColor& highlight);

// The palette's picture: the backdrop (a rounded band) and each element drawn
// into its cell. Premultiplied BGRA of the state's texture size.
platform::Canvas2DPixelBuffer PaintIconPalette(const IconPaletteState& state);

// The backdrop drawn by the shaders into the bound target of the state's
// texture size: the rounded band ("RoundRectDX10", or "RoundLineFillDX10"
// for a capsule) or the ring's band ("ArcFillDX10" with a disc at each
// end), blended by the given union state (MakeBackdropBlendState: where
// two shapes meet the larger coverage wins). PaintIconPalette's backdrop is
// its CPU form.
std::shared_ptr<platform::GLBlendState> MakeBackdropBlendState(GPUResources& hub);
void DrawPaletteBackdrop(const IconPaletteState& state, GPUContext& context, GPUResources& hub,
                         GPUShaderConstantBuffer& constants,
                         const std::shared_ptr<platform::GLBlendState>& blend);

// Whether two states paint the same picture (the place aside): a palette
// moved by whole pixels is drawn from its kept texture.
bool SamePalettePicture(const IconPaletteState& a, const IconPaletteState& b);

// Where a ring palette lies: round the centre (DIPs), the band's inner edge
// at the radius, its first icon just clockwise of the start angle.
struct PaletteRingAnchor {
    DoublePoint centreDips;
    double radiusDips = 0.0;
    double startDegrees = 0.0;
    bool operator==(const PaletteRingAnchor&) const = default;
};

// Whether the point (pixels) lies on the ring's band, its round ends included.
bool PointOnRingBand(const DoublePoint& point, const DoublePoint& centre, double inner, double outer,
                     double startDegrees, double endDegrees);

class DockableIconPaletteOverlay;

// The point a popup opened from the icon is placed from: the palette's
// PopupPoint, or without a palette the icon's right edge level with its middle.
DoublePoint PopupPointOf(const DockableIconPaletteOverlay* palette, const DoubleRect& iconDips);

class DockableIconPaletteOverlay : public ViewOverlay {
  public:
    struct Placement {
        int orientation = 1;
        int anchoring = 1;
        int dockPosition = 4;
        int groupAlignment = 0;
        bool smallCells = false;
    };

    DockableIconPaletteOverlay(std::string name, std::shared_ptr<ViewOverlayHost> viewer,
                               std::shared_ptr<GPUResources> hub, Placement placement);
    ~DockableIconPaletteOverlay() override;

    const std::string& Name() const { return name_; }
    // Makes this a sub-palette: laid out beside its parent, centred on the
    // icon that opens it, with the parent's cell sizes. Before Build.
    // The orientation it is laid out in: its own, or (relative to its parent's) the parent's turned.
    int EffectiveOrientation() const;
    void SetParent(std::weak_ptr<DockableIconPaletteOverlay> parent,
                   std::weak_ptr<DockableUIElement> ownerIcon);
    // How far an edge-docked palette is slid in (1 fully shown, 0 out).
    void SetRevealFraction(float fraction);
    float RevealFraction() const { return reveal_; }
    // The sub-palettes of every element but the one given are hidden.
    void HideSubPalettes(const DockableUIElement* except);
    void CloseAttachedOverlays() override { HideSubPalettes(nullptr); }
    // Lays out again, and the parent too.
    void RelayoutUpward();
    const IconPaletteSizes& Sizes() const { return layout_.sizes; }
    // The dock it takes (an edge palette may move with the hand preference).
    int DockPosition() const { return placement_.dockPosition; }
    void SetDockPosition(int dock);
    // Docks at a window edge: 0 (top) and 1 (bottom) as a row, 2 (left) and 3
    // (right) as a column; any other side changes nothing. Its sub-palettes
    // close, and open beside it as it now lies.
    void SetDockingSide(int side);
    // Where a popup opened from one of its icons (window DIPs) is placed
    // from: a column's right edge level with the icon's middle; a row's edge
    // away from the window edge (its bottom for a row at the top or below its
    // reference, else its top) under the icon's middle.
    DoublePoint PopupPoint(const DoubleRect& iconDips) const;
    // BuildIcons, then the elements' images.
    void Build();
    const std::vector<std::shared_ptr<DockableUIElement>>& Elements() const { return elements_; }

    void Layout() override;
    void Invalidate() override { Layout(); }
    void SetVisible(bool visible) override;
    float HandleDpiChanged() override;
    bool IsOnCanvasOverlay() const override { return true; }

    void CurrentToolDidChange() override;
    void RefreshToolIcons() override;
    void LayersDidChange() override;
    void CurrentPageDidChange() override;
    void SettingsDidChange() override;
    void IconStatesDidChange() override;
    void ChromeVisibilityDidChange() override;
    void WindowBoundsDidChange() override;

    bool HitTest(const DoublePoint& point) const override;
    // The frame grown by 30 DIPs; a ring's band also moved out by 30 pixels
    // (both radii grow, so the band's inner 30 pixels are not near).
    bool IsNear(const DoublePoint& point) const override;
    bool OnPointerPressed(const PointerSample& sample, PointerEventConsumerRef& consumer) override;
    void GetToolTip(const PointerSample& sample, std::u16string& text, DoubleRect& area) override;
    bool IsInteracting() const override;
    void CancelInteraction() override;
    void InitializeGestures() override;
    void ReleaseGestures() override;

    void CreateDeviceResources() override;
    void ReleaseDeviceResources() override;
    void UpdateRenderState() override;
    bool NeedsRedraw() const override;
    void Render(GPUContext& context) override;

    // The interface side's latest snapshot and the render side's picture count.
    IconPaletteState PendingState() const;
    std::uint32_t PictureRenders() const { return pictureRenders_.load(); }
    std::uint32_t Publishes() const { return publishes_.load(); }

  protected:
    // The subclass makes its elements (owner: this palette) in order.
    virtual void BuildIcons(std::vector<std::shared_ptr<DockableUIElement>>& elements) = 0;
    // Dock 4: the subclass moves the laid-out frame (DIPs) where it belongs.
    virtual DoubleRect PlaceFreely(const DoubleRect& frame) { return frame; }
    // The part of the window (DIPs) a palette without a parent lays itself
    // out in: the whole window unless the subclass keeps clear of something.
    virtual DoubleRect DockArea(const DoubleRect& window) const { return window; }
    // The frame (window DIPs) docks 6 to 9 of a palette without a parent are
    // placed beside: none unless the subclass belongs to another overlay.
    virtual std::optional<DoubleRect> OwnerReference() const { return std::nullopt; }
    // A ring palette's anchor; none keeps the last one (at first a circle of
    // radius 0 at the origin).
    virtual std::optional<PaletteRingAnchor> RingAnchor() const { return std::nullopt; }
    double Dpi() const;

  private:
    // Sends the notice to every element; lays out again when one changed.
    void RelayAndRedraw(void (DockableUIElement::*notice)());
    bool AnyElementNeedsRedraw() const;
    void PaintPicture(GPUContext& context);

    std::string name_;
    Placement placement_;
    std::weak_ptr<DockableIconPaletteOverlay> parent_;
    std::weak_ptr<DockableUIElement> ownerIcon_;
    bool hasParent_ = false;
    float reveal_ = 1.0f;
    std::vector<std::shared_ptr<DockableUIElement>> elements_;
    IconPaletteLayoutResult layout_;
    int laidOutDock_ = 0;  // the dock of the last layout (a sub-palette's from its parent's)
    PaletteRingAnchor ringAnchor_;
    bool publishedOnce_ = false;

    mutable platform::LeveledMutex<platform::LockLevel::OverlayState> mutex_;
    LockFreeQueue<IconPaletteState> queue_;
    IconPaletteState pending_;
    IconPaletteState render_;
    bool snapshotReceived_ = false;
    bool deviceReady_ = false;
    std::atomic<std::uint32_t> changeCounter_{1};
    std::atomic<std::uint32_t> drawnCounter_{0};
    std::atomic<std::uint32_t> pictureRenders_{0};
    std::atomic<std::uint32_t> publishes_{0};
    std::shared_ptr<GPUTexture2D> texture_;
    IconPaletteState painted_;  // what the texture holds
    bool paintedValid_ = false;
    std::shared_ptr<GPUShaderConstantBuffer> backdropConstants_;
    std::shared_ptr<platform::GLBlendState> unionBlend_;
};

}  // namespace tamborelle
