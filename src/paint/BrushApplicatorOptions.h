// What a colour brush stroke is told beside its preset: the viewer it is
// painted in and the pen settings the tool passes on.
#pragma once

#include <cstdint>
#include <memory>

#include "core/SymmetryParams.h"
#include "journal/PageParamsParticipants.h"
#include "layers/FrisketParams.h"
#include "paint/DabDynamics.h"

namespace tamborelle {

class ColorPalette;
class PaperTexture;

// The viewer a brush tool's stroke is painted in: the colour palette whose
// wells recolour the stroke while it is drawn, the listeners of the page's
// symmetry, and the main canvas view's mirroring.
class ApplicatorViewerLink {
  public:
    virtual ~ApplicatorViewerLink() = default;
    virtual std::shared_ptr<ColorPalette> Palette() const = 0;
    virtual void AddSymmetryParamsParticipant(
        const std::shared_ptr<SymmetryTransformChangeNotificationParticipant>& participant) = 0;
    virtual void RemoveSymmetryParamsParticipant(
        const SymmetryTransformChangeNotificationParticipant* participant) = 0;
    // False without a main canvas view.
    virtual bool MainCanvasViewMirrored() const = 0;
};

// What the brush tool tells a new applicator beside the preset.
struct BrushApplicatorOptions {
    // The viewer whose palette and symmetry the stroke follows while it is
    // drawn; none for a stroke that follows neither.
    std::shared_ptr<ApplicatorViewerLink> viewer;
    SymmetryParams symmetry{};
    // The page's mask shape: while it is visible the stroke reaches only the
    // side it keeps (its copies under the symmetry when it follows it).
    FrisketParams mask{};
    std::int32_t liveParameter = kLiveParameterNone;
    bool erase = false;
    bool preserveTransparency = false;
    bool snapping = false;  // no speed or slowness dynamics
    bool sizeVariationsOff = false;
    bool opacityVariationsOff = false;
    bool tiltMuted = false;
    // The viewer's own tilt start angle (degrees above the surface) in place
    // of the preset's.
    bool tiltStartAngleOverride = false;
    float tiltStartAngle = 90.0f;
    // The view shows the canvas mirrored: a twisted pen turns the dab the
    // other way. With a viewer it is read again at every BeginStroke.
    bool canvasMirrored = false;
    // The viewer's current paper; a preset that applies the paper without one
    // paints on the default paper.
    std::shared_ptr<PaperTexture> paper;
};

}  // namespace tamborelle
