// The page and layer edits of one journal: each takes its locks in the
// journal's order through one PageEdit, refuses silently when the journal or
// the page cannot do the work now, hands the work to the page, its layer stack
// or its undo supervisor, counts the edit and marks the journal modified. The
// journal owns its editor and offers each edit under the same name.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/color/TRGB24Color.h"
#include "core/geometry/DoublePoint.h"
#include "core/geometry/DoubleRect.h"
#include "core/geometry/LongRect.h"
#include "gpu/MatteDrawInputs.h"
#include "journal/TamborelleDocument.h"
#include "journal/UserGridParams.h"
#include "layers/LayerRecord.h"
#include "layers/LayerThumbnail.h"
#include "layers/StateModification.h"
#include "layers/UndoRecorder.h"

namespace tamborelle {

class ColorPalette;
class ColorProfile;
class DirtyTileBitmap;
class GPUContext;
class GPUCPUTexture2D;
class GPUTexture2D;
class Journal;
class PixelLayer;
class SelectionMask;
class VirtualCPUGPUImage;
class TRGBColor;

// Which layers a merge joins: the visible ones, or the layer with the one above or below.
enum class LayerMerge { Visible, Up, Down };

class JournalPageEditor {
  public:
    using PagePtr = std::shared_ptr<TamborelleDocument>;
    using Merge = LayerMerge;

    explicit JournalPageEditor(Journal& journal) : journal_(journal) {}
    JournalPageEditor(const JournalPageEditor&) = delete;
    JournalPageEditor& operator=(const JournalPageEditor&) = delete;

    // ---- Page parameters ----
    SymmetryParams GetPageSymmetryParams(const PagePtr& page);
    void SetPageSymmetryParams(const PagePtr& page, const SymmetryParams& params);
    FrisketParams GetPageFrisketParams(const PagePtr& page);
    void SetPageFrisketParams(const PagePtr& page, const FrisketParams& params);
    StencilParams GetPageStencilParams(const PagePtr& page);
    void SetPageStencilParams(const PagePtr& page, const StencilParams& params);
    UserGridParams GetPageUserGridParams(const PagePtr& page);
    bool SetPageUserGridParams(const PagePtr& page, const UserGridParams& params);
    bool SetPageViewState(const PagePtr& page, const PageViewState& state);

    // ---- Page operations (refusals are silent) ----
    void SetPageName(const PagePtr& page, const std::u16string& title);
    void SetPageTitleIfUntitled(const PagePtr& page, const std::u16string& title);
    void SetPageOpaque(const PagePtr& page, bool opaque);
    void InvalidatePageRect(const PagePtr& page, const DoubleRect& rect);
    void CopyPagePaletteTo(const PagePtr& page, std::shared_ptr<ColorPalette>& palette);
    void SetPagePalette(const PagePtr& page, const ColorPalette& palette);
    void GetSelectionBounds(const PagePtr& page, bool& hasMask, bool& flag, LongRect& bounds);
    std::shared_ptr<SelectionMask> MakeSelectionMask(const PagePtr& page);
    // Hands a selection edit to the page's render loop. False, with state kept
    // by the caller, when refused or when the queue is full.
    bool PushStateModification(StateModification& state, const PagePtr& page);
    std::shared_ptr<ColorProfile> GetPageColorProfile(const PagePtr& page);
    std::shared_ptr<GPUTexture2D> GetPageTextureClone(const PagePtr& page, bool masked,
                                                      const std::shared_ptr<GPUContext>& context);
    void GetCurrentLayer(const PagePtr& page, std::shared_ptr<PixelLayer>& layerOut,
                         std::shared_ptr<SelectionMask>& maskOut);
    // Carries out the page's queued selection edits now (the next page draw
    // would), so that a stroke starting before that draw paints with them.
    void ApplyQueuedSelectionEdits(const PagePtr& page, const std::shared_ptr<GPUContext>& context);
    std::shared_ptr<VirtualCPUGPUImage> GetSamplingImage(const PagePtr& page,
                                                         const std::shared_ptr<GPUContext>& context,
                                                         bool readBack);
    void RequestPageGPUResidency(const PagePtr& page, const std::shared_ptr<GPUContext>& context);
    void PreparePageForEditing(const PagePtr& page, const std::shared_ptr<GPUContext>& context);
    void PrepareAdjacentPages(const std::shared_ptr<GPUContext>& context);
    void SampleColorAt(const PagePtr& page, const DoublePoint& point, TRGBColor& color,
                       const std::shared_ptr<GPUContext>& context);
    // Nothing for a null page.
    void GetUserGridGeometry(const PagePtr& page, UserGridGeometry& geometry);

    // ---- Commits of tool work ----
    // A finished stroke on the current layer: one undo step of undoKind, kind counted.
    void CommitStroke(const PagePtr& page, const DirtyTileBitmap& tiles, std::int32_t kind,
                      UndoRecordKind undoKind, const std::shared_ptr<GPUContext>& context);
    void CommitFill(const PagePtr& page, const LongRect& region, std::int32_t kind, UndoRecordKind undoKind,
                    const std::shared_ptr<GPUContext>& context);
    // mask becomes the page's selection; the change over region is one undo
    // step of undoKind, counted as a magic wand edit.
    void CommitSelectionChange(const PagePtr& page, std::shared_ptr<SelectionMask> mask,
                               const LongRect& region, const std::shared_ptr<GPUContext>& context,
                               UndoRecordKind undoKind);
    // Alpha 0 with black clears the layer; preserveTransparency keeps each
    // pixel's alpha (only what is painted takes the colour).
    void FillCurrentLayer(const TRGBColor& color, float opacity, const PagePtr& page,
                          bool preserveTransparency, const std::shared_ptr<GPUContext>& context);

