// A journal: one book of pages with its name, page size, cover and default
// paper, the ordered page documents, its folder, and the states that tell every
// other part whether it may be touched now (loading, saving, importing,
// exporting, deleted). It owns the locks every page edit goes through:
//   edits:  the GPU mutex and the journal lock together (one step, either
//           order), then the page lock, the layer-stack lock, a layer's or an
//           image's own lock; the undo supervisor's locks after the page lock;
//   reads:  the journal lock, then the page lock;
//   render: the view's mutex, then the journal lock, page lock, stack lock;
//   saves:  the save mutex only after the journal lock, and never while a
//           page lock is held; the metadata writer takes the save mutex, page
//           and stack locks, the journal lock only to copy the page list and
//           header fields before it writes, never the GPU mutex.
// No lock is held across an await. Journals are always owned by shared_ptr.
// Waits for its states go through platform::WaitFor on its state signal
// (GetStateSignal()), the program's page work signal (layers/PageWorkSignal.h),
// which every change of the journal's own states and of its pages' image, layer
// and undo-store states notifies: a wait sleeps until a change or its deadline.
// None sleeps holding the journal lock except WaitWhilePageBusy, whose caller
// holds it.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "brushes/PaperParams.h"
#include "core/geometry/DoublePoint.h"
#include "core/geometry/DoubleRect.h"
#include "core/geometry/LongRect.h"
#include "core/system/Uuid.h"
#include "gpu/GPUDeviceMutex.h"
#include "journal/CoroutineContextList.h"
#include "journal/JournalClock.h"
#include "journal/JournalPageEditor.h"
#include "journal/JournalSaveSupport.h"
#include "journal/JournalSaver.h"
#include "journal/TamborelleDocument.h"
#include "journal/UserGridParams.h"
#include "layers/LayerRecord.h"
#include "layers/LayerThumbnail.h"
#include "layers/PageWorkSignal.h"
#include "layers/StateModification.h"
#include "layers/UndoRecorder.h"
#include "platform/storage/StorageItem.h"
#include "platform/threading/LeveledMutex.h"
#include "platform/threading/StateSignal.h"
#include "platform/threading/TwoLock.h"

namespace tamborelle {

class ColorPalette;
class ColorProfile;
class DirtyTileBitmap;
class GPUContext;
class GPUCPUTexture2D;
class GPUResources;
class GPUTexture2D;
class DataWriter;
class Journal;
class JournalList;
class LayerStackSelectionObserver;
struct JournalMetaDataHeader;
class PixelLayer;
class SelectionMask;
class VirtualCPUGPUImage;
class TRGBColor;

// What a journal archive import shows the user around its work: started when
// it begins (the busy screen), added once the new journal is in the list (with
// the list's journal count then; before the outcome is told, so the journals
// view shows it), ended with the two lines of its outcome (the toast, and the
// busy screen goes). Without ended the lines are posted with
// PostJournalToast; without started or added nothing shows.
struct ArchiveImportNotices {
    std::function<void()> started;
    std::function<void(const std::u16string& firstLine, const std::u16string& secondLine)> ended;
    std::function<void(std::size_t journalCount)> added;
};

class Journal : public std::enable_shared_from_this<Journal> {
    struct Passkey {};

  public:
    using JournalMutex = platform::LeveledRecursiveMutex<platform::LockLevel::Journal>;
    using SaveMutex = platform::LeveledRecursiveMutex<platform::LockLevel::JournalSave>;
    using PagePtr = std::shared_ptr<TamborelleDocument>;

    // The most pages a journal grows to by adding (files may hold more).
    static constexpr std::size_t kMaxPages = 25;
    static constexpr double kPageBusyWaitSeconds = 0.3;
    static constexpr double kPageReadyWaitSeconds = 0.5;
    // How long a new edit waits for a running save to let its page go.
    static constexpr double kSaveEndWaitSeconds = 1.0;
    // How long a save waits for a metadata save that is already running.
    static constexpr double kRunningSaveWaitSeconds = 5.0;
    // How long a page save retries the images that need a GPU read-back first.
    static constexpr double kReadBackWaitSeconds = 2.0;
    // How long removing a journal's folder waits for a save still writing into it.
    static constexpr double kDeleteWaitSeconds = 5.0;
    // How many pages of a save write their files at the same time.
    static constexpr std::size_t kSaveLanes = 4;
    static constexpr std::int64_t kAutoSaveAfterChangeSeconds = 20;
    static constexpr std::int64_t kAutoSaveAfterCheckSeconds = 10;
    // Physical memory at or below which a saved page gives back its memory.
    static constexpr std::uint64_t kLowMemoryBytes = 6'000'000'000ull;

