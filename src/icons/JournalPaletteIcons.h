// The icons of the journal palette (journals view) and of the page palette
// (pages view): one small class each, all tap-only commands. What each shows
// and calls is in its table row (kJournalPaletteIcons, kPagePaletteIcons);
// each class keeps its own operations.
#pragma once

#include <memory>
#include <string>

#include "icons/PaletteIconViewer.h"
#include "overlays/dockable/DockableIcon.h"

namespace tamborelle {

// A command icon's row: its tool-tip key and its picture, one file for
// every DPI.
struct PaletteIconSpec {
    const char* toolTipKey;
    const char* imageFile;
};

// The feedback kind of an icon tap.
inline constexpr std::uint16_t kIconTapHapticKind = 10;

// The tap haptic every command icon plays before its action: when the
// preference allows (0 or 2), the tap feedback at the preference's strength;
// the pen's running haptics are stopped in any case.
void PlayIconTapHaptic(PaletteIconViewer& viewer, std::uint32_t pointerId);

class PaletteCommandIcon : public DockableIcon {
  public:
    PaletteCommandIcon(std::weak_ptr<ViewOverlay> owner, std::shared_ptr<GPUResources> hub,
                       std::shared_ptr<PaletteIconViewer> viewer, const PaletteIconSpec& spec);
    void ResetInteractionState() override;
    void OnTap(std::uint32_t pointerId, const DoublePoint& position, bool duringPointerUp) override;

  protected:
    virtual void Act() = 0;
    PaletteIconViewer& Viewer() const { return *viewer_; }

  private:
    std::shared_ptr<PaletteIconViewer> viewer_;
};

// Makes a command icon the way every factory does: the tool tip looked up by
// its key, then reset, gestures, images.
template <typename Icon>
std::shared_ptr<Icon> CreatePaletteIcon(std::weak_ptr<ViewOverlay> owner, std::shared_ptr<GPUResources> hub,
                                        std::shared_ptr<PaletteIconViewer> viewer) {
    auto icon = std::make_shared<Icon>(std::move(owner), std::move(hub), std::move(viewer));
    icon->ResetInteractionState();
    icon->InitializeGestures();
    icon->LoadImages();
    return icon;
}

#define TAMBORELLE_PALETTE_ICON(Name, ...)                                                       \
    class Name final : public PaletteCommandIcon {                                               \
      public:                                                                                    \
        static const PaletteIconSpec kSpec;                                                      \
        Name(std::weak_ptr<ViewOverlay> owner, std::shared_ptr<GPUResources> hub,                \
             std::shared_ptr<PaletteIconViewer> viewer)                                          \
            : PaletteCommandIcon(std::move(owner), std::move(hub), std::move(viewer), kSpec) {}  \
        static std::shared_ptr<Name> Create(std::weak_ptr<ViewOverlay> owner,                    \
                                            std::shared_ptr<GPUResources> hub,                   \
                                            std::shared_ptr<PaletteIconViewer> viewer) {         \
            return CreatePaletteIcon<Name>(std::move(owner), std::move(hub), std::move(viewer)); \
        }                                                                                        \
        __VA_ARGS__                                                                              \
                                                                                                 \
      protected:                                                                                 \
        void Act() override;                                                                     \
    };

// The journal palette.
TAMBORELLE_PALETTE_ICON(DockableAddJournalIcon)
TAMBORELLE_PALETTE_ICON(DockableInfoJournalIcon)
TAMBORELLE_PALETTE_ICON(DockableDeleteJournalIcon)
// Drawn disabled while a journal archive is imported or exported; taps still act.
TAMBORELLE_PALETTE_ICON(DockableImportJournalIcon, bool IsDisabled() const override;)
TAMBORELLE_PALETTE_ICON(DockableExportJournalIcon, bool IsDisabled() const override;)
// The page palette.
TAMBORELLE_PALETTE_ICON(DockableAddPageIcon)
TAMBORELLE_PALETTE_ICON(DockableInfoPageIcon)
TAMBORELLE_PALETTE_ICON(DockableDeletePageIcon)
TAMBORELLE_PALETTE_ICON(DockableImportPageIcon)
TAMBORELLE_PALETTE_ICON(DockableExportPageIcon)
TAMBORELLE_PALETTE_ICON(DockableSharePageIcon)
TAMBORELLE_PALETTE_ICON(DockableCameraPageIcon)
TAMBORELLE_PALETTE_ICON(DockablePageFlippingToJournalPickingStateIcon)
TAMBORELLE_PALETTE_ICON(DockablePageFlippingToEditingStateIcon)

#undef TAMBORELLE_PALETTE_ICON

}  // namespace tamborelle
