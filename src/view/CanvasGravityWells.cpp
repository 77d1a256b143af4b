// Wiring of the canvas wells to their view.
#include "view/CanvasGravityWells.h"

#include "view/AngleWrap.h"

namespace tamborelle {

namespace {

// dpi counts pixels per inch, so the factor turns millimetres into inches first: 25.4 mm at 96 dpi
// gives about 96 pixels.
float MillimetresToPixels(float millimetres, float dpi) {
    return millimetres * 0.03937008f * dpi;
}

// Without a journal the page height is 0, and so is the radius handed to either well.
float HalfPageHeight(const CanvasGravityWellTarget& view) {
    return static_cast<float>(view.CurrentPageHeight()) * 0.5f;
}

}  // namespace

void CanvasRotationGravityWell::Begin(const DoublePoint& pivot, float strength, float snapStep,
                                      bool alternate) {
    // The pivot is kept for the whole gesture, because SetValue and ApplyDelta are given no point
    // of their own.
    pivot_ = pivot;
    const float dpi = view_.DisplayDpi();
    // The first tolerance runs from 2 mm at strength 0 to 12 mm at strength 1, the second from
    // 0.75 mm to 12 mm, so they meet at full strength.
    BeginRotation(view_.CanvasRotation(), snapStep, alternate,
                  MillimetresToPixels(2.0f + 10.0f * strength, dpi),
                  MillimetresToPixels(0.75f + 11.25f * strength, dpi));
}

void CanvasRotationGravityWell::SetValue(float degrees) {
    view_.RotateToAroundPoint(degrees, pivot_);
}

// The view takes only absolute angles, so the delta is added to its present rotation and wrapped.
void CanvasRotationGravityWell::ApplyDelta(float degrees) {
    view_.RotateToAroundPoint(WrapDegrees(view_.CanvasRotation() + degrees), pivot_);
}

float CanvasRotationGravityWell::ReferenceRadius() {
    return HalfPageHeight(view_);
}

void CanvasZoomGravityWell::Begin(const DoublePoint& pivot, float strength, bool alternate) {
    pivot_ = pivot;
    BeginScale(view_.CanvasZoom(), alternate, view_.CanvasMinimumZoom(), view_.CanvasMaximumZoom(),
               MillimetresToPixels(0.75f + 11.25f * strength, view_.DisplayDpi()));
}

void CanvasZoomGravityWell::SetValue(float zoom) {
    view_.ZoomToAroundPoint(zoom, pivot_);
}

// The change is a ratio, not a difference: 1 leaves the zoom as it is.
void CanvasZoomGravityWell::ApplyDelta(float factor) {
    view_.ZoomByAroundPoint(factor, pivot_);
}

float CanvasZoomGravityWell::ReferenceRadius() {
    return HalfPageHeight(view_);
}

}  // namespace tamborelle
