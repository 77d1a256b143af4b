// The layers of one page, bottom first, with the page composite, the selection
// mask, the queue of selection edits for the render loop and the one recursive
// mutex that guards them. The members are defined by area in several sources
// (LayerStack.cpp holds assembly, the layer list, attributes, dirty rectangles
// and the state queries); each area declares its members in its own block below.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/color/IFWColor.h"
#include "core/color/RGBColorSpace.h"
#include "core/color/TRGB24Color.h"
#include "core/color/TRGBColor.h"
#include "core/geometry/DoublePoint.h"
#include "core/geometry/DoubleRect.h"
#include "core/geometry/LongRect.h"
#include "core/image/GPUPixelFormat.h"
#include "layers/EditStatistics.h"
#include "layers/LayerCompositor.h"
#include "layers/LayerRecord.h"
#include "layers/LayerStackSelectionObserver.h"
#include "layers/LayerTransformPreview.h"
#include "layers/SelectionMaskRecord.h"
#include "layers/StateModificationQueue.h"
#include "platform/storage/StorageItem.h"

namespace tamborelle {

class ColorProfile;
class GPUCPUTexture2D;
class CoroutineContextBase;
class DataWriter;
class GPUContext;
class GPUTexture2D;
class GPUResources;
class PixelLayer;
class SelectionMask;
class UndoSupervisor;
class VirtualCPUGPUImage;
struct LayerThumbnail;

// What ComputeViewPlacement reads of a view: its visible rectangle, its scale
// (view pixels per page pixel), its rotation and its display orientation (degrees).
struct ViewPlacementInput {
    DoubleRect visible;
    float zoom = 1.0f;
    float rotation = 0.0f;
    float orientation = 0.0f;
};

class LayerStack : public std::enable_shared_from_this<LayerStack> {
    struct Passkey {};

  public:
    using LayerList = std::list<std::shared_ptr<PixelLayer>>;

    // =====================================================================
    // Stack: construction, assembly, the layer list, the current layer,
    // attributes, dirty rectangles, state queries, residency (LayerStack.cpp)
    // =====================================================================

    // A stack with no layers and no composite. A page without pixels (width or
    // height below 1) is refused with std::invalid_argument.
    static std::shared_ptr<LayerStack> Create(std::int64_t nextLayerId, std::int64_t nextMaskId,
                                              std::int32_t pageValue, std::int32_t width, std::int32_t height,
                                              GPUPixelFormat pixelFormat, GPUPixelFormat maskPixelFormat,
                                              std::shared_ptr<ColorProfile> colorProfile,
                                              const IFWColor& backgroundColor, platform::StorageFolder folder,
                                              std::shared_ptr<GPUResources> gpuResources);
    // A page read with its composite file: the layers from their records, the
    // current index, the composite attached to its file, then the mask.
    static std::shared_ptr<LayerStack> CreateFromRecords(
        std::int64_t nextLayerId, std::int64_t nextMaskId, std::int32_t pageValue, std::int32_t width,
        std::int32_t height, GPUPixelFormat pixelFormat, GPUPixelFormat maskPixelFormat,
        std::shared_ptr<ColorProfile> colorProfile, const IFWColor& backgroundColor,
        platform::StorageFolder folder, std::shared_ptr<GPUResources> gpuResources,
        const std::vector<LayerRecord>& records, const std::vector<EditStatistics>& statistics,
        std::uint64_t currentIndex, const SelectionMaskRecord& maskRecord);

    LayerStack(Passkey, std::int64_t nextLayerId, std::int64_t nextMaskId, std::int32_t pageValue,
               std::int32_t width, std::int32_t height, GPUPixelFormat pixelFormat,
               GPUPixelFormat maskPixelFormat, std::shared_ptr<ColorProfile> colorProfile,
               const IFWColor& backgroundColor, platform::StorageFolder folder,
               std::shared_ptr<GPUResources> gpuResources);
    ~LayerStack();
    LayerStack(const LayerStack&) = delete;
    LayerStack& operator=(const LayerStack&) = delete;

