/*
 * Connects the drawing-aid popups to the viewer and to the records kept for a journal page.
 * CurrentPage wraps the viewer's journal and page in an AidPage, through which records are read
 * and stored back. NotifySettingsChanged passes a change on and asks for a redraw, while
 * RefreshControls brings the overlays and mode icons up to date. IsOn and Toggle translate the
 * popups' switches into viewer calls. The viewer is looked up afresh in the methods that use it,
 * and each of them has an answer for when there is none.
 */
#include "app/DrawingAidsEngineLink.h"

#include <algorithm>
#include <cstring>
#include <mutex>

#include "app/JournalViewerGopher.h"
#include "app/MainPage.h"
#include "app/bridges/DrawingAidBridges.h"
#include "engine/JournalViewer.h"
#include "engine/PageModeParameters.h"
#include "journal/Journal.h"
#include "journal/TamborelleDocument.h"
#include "pages/settings/FrisketSettingsPopup.h"
#include "pages/settings/GridSettingsPopup.h"
#include "pages/settings/StencilSettingsPopup.h"
#include "pages/settings/SymmetrySettingsPopup.h"

namespace tamborelle {

using pages::AidSwitch;
using pages::DrawingAid;

namespace {

// Tells whether storing a mask would change anything. The points are compared as one block of
// bytes, so a difference in any element counts, whatever the kind of mask.
bool SameMask(const FrisketParams& a, const FrisketParams& b) {
    return a.angle == b.angle && a.centreX == b.centreX && a.centreY == b.centreY && a.width == b.width &&
           a.height == b.height && std::memcmp(a.points, b.points, sizeof a.points) == 0 &&
           a.kind == b.kind && a.clipMode == b.clipMode && a.applySymmetry == b.applySymmetry &&
           a.visible == b.visible && a.feather == b.feather;
}

// Shares ownership of the journal and page it was made with, so it goes on reading and writing
// that page after the viewer has moved to another. Either pointer may be null: reads then leave
// the caller's record alone and stores do nothing.
class AidPage final : public pages::DrawingAidPage {
  public:
    AidPage(std::shared_ptr<Journal> journal, std::shared_ptr<TamborelleDocument> page)
        : journal_(std::move(journal)), page_(std::move(page)) {}

    bool HasJournal() const override { return journal_ != nullptr; }
    // Both are needed, because a page's records are reached through its journal.
    bool HasPage() const override { return journal_ && page_; }
    pages::AidPageSize Size() const override {
        if (!journal_) {
            return {0, 0, 0};
        }
        // One lock spans the three reads, so width, height and resolution belong to the same state
        // of the journal. Negative sizes are raised to 0 before the cast; a width of -1 would
        // otherwise turn into 4294967295.
        std::lock_guard lock(journal_->Mutex());
        return {static_cast<std::uint32_t>(std::max(journal_->Width(), 0)),
                static_cast<std::uint32_t>(std::max(journal_->Height(), 0)), journal_->Dpi()};
    }

    void Read(FrisketParams& out) const override { ReadInto(out, &Journal::GetPageFrisketParams); }
    void Read(StencilParams& out) const override { ReadInto(out, &Journal::GetPageStencilParams); }
    void Read(SymmetryParams& out) const override { ReadInto(out, &Journal::GetPageSymmetryParams); }
    void Read(UserGridParams& out) const override { ReadInto(out, &Journal::GetPageUserGridParams); }

    // Each store that changed the record marks the journal modified, so that
    // the next save writes the page with it.
    void Store(const FrisketParams& params) override {
        // HasPage comes first because the comparison already goes through the journal. Storing a
        // record equal to the page's own leaves the journal unmodified, so a popup may store
        // without checking for a change itself.
        if (HasPage() && !SameMask(journal_->GetPageFrisketParams(page_), params)) {
            journal_->SetPageFrisketParams(page_, params);
            journal_->MarkModified();
        }
    }
    void Store(const StencilParams& params) override {
        if (HasPage() && !(journal_->GetPageStencilParams(page_) == params)) {
            journal_->SetPageStencilParams(page_, params);
            journal_->MarkModified();
        }
    }
    void Store(const SymmetryParams& params) override {
        if (HasPage() && !(journal_->GetPageSymmetryParams(page_) == params)) {
            journal_->SetPageSymmetryParams(page_, params);
            journal_->MarkModified();
        }
    }
    bool Store(const UserGridParams& params) override {
        // The journal marks itself modified when the record changed.
        return HasPage() && journal_->SetPageUserGridParams(page_, params);
    }

  private:
    // Record is deduced from both the target and the getter, so a getter of the wrong record type
    // does not compile. Without a page the target keeps its values, so a caller that needs
    // defaults must fill them in beforehand.
    template <typename Record>
    void ReadInto(Record& out, Record (Journal::*get)(const Journal::PagePtr&)) const {
        if (HasPage()) {
            out = (journal_.get()->*get)(page_);
        }
    }