    static std::shared_ptr<Journal> Create(std::u16string name, std::int32_t width, std::int32_t height,
                                           std::int64_t creationTime, platform::StorageFolder folder,
                                           std::shared_ptr<GPUResources> gpuResources,
                                           JournalClock clock = JournalClock::System());
    // Before its metadata file is read: no name, no size, creation time 0.
    static std::shared_ptr<Journal> Create(platform::StorageFolder folder,
                                           std::shared_ptr<GPUResources> gpuResources,
                                           JournalClock clock = JournalClock::System());
    Journal(Passkey, std::u16string name, std::int32_t width, std::int32_t height, std::int64_t creationTime,
            platform::StorageFolder folder, std::shared_ptr<GPUResources> gpuResources, JournalClock clock);
    ~Journal();
    Journal(const Journal&) = delete;
    Journal& operator=(const Journal&) = delete;

    // The GPU mutex and the journal lock, taken together without deadlock.
    class EditLock {
      public:
        explicit EditLock(Journal& journal);
        void Unlock() { locks_.Unlock(); }

      private:
        platform::TwoLock<GPUDeviceMutex, JournalMutex> locks_;
    };
    // Both without blocking; false, holding neither, when either is taken.
    bool TryLockForEdit();
    void UnlockAfterEdit();

    // ---- Identity and properties ----
    std::u16string GetFolderName() const;
    std::string GetFolderNameUtf8() const;
    // Name when it differs, the cover, and the default paper when given and
    // different; marks the journal modified when anything changed.
    void SetProperties(const std::u16string& name, std::int32_t coverIndex, const PaperParams* paper);
    // 2 to 13 stay, anything else becomes 1; marks changed. The caller holds the lock.
    void SetCoverIndexLocked(std::int32_t index);
    void SetDpi(std::int32_t dpi);
    PaperParams GetDefaultPaperParams() const;
    DoubleRect PageRect() const;
    void SetSelectionChangedParticipant(LayerStackSelectionObserver* observer);
    void SetLoadProblemCode(std::int32_t code) { loadProblemCode_.exchange(code); }
    void AppendLoadProblem(const std::u16string& text);
    // A file of a page that did not match its record when the journal was read
    // (the journal opened with what could be read); one sentence each.
    void AppendDamageReport(const std::u16string& text);
    void SetImportState(std::int32_t value) { importState_.exchange(value); }
    void SetMetaDataWriter(std::shared_ptr<JournalMetaDataWriter> writer);

    // ---- Modification tracking ----
    // Times now (the current page too), then MarkChanged. Never under a page lock.
    void MarkModified();
    // The repair the page-loading report offers: a failed undo store load
    // forgotten with its history, the images lost on load made transparent
    // (LayerStack::RepairLostPixels), the journal marked modified. False
    // without a page. Takes J and P.
    bool RepairPage(const PagePtr& page);
    // Gives `paper` to every page still as it was made (TamborelleDocument::
    // IsUntouchedBlank: blank, one layer, no undo history); a page with paint,
    // history or more layers, or not loaded, keeps its own. Marks the journal
    // modified when a page changed; how many did. Takes J, then P, apart.
    std::size_t GivePaperToBlankPages(const PaperParams& paper);
    // Saved flag false, change counter + 1. Never under a page lock.
    void MarkChanged();
    bool IsSaved();
    std::uint64_t ChangeCount() const { return changeCounter_.load(); }