    // One layer per record, bottom first: attached to its backing file when the
    // record says saved, else blank; then its edit counters (statistics[i], when given).
    void AddLayersFromRecords(const std::vector<LayerRecord>& records,
                              const std::vector<EditStatistics>& statistics);
    // A blank, recomposited composite without a backing file.
    void CreateBlankComposite();
    // The oldest page layout (one image per page): the composite from its file
    // and one layer copied from it.
    void CreateFromSingleImageFile();
    // Nothing for the record of no mask.
    void SetSelectionMaskFromRecord(const SelectionMaskRecord& record);
    // The first layer of a new page, made current; no undo step.
    void AddBlankLayerWithoutUndo(std::uint64_t time);

    // Page 7: "7.raw"; -1: "4294967295.raw".
    static std::u16string MakeCompositeFileName(std::int32_t pageValue);

    // ---- The layer list (the Locked forms expect the caller to hold the mutex) ----
    std::uint64_t LayerCount();
    // -1 when the index is not below the layer count.
    std::int64_t GetLayerIdAt(std::uint64_t index);
    std::shared_ptr<PixelLayer> LayerAtLocked(std::uint64_t index) const;
    // The layer with the id and its list position; null when no layer has it.
    std::shared_ptr<PixelLayer> FindLayerLocked(std::uint64_t layerId,
                                                std::uint64_t* position = nullptr) const;
    std::shared_ptr<PixelLayer> CurrentLayerLocked() const;
    // count - currentLayerIndex - 1, or 0 for an empty stack.
    std::uint64_t CurrentPositionFromTopLocked() const;
    // The next layer id (the counter incremented first).
    std::uint64_t TakeNextLayerId() { return static_cast<std::uint64_t>(++nextLayerId); }
    std::uint64_t TakeNextMaskId() { return static_cast<std::uint64_t>(++nextMaskId); }
    // A copy of the profile's colour space (parsed first when needed) for a new image.
    RGBColorSpace MakeImageColorSpace() const;
    // A new blank layer (default record attributes, the name), asked to become
    // GPU-resident; not yet in the list.
    std::shared_ptr<PixelLayer> MakeBlankLayerLocked(std::uint64_t layerId, std::uint64_t time,
                                                     std::u16string name);
    // Inserts at position (clamped to the count); the current index is not changed.
    void InsertLayerLocked(const std::shared_ptr<PixelLayer>& layer, std::uint64_t position);
    // Removes and returns the entry at position; null when there is none.
    std::shared_ptr<PixelLayer> RemoveLayerAtLocked(std::uint64_t position);

    // Where a moved layer lands: directly above (below) the reference layer.
    static std::uint64_t MovedLayerPosition(bool above, std::uint64_t from, std::uint64_t reference);
    // The current index after the entry at removed was taken out of a list that
    // now holds count layers (the layer below becomes current).
    static std::uint64_t CurrentIndexAfterDelete(std::uint64_t current, std::uint64_t removed,
                                                 std::uint64_t count);
    // The one move that brings the present order (ids bottom first) towards
    // the wanted order: move layerId above or below referenceId.
    struct ReorderMove {
        bool move = false;
        bool above = true;
        std::uint64_t layerId = 0;
        std::uint64_t referenceId = 0;
    };
    static ReorderMove PlanReorder(const std::vector<std::uint64_t>& present,
                                   const std::vector<std::uint64_t>& wanted);

    // ---- Moves and removals of the undo and redo replay (no undo step) ----
    void MoveLayerToPosition(const std::shared_ptr<PixelLayer>& layer, std::uint64_t from, std::uint64_t to);
    void RemoveLayerById(std::uint64_t layerId);

    // ---- The current layer ----
    // Nothing for the present index or one not below the count; otherwise the
    // old current image drops its staging texture and the page is invalidated.
    void SetCurrentLayerIndex(std::uint64_t index);
    // Nothing for -1 or an id no layer has; a changed position invalidates the page.
    void SetCurrentLayerByIdLocked(std::int64_t layerId);

    // ---- Attributes (no undo step) ----
    void SetOpacity(std::uint64_t layerId, float opacity);
    void SetBlendMode(std::uint64_t layerId, std::uint32_t blendMode);
    void SetLayerNameAndColor(std::uint64_t layerId, const TRGBColor& labelColor, std::u16string name);
    void GetLayerRecords(std::vector<LayerRecord>& out);

