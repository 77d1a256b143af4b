// What the navigator and chrome animations drive: the viewer (current journal,
// the chrome's slide position) and the journal navigator (cover scroll, zoom).
// The viewer and the navigator implement these; the animators see nothing else.
#pragma once

#include <memory>

#include "core/geometry/DoublePoint.h"

namespace tamborelle {

class Journal;

class JournalAnimatorViewerLink {
  public:
    virtual ~JournalAnimatorViewerLink() = default;
    virtual void SetCurrentJournal(const std::shared_ptr<Journal>& journal) = 0;
    // position 0 = hidden, 1 = shown; the final call ends the slide.
    virtual void SetChromeSlidePosition(float position, bool show, bool final) = 0;
};

class JournalAnimatorNavigatorLink {
  public:
    virtual ~JournalAnimatorNavigatorLink() = default;
    virtual void SetCoverScrollOffset(float offset) = 0;
    virtual void SetZoomAboutPoint(float zoom, const DoublePoint& centre) = 0;
};

}  // namespace tamborelle
