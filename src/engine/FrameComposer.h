// What the render loop draws with: one frame into the hub's back buffer, and the
// animation step of a pass that has nothing to draw. Both run on the render
// thread with the renderer's mutex and the GPU mutex held. The journal viewer
// is the program's composer.
#pragma once

namespace tamborelle {

class FrameComposer {
  public:
    virtual ~FrameComposer() = default;

    // Draws the whole frame; true when another frame is wanted right away.
    virtual bool Render() = 0;
    // A pass without a redraw: lets animations advance (they raise the redraw
    // flag when something changed on screen).
    virtual void StepAnimations() {}
    // Whether StepAnimations has anything to advance. While it answers false the
    // render loop sleeps between raised flags instead of stepping every blank.
    virtual bool Animating() const { return true; }
};

}  // namespace tamborelle
