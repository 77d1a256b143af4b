// One page of a journal: its identity and size, the settings stored with it
// (papers, well colours, mask shape, stencil, symmetry, user grid, view state,
// page colour), its edit counters and title, and the two objects that hold its
// content: the layer stack and the undo supervisor. Every operation takes the
// page lock, except the three setters whose callers hold the journal lock; an
// operation that reaches into the layer stack takes the stack's mutex after it.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "brushes/PaperParams.h"
#include "core/StencilParams.h"
#include "core/SymmetryParams.h"
#include "core/color/TRGB24Color.h"
#include "core/color/TRGBColor.h"
#include "core/geometry/DoubleRect.h"
#include "core/image/GPUPixelFormat.h"
#include "journal/UserGridParams.h"
#include "layers/EditStatistics.h"
#include "layers/FrisketParams.h"
#include "layers/LayerRecord.h"
#include "layers/SelectionMaskRecord.h"
#include "layers/UndoRecorder.h"
#include "platform/storage/StorageItem.h"
#include "platform/threading/LeveledMutex.h"
#include "platform/threading/Task.h"

namespace tamborelle {

class ColorPalette;
class CoroutineContextBase;
class ColorProfile;
class GPUContext;
class GPUResources;
class LayerStack;
class LayerStackSelectionObserver;
class UndoSupervisor;
class VirtualCPUGPUImage;

// The canvas view a page remembers.
struct PageViewState {
    float zoom = 1.0f;
    float rotation = 0.0f;  // degrees
    double panX = 0.0;
    double panY = 0.0;
    double viewWidth = 0.0;
    double viewHeight = 0.0;
    bool operator==(const PageViewState&) const = default;
};

class TamborelleDocument : public std::enable_shared_from_this<TamborelleDocument> {
    struct Passkey {};

  public:
    using PageMutex = platform::LeveledRecursiveMutex<platform::LockLevel::Page>;

    static constexpr std::size_t kWellCount = 15;
    static constexpr std::size_t kPaperCount = 4;
    // Built-in papers of a new page's four paper swatches.
    static constexpr int kDefaultPapers[kPaperCount] = {10, 30, 21, 39};

    // What every maker takes.
    struct Setup {
        std::uint32_t pageId = 0;
        std::uint32_t width = 0;
        std::uint32_t height = 0;
        GPUPixelFormat layerFormat = GPUPixelFormat::RGBA8;
        GPUPixelFormat maskFormat = GPUPixelFormat::R8;
        std::int64_t creationTime = 0;
        bool undoStoreExists = false;
        std::shared_ptr<ColorProfile> colorProfile;
        platform::StorageFolder folder;
        std::shared_ptr<GPUResources> gpuResources;
    };
    // What a page record adds.
    struct RecordContent {
        std::uint64_t currentLayerIndex = 0;
        std::int64_t nextLayerId = 0;
        std::int64_t nextMaskId = 0;
        SelectionMaskRecord maskRecord;
        std::vector<LayerRecord> layerRecords;
        std::vector<EditStatistics> layerStatistics;
    };

    // ---- Makers (the caller holds the GPU mutex: the images are made on the GPU) ----
    // One blank layer (current) stamped with the creation time and a blank composite.
    static std::shared_ptr<TamborelleDocument> CreateBlank(std::uint32_t pageId, std::uint32_t width,
                                                           std::uint32_t height, GPUPixelFormat maskFormat,
                                                           std::int64_t creationTime, bool undoStoreExists,
                                                           std::shared_ptr<ColorProfile> colorProfile,
                                                           platform::StorageFolder folder,
                                                           std::shared_ptr<GPUResources> gpuResources);
    // The same with the one-channel mask format 10.
    static std::shared_ptr<TamborelleDocument> CreateBlank(std::uint32_t pageId, std::uint32_t width,
                                                           std::uint32_t height, std::int64_t creationTime,
                                                           std::shared_ptr<ColorProfile> colorProfile,
                                                           bool undoStoreExists,
                                                           platform::StorageFolder folder,
                                                           std::shared_ptr<GPUResources> gpuResources);
    // The oldest page layout: composite and single layer opened on the page's image file.
    static std::shared_ptr<TamborelleDocument> CreateFromSingleImage(const Setup& setup);
    // Layers from their records, a blank composite to be recomposited, the mask from its record.
    static std::shared_ptr<TamborelleDocument> CreateFromRecord(const Setup& setup,
                                                                const RecordContent& content);
    // The same with the composite opened on its backing file.
    static std::shared_ptr<TamborelleDocument> CreateFromRecordWithComposite(const Setup& setup,
                                                                             const RecordContent& content);

