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
#include "layers/UndoRecorder.h"
#include "platform/storage/StorageItem.h"
#include "platform/threading/LeveledMutex.h"

namespace tamborelle {

class ColorProfile;
class GPUCPUTexture2D;
class CoroutineContextBase;
class DataWriter;
class DirtyTileBitmap;
struct FrisketParams;
struct StencilParams;
class TARGBColor;
class GPUContext;
class GPUTexture2D;
class GPUResources;
class GPUShaderConstantBuffer;
class PixelLayer;
class SelectionMask;
class UndoRecorder;
class SpareCPUImages;
class VirtualCPUGPUImage;
struct LayerThumbnail;
struct PageViewDrawParameters;
struct PageViewDrawVariant;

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
    // height below 1) is refused with ArgumentError.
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
    // The first layer of a new page, made current; no undo step. gpuCopyNow
    // false leaves the layer blank on no copy at all: a page of a new journal
    // gets its GPU copy when it is prepared for editing, so the pages nobody
    // opens cost no texture.
    void AddBlankLayerWithoutUndo(std::uint64_t time, bool gpuCopyNow = true);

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
    // GPU-resident unless gpuCopyNow is false; not yet in the list.
    std::shared_ptr<PixelLayer> MakeBlankLayerLocked(std::uint64_t layerId, std::uint64_t time,
                                                     std::u16string name, bool gpuCopyNow = true);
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
    // A save whose files were written but not put in place: every image that
    // still holds its picture is saved again by the next save.
    void ForgetSavesNotKept();
    // No image failed to load or to save, and every layer has its image.
    bool HasNoFileErrors();
    // The same without the saves: whether the page loaded whole (a failed save
    // leaves the pixels in memory, for the next save to try again).
    bool HasNoLoadErrors();
    // The storage code of the last save of the first image (composite, layers,
    // selection mask) whose save failed; 0 when none did.
    std::int32_t FirstSaveError();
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
    // Whether any image of the page (its layers, mask or composite) or its
    // compositing keeps pixels in memory.
    bool HoldsImageMemory();
    // Reads back into their CPU copies the images (layers, mask, composite)
    // whose unsaved picture only the GPU holds, skipping busy ones; the GPU
    // mutex held.
    void ReadBackGPUOnlyImages(const std::shared_ptr<GPUContext>& context);

    // Geometry of drawing the page into a rotated view.
    static void ComputeViewPlacement(const DoubleRect& rect, const std::array<double, 2>& extent,
                                     const ViewPlacementInput& view, DoubleRect& grownRect,
                                     DoubleQuad& corners, std::array<DoublePoint, 3>& placement);

    platform::LeveledRecursiveMutex<platform::LockLevel::LayerStack>& Mutex() { return mutex; }

    // ---- The page's state ----
    // Everything below is read and written with the stack mutex held (a
    // caller of a Locked member already holds it), except the layer and mask
    // id counters (atomics), the fixed identity (const) and the queue of
    // selection edits, which hands entries to the render loop without a lock.
    const std::int32_t width;
    const std::int32_t height;
    const std::int32_t pageValue;
    const GPUPixelFormat pixelFormat;
    const GPUPixelFormat maskPixelFormat;

