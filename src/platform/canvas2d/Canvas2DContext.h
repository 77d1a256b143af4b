// A 2D drawing context over a CPU pixel buffer: fills and strokes paths and draws
// text layouts with brushes under a transform, with a stack of saved states (transform and antialiasing).
#pragma once

#include <memory>

#include "platform/canvas2d/Canvas2DBrush.h"
#include "platform/canvas2d/Canvas2DPath.h"
#include "platform/canvas2d/Canvas2DTextLayout.h"
#include "platform/canvas2d/Canvas2DTypes.h"

namespace tamborelle::platform {

class Canvas2DContext {
  public:
    // Draws into target, which must outlive the context and keep its size. Drawing is
    // source-over onto what the buffer holds.
    explicit Canvas2DContext(Canvas2DPixelBuffer& target);
    ~Canvas2DContext();
    Canvas2DContext(const Canvas2DContext&) = delete;
    Canvas2DContext& operator=(const Canvas2DContext&) = delete;

    // Whether the target could be drawn on (a buffer of zero size cannot).
    bool IsValid() const;

    void Clear(Canvas2DColor color);
    void SetTransform(const Canvas2DMatrix& matrix);
    Canvas2DMatrix Transform() const;
    // Per-primitive antialiasing (the default) or aliased edges.
    void SetAntialias(bool antialias);
    bool Antialias() const;
    void Save();
    // Does nothing without a matching Save.
    void Restore();

    void FillPath(const Canvas2DPath& path, const Canvas2DBrush& brush);
    void StrokePath(const Canvas2DPath& path, const Canvas2DBrush& brush, const Canvas2DStrokeStyle& style);
    // The layout's box with its top-left at origin, in the brush, under the transform.
    void DrawText(const Canvas2DTextLayout& layout, Canvas2DPoint origin, const Canvas2DBrush& brush);

    // Writes pending drawing into the buffer; done after every fill and stroke.
    void Flush();

  private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace tamborelle::platform