    TamborelleDocument(Passkey, const Setup& setup);
    ~TamborelleDocument();
    TamborelleDocument(const TamborelleDocument&) = delete;
    TamborelleDocument& operator=(const TamborelleDocument&) = delete;

    // Page 7: "7.udo" (unsigned decimal).
    static std::u16string MakeUndoFileName(std::uint32_t pageId);

    // ---- Queries ----
    // The undo store is loading or saving, or the stack is loading, saving or uploading.
    bool IsBusy();
    // No store work queued or running and every image of the stack idle with every layer holding an image.
    bool IsIdle();
    bool IsReadyForEditing();
    // The composite (if any) and every layer image blank; false without a stack.
    bool IsBlank();
    // Still as it was made: one blank layer, and no undo record kept or undone
    // (the composite, drawn whenever the page is shown, is not asked).
    bool IsUntouchedBlank();
    std::int64_t GetCurrentLayerId();
    std::shared_ptr<VirtualCPUGPUImage> GetCurrentLayerImage();
    // Leaves out untouched for a position out of range.
    void GetLayerRecordAt(std::uint64_t position, LayerRecord& out);
    // 0.0 while busy; 1.0 for an unknown id.
    float GetLayerOpacity(std::uint64_t layerId);
    // 0 while busy or for an unknown id.
    std::uint32_t GetLayerBlendMode(std::uint64_t layerId);

    // ---- Files ----
    // A page that is not being edited: at most one save action (its layer,
    // mask, composite and history files), which gives the page's memory back
    // once every file is written. Nothing while the page is busy; with nothing
    // to save the memory goes at once (the composite kept with keepComposite).
    void AppendSaveFileActions(std::vector<std::shared_ptr<CoroutineContextBase>>& actions,
                               bool keepComposite, const std::shared_ptr<GPUContext>& context);
    // The page being edited: the same, keeping everything in memory.
    void AppendCurrentPageSaveFileActions(std::vector<std::shared_ptr<CoroutineContextBase>>& actions,
                                          const std::shared_ptr<GPUContext>& context, bool lowMemory);
    // The read-backs an export needs before it reads the pixels.
    void AppendNecessaryGPUReadBacks(std::vector<std::function<void()>>& readBacks,
                                     const std::shared_ptr<GPUContext>& context);
    // Writes the page as a layered image into target (a temporary file renamed
    // over it, so an earlier file survives any failure). Throws when the page
    // is busy, the file cannot be written or a layer's pixels cannot be had;
    // the composite is taken as it is (PageLayeredExport.cpp).
    platform::Task<void> ExportLayeredImageAsync(std::shared_ptr<GPUContext> context,
                                                 platform::StorageFile target, std::uint32_t dpi);
    // Gives up the page's folder, stack and history and deletes their files in
    // the background; a second call does nothing.
    void DeleteFilesFireForget();
    // Every file of the page is written and its history is in its store:
    // nothing would be lost by freeing its memory.
    bool FilesCurrent();
    // The page's files of a save that was given up were not put in place: what
    // memory still holds is written by the next save (without the page lock).
    void ForgetSavesNotKept();
    // A page whose files did not match its record when it was read: no save
    // writes its files, and the metadata keeps its record as read (recordBytes,
    // empty when the record cannot be kept as it was), until the user changes
    // the page (ReleaseFileHold).
    void HoldFilesUntilChanged(std::vector<std::uint8_t> recordBytes);
    void ReleaseFileHold();
    bool FilesHeld() const { return filesHeld_.load(); }
    // The record as read while the files are held; empty otherwise.
    std::vector<std::uint8_t> HeldRecordBytes() const;
    // Frees the history and the image memory the files hold (the page lock held).
    void ReleaseMemory(bool keepComposite);
    // Whether an image of the page or its undo tile pool takes memory.
    bool HoldsMemory();

