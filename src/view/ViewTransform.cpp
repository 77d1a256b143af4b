// Placement, matrices, pan clamping and pivoted zoom and rotation of a canvas view.
#include "view/ViewTransform.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/geometry/PointGeometry.h"
#include "view/AngleWrap.h"

namespace tamborelle {

namespace {

// Keeps zoom, rotation, pan and the stored placement as the source state and derives the matrices
// from them. An operation first changes that state, then clamps the pan if it is a relative move,
// and last calls FormMatrices, so the getters and point conversions see one consistent set.
// ClampPan alone changes the pan without forming matrices; whoever calls it directly must see to
// that. Pan is in DIPs from the view's top-left corner, and ViewOrigin adds the view rectangle's
// corner to it. The mirror is in none of the matrices; the two point conversions at the end apply
// it.
constexpr double kRadiansPerDegreeD = std::numbers::pi / 180.0;

// Zero when the vectors are parallel, which ClampPan relies on to pass over edges that its line
// cannot cross.
double Cross(const DoublePoint& a, const DoublePoint& b) {
    return a.x * b.y - a.y * b.x;
}

}  // namespace

// Leaves the matrices stale, so callers follow it with FormMatrices. The scale must not be zero,
// as its reciprocal is taken here.
void ViewTransform::StorePlacement(const ViewPlacement& placement) {
    viewRect_ = placement.viewRect;
    viewRectPixels_ = placement.viewRectPixels;
    margin_ = placement.margin;
    scale_ = placement.scale;
    inverseScale_ = 1.0f / placement.scale;
    pageSize_ = placement.pageSize;
    viewSizePixels_ = placement.viewSizePixels;
    const double inverse = inverseScale_;
    // The size in DIPs comes from the pixel size: 1920 pixels at scale 1.5 give about 1280 DIPs.
    viewSize_ = {placement.viewSizePixels.width * inverse, placement.viewSizePixels.height * inverse};
    deviceTransform_ = placement.deviceTransform;
}

// Turning about the page centre before scaling keeps that centre at translation + k * (width / 2,
// height / 2) whatever the rotation. A 400 x 200 page with k = 0.5 and translation (10, 20) has
// its centre at (110, 70) at any angle.
AffineMatrix ViewTransform::PagePlacement(double k, const DoublePoint& translation) const {
    const AffineMatrix rotation = RotationAboutPoint(static_cast<double>(rotation_) * kRadiansPerDegreeD,
                                                     {pageSize_.width / 2, pageSize_.height / 2});
    return rotation * AffineMatrix::Scale(k) * AffineMatrix::Translation(translation.x, translation.y);
}

bool ViewTransform::FormMatrices() {
    pageToViewZoomed_ = PagePlacement(zoom_, ViewOrigin());
    pageToViewZoomed_.Invert(viewZoomedToPage_);
    viewToDevice_ = deviceTransform_ * AffineMatrix::Scale(scale_);
    // Zoom counts device pixels per page pixel, hence the division by the DPI scale: at zoom 1 and
    // scale 2 a page pixel covers half a DIP, and viewToDevice_ brings it back to one device
    // pixel.
    pageToView_ = PagePlacement(zoom_ * inverseScale_, ViewOrigin());
    const bool invertible = pageToView_.Invert(viewToPage_);
    // Page pixels to view DIPs, then the orientation and the DIP-to-pixel scale.
    pageToDevice_ = pageToView_ * viewToDevice_;
    pageToDevice_.Invert(deviceToPage_);
    return invertible;
}

bool ViewTransform::Rebuild(const ViewPlacement& placement) {
    StorePlacement(placement);
    return FormMatrices();
}

void ViewTransform::Setup(const SavedViewPlacement& saved, const ViewPlacement& placement) {
    StorePlacement(placement);
    minZoom_ = kMinZoom;
    maxZoom_ = kMaxZoom;
    rotation_ = WrapDegrees(saved.rotation);
    // A saved pan fits only the view size it was made for, so any difference in pixels discards
    // both pan and zoom. The saved rotation is kept either way.
    if (viewSizePixels_ == saved.viewSizePixels) {
        pan_ = saved.pan;
        zoom_ = saved.zoom;
    } else {
        pan_ = {};
        // The fit uses the page's unrotated sides. A 4000 x 2000 page in a 2000 x 1500 pixel view
        // gives min(0.5, 0.75) = 0.5. At scale 2 the view is 1000 x 750 DIPs and the page 1000 x
        // 500, so pan becomes (0, 125).
        float fit = std::min(static_cast<float>(viewSizePixels_.width / pageSize_.width),
                             static_cast<float>(viewSizePixels_.height / pageSize_.height));
        if (fit >= 1.0f) {
            fit = 1.0f;
        }
        // Also takes a not-a-number fit (an empty page) to the smallest zoom.
        if (!(fit >= kMinZoom)) {
            fit = kMinZoom;
        }
        fit = std::min(fit, kMaxZoom);
        zoom_ = fit;
        const double k = fit * inverseScale_;
        if (viewSize_.width > pageSize_.width * k) {
            pan_.x = (viewSize_.width - pageSize_.width * k) / 2;
        }
        if (viewSize_.height > pageSize_.height * k) {
            pan_.y = (viewSize_.height - pageSize_.height * k) / 2;
        }
    }
    FormMatrices();
}

void ViewTransform::SetDeviceTransform(const AffineMatrix& device, float scale, float margin,
                                       const DoubleRect& viewRect) {
    scale_ = scale;
    inverseScale_ = 1.0f / scale;
    margin_ = margin;
    deviceTransform_ = device;
    viewRect_ = viewRect;
    FormMatrices();
}

// A not-a-number zoom fails both comparisons and comes back as maxZoom_.
float ViewTransform::ClampZoom(float zoom) const {
    if (zoom < minZoom_) {
        return minZoom_;
    }
    return std::min(maxZoom_, zoom);
}

void ViewTransform::ZoomCentered(float zoom) {
    rotation_ = 0.0f;
    zoom_ = ClampZoom(zoom);
    const float k = zoom_ * inverseScale_;
    // The pan goes negative when the page is larger than the view: 800 DIPs of view and 2000 of
    // page give -600, which cuts off equal parts on both sides.
    pan_.x = (static_cast<float>(viewSize_.width) - static_cast<float>(pageSize_.width) * k) / 2.0f;
    pan_.y = (static_cast<float>(viewSize_.height) - static_cast<float>(pageSize_.height) * k) / 2.0f;
    FormMatrices();
}

void ViewTransform::ZoomRotateAboutViewPoint(float zoom, float rotation, const DoublePoint& delta,
                                             const DoublePoint& pivot, bool& moved) {
    // The page point under the pivot has to be read before FormMatrices replaces viewToPage_,
    // which still describes the old placement.
    const DoublePoint page = viewToPage_.TransformPoint(pivot);
    zoom_ = ClampZoom(zoom);
    rotation_ = WrapDegrees(rotation);
    const DoublePoint now = PagePlacement(zoom_ * inverseScale_, ViewOrigin()).TransformPoint(page);
    // Pan is the last step of the placement, so adding the error moves the point by exactly that
    // much. With scale 1, no rotation and no pan, zooming from 1 to 2 about (100, 50) puts the
    // point at (200, 100), and pan becomes (-100, -50). ClampPan may afterwards pull it off the
    // pivot.
    pan_ += pivot - now;
    pan_ += delta;
    ClampPan();
    moved = true;
    FormMatrices();
}

void ViewTransform::RotateAboutViewPoint(float rotation, const DoublePoint& pivot) {
    const DoublePoint page = viewToPage_.TransformPoint(pivot);
    rotation_ = WrapDegrees(rotation);
    const DoublePoint now = PagePlacement(zoom_ * inverseScale_, ViewOrigin()).TransformPoint(page);
    pan_ += pivot - now;
    ClampPan();
    FormMatrices();
}

// Rotation is not wrapped here either, so the caller passes it in the form the other methods
// expect; ClampPan and IsPageFullyVisible compare it with exactly 0.
void ViewTransform::Place(float zoom, float rotation, const DoublePoint& pan) {
    zoom_ = zoom;
    rotation_ = rotation;
    pan_ = pan;
    FormMatrices();
}

void ViewTransform::PanBy(const DoublePoint& delta) {
    pan_ += delta;
    ClampPan();
    FormMatrices();
}

void ViewTransform::ClampPan() {
    const double k = zoom_ * inverseScale_;
    const double margin = margin_;
    if (rotation_ == 0.0f) {
        // At the lower limit the page's right edge lies margin DIPs inside the view's left edge. A
        // page 500 DIPs wide in an 800 DIP view with margin 50 may have pan.x from -450 to 750.
        const double loX = margin - k * pageSize_.width;
        pan_.x = pan_.x < loX ? loX : std::min(viewSize_.width - margin, pan_.x);
        const double loY = margin - k * pageSize_.height;
        pan_.y = pan_.y < loY ? loY : std::min(viewSize_.height - margin, pan_.y);
        return;
    }
    // The page and the margin-inset view are both taken relative to the view's
    // top-left corner, the frame pan is measured in.
    const AffineMatrix placement = PagePlacement(k, pan_);
    const DoubleQuad page = placement.TransformRectCorners({0.0, 0.0, pageSize_.width, pageSize_.height});
    const DoubleRect inner{margin, margin, viewRect_.Width() - margin, viewRect_.Height() - margin};
    const DoubleQuad in{DoublePoint{inner.left, inner.top}, DoublePoint{inner.right, inner.top},
                        DoublePoint{inner.right, inner.bottom}, DoublePoint{inner.left, inner.bottom}};
    // Two convex quads are apart exactly when an edge of one of them separates them, so the four
    // edges of each are tried, each with an opposite corner to mark its own side.
    const bool separated =
        EdgeSeparatesPoints(in[0], in[1], in[2], page) || EdgeSeparatesPoints(in[0], in[3], in[2], page) ||
        EdgeSeparatesPoints(in[3], in[2], in[0], page) || EdgeSeparatesPoints(in[2], in[1], in[0], page) ||
        EdgeSeparatesPoints(page[0], page[1], page[2], in) ||
        EdgeSeparatesPoints(page[0], page[3], page[2], in) ||
        EdgeSeparatesPoints(page[3], page[2], page[0], in) ||
        EdgeSeparatesPoints(page[2], page[1], page[0], in);
    if (!separated) {
        return;
    }
    const DoublePoint centre{viewSize_.width / 2, viewSize_.height / 2};
    const DoublePoint pageCentre = placement.TransformPoint({pageSize_.width / 2, pageSize_.height / 2});
    DoublePoint clippedStart = centre;
    DoublePoint clippedEnd = pageCentre;
    // With no part of the centre line inside the inset view there is no target point, and the pan
    // stays as it is.
    if (!inner.ClipSegment(clippedStart, clippedEnd)) {
        return;
    }
    // Where the line from the view centre to the page centre crosses the page's border.
    const DoublePoint d = pageCentre - centre;
    // Solves centre + along * d = a + onEdge * edge for each side, which needs the corners in
    // order round the page. A parallel side divides by zero, and the infinity or NaN fails the
    // range test.
    for (std::size_t i = 0; i < 4; ++i) {
        const DoublePoint a = page[i];
        const DoublePoint edge = page[(i + 1) % 4] - a;
        const double denominator = Cross(d, edge);
        const double along = Cross(a - centre, edge) / denominator;
        const double onEdge = Cross(a - centre, d) / denominator;
        if (along >= 0.0 && along <= 1.0 && onEdge >= 0.0 && onEdge <= 1.0) {
            // Slides the page along the centre line until its border touches the inset view. If
            // that line runs from x = 400 to 1200, meets the page at 1100 and leaves the inset
            // view at 750, pan.x changes by -350.
            pan_ += clippedEnd - (centre + along * d);
            return;
        }
    }
}

bool ViewTransform::IsPageFullyVisible() const {
    const DoubleRect page{0.0, 0.0, pageSize_.width, pageSize_.height};
    if (rotation_ == 0.0f) {
        DoubleRect b = page;
        pageToView_.TransformRectBounds(b);
        // Right and bottom may equal the view size, so an unrotated page that exactly fills the
        // view counts as visible. The corner test for a rotated page is half-open and rejects a
        // corner lying on those edges.
        return 0.0 <= b.left && b.left < viewSize_.width && 0.0 <= b.top && b.top < viewSize_.height &&
               0.0 < b.right && b.right <= viewSize_.width && 0.0 < b.bottom && b.bottom <= viewSize_.height;
    }
    for (const DoublePoint& p : pageToView_.TransformRectCorners(page)) {
        if (!(p.x >= 0.0 && p.x < viewSize_.width && p.y >= 0.0 && p.y < viewSize_.height)) {
            return false;
        }
    }
    return true;
}

DoublePoint ViewTransform::ViewToPagePoint(const DoublePoint& view) const {
    DoublePoint page = viewToPage_.TransformPoint(view);
    // The flip comes after the inverse matrix because it is done in page pixels: on a page 1000
    // wide, x = 200 becomes 800. Code that uses ViewToPage() directly gets the unflipped point.
    if (mirrored_) {
        page.x = pageSize_.width - page.x;
    }
    return page;
}

DoublePoint ViewTransform::PageToViewPoint(const DoublePoint& page) const {
    DoublePoint p = page;
    // Flipping is its own inverse, so doing the same before the matrix undoes ViewToPagePoint.
    if (mirrored_) {
        p.x = pageSize_.width - p.x;
    }
    return pageToView_.TransformPoint(p);
}

}  // namespace tamborelle