    // ---- Dirty rectangles and cache invalidation (caller holds the mutex) ----
    // dirtyRect and cacheDirtyRect become the whole page.
    void MarkWholePageDirty();
    // belowCacheValid and aboveCacheValid become false.
    void InvalidateCompositeCaches();
    // Both together.
    void InvalidateWholePage();
    // After the visibility, opacity or blend mode of the layer at position
    // changed: the whole page dirty, and the cache on that layer's side stale.
    void InvalidateAfterAttributeChangeLocked(std::uint64_t position);
    // The undo replay's invalidations after a change of the layer with the id.
    void InvalidateAfterLayerChange(std::uint64_t layerId);
    void InvalidateAboveAfterLayerChange(std::uint64_t layerId);

    // ---- State queries ----
    bool IsBusy();
    bool IsBusyLocked();
    bool IsLoadingOrSaving();
    bool IsLoadingOrSavingLocked();
    bool NeedsSave();
    bool HasNoFileErrors();
    // Whether the layer count is at most the GPU's resident limit for this page;
    // excess gets the count above the first limit (left alone otherwise, and
    // without GPU resources, which give false).
    bool FitsGPUBudget(std::int32_t& excess);

    // ---- GPU residency and memory ----
    // Starts the uploads (composite, then the layers and mask when the page fits
    // the GPU budget); does not wait.
    void AdviseWillWriteOnGPUAsync(const std::shared_ptr<GPUContext>& context);
    // Releases the memory of a page that is not being edited (nothing when busy).
    void FreeResources(bool keepComposite);

    // Geometry of drawing the page into a rotated view.
    static void ComputeViewPlacement(const DoubleRect& rect, const std::array<double, 2>& extent,
                                     const ViewPlacementInput& view, DoubleRect& grownRect,
                                     DoubleQuad& corners, std::array<DoublePoint, 3>& placement);

    std::recursive_mutex& Mutex() { return mutex; }

    // ---- Data ----
    StateModificationQueue stateModifications;
    std::shared_ptr<ColorProfile> colorProfile;
    std::shared_ptr<SelectionMask> selectionMask;
    LayerList layers;
    std::shared_ptr<VirtualCPUGPUImage> composite;
    std::uint64_t currentLayerIndex = 0;
    std::atomic<std::int64_t> nextLayerId;
    std::atomic<std::int64_t> nextMaskId;
    const std::int32_t width;
    const std::int32_t height;
    const std::int32_t pageValue;
    // Area of the composite to recomposite now; empty at construction.
    LongRect dirtyRect;
    // Area changed since the below cache was rebuilt; the whole page at construction.
    LongRect cacheDirtyRect;
    TRGB24Color backgroundColor;
    platform::StorageFolder folder;
    std::shared_ptr<GPUResources> gpuResources;
    mutable std::recursive_mutex mutex;
    // Not owned; set by the journal for all its pages.
    LayerStackSelectionObserver* selectionObserver = nullptr;
    bool debugChecks = false;
    bool showPageColor = true;
    bool belowCacheValid = false;
    bool aboveCacheValid = false;
    // Toggled only by the replay of one undo record kind; nothing reads it.
    bool undoToggledFlag = false;
    RGBColorSpace colorSpace;
    const GPUPixelFormat pixelFormat;
    const GPUPixelFormat maskPixelFormat;

    // ---- Compositing (caller holds the mutex; run on the thread of the context) ----
    // Grows dirtyRect and cacheDirtyRect by r, clipped to the page.
    void AddDirtyRect(LongRect r);
    // Recomposites dirtyRect from the visible layers (direct: one pass per layer and
    // no uploads started; wantThroughCurrent: refresh the composite through the
    // current layer too).
    void UpdateComposite(bool direct, bool wantThroughCurrent, const std::shared_ptr<GPUContext>& context);
    // Blends the given layers, bottom first, into target over rect.
    void CompositeLayersInto(const std::vector<std::shared_ptr<PixelLayer>>& inputs,
                             const std::shared_ptr<GPUTexture2D>& target,
                             const std::shared_ptr<GPUContext>& context, LongRect rect);
    // The page and its layers as the compositor takes them.
    CompositePage CompositingPage() const;
    std::vector<CompositeLayerInput> CompositingInputs(
        const std::vector<std::shared_ptr<PixelLayer>>& from) const;
    // The textures, caches and constant blocks of compositing; dirtyRect,
    // cacheDirtyRect and the two cache flags above are its state between calls.
    LayerCompositor compositor;