    // ---- Residency ----
    void RequestGPUResidency(const std::shared_ptr<GPUContext>& context);
    void PrepareForEditing(const std::shared_ptr<GPUContext>& context);

    // ---- Edits ----
    // A blank layer above the current one with one undo step; nothing while busy.
    void AddBlankLayer(std::uint64_t time, std::uint64_t& newLayerId, std::uint64_t& positionFromTop,
                       std::u16string name);
    // The change of the current layer over changed as one undo step, counted as
    // kind on the page (the supervisor counts it on the layer).
    void RecordLayerPixelChange(const std::shared_ptr<GPUContext>& context, const LongRect& changed,
                                std::uint64_t time, std::int32_t editKind, UndoRecordKind undoKind);
    // Marks (floor left, floor top, ceil right, ceil bottom) for recompositing; nothing when empty.
    void InvalidateRect(const DoubleRect& rect);
    void SetSelectionObserver(LayerStackSelectionObserver* observer);

    // ---- Settings (the three marked "journal lock" take no page lock) ----
    // Journal lock: colour = bytes / 255; the stack's background too, and with
    // reset its dirty rectangles become the whole page.
    void SetPageColor(const TRGB24Color& color, bool reset);
    // Compares entries n-1 down to 0 and copies the differing ones; false for n
    // of 0, n above 4 or above the page's count.
    bool SetPaperParams(const std::vector<PaperParams>& papers);
    // True, the colours taken, when the count or a colour differs (by more than
    // the conversion of the wells' colour model can change it).
    bool StoreColorsFromPalette(const ColorPalette& palette);
    void ApplyColorsToPalette(std::shared_ptr<ColorPalette>& palette);
    // Journal lock.
    bool SetViewState(const PageViewState& state);
    // Journal lock.
    bool SetUserGridParams(const UserGridParams& grid);

    PageMutex& Mutex() const { return pageLock_; }

    // ---- State ----
    // The fixed identity.
    std::uint32_t Width() const { return width_; }
    std::uint32_t Height() const { return height_; }
    std::uint32_t PageId() const { return pageId_; }
    GPUPixelFormat LayerFormat() const { return layerFormat_; }
    GPUPixelFormat MaskFormat() const { return maskFormat_; }
    const platform::StorageFolder& Folder() const { return folder_; }
    const std::shared_ptr<GPUResources>& Hub() const { return gpuResources_; }
    const std::shared_ptr<ColorProfile>& GetColorProfile() const { return colorProfile_; }
    // The content (null once the page's files are deleted).
    const std::shared_ptr<UndoSupervisor>& GetUndoSupervisor() const { return undoSupervisor_; }
    const std::shared_ptr<LayerStack>& GetLayerStack() const { return layerStack_; }
    // Atomics, read and written without a lock.
    std::int64_t CreationTime() const { return creationTime_.load(); }
    void SetCreationTime(std::int64_t time) { creationTime_.store(time); }
    std::int64_t ModificationTime() const { return modificationTime_.load(); }
    void SetModificationTime(std::int64_t time) { modificationTime_.store(time); }
    // The settings, under the page lock (or the journal lock where the setter says so).
    const std::vector<PaperParams>& GetPaperParams() const { return paperParams_; }
    // The first paper becomes paper when it differs (the page lock held).
    void SetFirstPaperLocked(const PaperParams& paper);
    const std::vector<TRGBColor>& WellColors() const { return wellColors_; }
    void SetWellColors(std::vector<TRGBColor> colors) { wellColors_ = std::move(colors); }
    void SetWellColor(std::size_t well, const TRGBColor& color) { wellColors_[well] = color; }
    // Carried through page records; nothing reads it.
    std::uint32_t PageValue() const { return pageValue_; }
    void SetPageValue(std::uint32_t value) { pageValue_ = value; }
    const SymmetryParams& GetSymmetryParams() const { return symmetryParams_; }
    const FrisketParams& GetFrisketParams() const { return frisketParams_; }
    const StencilParams& GetStencilParams() const { return stencilParams_; }
    // Journal lock (Journal::SetPage…Params).
    void SetSymmetryParams(const SymmetryParams& params) { symmetryParams_ = params; }
    void SetFrisketParams(const FrisketParams& params) { frisketParams_ = params; }
    void SetStencilParams(const StencilParams& params) { stencilParams_ = params; }
    const UserGridParams& GetUserGridParams() const { return userGridParams_; }
    const PageViewState& ViewState() const { return viewState_; }
    const TRGBColor& PageColor() const { return pageColor_; }
    std::uint8_t PageColorOpaque() const { return pageColorOpaque_; }
    void SetPageColorOpaque(std::uint8_t opaque) { pageColorOpaque_ = opaque; }
    const EditStatistics& Statistics() const { return statistics_; }
    void SetStatistics(const EditStatistics& statistics) { statistics_ = statistics; }
    // Counts an edit of that kind (EditStatistics::Increment).
    void CountEdit(std::uint32_t kind) { statistics_.Increment(kind); }
    // Adds one to that counter itself.
    void IncrementStatisticsCounter(std::size_t counter) { ++statistics_.counters[counter]; }
    const std::u16string& Title() const { return title_; }
    void SetTitle(std::u16string title) { title_ = std::move(title); }