    StateModificationQueue& StateModifications() { return stateModifications; }
    const std::shared_ptr<ColorProfile>& GetColorProfile() const { return colorProfile; }
    const RGBColorSpace& ColorSpace() const { return colorSpace; }
    // Null when nothing is selected. Setting it tells no observer.
    const std::shared_ptr<SelectionMask>& GetSelectionMask() const { return selectionMask; }
    void SetSelectionMask(std::shared_ptr<SelectionMask> mask) { selectionMask = std::move(mask); }
    const LayerList& Layers() const { return layers; }
    const std::shared_ptr<VirtualCPUGPUImage>& Composite() const { return composite; }
    std::uint64_t CurrentLayerIndex() const { return currentLayerIndex; }
    // A layer above the current one is visible (what the x-ray view can see
    // through). Takes the stack's lock; the caller may hold the page's.
    bool HasVisibleLayerAboveCurrent();
    // The index as it is, unchecked and without invalidation: the undo replay
    // puts back the index a step recorded (SetCurrentLayerIndex is the checked form).
    void RestoreCurrentLayerIndex(std::uint64_t index) { currentLayerIndex = index; }
    // The last ids handed out.
    std::int64_t NextLayerId() const { return nextLayerId.load(); }
    std::int64_t NextMaskId() const { return nextMaskId.load(); }
    // The mask counter becomes id when it is below it.
    void RaiseNextMaskId(std::int64_t id) {
        std::int64_t seen = nextMaskId.load();
        while (seen < id && !nextMaskId.compare_exchange_weak(seen, id)) {
        }
    }
    // Area of the composite to recomposite now; empty at construction.
    const LongRect& DirtyRect() const { return dirtyRect; }
    void SetDirtyRect(const LongRect& rect) { dirtyRect = rect; }
    // Area changed since the below cache was rebuilt; the whole page at construction.
    const LongRect& CacheDirtyRect() const { return cacheDirtyRect; }
    void SetCacheDirtyRect(const LongRect& rect) { cacheDirtyRect = rect; }
    bool BelowCacheValid() const { return belowCacheValid; }
    void SetBelowCacheValid(bool valid) { belowCacheValid = valid; }
    bool AboveCacheValid() const { return aboveCacheValid; }
    void SetAboveCacheValid(bool valid) { aboveCacheValid = valid; }
    const TRGB24Color& BackgroundColor() const { return backgroundColor; }
    void SetBackgroundColor(const TRGB24Color& color) { backgroundColor = color; }
    bool ShowPageColor() const { return showPageColor; }
    void SetShowPageColor(bool show) { showPageColor = show; }
    bool DebugChecks() const { return debugChecks; }
    void SetDebugChecks(bool on) { debugChecks = on; }
    // Toggled only by the replay of one undo record kind; nothing reads it.
    bool UndoToggledFlag() const { return undoToggledFlag; }
    void SetUndoToggledFlag(bool on) { undoToggledFlag = on; }
    // Null once the page's files were handed to a delete action.
    const platform::StorageFolder& Folder() const { return folder; }
    const std::shared_ptr<GPUResources>& Hub() const { return gpuResources; }
    // Not owned; set by the journal for all its pages.
    LayerStackSelectionObserver* SelectionObserver() const { return selectionObserver; }
    void SetSelectionObserver(LayerStackSelectionObserver* observer) { selectionObserver = observer; }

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
    // The same with the attributes given per input (the merges change the survivor's).
    void CompositeInputsInto(const std::vector<CompositeLayerInput>& inputs,
                             const std::shared_ptr<GPUTexture2D>& target,
                             const std::shared_ptr<GPUContext>& context, LongRect rect);
    // The page and its layers as the compositor takes them.
    CompositePage CompositingPage() const;
    std::vector<CompositeLayerInput> CompositingInputs(
        const std::vector<std::shared_ptr<PixelLayer>>& from) const;
    // The textures, caches and constant blocks of compositing; dirtyRect,
    // cacheDirtyRect and the two cache flags are its state between calls.
    LayerCompositor& Compositor() { return compositor; }

    // =====================================================================
    // Views: drawing the page into the canvas and navigator views, and the
    // page images handed to the page document and the viewer. Each takes the
    // stack mutex. The draws that apply the queued selection edits are defined
    // in LayerStackViewDraws.cpp, the rest in LayerStackViews.cpp.
    // =====================================================================