    // =====================================================================
    // Undo: layer operations that record one undo step each (defined in
    // src/undo/LayerStackUndoOperations.cpp); without a supervisor they do nothing.
    // =====================================================================
    void AddBlankLayer(const std::shared_ptr<UndoSupervisor>& undo, std::uint64_t time,
                       std::uint64_t& newLayerId, std::uint64_t& positionFromTop, std::u16string name);
    void Duplicate(const std::shared_ptr<UndoSupervisor>& undo, const std::shared_ptr<GPUContext>& context,
                   std::uint64_t time, std::uint64_t& newLayerId, std::uint64_t& positionFromTop);
    void DeleteLayer(std::uint64_t layerId, std::uint64_t& positionFromTop,
                     const std::shared_ptr<UndoSupervisor>& undo, const std::shared_ptr<GPUContext>& context,
                     std::uint64_t time);
    // ids bottom first; at most one move per call.
    bool Reorder(const std::vector<std::uint64_t>& ids, const std::shared_ptr<UndoSupervisor>& undo,
                 std::uint64_t time);
    // The caller holds the mutex.
    void MoveLayerAbove(std::uint64_t layerId, std::uint64_t referenceId,
                        const std::shared_ptr<UndoSupervisor>& undo, std::uint64_t time);
    void MoveLayerBelow(std::uint64_t layerId, std::uint64_t referenceId,
                        const std::shared_ptr<UndoSupervisor>& undo, std::uint64_t time);
    void SetVisible_CaptureUndo(std::uint64_t layerId, bool visible,
                                const std::shared_ptr<UndoSupervisor>& undo, std::uint64_t time);
    void SetOpacity_CaptureUndo(std::uint64_t layerId, float before, float opacity,
                                const std::shared_ptr<UndoSupervisor>& undo, std::uint64_t time);
    void SetBlendMode_CaptureUndo(std::uint64_t layerId, std::uint32_t blendMode,
                                  const std::shared_ptr<UndoSupervisor>& undo, std::uint64_t time);

    // =====================================================================
    // Files: lost pixels, archive pixels, saves and deletion of the page's
    // files (LayerStackFiles.cpp); list snapshots, selection notices and
    // thumbnails (LayerStackSnapshots.cpp)
    // =====================================================================

    // False when a layer or the mask lost its pixels to a failed load (every
    // layer and the mask are checked; blank ones with a failed load are reset).
    bool CheckForLostPixels();
    // Every image that failed to load becomes blank, a mask that failed to load
    // is dropped, and the whole page is marked dirty.
    void RepairLostPixels();
    // Appends the rows of the layer at index (RowBytes x height bytes, loading
    // them first and freeing them again when they were only in the file).
    // Nothing for an index at or past the count. Throws TamborelleIOException
    // when the layer cannot be written whole: no image, still busy after
    // exportWaitSeconds, or its pixels lost to a failed load.
    void WriteLayerRGBAPixels(std::uint32_t index, DataWriter& writer,
                              const std::shared_ptr<GPUContext>& gpuContext);
    // Replaces the pixels of the layer at index by byteCount bytes of rows
    // (their stride is byteCount / height). False, with nothing changed, for an
    // index at or past the count, a layer without image, a busy image, or a
    // block that does not hold whole rows of this layer.
    bool CopyPixelsToLayer(std::uint32_t index, const std::uint8_t* buffer, std::int32_t byteCount,
                           bool isOpaque);
    // Every image of the page plans its save (fresh, with the caller's inPlace).
    void ScheduleBackingstoreSave(std::vector<std::shared_ptr<CoroutineContextBase>>& saveActions,
                                  std::vector<std::shared_ptr<VirtualCPUGPUImage>>& deferredReadBacks,
                                  const std::shared_ptr<GPUContext>& gpuContext, bool inPlace);
    // Appends one save action holding the saves of the images that need one and
    // can be written now; nothing when none does or the stack is busy. The stack
    // must be owned by a shared_ptr (std::bad_weak_ptr otherwise).
    void AppendSaveFileActions(std::vector<std::shared_ptr<CoroutineContextBase>>& actions, bool inPlace,
                               const std::shared_ptr<GPUContext>& gpuContext);
    // Waits until every image is idle, writes each to its file and frees it.
    void SaveToFilesAndFree();
    // Hands the layers, the mask and the composite (or the composite's file
    // path) to one delete action and empties the stack: no folder, no
    // composite, no layers. A stack without folder deletes nothing.
    void AppendDeleteFileActions(std::vector<std::shared_ptr<CoroutineContextBase>>& actions);