    // ---- Page list ----
    // The page count after the call; adds nothing at 25 pages, deleted or not ready.
    std::uint32_t AddPage();
    bool CanAddPage() const;
    PagePtr InsertNewPageAfter(std::uint32_t pageId, std::shared_ptr<ColorProfile> colorProfile);
    // The caller holds the lock. An id not in the journal inserts at the end.
    void InsertPageAfter(const PagePtr& page, std::uint32_t pageId, std::int64_t modificationTime,
                         bool force);
    void InsertPageAtFront(const PagePtr& page, std::int64_t modificationTime);
    // The caller holds the lock.
    void DeletePage(std::uint32_t pageId);
    void RemovePageFromList(std::uint32_t pageId);
    void ReorderPages(const std::vector<std::uint32_t>& pageIds);
    // The caller holds the lock for these three.
    PagePtr GetPageById(std::uint32_t id) const;
    PagePtr GetNextPage(std::uint32_t id) const;
    PagePtr GetPreviousPage(std::uint32_t id) const;
    std::uint32_t GetPageNumber(std::uint32_t id);
    std::uint32_t GetPageIdAtNumber(std::uint32_t number);
    void RebuildPageNumberMap();
    std::size_t PageCount();
    std::vector<PagePtr> PagesSnapshot();
    PagePtr CurrentPage() const;
    void SetCurrentPageId(std::uint32_t id) { currentPageId_.exchange(id); }

    // ---- Busy tests and waits ----
    bool IsBusy();
    bool HasPendingPageWork();
    bool HasPendingPageWorkLocked();
    // True when the page is still busy after the wait (the caller gives up).
    // Caller holds the lock (a page's file work never takes it; a metadata
    // save that has not yet copied its page list waits for it).
    bool WaitWhilePageBusy(const PagePtr& page);
    // True when the page is ready for editing, tested under the journal lock.
    // With wait set, waits up to kPageReadyWaitSeconds for it, letting go of the
    // journal lock while it sleeps (the caller must not hold it then: the
    // render thread takes it to bring the page onto the GPU).
    bool WaitForPageReady(const PagePtr& page, bool wait);
    bool IsCurrentLayerEditable(const PagePtr& page);
    // While an automatic save of the journal runs or the page's undo store is
    // being written: waits, holding no lock, until
    // editable() holds with no undo store work of the page queued, for at most
    // kSaveEndWaitSeconds.
    void WaitWhileSaving(const PagePtr& page, const std::function<bool()>& editable);
    bool IsReadyForTransfer();
    bool IsPageReadyForTransfer(const PagePtr& page);
    bool NeedsMetadataSave();
    bool IsAlive() const { return !deleted_.load() && ready_.load(); }

    // ---- Saving (the saver, JournalSaver.h, does the work and says what each does) ----
    void AddMetadataSaveAction(CoroutineContextList& actions, bool waitForRunningSave);
    bool IsAutoSaveDue();
    void SavePage(const PagePtr& page, bool inPlace, bool option, const std::shared_ptr<GPUContext>& context);
    bool WaitForRunningMetadataSave();

    platform::Task<void> SaveAsync(bool flag, std::shared_ptr<GPUContext> context);
    void SaveFireForget(std::shared_ptr<GPUContext> context);
    void AutoSaveFireForget(bool isCurrentJournal, std::int32_t viewerMode,
                            std::shared_ptr<GPUContext> context);
    void SaveOtherPagesFireForget(std::shared_ptr<GPUContext> context);
    platform::Task<void> RunSaveContextsAsync(CoroutineContextList pageActions, CoroutineContextList commit);
    platform::Task<void> RunInOneTransactionAsync(CoroutineContextList pageActions,
                                                  CoroutineContextList commit);
    static platform::Task<void> SaveAllJournalsAsync(std::vector<std::shared_ptr<Journal>> journals,
                                                     std::shared_ptr<GPUContext> context);
    // Empties the journal, marks it deleted and removes its folder (failures dropped).
    void DeleteFilesFireForget();
    // Empties the journal, marks it deleted and removes its folder; a failed removal raises.
    platform::Task<void> DeleteJournalFolderAsync();
    void NoteSaveOutcome();

    // ---- The metadata file ----
    // The header and every page's record into the writer's buffer.
    void WriteMetaData(DataWriter& writer, std::vector<Uuid>& usedPaperIds, bool skipBlankComposite,
                       bool archiveMode);
    // Replaces "JournalMetaData.mta" (temporary file, checked writes, sync,
    // rename, folder sync). Never fails to its caller: the outcome is in the
    // metadata write status; the saved flag is set only when the write
    // succeeded and nothing changed meanwhile; the metadata state is 0 after it.
    platform::Task<void> SaveMetaDataAsync();
    // The bytes of the metadata file; "JournalMetaData.mda" is read (and renamed
    // to the current name) only when the current file does not exist.
    platform::Task<std::vector<std::uint8_t>> OpenMetaDataFileAsync();
    // Reads the journal from its metadata file. Never fails to its caller: the
    // outcome is the ready flag, the load error code and the load problems.
    platform::Task<void> LoadFromMetaDataAsync();