    // Applies the queued selection edits, brings the composite up to date and
    // draws it over the page background with the selection shown. True when the
    // page was drawn and no selection edit is left in the queue; drawAgain tells
    // the view to draw again next frame (a failed draw, or a selection shown).
    bool DrawIntoView(const PageViewDrawParameters& view, const std::shared_ptr<UndoRecorder>& undo,
                      bool& drawAgain);
    // The same with the view's shape constants for the matte draw.
    bool DrawIntoViewWithConstants(const PageViewDrawParameters& view,
                                   const std::shared_ptr<UndoRecorder>& undo, bool& drawAgain,
                                   const std::shared_ptr<GPUShaderConstantBuffer>& constants);
    // While a visible layer lies above the current one, the composite through the
    // current layer goes along so that the view can show the layers above apart.
    bool DrawIntoViewWithThroughCurrent(const PageViewDrawParameters& view,
                                        const std::shared_ptr<UndoRecorder>& undo, bool& drawAgain);
    bool DrawIntoViewWithThroughCurrentAndConstants(
        const PageViewDrawParameters& view, const std::shared_ptr<UndoRecorder>& undo, bool& drawAgain,
        const std::shared_ptr<GPUShaderConstantBuffer>& constants);
    // Only the source rectangle of the page (page pixels).
    bool DrawRegionIntoView(const DoubleRect& source, const PageViewDrawParameters& view,
                            const std::shared_ptr<UndoRecorder>& undo, bool& drawAgain);
    // What those five do once the selection edits are applied: bring the composite
    // up to date and draw it (the caller holds the mutex).
    bool DrawIntoViewLocked(const PageViewDrawParameters& view, const PageViewDrawVariant& variant,
                            bool& drawAgain);
    // The source rectangle of the composite through four points over the page
    // background; no selection shown and no queued edit applied.
    bool DrawRegionToQuad(const DoubleRect& source, const DoubleQuad& destination,
                          const std::shared_ptr<GPUContext>& context);
    // A private copy of the composite, masked by the selection (over the
    // selection's bounds) when asked and there is one; null without composite.
    std::shared_ptr<GPUTexture2D> GetCompositeTextureClone(bool masked,
                                                           const std::shared_ptr<GPUContext>& context);
    // A premultiplied copy of the whole layer with mips; null for an unknown layer
    // or one without image.
    std::shared_ptr<GPUTexture2D> GetLayerTextureClone(std::uint64_t layerId, const RGBColorSpace& colorSpace,
                                                       const std::shared_ptr<GPUContext>& context);
    // A premultiplied copy of the current layer: through the selection over its
    // bounds when there is one, else over the layer's visible bounds. Null when
    // there is nothing to copy.
    std::shared_ptr<GPUTexture2D> GetCurrentLayerTextureClone(const RGBColorSpace& colorSpace,
                                                              const std::shared_ptr<GPUContext>& context);
    // The composite brought up to date, for tools that sample the page; with
    // needCPUCopy a GPU-only composite is read back first.
    std::shared_ptr<VirtualCPUGPUImage> GetSamplingImage(const std::shared_ptr<GPUContext>& context,
                                                         bool needCPUCopy);
    // Whether the composite can be drawn now: not being uploaded, blank or on the
    // GPU, and either clean or recompositable (shaders ready, no lost pixels).
    bool CompositeReadyToDrawLocked();

