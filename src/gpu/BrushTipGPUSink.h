// Where a stroke's painted pixels are published: the two render-target focus
// objects, and what they need of the page and the paint applicator.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "core/geometry/DoubleRect.h"

namespace tamborelle {

class BrushTipGPUSink {
  public:
    virtual ~BrushTipGPUSink() = default;
    // Publishes what was painted: the dirty rectangle joins the accumulated one.
    virtual void Flush(const DoubleRect& dirty) = 0;
};

// The page a stroke paints on: told which rectangle changed.
class GPUPaintPage {
  public:
    virtual ~GPUPaintPage() = default;
    virtual void InvalidateRect(const DoubleRect& rect) = 0;
};

// The applicator painting the stroke: its count of submitted GPU work not yet run.
class GPUPaintApplicator {
  public:
    virtual ~GPUPaintApplicator() = default;
    virtual std::shared_ptr<std::atomic<std::int32_t>> PendingGPUWork() = 0;
};

// What one stroke lends its focus objects for a call: the accumulated rectangle and
// the two flags.
struct PaintFocusState {
    DoubleRect accumulated;
    bool forcePublish = false;
    bool recordingBegun = false;  // the deferred context is bound to the target
};

}  // namespace tamborelle