    // ---- Page edits (the page editor, JournalPageEditor.h, does the work and says what each does) ----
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
    bool PushStateModification(StateModification& state, const PagePtr& page);
    std::shared_ptr<ColorProfile> GetPageColorProfile(const PagePtr& page);
    std::shared_ptr<GPUTexture2D> GetPageTextureClone(const PagePtr& page, bool masked,
                                                      const std::shared_ptr<GPUContext>& context);
    void GetCurrentLayer(const PagePtr& page, std::shared_ptr<PixelLayer>& layerOut,
                         std::shared_ptr<SelectionMask>& maskOut);
    void ApplyQueuedSelectionEdits(const PagePtr& page, const std::shared_ptr<GPUContext>& context);
    std::shared_ptr<VirtualCPUGPUImage> GetSamplingImage(const PagePtr& page,
                                                         const std::shared_ptr<GPUContext>& context,
                                                         bool readBack);
    void RequestPageGPUResidency(const PagePtr& page, const std::shared_ptr<GPUContext>& context);
    void PreparePageForEditing(const PagePtr& page, const std::shared_ptr<GPUContext>& context);
    void PrepareAdjacentPages(const std::shared_ptr<GPUContext>& context);
    // Frees the memory of the pages that are neither shown nor next to the
    // shown one (every page when keepAroundCurrent is false) once their files
    // and history store are current; pages with a save running, busy or with
    // held files keep theirs. Nothing when the locks are taken, the journal is
    // busy or any of its saves runs (a file marked current may still be a
    // temporary one until its save commits). A page that only the GPU keeps
    // unsaved is read back for the next periodic save. (JournalPageMemory.cpp)
    void ReleasePagesLeftBehind(bool keepAroundCurrent, const std::shared_ptr<GPUContext>& context);
    // How many pages keep pixels or undo tiles in memory.
    std::uint32_t PagesHoldingMemory();
    void SampleColorAt(const PagePtr& page, const DoublePoint& point, TRGBColor& color,
                       const std::shared_ptr<GPUContext>& context);
    void GetUserGridGeometry(const PagePtr& page, UserGridGeometry& geometry);

    // ---- Commits of tool work ----
    void CommitStroke(const PagePtr& page, const DirtyTileBitmap& tiles, std::int32_t kind,
                      UndoRecordKind undoKind, const std::shared_ptr<GPUContext>& context);
    void CommitFill(const PagePtr& page, const LongRect& region, std::int32_t kind, UndoRecordKind undoKind,
                    const std::shared_ptr<GPUContext>& context);
    // The magic wand's: mask becomes the page's selection, one undo step of undoKind.
    void CommitSelectionChange(const PagePtr& page, std::shared_ptr<SelectionMask> mask,
                               const LongRect& region, const std::shared_ptr<GPUContext>& context,
                               UndoRecordKind undoKind = KindFromValue(19));
    void FillCurrentLayer(const TRGBColor& color, float opacity, const PagePtr& page,
                          bool preserveTransparency, const std::shared_ptr<GPUContext>& context);