    // =====================================================================
    // Undo: layer operations that record one undo step each (defined in
    // LayerStackUndoOperations.cpp); without a recorder they do nothing.
    // =====================================================================
    void AddBlankLayer(const std::shared_ptr<UndoRecorder>& undo, std::uint64_t time,
                       std::uint64_t& newLayerId, std::uint64_t& positionFromTop, std::u16string name);
    void Duplicate(const std::shared_ptr<UndoRecorder>& undo, const std::shared_ptr<GPUContext>& context,
                   std::uint64_t time, std::uint64_t& newLayerId, std::uint64_t& positionFromTop);
    void DeleteLayer(std::uint64_t layerId, std::uint64_t& positionFromTop,
                     const std::shared_ptr<UndoRecorder>& undo, const std::shared_ptr<GPUContext>& context,
                     std::uint64_t time);
    // ids bottom first; at most one move per call.
    bool Reorder(const std::vector<std::uint64_t>& ids, const std::shared_ptr<UndoRecorder>& undo,
                 std::uint64_t time);
    // The caller holds the mutex.
    void MoveLayerAbove(std::uint64_t layerId, std::uint64_t referenceId,
                        const std::shared_ptr<UndoRecorder>& undo, std::uint64_t time);
    void MoveLayerBelow(std::uint64_t layerId, std::uint64_t referenceId,
                        const std::shared_ptr<UndoRecorder>& undo, std::uint64_t time);
    void SetVisible_CaptureUndo(std::uint64_t layerId, bool visible,
                                const std::shared_ptr<UndoRecorder>& undo, std::uint64_t time);
    void SetOpacity_CaptureUndo(std::uint64_t layerId, float before, float opacity,
                                const std::shared_ptr<UndoRecorder>& undo, std::uint64_t time);
    void SetBlendMode_CaptureUndo(std::uint64_t layerId, std::uint32_t blendMode,
                                  const std::shared_ptr<UndoRecorder>& undo, std::uint64_t time);

    // ---- Merges (one undo step each; the survivor becomes current) ----
    // The current layer goes into the nearest visible layer above (MergeUp) or
    // below (MergeDown); every visible layer goes into the lowest visible one
    // (MergeVisible). The survivor keeps its attributes; its pixels become what
    // the merged layers showed over it, so the page looks as before wherever one
    // layer can show that. False, with nothing changed, without a supervisor,
    // with fewer than two layers, without a survivor, or when the step could not
    // be recorded.
    bool MergeUp(const std::shared_ptr<UndoRecorder>& undo, const std::shared_ptr<GPUContext>& context,
                 std::uint64_t time, std::uint64_t& survivorId, std::uint64_t& positionFromTop);
    bool MergeDown(const std::shared_ptr<UndoRecorder>& undo, const std::shared_ptr<GPUContext>& context,
                   std::uint64_t time, std::uint64_t& survivorId, std::uint64_t& positionFromTop);
    bool MergeVisible(const std::shared_ptr<UndoRecorder>& undo, const std::shared_ptr<GPUContext>& context,
                      std::uint64_t time, std::uint64_t& survivorId, std::uint64_t& positionFromTop);

    // =====================================================================
    // Selection edits: the queued marquee, lasso and command edits applied by
    // the render loop, and the selection changes that record one undo step each
    // (defined in LayerStackSelectionEdits.cpp).
    // =====================================================================
    // Applies every queued selection edit on the context's thread, in order,
    // with the default rasterizer state (the caller's is put back); true when
    // at least one entry was taken from the queue.
    bool ApplyStateModifications(const std::shared_ptr<GPUContext>& context,
                                 const std::shared_ptr<UndoRecorder>& undo);
    // One entry each (the caller holds the mutex). The effective mode is written
    // back into the marquee and lasso records.
    void ApplyMarqueeSelection(StateModificationRecord& record, const std::shared_ptr<GPUContext>& context,
                               const std::shared_ptr<UndoRecorder>& undo);
    void ApplyLassoSelection(StateModificationRecord& record, const std::vector<DoublePoint>& points,
                             const std::shared_ptr<GPUContext>& context,
                             const std::shared_ptr<UndoRecorder>& undo);
    // Code 0 inverts the selection, 15 removes it; others do nothing.
    void ApplySelectionCommand(const StateModificationRecord& record,
                               const std::shared_ptr<GPUContext>& context,
                               const std::shared_ptr<UndoRecorder>& undo);
    // Without a supervisor, a selection or a current layer these do nothing.
    void InvertSelection_CaptureUndo(const std::shared_ptr<UndoRecorder>& undo, std::uint64_t time);
    void RemoveSelectionMask_CaptureUndo(const std::shared_ptr<GPUContext>& context,
                                         const std::shared_ptr<UndoRecorder>& undo, std::uint64_t time);
    // newMask becomes the selection and the change over changedRect one step of
    // kind (14 selection set, others changed in place); the step's sequence
    // number, or -1 (nothing changed) without a supervisor or a current layer.
    std::int64_t SetSelectionMaskCaptureUndo(std::shared_ptr<SelectionMask> maskBefore,
                                             std::shared_ptr<SelectionMask> newMask,
                                             const std::shared_ptr<GPUContext>& context, LongRect changedRect,
                                             const std::shared_ptr<UndoRecorder>& undo, std::uint64_t time,
                                             std::int32_t statisticIndex, UndoRecordKind kind);