    // The default well colours, in well order.
    static const TRGBColor kDefaultWellColors[kWellCount];

  private:
    enum class Content { Blank, SingleImage, Records, RecordsWithComposite };
    static std::shared_ptr<TamborelleDocument> Make(const Setup& setup, Content content,
                                                    const RecordContent* record);
    void SetUpContent(Content content, const RecordContent* record);
    void MakeUndoSupervisor(bool undoStoreExists);
    // IsBlank's test, and with oneLayer also exactly one layer.
    bool BlankStack(bool oneLayer);
    // A value of the layer with the id under the page, stack and layer locks.
    template <typename T, typename Read>
    T ReadLayer(std::uint64_t layerId, T whenBusy, T whenMissing, Read read);

    std::atomic<bool> filesHeld_{false};
    std::vector<std::uint8_t> heldRecordBytes_;  // under the page lock
    std::atomic<std::int64_t> creationTime_;
    std::atomic<std::int64_t> modificationTime_;
    std::vector<PaperParams> paperParams_;
    std::vector<TRGBColor> wellColors_;
    const std::uint32_t width_;
    const std::uint32_t height_;
    const std::uint32_t pageId_;
    std::uint32_t pageValue_ = 0;
    SymmetryParams symmetryParams_;
    FrisketParams frisketParams_;
    StencilParams stencilParams_;
    UserGridParams userGridParams_;
    PageViewState viewState_;
    TRGBColor pageColor_{1.0f, 1.0f, 1.0f};
    std::uint8_t pageColorOpaque_ = 1;
    EditStatistics statistics_;
    std::u16string title_ = u"untitled";
    platform::StorageFolder folder_;
    std::shared_ptr<GPUResources> gpuResources_;
    std::shared_ptr<ColorProfile> colorProfile_;
    std::shared_ptr<UndoSupervisor> undoSupervisor_;
    // Whether a load of the page's history is under way (a second request while it runs starts none).
    std::shared_ptr<std::atomic<bool>> historyLoading_ = std::make_shared<std::atomic<bool>>(false);
    // Whether the page's history was told unreadable (told once, however often it is asked for).
    std::shared_ptr<std::atomic<bool>> historyFailureTold_ = std::make_shared<std::atomic<bool>>(false);
    std::shared_ptr<LayerStack> layerStack_;
    const GPUPixelFormat layerFormat_;
    const GPUPixelFormat maskFormat_;
    mutable PageMutex pageLock_;
};

}  // namespace tamborelle