    // ---- Images ----
    // Where an image of that size goes on a page: scaled to fit (never
    // enlarged) and centred.
    static DoubleRect FitImageIntoPage(double imageWidth, double imageHeight, double pageWidth,
                                       double pageHeight);
    bool AddLayerFromImage(const std::shared_ptr<GPUCPUTexture2D>& image, const DoubleRect& placement,
                           const PagePtr& page, const std::shared_ptr<GPUContext>& context);
    // Draws the picture AddLayerFromImage placed into its layer and ends the
    // placement (JournalPlacedImage.cpp); false when none runs or the layer stayed busy.
    bool SettlePlacedImage(const PagePtr& page, const std::shared_ptr<GPUContext>& context);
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
    bool AddLayer(const PagePtr& page, std::uint64_t& layerIdOut, const std::u16string& name,
                  std::uint64_t& positionOut, std::shared_ptr<const LayerThumbnail>* thumbnailOut = nullptr,
                  const std::shared_ptr<GPUContext>& context = nullptr);
    bool DeleteLayer(std::uint64_t layerId, const PagePtr& page, std::uint64_t& positionOut,
                     const std::shared_ptr<GPUContext>& context);
    bool DuplicateLayer(const PagePtr& page, std::uint64_t& layerIdInOut, std::uint64_t& positionOut,
                        const std::shared_ptr<GPUContext>& context);
    using Merge = LayerMerge;
    bool MergeLayers(Merge merge, const PagePtr& page, std::uint64_t& layerIdInOut,
                     std::uint64_t& positionOut, const std::shared_ptr<GPUContext>& context,
                     std::shared_ptr<const LayerThumbnail>* thumbnailOut = nullptr);
    bool MergeVisibleLayers(const PagePtr& page, std::uint64_t& layerIdInOut, std::uint64_t& positionOut,
                            const std::shared_ptr<GPUContext>& context,
                            std::shared_ptr<const LayerThumbnail>* thumbnailOut = nullptr) {
        return MergeLayers(Merge::Visible, page, layerIdInOut, positionOut, context, thumbnailOut);
    }
    bool MergeLayerUp(const PagePtr& page, std::uint64_t& layerIdInOut, std::uint64_t& positionOut,
                      const std::shared_ptr<GPUContext>& context,
                      std::shared_ptr<const LayerThumbnail>* thumbnailOut = nullptr) {
        return MergeLayers(Merge::Up, page, layerIdInOut, positionOut, context, thumbnailOut);
    }
    bool MergeLayerDown(const PagePtr& page, std::uint64_t& layerIdInOut, std::uint64_t& positionOut,
                        const std::shared_ptr<GPUContext>& context,
                        std::shared_ptr<const LayerThumbnail>* thumbnailOut = nullptr) {
        return MergeLayers(Merge::Down, page, layerIdInOut, positionOut, context, thumbnailOut);
    }
    // No undo step: the live values of an opacity drag.
    void SetLayerOpacity(std::uint64_t layerId, float opacity, const PagePtr& page);
    // The layers editor's eye and the end of its opacity drag (back to
    // fromOpacity on undo): through the layer stack with one undo step (an
    // opacity change right after one of the same layer joins its step), the
    // journal marked modified; nothing on a busy or unready page.
    void SetLayerVisibilityWithUndo(std::uint64_t layerId, bool visible, const PagePtr& page);
    void SetLayerOpacityWithUndo(std::uint64_t layerId, float fromOpacity, float toOpacity,
                                 const PagePtr& page);
    void SetLayerBlendMode(std::uint64_t layerId, std::uint32_t mode, const PagePtr& page);
    void SetLayerBlendModeCaptureUndo(std::uint64_t layerId, std::uint32_t mode, const PagePtr& page);
    bool ReorderLayers(const std::vector<std::uint64_t>& layerIds, const PagePtr& page);

    // The box a layer thumbnail fits in.
    static constexpr double kThumbnailWidth = 120.0;
    static constexpr double kThumbnailHeight = 110.0;
    std::shared_ptr<const LayerThumbnail> MakeLayerThumbnail(const PagePtr& page,
                                                             const std::shared_ptr<GPUContext>& context,
                                                             std::uint64_t layerId);
    // The box a page thumbnail fits in (both sides).
    static constexpr double kPageThumbnailSide = 256.0;
    std::shared_ptr<const LayerThumbnail> MakePageThumbnail(const PagePtr& page,
                                                            const std::shared_ptr<GPUContext>& context,
                                                            bool checkerboard = false);
    bool GetLayerItems(const PagePtr& page, std::vector<LayerRecord>& records,
                       std::vector<std::shared_ptr<const LayerThumbnail>>& thumbnails,
                       std::uint64_t& currentIndexOut, const std::shared_ptr<GPUContext>& context);
    bool InvalidateTransformBounds(const PagePtr& page, LongRect& bounds);

