// What the page's background work needs of the journal viewer: a way to have
// its controls (undo and redo among them) refreshed from any thread.
#pragma once

namespace tamborelle {

class JournalViewerLink {
  public:
    virtual ~JournalViewerLink() = default;
    // Refreshes the palette controls on the interface thread; safe to call from any thread.
    virtual void ThreadSafeUndoStateDidChange() = 0;
};

}  // namespace tamborelle
