// What the journal navigator reads of and asks of the journal viewer that owns it:
// the view mode, the journals to show, the mode changes and page turns it asks
// for, and the messages it has the viewer show. The viewer implements this (with
// the animators' viewer link); the navigator sees nothing else of it.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "view/JournalAnimatorLinks.h"

namespace tamborelle {

class GPUTexture2D;
class Journal;
class TamborelleDocument;

// The viewer's view modes that the navigator reads and writes.
enum class NavigatorViewMode : int { JournalPicking = 0, Transition = 1, PageTurning = 2, PageEditing = 4 };

class JournalNavigatorViewerLink : public JournalAnimatorViewerLink {
  public:
    virtual NavigatorViewMode ViewMode() const = 0;
    virtual void SetViewMode(NavigatorViewMode mode) = 0;
    // Shows and hides the overlays of the modes after a change from previous.
    virtual void ApplyViewModeChange(NavigatorViewMode previous) = 0;
    // The journals are still loading.
    virtual bool JournalsNotReady() const = 0;
    // The covers in row order: the journals that loaded, then those that could not
    // be read (not ready), so that no journal vanishes without a word.
    virtual std::vector<std::shared_ptr<Journal>> NavigatorJournals() const = 0;
    // "Journal Errors" about a journal that could not be read.
    virtual void ShowJournalLoadingErrors(const std::shared_ptr<Journal>& journal) = 0;
    // "Page Problems": the page has more layers than the GPU can edit.
    virtual void ReportPageExceedsGPUResources() = 0;
    // No journal archive is being imported or exported.
    virtual bool ArchiveTransferIdle() const = 0;
    // Image tips, papers, presets and the shader groups are loaded.
    virtual bool StartupResourcesLoaded() const = 0;

    virtual void EnterPageEditing() = 0;
    virtual void ReturnToPageTurning() = 0;
    virtual void TurnToNextPage() = 0;
    virtual void TurnToPreviousPage() = 0;

    // The cover images: entry i of the cover list (a journal's cover index less
    // one) and the default cover; null when missing. Loaded when the navigator
    // makes its device resources; the render thread reads them.
    virtual void LoadCoverTextures() = 0;
    virtual std::shared_ptr<GPUTexture2D> CoverTexture(std::int32_t entry) const = 0;
    virtual std::shared_ptr<GPUTexture2D> DefaultCoverTexture() const = 0;

    virtual void DismissTransientUI() = 0;
    virtual void StampLastInteraction() = 0;
    virtual void ShowInfoPopupForCurrentItem() = 0;
    virtual void ShowInfoPagePopup() = 0;
    // The page-turning palette and icons lay themselves out again.
    virtual void LayoutPageTurningControls() = 0;
};

}  // namespace tamborelle