    // ---- Pages from image files (JournalPageFromImage.cpp) ----
    // The file types the page-image picker offers, in the order it lists them.
    static const std::vector<std::u16string>& PageImageFileTypes();
    // A new last page from the picture in the file: the file is copied into
    // the temporary folder, decoded there (its colour profile, else sRGB),
    // fitted into the page and centred, and titled with the file's name
    // without its extension; the copy is deleted afterwards. Null, with the
    // journal unchanged, for a journal that is gone, a file that is not an
    // image or cannot be decoded, or a journal that cannot take a page.
    static platform::Task<PagePtr> AddPageFromImageFileAsync(std::weak_ptr<Journal> journal,
                                                             platform::StorageFile file,
                                                             std::shared_ptr<GPUContext> context);

    // ---- Layered export of a page (PageLayeredExport.cpp) ----
    // Refused (false, no message) for a journal that is gone, busy or has page
    // work pending. Otherwise brings the page's composite and CPU copies up to
    // date, holds the export state while the file is written on the pool and
    // reports the outcome by toast; true when the file was written.
    platform::Task<bool> ExportPageAsPSDAsync(std::shared_ptr<GPUContext> context,
                                              platform::StorageFile target, PagePtr page);

    // ---- Archives (JournalArchive*.cpp) ----
    // Starts an export: under the GPU mutex and the journal lock, checks that
    // the journal is alive and not busy, brings the composites of resident
    // pages up to date, runs the GPU read-backs the pixels need and sets the
    // export state. False (nothing changed) when refused. The caller then picks
    // the target and calls WriteArchiveAsync, or CancelArchiveExport.
    bool BeginArchiveExport(const std::shared_ptr<GPUContext>& context);
    void CancelArchiveExport() { exportState_.exchange(0); }
    // Writes the archive into a temporary file beside target, syncs it and
    // renames it over target, so an earlier file there survives any failure.
    // Reports the outcome by toast, returns it, and clears the export state.
    platform::Task<bool> WriteArchiveAsync(std::shared_ptr<GPUContext> context, platform::StorageFile target);
    // Both steps; false when refused or failed.
    platform::Task<bool> ExportToArchiveAsync(platform::StorageFile target,
                                              std::shared_ptr<GPUContext> context);

    // Makes a new journal of the list from an archive: built in a folder
    // "<new name>-IMPORT" of the list's journals folder, its metadata written
    // and checked, then renamed to the bare name and read back from there.
    // Nothing existing is touched; a failed import leaves no folder and keeps
    // the source (deleteSourceWhenDone deletes it only after success). The new
    // journal (already listed), or null; told through notices.
    static platform::Task<std::shared_ptr<Journal>> ImportArchiveAsync(
        platform::StorageFile archive, bool deleteSourceWhenDone, std::shared_ptr<GPUResources> gpuResources,
        JournalList& list, ArchiveImportNotices notices = {});
    // Imports the archives queued before the journals were ready
    // (JournalArchiveQueue) one after another (a failing one does not
    // stop the others), each told through notices; the queue is empty
    // afterwards. Nothing waits for it.
    static void ImportPendingArchivesFireForget(std::shared_ptr<GPUResources> gpuResources, JournalList& list,
                                                ArchiveImportNotices notices = {});
    // The same, awaitable.
    static platform::Task<void> ImportPendingArchivesAsync(std::shared_ptr<GPUResources> gpuResources,
                                                           JournalList& list,
                                                           ArchiveImportNotices notices = {});

    // The archive files being imported and exported (JournalArchiveQueue).
    static bool IsArchiveImportPending(const platform::StorageFile& archive);
    static void RemoveArchiveImport(const platform::StorageFile& archive);
    static bool IsArchiveTransferIdle();

    JournalMutex& Mutex() const { return journalLock_; }
    SaveMutex& GetSaveMutex() const { return saveMutex_; }
    GPUDeviceMutex& GPUMutex();

