/*
 * Collects a pen outline in page coordinates and erases what it encloses from the current layer's
 * GPU texture until the gesture is committed or rolled back. Start and AddPoint only grow the
 * path; RedrawErasedArea opens the edit, turns the path into a mask and rewrites the layer from
 * the backup. The erased bounds tie one redraw to the next, and the touched tiles tie the redraws
 * to Commit, which does nothing if no redraw succeeded. The destructor puts back a gesture that
 * was started but not committed.
 */
#include "tools/AreaEraser.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>

#include "core/image/ImageRect.h"
#include "core/image/TGray8Image.h"
#include "gpu/GPUCapabilities.h"
#include "gpu/GPUResources.h"
#include "gpu/GPUTexture2D.h"
#include "journal/Journal.h"
#include "layers/VirtualCPUGPUImage.h"

namespace tamborelle {

void FillPolygonMask(const std::vector<DoublePoint>& polygon, TGray8Image& mask, const LongRect& rect) {
    LongRect area = rect;
    IntersectRect(area, mask.Bounds());
    if (area.IsEmpty()) {
        return;
    }
    std::vector<double> crossings;
    const std::size_t n = polygon.size();
    for (std::int32_t y = area.top; y < area.bottom; ++y) {
        std::uint8_t* row = mask.MutablePixelAddress(area.left, y);
        // Cleared even for an outline of fewer than three points, so no coverage from an earlier
        // call survives in the area.
        std::memset(row, 0, static_cast<std::size_t>(area.Width()));
        if (n < 3) {
            continue;
        }
        // Where the closed outline crosses the row's pixel centres.
        const double cy = y + 0.5;
        crossings.clear();
        for (std::size_t i = 0; i < n; ++i) {
            const DoublePoint& a = polygon[i];
            const DoublePoint& b = polygon[(i + 1) % n];
            // A vertex exactly on cy counts as one side only, so a closed outline gives an even
            // number of crossings. A horizontal edge does not pass the test, which keeps the
            // divisor b.y - a.y from being zero.
            if ((a.y <= cy) != (b.y <= cy)) {
                crossings.push_back(a.x + (cy - a.y) * (b.x - a.x) / (b.y - a.y));
            }
        }
        std::sort(crossings.begin(), crossings.end());
        // Sorted crossings pair up as entry and exit, which is the even-odd rule.
        for (std::size_t i = 0; i + 1 < crossings.size(); i += 2) {
            // Pixels whose centre x + 0.5 lies in [from, to).
            const auto first = static_cast<std::int64_t>(std::ceil(crossings[i] - 0.5));
            // Crossings at 1.2 and 4.6 give ceil(0.7) = 1 and ceil(4.1) = 5: pixels 1 to 4, with
            // centres 1.5 to 4.5. The clamping below keeps the memset inside the row.
            const auto last = static_cast<std::int64_t>(std::ceil(crossings[i + 1] - 0.5));
            const std::int64_t from = std::max<std::int64_t>(first, area.left);
            const std::int64_t to = std::min<std::int64_t>(last, area.right);
            if (from < to) {
                std::memset(row + (from - area.left), 255, static_cast<std::size_t>(to - from));
            }
        }
    }
}

AreaEraser::AreaEraser(std::shared_ptr<OneShotViewerLink> viewer, std::shared_ptr<StrokeCanvasViewLink> view,
                       std::shared_ptr<GPUResources> gpu, std::shared_ptr<GPUContext> context)
    : view_(std::move(view)), viewer_(std::move(viewer)), gpu_(std::move(gpu)), context_(std::move(context)) {
    path.reserve(500);
    if (gpu_ && IsSharedMemoryVendor(gpu_->Capabilities().AdapterDescription().VendorId)) {
        threshold_ = 1.5;
    }
    journal_ = viewer_ ? viewer_->CurrentJournal() : nullptr;
    // Without a journal layerImage_ stays null, and redraws and commits return at once.
    if (!journal_) {
        return;
    }
    {
        std::lock_guard lock(journal_->Mutex());
        page_ = journal_->GetPageById(viewer_->CurrentPageId());
    }
    std::lock_guard lock(journal_->Mutex());
    if (page_ && journal_->IsAlive()) {
        layerImage_ = page_->GetCurrentLayerImage();
    }
}

AreaEraser::~AreaEraser() {
    // A gesture that ended without its commit: the layer goes back to the
    // picture before it.
    if (started && !committed_ && layerTexture_ && backup && gpu_) {
        std::lock_guard gpu(gpu_->Device().GPUMutex());
        // Only erasedBounds has to come back, because each redraw already restored what earlier
        // ones erased beyond it.
        layerTexture_->CopyRegionFrom(backup, LongPoint{erasedBounds.left, erasedBounds.top}, erasedBounds,
                                      *context_);
    }
    if (editOpen_ && layerImage_) {
        layerImage_->AbandonEdit();
    }
}

void AreaEraser::AppendPoint(const DoublePoint& p) {
    path.push_back(p);
    lastPoint = p;
    pathBounds = DoubleRect::BoundsOfPoints(path);
}

void AreaEraser::Start(const DoublePoint& pagePoint) {
    if (path.empty()) {
        AppendPoint(pagePoint);
    }
}

void AreaEraser::AddPoint(const PointerSample& viewSample) {
    DoublePoint p = viewSample.Data.Position;
    if (view_) {
        p = ViewPointToPage(view_->GetViewTransform(), p);
    }
    // The first point is kept wherever it lies; later ones only when they
    // moved far enough from the last kept one.
    if (!path.empty() && std::hypot(p.x - lastPoint.x, p.y - lastPoint.y) <= threshold_) {
        // lastPoint stays where it was, so slow movement adds up: at threshold 1, steps of 0.4 are
        // dropped at 0.4 and 0.8 and kept at 1.2.
        return;
    }
    AppendPoint(p);
}

void AreaEraser::RedrawErasedArea() {
    if (!layerImage_ || !gpu_ || !context_) {
        return;
    }
    std::lock_guard gpu(gpu_->Device().GPUMutex());
    const std::int32_t w = layerImage_->Width();
    const std::int32_t h = layerImage_->Height();
    if (!started) {
        // The CPU copy stays the picture before the erase until the commit's
        // capture, so the undo step gives it back exactly.
        editOpen_ = layerImage_->OpenEdit(context_);
        // On this failure and the next one started stays false, so the following redraw tries the
        // set-up again.
        if (!editOpen_) {
            return;
        }
        layerTexture_ = layerImage_->GetGPUTextureForWriting(context_);
        if (!layerTexture_) {
            layerImage_->AbandonEdit();
            editOpen_ = false;
            return;
        }
        touchedTiles.Init(w, h, kTileSize, kTileSize);
        backup = GPUTexture2D::MakeRenderable(layerTexture_->Width(), layerTexture_->Height(),
                                              layerTexture_->Format(), 1, layerTexture_->ColorSpace(), gpu_);
        backup->CopyRegionFrom(layerTexture_, LongPoint{0, 0}, LongRect{0, 0, w, h}, *context_);
        mask_ = std::make_unique<TGray8Image>(LongRect{0, 0, w, h});
        // Redraws fill only their own rectangle but pass the whole mask on, so the rest has to
        // start at zero.
        std::memset(mask_->Buffer().Data(), 0, mask_->Buffer().ByteSize());
    }
    started = true;

    LongRect now = pathBounds.ToLongRect();
    // One pixel of margin on each side, so that rounding the bounds loses no edge pixel.
    now = LongRect{now.left - 1, now.top - 1, now.right + 1, now.bottom + 1};
    IntersectRect(now, LongRect{0, 0, w, h});
    // Too few points enclose nothing: no tile gets marked, and a commit at this stage makes no
    // undo step.
    if (path.size() < 3) {
        now = LongRect{};
    }
    // One pass over what the previous redraw erased and what this one erases:
    // the backup's pixels, with the enclosed area's alpha taken away.
    const LongRect redrawn = UnionOfRects(erasedBounds, now);
    if (!redrawn.IsEmpty()) {
        // If columns 10 to 50 were erased and the outline now spans 10 to 40, the union is still
        // 10 to 50; the mask is 0 from 40 on, so the backup's pixels return there.
        FillPolygonMask(path, *mask_, redrawn);
        const std::shared_ptr<GPUTexture2D> coverage =
            GPUTexture2D::MakeGrayFromImage(*mask_, false, layerTexture_->ColorSpace(), *context_, gpu_);
        layerTexture_->CopyRegionErasingMask(backup, coverage, true, LongPoint{redrawn.left, redrawn.top},
                                             redrawn, *context_);
        layerImage_->DidWriteOnGPU(false);
        touchedTiles.MarkRect(redrawn.left, redrawn.top, redrawn.right, redrawn.bottom);
    }
    // Replaced only now, because the union above needs the previous redraw's bounds.
    erasedBounds = now;
    if (page_ && journal_ && !redrawn.IsEmpty()) {
        journal_->InvalidatePageRect(
            page_, DoubleRect{static_cast<double>(redrawn.left), static_cast<double>(redrawn.top),
                              static_cast<double>(redrawn.right), static_cast<double>(redrawn.bottom)});
    }
    gpu_->RequestRedraw();
}

void AreaEraser::Commit() {
    if (!page_ || !journal_ || !started || committed_) {
        return;
    }
    // Rules out a second commit and the destructor's rollback; clearing editOpen_ keeps the
    // destructor from abandoning the edit as well.
    committed_ = true;
    editOpen_ = false;
    if (touchedTiles.Empty()) {
        // An outline that never enclosed anything changed no pixel: no undo
        // step that would undo nothing, and the layer's edit is given up.
        layerImage_->AbandonEdit();
        return;
    }
    journal_->CommitStroke(page_, touchedTiles, kEditKind, kUndoKind, context_);
}

}  // namespace tamborelle
