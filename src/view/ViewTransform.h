// ViewTransform: where the page lies in one canvas view (zoom, rotation, pan and
// mirroring) and the matrices between page pixels, view coordinates (DIPs, 96 per
// inch) and device pixels. A plain value: the interface thread edits one, the
// render thread reads a copy, pointer consumers keep copies of their own.
#pragma once

#include "core/geometry/AffineMatrix.h"
#include "core/geometry/DoublePoint.h"
#include "core/geometry/DoubleRect.h"

namespace tamborelle {

struct ViewExtent {
    double width = 0.0;
    double height = 0.0;
    friend constexpr bool operator==(const ViewExtent&, const ViewExtent&) = default;
};

// Everything a rebuild takes from the view's owner.
struct ViewPlacement {
    // The output's orientation transform (identity in the native orientation), in DIPs.
    AffineMatrix deviceTransform;
    ViewExtent pageSize;        // page pixels
    DoubleRect viewRect;        // DIPs
    DoubleRect viewRectPixels;  // device pixels
    ViewExtent viewSizePixels;  // whole device pixels
    float scale = 1.0f;         // DPI / 96
    float margin = 0.0f;        // DIPs of the page that must stay in view
};

// The placement a page was last shown with, restored when the view size is unchanged.
struct SavedViewPlacement {
    float zoom = 1.0f;
    float rotation = 0.0f;  // degrees
    DoublePoint pan;
    ViewExtent viewSizePixels;
};

class ViewTransform {
  public:
    static constexpr float kMaxZoom = 128.0f;
    static constexpr float kMinZoom = 0.125f;

    // First placement of a page: restores the saved zoom and pan when the view size
    // in pixels equals the saved one, otherwise fits the page (never enlarging it).
    void Setup(const SavedViewPlacement& saved, const ViewPlacement& placement);
    // Stores the placement and forms every matrix; false when pageToView is singular
    // (the matrices, NaN inverses included, are stored either way).
    bool Rebuild(const ViewPlacement& placement);
    // A new output orientation, DPI or view rectangle: stores them and forms the
    // matrices the same way Rebuild does.
    void SetDeviceTransform(const AffineMatrix& device, float scale, float margin,
                            const DoubleRect& viewRect);

    // Zoom, rotation and pan exactly as given (no clamping), then the matrices.
    void Place(float zoom, float rotation, const DoublePoint& pan);
    // pan += delta, clamped, then the matrices.
    void PanBy(const DoublePoint& delta);
    // Keeps at least margin DIPs of the page inside the view.
    void ClampPan();
    // Zoom and rotation about a view point (its page point stays under it), then the
    // delta is added and the pan clamped; sets moved.
    void ZoomRotateAboutViewPoint(float zoom, float rotation, const DoublePoint& delta,
                                  const DoublePoint& pivot, bool& moved);
    void RotateAboutViewPoint(float rotation, const DoublePoint& pivot);
    // Rotation 0, zoom clamped, page centred.
    void ZoomCentered(float zoom);
    bool IsPageFullyVisible() const;

    void SetMirrored(bool mirrored) { mirrored_ = mirrored; }
    void SetVisible(bool visible) { visible_ = visible; }

    // View DIPs to page pixels and back, honouring the mirror (applied in page space).
    DoublePoint ViewToPagePoint(const DoublePoint& view) const;
    DoublePoint PageToViewPoint(const DoublePoint& page) const;

    const AffineMatrix& PageToView() const { return pageToView_; }
    const AffineMatrix& ViewToPage() const { return viewToPage_; }
    const AffineMatrix& PageToDevice() const { return pageToDevice_; }
    const AffineMatrix& DeviceToPage() const { return deviceToPage_; }
    const AffineMatrix& PageToViewZoomed() const { return pageToViewZoomed_; }
    const AffineMatrix& ViewZoomedToPage() const { return viewZoomedToPage_; }
    const AffineMatrix& ViewToDevice() const { return viewToDevice_; }
    const AffineMatrix& DeviceTransform() const { return deviceTransform_; }
    const DoubleRect& ViewRect() const { return viewRect_; }
    const DoubleRect& ViewRectPixels() const { return viewRectPixels_; }
    const ViewExtent& ViewSize() const { return viewSize_; }
    const ViewExtent& ViewSizePixels() const { return viewSizePixels_; }
    const DoublePoint& Pan() const { return pan_; }
    const ViewExtent& PageSize() const { return pageSize_; }
    float Margin() const { return margin_; }
    float Scale() const { return scale_; }
    float InverseScale() const { return inverseScale_; }
    float Zoom() const { return zoom_; }
    float Rotation() const { return rotation_; }
    float MaxZoom() const { return maxZoom_; }
    float MinZoom() const { return minZoom_; }
    bool Mirrored() const { return mirrored_; }
    bool Visible() const { return visible_; }

  private:
    void StorePlacement(const ViewPlacement& placement);
    // The one place the matrices are formed; returns whether pageToView inverted.
    bool FormMatrices();
    float ClampZoom(float zoom) const;
    // The page rotation about its centre, then scale k, then translation t.
    AffineMatrix PagePlacement(double k, const DoublePoint& translation) const;
    DoublePoint ViewOrigin() const { return {viewRect_.left + pan_.x, viewRect_.top + pan_.y}; }

    AffineMatrix pageToView_;
    AffineMatrix viewToPage_;
    AffineMatrix pageToDevice_;
    AffineMatrix deviceToPage_;
    AffineMatrix pageToViewZoomed_;
    AffineMatrix viewZoomedToPage_;
    AffineMatrix viewToDevice_;
    AffineMatrix deviceTransform_;
    DoubleRect viewRect_;
    DoubleRect viewRectPixels_;
    ViewExtent viewSize_;
    ViewExtent viewSizePixels_;
    DoublePoint pan_;
    ViewExtent pageSize_;
    float margin_ = 0.0f;
    float scale_ = 1.0f;
    float inverseScale_ = 1.0f;
    float zoom_ = 1.0f;
    float rotation_ = 0.0f;
    float maxZoom_ = kMaxZoom;
    float minZoom_ = kMinZoom;
    bool mirrored_ = false;
    bool visible_ = false;
};

}  // namespace tamborelle