    // ---- State ----
    // Notified by every change of the states below that a wait reads
    // (SignalledAtomic): deleted, import, export, metadata and saving states,
    // ready; and by every page's work states (the signal is the program's one).
    platform::StateSignal& GetStateSignal() const { return stateSignal_; }
    // The atomics, read and written without a lock.
    std::int64_t CreationTime() const { return creationTime_.load(); }
    void SetCreationTime(std::int64_t time) { creationTime_.store(time); }
    std::int64_t ModificationTime() const { return modificationTime_.load(); }
    void SetModificationTime(std::int64_t time) { modificationTime_.store(time); }
    std::uint32_t CurrentPageId() const { return currentPageId_.load(); }
    std::int64_t LastSaveCheck() const { return lastSaveCheck_.load(); }
    void SetLastSaveCheck(std::int64_t tick) { lastSaveCheck_.store(tick); }
    std::int64_t LastModificationTick() const { return lastModificationTick_.load(); }
    void SetLastModificationTick(std::int64_t tick) { lastModificationTick_.store(tick); }
    bool IsDeleted() const { return deleted_.load(); }
    void SetDeleted(bool deleted) { deleted_.store(deleted); }
    bool IsReady() const { return ready_.load(); }
    void SetReady(bool ready) { ready_.store(ready); }
    std::int32_t ImportState() const { return importState_.load(); }
    std::int32_t ExportState() const { return exportState_.load(); }
    void SetExportState(std::int32_t value) { exportState_.store(value); }
    // 0 idle, 1 reading, 2 a metadata save queued or running.
    std::int32_t MetadataState() const { return metadataState_.load(); }
    void SetMetadataState(std::int32_t value) { metadataState_.store(value); }
    // Non-zero while a save of the journal's files runs: the periodic save, the
    // save of the other pages or a page's own save, each from its first file
    // to its commit (a layer marked current before the commit is still only
    // in a temporary file until then).
    std::int32_t SavingFlag() const {
        const std::int32_t flag = savingFlag_.load();
        return flag != 0 ? flag : (pageSaves_.load() > 0 ? 1 : 0);
    }
    void SetSavingFlag(std::int32_t value) { savingFlag_.store(value); }
    std::int32_t LoadErrorCode() const { return loadErrorCode_.load(); }
    void SetLoadErrorCode(std::int32_t code) { loadErrorCode_.store(code); }
    std::int32_t MetadataWriteStatus() const { return metadataWriteStatus_.load(); }
    void SetMetadataWriteStatus(std::int32_t status) { metadataWriteStatus_.store(status); }
    std::int32_t LoadProblemCode() const { return loadProblemCode_.load(); }
    std::uint64_t PageIdCounter() const { return pageIdCounter_.load(); }
    void SetPageIdCounter(std::uint64_t counter) { pageIdCounter_.store(counter); }
    // Save lists that failed one after another, and whether that was shown.
    std::int32_t FailedSaves() const { return saver_.FailedSaves(); }
    std::u16string LastSaveFailure() const { return saver_.LastSaveFailure(); }
    bool SaveFailureShown() const { return saver_.SaveFailureShown(); }
    // The rest under the journal lock (the caller holds it) or before the
    // journal is shared.
    std::int32_t Width() const { return width_; }
    void SetWidth(std::int32_t width) { width_ = width; }
    std::int32_t Height() const { return height_; }
    void SetHeight(std::int32_t height) { height_ = height; }
    std::int32_t Dpi() const { return dpi_; }
    const std::u16string& Name() const { return name_; }
    void SetName(std::u16string name) { name_ = std::move(name); }
    std::int32_t CoverIndex() const { return coverIndex_; }
    // As it comes (SetCoverIndexLocked limits it and marks the change).
    void SetCoverIndex(std::int32_t index) { coverIndex_ = index; }
    const std::vector<PagePtr>& Pages() const { return pages_; }
    // A page read from a file goes last, numbered, its id counted (takes the lock).
    void AppendLoadedPage(const PagePtr& page);
    const std::map<std::uint64_t, std::uint64_t>& PageNumbers() const { return pageNumbers_; }
    const std::shared_ptr<GPUResources>& Hub() const { return gpuResources_; }
    const std::shared_ptr<GPUCPUTexture2D>& OwnCoverTexture() const { return ownCoverTexture_; }
    void SetOwnCoverTexture(std::shared_ptr<GPUCPUTexture2D> texture) {
        ownCoverTexture_ = std::move(texture);
    }
    const std::shared_ptr<ColorProfile>& GetColorProfile() const { return colorProfile_; }
    // As it comes (GetDefaultPaperParams takes the lock, SetProperties marks the change).
    const PaperParams& DefaultPaper() const { return defaultPaper_; }
    void SetDefaultPaper(const PaperParams& paper) { defaultPaper_ = paper; }
    // The version of the metadata file the journal was read from (0 when made new).
    std::uint32_t MetaDataFileVersion() const { return metaDataFileVersion_; }
    void SetMetaDataFileVersion(std::uint32_t version) { metaDataFileVersion_ = version; }
    const platform::StorageFolder& Folder() const { return folder_; }
    const std::u16string& LoadProblemText() const { return loadProblemText_; }
    const std::vector<std::u16string>& DamageReports() const { return damageReports_; }
    LayerStackSelectionObserver* SelectionObserver() const { return selectionObserver_; }
    const JournalClock& Clock() const { return clock_; }
    // Before the journal's work starts (tests replace the clock).
    void SetClock(JournalClock clock) { clock_ = std::move(clock); }

