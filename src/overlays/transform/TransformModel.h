// The one transform being edited while the transform tool holds a layer (or a
// selection) afloat: the placement the layer stack handed over, the live
// values the user has added, and the delta of the gesture in progress. Both
// canvas views' overlays draw this one model; every gesture, key, flip, turn
// and switch changes it and sends its composed placement to the page through
// the preview sink, so no view can undo another's edit with stale values.
// Interface thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "core/geometry/DoublePoint.h"
#include "core/geometry/DoubleRect.h"
#include "layers/TransformGeometry.h"

namespace tamborelle {

// Told after every change of the model (the overlays lay themselves out again).
class TransformModelListener {
  public:
    virtual ~TransformModelListener() = default;
    virtual void TransformModelChanged() = 0;
};

class TransformModel {
  public:
    // force: redraw the whole layer even when the placement came out unchanged.
    using PreviewSink = std::function<void(const TransformParameters& placement, bool force)>;

    // start: the content's bounds (page pixels) and the placement the layer
    // stack holds, a resumed transform's scale, turn and flips included.
    TransformModel(const TransformGeometryHead& start, PreviewSink sink);

    const DoubleRect& ContentBounds() const { return contentBounds_; }
    // Base + live + gesture: the centre and turn add up, the scales multiply.
    TransformParameters Composed() const;
    // Sends the composed placement to the page and tells the listeners.
    void Apply(bool force);

    // ---- Gestures of the handles and the move ----
    void BeginGesture();
    // The gesture's whole delta so far (each call replaces the last); no force.
    void SetGestureDelta(const DoublePoint& translation, const DoublePoint& scale, double rotation);
    // Folds the delta into the live values and ends the gesture.
    void CommitGesture();
    bool Interacting() const { return interacting_; }

    // ---- Direct edits (keys, taps, moves, palette, speech): each applies with force ----
    void TranslateBy(const DoublePoint& pagePixels);
    void ToggleFlipHorizontal();
    void ToggleFlipVertical();
    // The live turn, normalised to [0, 360).
    void SetRotation(double degrees);
    double Rotation() const { return rotation_; }
    // The live turn plus quarter turns (negative: counter-clockwise).
    void TurnByQuarters(int quarters);
    // The live scale (the settings' scale fields).
    void SetScale(const DoublePoint& scale);
    const DoublePoint& Scale() const { return scale_; }
    const DoublePoint& Translation() const { return translation_; }

    // ---- The pinch of two fingers ----
    void BeginPinch();
    // Cumulative values of the pinch: translation in page pixels, scale, turn.
    void UpdatePinch(const DoublePoint& translation, double scale, double rotation);
    void CompletePinch(const DoublePoint& translation, double scale, double rotation);

    // ---- Switches ----
    bool FlipHorizontal() const { return flipHorizontal_; }
    bool FlipVertical() const { return flipVertical_; }
    bool ScaleEnabled() const { return scaleEnabled_; }
    bool RotationEnabled() const { return rotationEnabled_; }
    bool ConstrainProportions() const { return constrainProportions_; }
    void SetScaleEnabled(bool value);
    void SetRotationEnabled(bool value);
    void SetConstrainProportions(bool value);

    void AddListener(const std::shared_ptr<TransformModelListener>& listener);

    // The transform was committed or discarded: the gesture in progress ends
    // with no effect and nothing reaches the page any more.
    void Close();
    bool Closed() const { return closed_; }

  private:
    void Changed();

    DoubleRect contentBounds_;
    DoublePoint baseTranslation_;
    DoublePoint baseScale_{1, 1};
    double baseRotation_ = 0;
    DoublePoint translation_;
    DoublePoint scale_{1, 1};
    double rotation_ = 0;
    DoublePoint gestureTranslation_;
    DoublePoint gestureScale_{1, 1};
    double gestureRotation_ = 0;
    DoublePoint pinchScale_{1, 1};
    double pinchRotation_ = 0;
    bool flipHorizontal_ = false;
    bool flipVertical_ = false;
    bool scaleEnabled_ = true;
    bool rotationEnabled_ = true;
    bool constrainProportions_ = false;
    bool interacting_ = false;
    bool closed_ = false;
    PreviewSink sink_;
    std::vector<std::weak_ptr<TransformModelListener>> listeners_;
};

}  // namespace tamborelle
