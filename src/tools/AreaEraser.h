// Erases the area enclosed by a stroke's outline from the current layer while
// the pen moves. The outline can enclose less as well as more as it grows, so
// each redraw starts again from a copy of the layer taken at the first redraw:
// the pixels the previous redraw erased come back, then the current enclosed
// area (even-odd rule) is erased. The release records the touched 256 x 256
// tiles as one undo step.
#pragma once

#include <memory>
#include <vector>

#include "core/geometry/DoublePoint.h"
#include "core/geometry/DoubleRect.h"
#include "core/geometry/LongRect.h"
#include "input/StrokeSmoothingLinks.h"
#include "layers/DirtyTileBitmap.h"
#include "layers/UndoRecorder.h"
#include "tools/OneShotToolLinks.h"

namespace tamborelle {

class GPUContext;
class GPUResources;
class GPUTexture2D;
class Journal;
class TamborelleDocument;
class TGray8Image;
class VirtualCPUGPUImage;

// Sets to 255 every pixel of mask inside rect whose centre lies inside the
// closed polygon (even-odd rule) and to 0 every other pixel of rect.
void FillPolygonMask(const std::vector<DoublePoint>& polygon, TGray8Image& mask, const LongRect& rect);

class AreaEraser final : public AreaEraserLink {
  public:
    static constexpr std::int32_t kTileSize = 256;
    static constexpr std::int32_t kEditKind = 0;
    static constexpr UndoRecordKind kUndoKind = UndoRecordKind::kAreaEraser;

    AreaEraser(std::shared_ptr<OneShotViewerLink> viewer, std::shared_ptr<StrokeCanvasViewLink> view,
               std::shared_ptr<GPUResources> gpu, std::shared_ptr<GPUContext> context);
    ~AreaEraser() override;
    AreaEraser(const AreaEraser&) = delete;
    AreaEraser& operator=(const AreaEraser&) = delete;

    // The press's page point: the outline's first point, always kept.
    void Start(const DoublePoint& pagePoint) override;
    void AddPoint(const PointerSample& viewSample) override;
    void RedrawErasedArea() override;
    void Commit() override;

    const std::vector<DoublePoint>& Path() const { return path; }
    const LongRect& ErasedBounds() const { return erasedBounds; }
    bool Started() const { return started; }
    const DirtyTileBitmap& TouchedTiles() const { return touchedTiles; }

  private:
    void AppendPoint(const DoublePoint& p);

    DirtyTileBitmap touchedTiles;
    LongRect erasedBounds;
    DoubleRect pathBounds;
    bool started = false;
    bool committed_ = false;
    DoublePoint lastPoint;
    std::vector<DoublePoint> path;
    double threshold_ = 1.0;
    std::shared_ptr<StrokeCanvasViewLink> view_;
    std::shared_ptr<OneShotViewerLink> viewer_;
    std::shared_ptr<TamborelleDocument> page_;
    std::shared_ptr<Journal> journal_;
    std::shared_ptr<VirtualCPUGPUImage> layerImage_;
    std::shared_ptr<GPUResources> gpu_;
    std::shared_ptr<GPUTexture2D> layerTexture_;
    std::shared_ptr<GPUTexture2D> backup;
    std::shared_ptr<GPUContext> context_;
    std::unique_ptr<TGray8Image> mask_;
    bool editOpen_ = false;
};

}  // namespace tamborelle
