/*
 * Keeps a placement as three parts, the starting base, the live edits and the gesture in progress,
 * and combines them afresh for each preview. Edits write the live or gesture fields, then go
 * through Apply, which calls the sink first and the listeners after it. A gesture starts from a
 * reset, replaces its delta while it runs and is folded into the live values at the end. The three
 * switches tell the listeners only.
 */
#include "overlays/transform/TransformModel.h"

#include <algorithm>
#include <utility>

#include "core/geometry/PointGeometry.h"

namespace tamborelle {

TransformModel::TransformModel(const TransformGeometryHead& start, PreviewSink sink)
    : contentBounds_(start.rect),
      baseTranslation_{start.placement.centreX, start.placement.centreY},
      baseScale_{start.placement.scaleX, start.placement.scaleY},
      baseRotation_(start.placement.angle),
      // A resumed transform keeps its flips: the live flips start from them.
      flipHorizontal_(start.placement.mirrorFirst != 0),
      flipVertical_(start.placement.mirrorSecond != 0),
      sink_(std::move(sink)) {}

// A base scale of 2, a live 1.5 and a gesture 0.5 give 1.5. The angle is a plain sum: 350 and 20
// give 370, not 10.
TransformParameters TransformModel::Composed() const {
    TransformParameters p;
    p.centreX = baseTranslation_.x + translation_.x + gestureTranslation_.x;
    p.centreY = baseTranslation_.y + translation_.y + gestureTranslation_.y;
    p.scaleX = scale_.x * baseScale_.x * gestureScale_.x;
    p.scaleY = scale_.y * baseScale_.y * gestureScale_.y;
    p.angle = static_cast<float>(rotation_ + baseRotation_ + gestureRotation_);
    p.mirrorFirst = flipHorizontal_ ? 1 : 0;
    p.mirrorSecond = flipVertical_ ? 1 : 0;
    return p;
}

void TransformModel::Apply(bool force) {
    if (sink_ && !closed_) {
        sink_(Composed(), force);
    }
    Changed();
}

void TransformModel::Changed() {
    // Listeners may add others while they are told: walk a copy.
    const auto listeners = listeners_;
    for (const auto& weak : listeners) {
        // The lock keeps a listener alive through its call. One added meanwhile is not in the copy
        // and first hears of the next change.
        if (const auto listener = weak.lock()) {
            listener->TransformModelChanged();
        }
    }
    std::erase_if(listeners_, [](const auto& weak) { return weak.expired(); });
}

void TransformModel::Close() {
    closed_ = true;
    interacting_ = false;
    gestureTranslation_ = {};
    gestureScale_ = {1, 1};
    gestureRotation_ = 0;
    sink_ = nullptr;
    Changed();
}

// Only a weak reference is kept, so the caller must own the listener; one added twice is told
// twice.
void TransformModel::AddListener(const std::shared_ptr<TransformModelListener>& listener) {
    listeners_.push_back(listener);
}

void TransformModel::BeginGesture() {
    gestureTranslation_ = {};
    gestureScale_ = {1, 1};
    gestureRotation_ = 0;
    pinchScale_ = {1, 1};
    pinchRotation_ = 0;
    interacting_ = true;
    Changed();
}

void TransformModel::SetGestureDelta(const DoublePoint& translation, const DoublePoint& scale,
                                     double rotation) {
    gestureTranslation_ = translation;
    gestureScale_ = scale;
    gestureRotation_ = rotation;
    Apply(false);
}

void TransformModel::CommitGesture() {
    translation_ += gestureTranslation_;
    scale_ = {scale_.x * gestureScale_.x, scale_.y * gestureScale_.y};
    rotation_ += gestureRotation_;
    interacting_ = false;
    // Sent again with the folded values (and the handles back at full strength).
    SetGestureDelta({}, {1, 1}, 0);
}

void TransformModel::TranslateBy(const DoublePoint& pagePixels) {
    translation_ += pagePixels;
    Apply(true);
}

void TransformModel::ToggleFlipHorizontal() {
    flipHorizontal_ = !flipHorizontal_;
    Apply(true);
}

void TransformModel::ToggleFlipVertical() {
    flipVertical_ = !flipVertical_;
    Apply(true);
}

void TransformModel::SetRotation(double degrees) {
    rotation_ = NormalizeAngleDegrees(degrees);
    Apply(true);
}

// From a live turn of 0, one quarter back gives -90, which is stored as 270.
void TransformModel::TurnByQuarters(int quarters) {
    SetRotation(rotation_ + 90.0 * quarters);
}

void TransformModel::SetScale(const DoublePoint& scale) {
    scale_ = scale;
    Apply(true);
}

// Also drops the factor and turn kept from an earlier pinch, which UpdatePinch would otherwise use
// while a switch is off.
void TransformModel::BeginPinch() {
    gestureTranslation_ = {};
    gestureScale_ = {1, 1};
    gestureRotation_ = 0;
    pinchScale_ = {1, 1};
    pinchRotation_ = 0;
}

void TransformModel::UpdatePinch(const DoublePoint& translation, double scale, double rotation) {
    // When scaling is switched off in mid-pinch, the last kept factor stays in force, so the
    // content does not spring back; the turn behaves likewise.
    DoublePoint scaleDelta = pinchScale_;
    if (scaleEnabled_) {
        scaleDelta = {scale, scale};
        const double kept = std::clamp(scale, 0.001, 100.0);
        pinchScale_ = {kept, kept};
    }
    if (rotationEnabled_) {
        pinchRotation_ = rotation;
    }
    SetGestureDelta(translation, scaleDelta, pinchRotation_);
}

// Folds the final values passed in, not the last delta sent; where a switch is off, the kept value
// is folded instead.
void TransformModel::CompletePinch(const DoublePoint& translation, double scale, double rotation) {
    translation_ += translation;
    if (scaleEnabled_) {
        scale_ = {scale_.x * scale, scale_.y * scale};
    } else {
        scale_ = {scale_.x * pinchScale_.x, scale_.y * pinchScale_.y};
    }
    rotation_ += rotationEnabled_ ? rotation : pinchRotation_;
    SetGestureDelta({}, {1, 1}, 0);
}

void TransformModel::SetScaleEnabled(bool value) {
    scaleEnabled_ = value;
    Changed();
}

void TransformModel::SetRotationEnabled(bool value) {
    rotationEnabled_ = value;
    Changed();
}

void TransformModel::SetConstrainProportions(bool value) {
    constrainProportions_ = value;
    Changed();
}

}  // namespace tamborelle
