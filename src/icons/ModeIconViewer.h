// ModeIconViewer: what the symmetry and user-grid icons (and their palettes)
// ask of and do to the journal viewer. JournalViewerModeLink implements it
// over the viewer; tests record through a double. Interface thread: the icons
// read it when a notice or a tap comes and draw from copies.
#pragma once

#include <cstdint>

#include "core/geometry/DoublePoint.h"

namespace tamborelle {

class ModeIconViewer {
  public:
    virtual ~ModeIconViewer() = default;
    // There is a current journal and page.
    virtual bool HasCurrentPage() const = 0;
    virtual bool IsTransformToolCurrent() const = 0;
    // The icon tap's haptic tick (where the preference allows it).
    virtual void PlayIconTapHaptic(std::uint32_t pointerId) = 0;
    // Every icon of every palette re-reads its state.
    virtual void RefreshIconStates() = 0;

    // ---- Symmetry (the current page's record; the axes of both views) ----
    virtual bool IsSymmetryOn() const = 0;
    virtual void ShowSymmetry(bool on) = 0;
    // The page's kind; 0 without a page.
    virtual std::int32_t SymmetryKind() const = 0;
    virtual void SetSymmetryKind(std::int32_t kind) = 0;
    virtual bool IsSymmetryClipOn() const = 0;
    virtual void ToggleSymmetryClip() = 0;
    virtual bool SymmetryAxesShown() const = 0;
    virtual void ToggleSymmetryAxes() = 0;
    // The axes answer no drags on the canvas.
    virtual bool SymmetryAxesLocked() const = 0;
    virtual void ToggleSymmetryLock() = 0;
    virtual void ShowSymmetrySettings() = 0;

    // ---- The user grid of the current page ----
    virtual bool IsUserGridVisible() const = 0;
    virtual void SetUserGridVisible(bool visible) = 0;
    // The grid's settings beside that point of the window (DIPs).
    virtual void ShowGridSettings(const DoublePoint& at) = 0;
};

}  // namespace tamborelle