    // The layer list, bottom first, into list (emptied first).
    void CopyLayerList(std::vector<std::shared_ptr<PixelLayer>>& list);
    // The list becomes list; the current index and the caches are left alone.
    void ReplaceLayerList(const std::vector<std::shared_ptr<PixelLayer>>& list);
    // Drops the selection; takes no lock (the caller holds the mutex).
    void ClearSelectionMask();
    // Tells the observer, if any, whether there is a selection and its bounds.
    void NotifySelectionChanged();
    // One record and one thumbnail per layer, top layer first. False while the
    // stack loads or saves (the vectors untouched), or when a thumbnail cannot
    // be made or anything throws (both vectors emptied).
    bool RequestLayerThumbnails(std::vector<LayerRecord>& records,
                                std::vector<std::shared_ptr<const LayerThumbnail>>& thumbnails,
                                const std::shared_ptr<GPUContext>& gpuContext, std::int32_t boxWidth,
                                std::int32_t boxHeight, const TRGB24Color& background);

    // How long an archive export waits for a layer that is loading or saving.
    double exportWaitSeconds = 10.0;

    // =====================================================================
    // Transform: the live transform of the current layer and images placed
    // into the page (LayerStackTransform.cpp; the placed image's undo step in
    // src/undo/LayerStackTransformUndo.cpp)
    // =====================================================================

    // With a running transform: its geometry, hasContent set, true. Otherwise
    // opacity 1 and blend mode 0 (the layer's own without a selection),
    // hasContent when the current layer shows any pixel, false.
    bool GetTransformState(TransformGeometryHead& head, float& opacity, std::int32_t& blendMode,
                           bool& hasContent, const std::shared_ptr<GPUContext>& context);
    // Starts a transform of the current layer: inside the selection when there is
    // one, else over the layer's visible pixels (false when it has none).
    bool BeginTransform(TransformGeometryHead& head, std::int32_t filterCode,
                        const std::shared_ptr<GPUContext>& context, float& opacity, std::int32_t& blendMode,
                        const std::shared_ptr<UndoSupervisor>& undo);
    // A new layer above the current one (made current, one undo step) with the
    // image placed into it through the transform preview, scaled to targetRect's width.
    void AddLayerFromTexture_CaptureUndo(const std::shared_ptr<GPUCPUTexture2D>& source,
                                         const std::shared_ptr<GPUContext>& context,
                                         const DoubleRect& targetRect,
                                         const std::shared_ptr<UndoSupervisor>& undo, std::uint64_t time,
                                         std::int32_t filterCode);
    // Draws the image over placement into the current layer; no undo step.
    void CompositeTextureIntoCurrentLayer(const std::shared_ptr<GPUCPUTexture2D>& source,
                                          const std::shared_ptr<GPUContext>& context,
                                          const DoubleRect& placement);

    // At most one live transform per page; the callers of its members hold the mutex.
    LayerTransformPreview transformPreview;

  private:
    LongRect WholePage() const { return LongRect{0, 0, width, height}; }
    void MakeCompositeFromFile(const TARGBColor& fill);
};

}  // namespace tamborelle