    // The open marquee or lasso edit, from its begin to its commit or cancel.
    struct SelectionEditState {
        // The selection when the edit began (null when there was none).
        std::shared_ptr<SelectionMask> startMask;
        // Its pixels then: what a cancel restores and the combining modes read.
        std::shared_ptr<GPUTexture2D> startMaskTexture;
        // The combining modes' shape alone (the merges' second target); the views
        // outline it while it exists.
        std::shared_ptr<GPUTexture2D> scratchMaskTexture;
        std::int64_t commitSequence = -1;
        // The start mask's kept bounds, put back with its pixels by a cancel.
        LongRect startVisibleBounds;
        std::int32_t startBoundsState = 0;
        // Its selected area for the result bounds of the edit.
        LongRect startBounds;
    };
    SelectionEditState& SelectionEdit() { return selectionEdit; }

    // =====================================================================
    // Current-layer edits: choosing the current layer, recording a paint edit
    // and filling the current layer, each as one undo step (defined in
    // LayerStackCurrentLayerEdits.cpp), and the page colour under a
    // point (LayerStackColorSampling.cpp).
    // =====================================================================
    // Nothing for the present current layer, an id no layer has, or no supervisor.
    void SetCurrentLayer_CaptureUndo(std::int64_t layerId, const std::shared_ptr<UndoRecorder>& undo,
                                     std::uint64_t time);
    // After a paint operation changed the current layer's GPU copy in the given
    // tiles: counts the edit and records the old pixels of those tiles. The edit
    // stays counted when the capture fails; then no step is recorded.
    void CaptureCurrentLayerEdit(const std::shared_ptr<GPUContext>& gpuContext,
                                 const DirtyTileBitmap& changedTiles,
                                 const std::shared_ptr<UndoRecorder>& undo, std::uint64_t time,
                                 std::int32_t editKind, UndoRecordKind kind);
    // Fills the current layer inside the selection and the mask shape (alpha 0
    // clears), recorded as one step when a supervisor is given (without one it
    // fills unrecorded). False, with nothing changed, when there is no current
    // layer, its image stays busy for fillWaitSeconds, or the step could not be
    // recorded.
    bool FillCurrentLayer_CaptureUndo(const TRGBColor& color, float alpha, bool useShape,
                                      bool preserveTransparency, const FrisketParams& frisketParams,
                                      const StencilParams& stencilParams,
                                      const std::shared_ptr<UndoRecorder>& undo,
                                      const std::shared_ptr<GPUContext>& gpuContext, std::uint64_t time);
    // The page colour under point as the user sees it (the composite over the page
    // colour). False, result untouched, when there is no sample: the stack is busy
    // or the composite could not be read.
    bool GetColorAt(const DoublePoint& point, TRGBColor& result,
                    const std::shared_ptr<GPUContext>& gpuContext);
    // A premultiplied sample of the composite over the opaque page colour.
    static TRGBColor SampleOverPageColor(const TARGBColor& sample, const TRGB24Color& page);
    // How long a fill waits for the current layer's image to become idle.
    double FillWaitSeconds() const { return fillWaitSeconds_; }
    void SetFillWaitSeconds(double seconds) { fillWaitSeconds_ = seconds; }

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
    // With spares, a kept CPU image of the layer's size may take the rows.
    bool CopyPixelsToLayer(std::uint32_t index, const std::uint8_t* buffer, std::int32_t byteCount,
                           bool isOpaque, SpareCPUImages* spares = nullptr);
    // Every image of the page plans its save (fresh, with the caller's inPlace).
    void ScheduleBackingstoreSave(std::vector<std::shared_ptr<CoroutineContextBase>>& saveActions,
                                  std::vector<std::shared_ptr<VirtualCPUGPUImage>>& deferredReadBacks,
                                  const std::shared_ptr<GPUContext>& gpuContext, bool inPlace);
    // Appends one save action holding the saves of the images that need one and
    // can be written now; nothing when none does or the stack is busy. The stack
    // must be owned by a shared_ptr (std::bad_weak_ptr otherwise).
    void AppendSaveFileActions(std::vector<std::shared_ptr<CoroutineContextBase>>& actions, bool inPlace,
                               const std::shared_ptr<GPUContext>& gpuContext);
    // Waits until every image is idle, writes each to its file and frees it
    // (with spares, keeping the freed CPU images there).
    void SaveToFilesAndFree(SpareCPUImages* spares = nullptr);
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
    double ExportWaitSeconds() const { return exportWaitSeconds_; }
    void SetExportWaitSeconds(double seconds) { exportWaitSeconds_ = seconds; }

