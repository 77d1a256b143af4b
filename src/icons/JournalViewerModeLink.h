// JournalViewerModeLink: the symmetry and user-grid icons' ModeIconViewer over
// the running journal viewer.
#pragma once

#include "icons/JournalViewerPaletteLink.h"
#include "icons/ModeIconViewer.h"

namespace tamborelle {

// A forward declaration is enough for the reference below, so users of this header do not pull in
// the engine's header.
class JournalViewer;

class JournalViewerModeLink final : public ModeIconViewer {
  public:
    // The viewer outlives its palettes, and so this link.
    explicit JournalViewerModeLink(JournalViewer& viewer) : viewer_(viewer), palettes_(viewer) {}

    bool HasCurrentPage() const override;
    bool IsTransformToolCurrent() const override;
    void PlayIconTapHaptic(std::uint32_t pointerId) override;
    void RefreshIconStates() override;

    bool IsSymmetryOn() const override;
    void ShowSymmetry(bool on) override;
    // The kind is a plain number that passes through unchanged and unchecked both ways, so a
    // caller must set one the viewer knows.
    std::int32_t SymmetryKind() const override;
    void SetSymmetryKind(std::int32_t kind) override;
    bool IsSymmetryClipOn() const override;
    void ToggleSymmetryClip() override;
    bool SymmetryAxesShown() const override;
    void ToggleSymmetryAxes() override;
    bool SymmetryAxesLocked() const override;
    void ToggleSymmetryLock() override;
    void ShowSymmetrySettings() override;

    bool IsUserGridVisible() const override;
    void SetUserGridVisible(bool visible) override;
    void ShowGridSettings(const DoublePoint& at) override;

  private:
    // Not owned, and a reference cannot be reseated: one link serves one viewer for its whole
    // life.
    JournalViewer& viewer_;
    // Built over the same viewer and used for the tap haptic, whose helper takes a palette link
    // and not the viewer.
    JournalViewerPaletteLink palettes_;
};

}  // namespace tamborelle
