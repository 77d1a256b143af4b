// What the drawing-aid settings popups (mask shape, stencil, symmetry, user
// grid) read of the program and hand back to it. A popup takes the viewer's
// current journal and page when it opens (a DrawingAidPage) and edits that
// page's record until it closes; the switches and notices are the viewer's.
// app/DrawingAidsEngineLink fills it over the viewer; tests fake it.
#pragma once

#include <cstdint>
#include <memory>

#include "core/StencilParams.h"
#include "core/SymmetryParams.h"
#include "journal/UserGridParams.h"
#include "layers/FrisketParams.h"

namespace tamborelle::pages {

// The journal's page size in pixels and its resolution.
struct AidPageSize {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::int32_t dpi = 96;
};

// One journal and page, taken at one moment; either may be missing.
class DrawingAidPage {
  public:
    virtual ~DrawingAidPage() = default;
    virtual bool HasJournal() const = 0;
    // A journal and a page.
    virtual bool HasPage() const = 0;
    // The journal's page size (zeros without a journal).
    virtual AidPageSize Size() const = 0;
    // The page's record, copied out without the journal's lock; out is left
    // alone without a page.
    virtual void Read(FrisketParams& out) const = 0;
    virtual void Read(StencilParams& out) const = 0;
    virtual void Read(SymmetryParams& out) const = 0;
    virtual void Read(UserGridParams& out) const = 0;
    // The whole record into the page under the journal's lock; nothing
    // without a page. The grid's store marks the journal modified when the
    // record changed and says whether it did.
    virtual void Store(const FrisketParams& params) = 0;
    virtual void Store(const StencilParams& params) = 0;
    virtual void Store(const SymmetryParams& params) = 0;
    virtual bool Store(const UserGridParams& params) = 0;
};

enum class DrawingAid { Mask, Stencil, Symmetry, Grid };

// The aids' on/off states the popups show and flip. Visible: shown on the
// canvas; Locked: its handles answer no gesture.
enum class AidSwitch {
    MaskVisible,
    MaskLocked,
    MaskApplySymmetry,
    StencilVisible,
    StencilLocked,
    SymmetryVisible,
    SymmetryLocked,
    SymmetryClip,
    // The page's symmetry is on (read only).
    SymmetryOn,
};

class DrawingAidsEngine {
  public:
    virtual ~DrawingAidsEngine() = default;
    // The viewer's current journal and page now; null without a viewer.
    virtual std::shared_ptr<DrawingAidPage> CurrentPage() = 0;
    virtual double WindowHeight() = 0;
    // The aid's canvas overlays re-read the current page's record (for the
    // grid: a redraw). Called after a store, never under the journal's lock.
    virtual void NotifySettingsChanged(DrawingAid aid) = 0;
    // The aid's on-canvas palette redraws its icons.
    virtual void RefreshControls(DrawingAid aid) = 0;
    // False without a viewer or a current page where the state is the page's.
    virtual bool IsOn(AidSwitch which) = 0;
    // Flips one state; the viewer refreshes the overlays it concerns.
    virtual void Toggle(AidSwitch which) = 0;
    // The current page's symmetry kind is written by the viewer (nothing without a page).
    virtual void SetSymmetryKind(std::int32_t kind) = 0;
};

}  // namespace tamborelle::pages
