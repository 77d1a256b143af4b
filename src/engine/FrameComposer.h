// What the render loop draws with: one frame into the hub's back buffer, and the
// animation step of a pass that has nothing to draw. Both run on the render
// thread with the renderer's mutex and the GPU mutex held. The journal viewer
// is the program's composer.
#pragma once

#include <memory>

namespace tamborelle {

class JournalViewerLink;

class FrameComposer {
  public:
    virtual ~FrameComposer() = default;

    // Draws the whole frame; true when another frame is wanted right away.
    virtual bool Render() = 0;
    // Draws only the part of the frame that changed since the last one over a
    // copy of it, when the composer can bound that part: true and drawAgain
    // set when drawn; false when the whole frame must be drawn.
    virtual bool RenderChangedPart(bool& drawAgain) {
        drawAgain = false;
        return false;
    }
    // A pass without a redraw: lets animations advance (they raise the redraw
    // flag when something changed on screen).
    virtual void StepAnimations() = 0;
    // Whether StepAnimations has anything to advance. While it answers false the
    // render loop sleeps between raised flags instead of stepping every blank.
    virtual bool Animating() const = 0;
    // The journal viewer the frames are drawn for, which the page's background
    // work tells of undo changes through the hub's renderer link (any thread);
    // empty for a composer that draws no journal.
    virtual std::shared_ptr<JournalViewerLink> ViewerLink() const = 0;
};

}  // namespace tamborelle
