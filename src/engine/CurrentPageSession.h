// The journal viewer's current page session: the current journal, its current
// page and that page's id, the page's selection as the page last reported it,
// and what entering page editing decided (whether the page is still being
// checked, the origin the user placed, the page-mode parameters, and whether
// the start-up has prepared the page for editing). The viewer owns it and
// makes every change through it; the viewer's CurrentJournal, CurrentPage and
// CurrentPageId read it. Interface thread, except the selection (any thread,
// behind a leaf mutex).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

#include "core/geometry/DoublePoint.h"
#include "core/geometry/LongRect.h"
#include "platform/threading/LeveledMutex.h"

namespace tamborelle {

class Journal;
class PageModeParameters;
class TamborelleDocument;

class CurrentPageSession {
  public:
    struct Selection {
        bool hasSelection = false;
        bool second = false;
        LongRect bounds;
    };

    const std::shared_ptr<Journal>& CurrentJournal() const { return journal_; }
    const std::shared_ptr<TamborelleDocument>& CurrentPage() const { return page_; }
    std::uint32_t PageId() const { return pageId_; }
    // The journal becomes current with no page yet; returns the one it replaced.
    std::shared_ptr<Journal> SetJournal(std::shared_ptr<Journal> journal);
    void SetPage(std::shared_ptr<TamborelleDocument> page) { page_ = std::move(page); }
    void SetPageId(std::uint32_t pageId) { pageId_ = pageId; }
    // No journal and no page current (the page id stays).
    void Clear();

    Selection CurrentSelection() const;
    void SetSelection(const Selection& selection);
    // The selection the current journal keeps for the page becomes the session's.
    void ReadSelectionOf(const std::shared_ptr<TamborelleDocument>& page);

    // The page was not ready when editing began: the views poll it while drawing.
    bool PageCheckPending() const { return pageCheckPending_; }
    void SetPageCheckPending(bool pending) { pageCheckPending_ = pending; }
    DoublePoint UserPlacedOrigin() const { return userPlacedOrigin_; }
    void SetUserPlacedOrigin(const DoublePoint& origin) { userPlacedOrigin_ = origin; }
    // The page-mode parameters, made by make on first use.
    PageModeParameters& PageModes(const std::function<std::shared_ptr<PageModeParameters>()>& make);

    // Whether the start-up's readiness pass must prepare the current page for
    // editing now: decided on the first pass that asks (a page selected in that
    // pass was prepared by its selection), then true at most once.
    bool TakePagePreparation(bool selectedThisPass);

  private:
    std::shared_ptr<Journal> journal_;
    std::shared_ptr<TamborelleDocument> page_;
    std::uint32_t pageId_ = 0;
    // A leaf: held only to copy the selection in or out.
    mutable platform::LeafMutex selectionMutex_;
    Selection selection_;
    bool pageCheckPending_ = false;
    DoublePoint userPlacedOrigin_;
    std::shared_ptr<PageModeParameters> pageModes_;
    bool pagePrepareDecided_ = false;
    bool pagePrepared_ = false;
};

}  // namespace tamborelle
