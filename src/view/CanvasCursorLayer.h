// The cursors a canvas view draws over its page: the zoom, rotate and hand
// cursors of the navigation tools, the dropper's loupe, the brush outline at
// the pen and at the view's centre, the area eraser's icon and the
// stabilizer's leash. The interface thread describes them (a CursorState) and
// publishes each change through a single-producer queue; the render thread
// takes the newest under the view's mutex and draws it. Owned by its view.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>

#include "core/color/TRGBColor.h"
#include "core/geometry/DoublePoint.h"
#include "core/geometry/DoubleRect.h"
#include "view/CursorState.h"
#include "view/LockFreeQueue.h"

namespace tamborelle {

class CanvasView;
class GPUContext;
class GPUCPUTexture2D;
class GPUDevice;
class GPUShaderConstantBuffer;

class CanvasCursorLayer {
  public:
    using Queue = LockFreeQueue<CursorState>;

    explicit CanvasCursorLayer(CanvasView& view) : view_(view) {}
    CanvasCursorLayer(const CanvasCursorLayer&) = delete;
    CanvasCursorLayer& operator=(const CanvasCursorLayer&) = delete;

    // ---- Interface thread (points in view DIPs) ----
    // The zoom cursor (the zoom tool's in both directions shows the same image).
    bool ShowZoomCursor(const DoublePoint& point);
    bool ShowRotateCursor(const DoublePoint& point);
    bool ShowHandCursor(const DoublePoint& point);
    bool ShowDropperLoupe(const DoublePoint& point, const TRGBColor& colour);
    bool ShowPenOutline(const DoublePoint& viewPoint, const DoublePoint& pagePoint,
                        const BrushOutlineShape& shape);
    void SetPenOutlineShape(float diameter, float roundness, float third, float angleDegrees);
    void ShowCentreOutline(const BrushOutlineShape& shape);
    void ShowPolyEraserIcon(const DoublePoint& point, bool leftHanded);
    void ShowLeash(const DoublePoint& penEnd, const DoublePoint& brushEnd);
    void SetLeashLength(float millimetres) { leashLengthMm_ = millimetres; }
    void HideCursors(std::uint8_t kinds);
    void ClearCursorImage();
    // Rebuilds the state from the view's geometry and hands it over; an empty
    // state follows an empty one only once.
    void Publish();
    const CursorState& Cursor() const { return cursor_; }
    std::int32_t PublishCount() const { return published_.load(); }

    // ---- Render thread, under the view mutex ----
    // Takes the newest published state; true when one was there.
    bool Read();
    // The state taken has something to draw that was not drawn yet.
    bool RedrawDue() const {
        return renderValid_ && render_.anythingToDraw && drawn_.load() != published_.load();
    }
    bool Draw(GPUContext& context);
    // Before Draw, the pixels the next frame's cursors may change: what they
    // drew last and will draw now. Bounded for the brush outlines alone (at
    // the pen and at the centre); empty for any other cursor.
    std::optional<DoubleRect> ChangedPixels();
    void CreateDeviceResources(const GPUDevice& device);
    void ReleaseDeviceResources();

  private:
    std::shared_ptr<GPUCPUTexture2D> Image(const char* name) const;
    void DrawOutline(const BrushOutlineBlock& block, const DoubleRect& rect, GPUContext& context);
    void DrawLoupe(GPUContext& context);
    // The stabilizer's leash: a rope of the leash length hanging between its ends
    // (straight when they are farther apart), drawn as round-capped segments.
    void DrawLeash(GPUContext& context);
    // What the state taken draws (empty for nothing), if only outlines.
    std::optional<DoubleRect> DrawnPixels() const;

    CanvasView& view_;
    CursorState cursor_;
    CursorState render_;
    Queue queue_;
    std::atomic<std::int32_t> published_{1};
    std::atomic<std::int32_t> drawn_{0};
    bool renderValid_ = false;
    bool lastEmpty_ = false;
    // What the last Draw drew, when bounded.
    std::optional<DoubleRect> lastDrawn_{DoubleRect{}};
    float leashLengthMm_ = 100.0f;
    std::shared_ptr<GPUShaderConstantBuffer> outlineConstants_;
    std::shared_ptr<GPUShaderConstantBuffer> loupeConstants_;
    std::shared_ptr<GPUShaderConstantBuffer> leashConstants_;
};

}  // namespace tamborelle