  private:
    friend class JournalMetaDataSaveFileContext;
    friend class JournalPageEditor;
    friend class JournalSaver;

    PagePtr MakePage(std::shared_ptr<ColorProfile> profile);
    // Writes the metadata file; 0 or the storage code of the failure.
    std::int32_t WriteMetaDataFile();
    void ApplyMetaDataHeader(const JournalMetaDataHeader& header);
    // Empties the journal and marks it deleted; the folder it had.
    platform::StorageFolder DetachForDeletion();
    // platform::WaitFor on the state signal and the journal's clock: true once
    // holds() is true, false when it is still false after seconds. holds() is
    // asked again after every change of the signal, never on a timer.
    bool WaitForState(const std::function<bool()>& holds, double seconds);
    bool StatesIdle() const;
    // True when a page's memory was freed; both edit locks held.
    bool ReleasePagesLeftBehindLocked(bool keepAroundCurrent, const std::shared_ptr<GPUContext>& context);

    // The atomics are read without a lock, the rest under the journal lock.
    platform::StateSignal& stateSignal_ = PageWorkSignal();
    std::atomic<std::int64_t> creationTime_;
    std::atomic<std::int64_t> modificationTime_;
    std::int32_t width_;
    std::int32_t height_;
    std::int32_t dpi_ = 96;
    std::atomic<std::uint32_t> currentPageId_{0};
    std::atomic<std::int64_t> lastSaveCheck_{0};
    std::atomic<std::int64_t> lastModificationTick_{0};
    std::u16string name_;
    std::int32_t coverIndex_ = 1;
    std::vector<PagePtr> pages_;
    std::map<std::uint64_t, std::uint64_t> pageNumbers_;
    std::shared_ptr<GPUResources> gpuResources_;
    std::shared_ptr<GPUCPUTexture2D> ownCoverTexture_;
    std::shared_ptr<ColorProfile> colorProfile_;
    PaperParams defaultPaper_;
    platform::SignalledAtomic<bool> deleted_{false, stateSignal_};
    bool saved_ = false;
    mutable SaveMutex saveMutex_;
    platform::SignalledAtomic<std::int32_t> importState_{0, stateSignal_};
    platform::SignalledAtomic<std::int32_t> exportState_{0, stateSignal_};
    platform::SignalledAtomic<std::int32_t> metadataState_{0, stateSignal_};
    std::atomic<std::int32_t> loadErrorCode_{0};
    std::atomic<std::int32_t> metadataWriteStatus_{0};
    std::atomic<std::uint64_t> changeCounter_{0};
    std::atomic<std::int32_t> loadProblemCode_{0};
    platform::SignalledAtomic<std::int32_t> savingFlag_{0, stateSignal_};
    // Page saves (SavePage) between their start and their commit.
    platform::SignalledAtomic<std::int32_t> pageSaves_{0, stateSignal_};
    platform::SignalledAtomic<bool> ready_{true, stateSignal_};
    std::atomic<std::uint64_t> pageIdCounter_{0};
    std::uint32_t metaDataFileVersion_ = 0;
    platform::StorageFolder folder_;
    mutable JournalMutex journalLock_;
    std::u16string loadProblemText_;
    std::vector<std::u16string> damageReports_;
    LayerStackSelectionObserver* selectionObserver_ = nullptr;
    JournalClock clock_;
    std::shared_ptr<JournalMetaDataWriter> metaDataWriter_;
    // The parts that do the page edits and the saves; each holds the journal.
    JournalPageEditor pageEditor_{*this};
    JournalSaver saver_{*this};
};

}  // namespace tamborelle
