// The page draws of the views: each applies the queued selection edits first
// (which may record an undo step), then draws the page.
#include "gpu/GPUContext.h"
#include "layers/LayerStack.h"
#include "layers/PageViewDrawParameters.h"

namespace tamborelle {

namespace {

// Common path of the five entry points below. Edits and drawing share one lock, so the page drawn
// is the one the edits left behind; DrawIntoViewLocked takes the mutex again, which therefore has
// to be recursive.
bool ApplyEditsAndDraw(LayerStack& stack, const PageViewDrawParameters& view,
                       const std::shared_ptr<UndoRecorder>& undo, bool& drawAgain,
                       const PageViewDrawVariant& variant) {
    std::lock_guard lock(stack.Mutex());
    // Set before the context check, so a view without a context is told to draw again and its
    // queued edits are not applied yet.
    drawAgain = true;
    if (!view.context) {
        return false;
    }
    stack.ApplyStateModifications(view.context, undo);
    return stack.DrawIntoViewLocked(view, variant, drawAgain);
}

}  // namespace

bool LayerStack::DrawIntoView(const PageViewDrawParameters& view, const std::shared_ptr<UndoRecorder>& undo,
                              bool& drawAgain) {
    return ApplyEditsAndDraw(*this, view, undo, drawAgain, {});
}

bool LayerStack::DrawIntoViewWithConstants(const PageViewDrawParameters& view,
                                           const std::shared_ptr<UndoRecorder>& undo, bool& drawAgain,
                                           const std::shared_ptr<GPUShaderConstantBuffer>& constants) {
    // The variant is filled by position: through-current flag, constants, then region.
    return ApplyEditsAndDraw(*this, view, undo, drawAgain, {false, constants, std::nullopt});
}

bool LayerStack::DrawIntoViewWithThroughCurrent(const PageViewDrawParameters& view,
                                                const std::shared_ptr<UndoRecorder>& undo, bool& drawAgain) {
    // The flag is only a request: DrawIntoViewLocked drops it when no layer above the current one
    // is visible.
    return ApplyEditsAndDraw(*this, view, undo, drawAgain, {true, nullptr, std::nullopt});
}

bool LayerStack::DrawIntoViewWithThroughCurrentAndConstants(
    const PageViewDrawParameters& view, const std::shared_ptr<UndoRecorder>& undo, bool& drawAgain,
    const std::shared_ptr<GPUShaderConstantBuffer>& constants) {
    return ApplyEditsAndDraw(*this, view, undo, drawAgain, {true, constants, std::nullopt});
}

bool LayerStack::DrawRegionIntoView(const DoubleRect& source, const PageViewDrawParameters& view,
                                    const std::shared_ptr<UndoRecorder>& undo, bool& drawAgain) {
    // The region is in page coordinates and takes the place of the whole page as the source.
    return ApplyEditsAndDraw(*this, view, undo, drawAgain, {false, nullptr, source});
}

}  // namespace tamborelle