    // =====================================================================
    // Transform: the live transform of the current layer and images placed
    // into the page (LayerStackTransform.cpp; the placed image's undo step in
    // LayerStackTransformUndo.cpp)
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
                        const std::shared_ptr<UndoRecorder>& undo);
    // A new layer above the current one (made current, one undo step) with the
    // image placed into it through the transform preview, scaled to targetRect's width.
    void AddLayerFromTexture_CaptureUndo(const std::shared_ptr<GPUCPUTexture2D>& source,
                                         const std::shared_ptr<GPUContext>& context,
                                         const DoubleRect& targetRect,
                                         const std::shared_ptr<UndoRecorder>& undo, std::uint64_t time,
                                         std::int32_t filterCode);
    // Draws the image over placement into the current layer; no undo step.
    void CompositeTextureIntoCurrentLayer(const std::shared_ptr<GPUCPUTexture2D>& source,
                                          const std::shared_ptr<GPUContext>& context,
                                          const DoubleRect& placement);

    // At most one live transform per page; the callers of its members hold the mutex.
    LayerTransformPreview& TransformPreview() { return transformPreview; }

  private:
    bool HasNoImageErrors(bool countSaves);

    // The members keep the names the page's description gives them; the
    // accessors above are their PascalCase forms.
    StateModificationQueue stateModifications;
    std::shared_ptr<ColorProfile> colorProfile;
    std::shared_ptr<SelectionMask> selectionMask;
    LayerList layers;
    std::shared_ptr<VirtualCPUGPUImage> composite;
    std::uint64_t currentLayerIndex = 0;
    std::atomic<std::int64_t> nextLayerId;
    std::atomic<std::int64_t> nextMaskId;
    LongRect dirtyRect;
    LongRect cacheDirtyRect;
    TRGB24Color backgroundColor;
    platform::StorageFolder folder;
    std::shared_ptr<GPUResources> gpuResources;
    mutable platform::LeveledRecursiveMutex<platform::LockLevel::LayerStack> mutex;
    LayerStackSelectionObserver* selectionObserver = nullptr;
    bool debugChecks = false;
    bool showPageColor = true;
    bool belowCacheValid = false;
    bool aboveCacheValid = false;
    bool undoToggledFlag = false;
    RGBColorSpace colorSpace;
    LayerCompositor compositor;
    SelectionEditState selectionEdit;
    LayerTransformPreview transformPreview;
    double fillWaitSeconds_ = 2.0;
    double exportWaitSeconds_ = 10.0;

    LongRect WholePage() const { return LongRect{0, 0, width, height}; }
    void MakeCompositeFromFile(const TARGBColor& fill);
};

}  // namespace tamborelle