    // A new layer above the current one holding the image at placement, one undo
    // step; refused at the GPU layer limit or while the page is not editable.
    bool AddLayerFromImage(const std::shared_ptr<GPUCPUTexture2D>& image, const DoubleRect& placement,
                           const PagePtr& page, const std::shared_ptr<GPUContext>& context);
    // A new last page with the image fitted into its layer and the name as its
    // title; null at the page limit, or deleted or not ready.
    PagePtr AddPageFromImage(const std::shared_ptr<GPUCPUTexture2D>& image, const std::u16string& name,
                             std::shared_ptr<ColorProfile> profile,
                             const std::shared_ptr<GPUContext>& context);

    // ---- Layer operations ----
    std::int64_t GetCurrentLayerId(const PagePtr& page);
    std::uint64_t GetCurrentLayerListIndex(const PagePtr& page);
    std::uint64_t GetLayerListIndex(const PagePtr& page, std::uint64_t layerId);
    float GetLayerOpacity(std::uint64_t layerId, const PagePtr& page);
    std::uint32_t GetLayerBlendMode(std::uint64_t layerId, const PagePtr& page);
    bool CanAddLayer(const PagePtr& page);
    bool CanDeleteLayer(const PagePtr& page);
    bool GetPageLayerBudget(const PagePtr& page, std::int32_t& excess);
    // With thumbnailOut, the new layer's thumbnail goes there (made on context).
    bool AddLayer(const PagePtr& page, std::uint64_t& layerIdOut, const std::u16string& name,
                  std::uint64_t& positionOut, std::shared_ptr<const LayerThumbnail>* thumbnailOut = nullptr,
                  const std::shared_ptr<GPUContext>& context = nullptr);
    bool DeleteLayer(std::uint64_t layerId, const PagePtr& page, std::uint64_t& positionOut,
                     const std::shared_ptr<GPUContext>& context);
    bool DuplicateLayer(const PagePtr& page, std::uint64_t& layerIdInOut, std::uint64_t& positionOut,
                        const std::shared_ptr<GPUContext>& context);
    // Each starts from the layer layerIdInOut names and leaves the survivor's id
    // there; with thumbnailOut, a successful merge puts the survivor's thumbnail there.
    bool MergeLayers(LayerMerge merge, const PagePtr& page, std::uint64_t& layerIdInOut,
                     std::uint64_t& positionOut, const std::shared_ptr<GPUContext>& context,
                     std::shared_ptr<const LayerThumbnail>* thumbnailOut = nullptr);
    void SetLayerVisibilityWithUndo(std::uint64_t layerId, bool visible, const PagePtr& page);
    void SetLayerOpacity(std::uint64_t layerId, float opacity, const PagePtr& page);
    void SetLayerOpacityWithUndo(std::uint64_t layerId, float fromOpacity, float toOpacity,
                                 const PagePtr& page);
    void SetLayerBlendMode(std::uint64_t layerId, std::uint32_t mode, const PagePtr& page);
    void SetLayerBlendModeCaptureUndo(std::uint64_t layerId, std::uint32_t mode, const PagePtr& page);
    bool ReorderLayers(const std::vector<std::uint64_t>& layerIds, const PagePtr& page);

    // The layer scaled to fit the thumbnail box (never enlarged) over the page
    // colour (black once the journal is deleted or not ready). Null without a
    // layer stack, such a layer or its pixels on the GPU. Takes G+J, P and S.
    std::shared_ptr<const LayerThumbnail> MakeLayerThumbnail(const PagePtr& page,
                                                             const std::shared_ptr<GPUContext>& context,
                                                             std::uint64_t layerId);
    // The page's composite scaled to fit a 256-pixel square (never enlarged)
    // over the page colour, or over a checkerboard; a page being edited is
    // recomposited first so the picture holds its latest strokes. Null without
    // a layer stack or a composite the GPU can have. Takes G+J, P and S. A
    // picture made while the page was idle is kept until anything in the
    // journal changes (every edit, undo and page operation counts one change)
    // or its background does: asked again meanwhile, the page is not drawn again.
    std::shared_ptr<const LayerThumbnail> MakePageThumbnail(const PagePtr& page,
                                                            const std::shared_ptr<GPUContext>& context,
                                                            bool checkerboard = false);
    // One record and one thumbnail per layer, top layer first, and the current
    // layer's position from the top. False (the vectors empty) when refused or
    // when the stack cannot list them now.
    bool GetLayerItems(const PagePtr& page, std::vector<LayerRecord>& records,
                       std::vector<std::shared_ptr<const LayerThumbnail>>& thumbnails,
                       std::uint64_t& currentIndexOut, const std::shared_ptr<GPUContext>& context);
    // With a live transform on the page: its bounds (old and new placement),
    // rounded outwards to whole pixels, go into bounds and are marked dirty;
    // true. False, bounds untouched, otherwise.
    bool InvalidateTransformBounds(const PagePtr& page, LongRect& bounds);

  private:
    // A page's picture as it was made, and the journal's change count and
    // the background (page colour or checkerboard) it was made at.
    struct KeptPagePicture {
        std::uint64_t changeCount = 0;
        MatteBackground background;
        std::shared_ptr<const LayerThumbnail> picture;
    };
    std::shared_ptr<const LayerThumbnail> KeptPicture(std::uint32_t pageId, std::uint64_t changeCount,
                                                      const MatteBackground& background);
    void KeepPicture(std::uint32_t pageId, std::uint64_t changeCount, const MatteBackground& background,
                     const std::shared_ptr<const LayerThumbnail>& picture);

    Journal& journal_;
    std::mutex keptPicturesMutex_;
    std::map<std::uint32_t, KeptPagePicture> keptPictures_;  // by page id
};

}  // namespace tamborelle