    std::shared_ptr<Journal> journal_;
    std::shared_ptr<TamborelleDocument> page_;
};

}  // namespace

std::shared_ptr<pages::DrawingAidPage> DrawingAidsEngineLink::CurrentPage() {
    const auto viewer = ViewerNow();
    // Null means there is no viewer. A viewer without an open journal or page still gives an
    // object, whose HasPage is false, so callers have to check both.
    return viewer ? PageOf(viewer->CurrentJournal(), viewer->CurrentPage()) : nullptr;
}

std::shared_ptr<pages::DrawingAidPage> DrawingAidsEngineLink::PageOf(
    std::shared_ptr<Journal> journal, std::shared_ptr<TamborelleDocument> page) {
    return std::make_shared<AidPage>(std::move(journal), std::move(page));
}

double DrawingAidsEngineLink::WindowHeight() {
    return static_cast<double>(GetWindowHeight());
}

void DrawingAidsEngineLink::NotifySettingsChanged(DrawingAid aid) {
    const auto viewer = ViewerNow();
    if (!viewer) {
        return;
    }
    switch (aid) {
        case DrawingAid::Mask:
            NotifyMaskSettingsChanged();
            break;
        case DrawingAid::Stencil:
            NotifyStencilSettingsChanged();
            break;
        case DrawingAid::Symmetry:
            NotifySymmetrySettingsChanged();
            break;
        // The grid has no notice of its own; the redraw after the switch is all it gets.
        case DrawingAid::Grid:
            break;
    }
    viewer->RequestRedraw();
}

void DrawingAidsEngineLink::RefreshControls(DrawingAid aid) {
    switch (aid) {
        case DrawingAid::Mask:
            RefreshMaskControlsOverlay();
            break;
        case DrawingAid::Stencil:
            RefreshStencilControlsOverlay();
            break;
        case DrawingAid::Symmetry:
            RefreshSymmetryControlsOverlay();
            break;
        case DrawingAid::Grid:
            break;
    }
    // The overlay refresh above runs even without a viewer; only the mode icons need one. They are
    // refreshed for the grid too.
    if (const auto viewer = ViewerNow()) {
        viewer->RefreshModeIconStates();
    }
}

bool DrawingAidsEngineLink::IsOn(AidSwitch which) {
    const auto viewer = ViewerNow();
    if (!viewer) {
        // Without a viewer nothing answers gestures.
        return which == AidSwitch::MaskLocked || which == AidSwitch::StencilLocked ||
               which == AidSwitch::SymmetryLocked;
    }
    // The mask and symmetry locks are the opposite of the viewer's editing flags, while the
    // stencil's lock is asked for directly. A missing negation would show the lock reversed.
    switch (which) {
        case AidSwitch::MaskVisible:
            return viewer->IsFrisketVisible();
        case AidSwitch::MaskLocked:
            return !viewer->FrisketEditingEnabled();
        case AidSwitch::MaskApplySymmetry:
            // The page is tested first, so without one the switch reads off and the page modes are
            // not asked. SymmetryClip follows the same order.
            return viewer->CurrentPage() && viewer->PageModes().IsFrisketApplySymmetryOn();
        case AidSwitch::StencilVisible:
            return viewer->IsStencilVisible();
        case AidSwitch::StencilLocked:
            return viewer->StencilLocked();
        case AidSwitch::SymmetryVisible:
            return viewer->SymmetryAxesShown();
        case AidSwitch::SymmetryLocked:
            return !viewer->SymmetryEditingEnabled();
        case AidSwitch::SymmetryClip:
            // Any nonzero limitToSector counts as on.
            return viewer->CurrentPage() && viewer->CurrentSymmetryParams().limitToSector != 0;
        case AidSwitch::SymmetryOn:
            return viewer->IsSymmetryOn();
    }
    return false;
}

void DrawingAidsEngineLink::Toggle(AidSwitch which) {
    const auto viewer = ViewerNow();
    if (!viewer) {
        return;
    }
    switch (which) {
        case AidSwitch::MaskVisible:
            viewer->ToggleFrisketVisibility();
            break;
        case AidSwitch::MaskLocked:
            ToggleMaskLock();
            break;
        case AidSwitch::MaskApplySymmetry:
            viewer->PageModes().ToggleFrisketApplySymmetry();
            // This switch is changed through the page modes, not by a toggle of the viewer, so the
            // mask's notice is sent from here.
            NotifySettingsChanged(DrawingAid::Mask);
            break;
        case AidSwitch::StencilVisible:
            viewer->ToggleStencilVisibility();
            break;
        case AidSwitch::StencilLocked:
            ToggleStencilLock();
            break;
        case AidSwitch::SymmetryVisible:
            viewer->ToggleSymmetryVisibility();
            break;
        case AidSwitch::SymmetryLocked:
            ToggleSymmetryLock();
            break;
        case AidSwitch::SymmetryClip:
            ToggleSymmetryClip();
            break;
        // SymmetryOn can be read through IsOn, but a toggle leaves it as it is.
        case AidSwitch::SymmetryOn:
            break;
    }
    viewer->RequestRedraw();
}

void DrawingAidsEngineLink::SetSymmetryKind(std::int32_t kind) {
    SetSymmetryType(kind);
}

// Each host is named twice, once to make the page for it and once to install it there. The two
// must match, or a popup would land in a host it was not made for.
void InstallDrawingAidPages(MainPage& mainPage) {
    mainPage.InstallPage(Host::FrisketSettings,
                         mainPage.MakeHostedPage<pages::FrisketSettingsPopup>(Host::FrisketSettings));
    mainPage.InstallPage(Host::StencilSettings,
                         mainPage.MakeHostedPage<pages::StencilSettingsPopup>(Host::StencilSettings));
    mainPage.InstallPage(Host::SymmetrySettings,
                         mainPage.MakeHostedPage<pages::SymmetrySettingsPopup>(Host::SymmetrySettings));
    mainPage.InstallPage(Host::GridSettings,
                         mainPage.MakeHostedPage<pages::GridSettingsPopup>(Host::GridSettings));
}

}  // namespace tamborelle
