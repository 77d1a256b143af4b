// The page document: makers, state queries, residency, edits and settings.
#include "journal/TamborelleDocument.h"

#include <algorithm>
#include <cmath>
#include <mutex>

#include "brushes/PaperTexture.h"
#include "core/color/CPNotifier.h"
#include "core/color/ColorPalette.h"
#include "core/color/THSLColor.h"
#include "journal/JournalSaveSupport.h"
#include "journal/PageParts.h"
#include "layers/LayerStack.h"
#include "layers/PixelLayer.h"
#include "layers/SelectionMask.h"
#include "layers/VirtualCPUGPUImage.h"
#include "platform/threading/FireAndForget.h"
#include "undo/UndoSupervisor.h"

namespace tamborelle {

// One entry per well, 15 in all to match kWellCount, with components from 0 to 1. A longer list
// would not compile. SetUpContent copies these into each new page, so changing the table alters
// new pages and not the colours already stored in a page.
const TRGBColor TamborelleDocument::kDefaultWellColors[kWellCount] = {
    {0.0f, 0.0f, 0.0f},   {0.81f, 0.81f, 0.77f},           {0.76f, 0.23f, 0.13f}, {1.0f, 0.41f, 0.38f},
    {1.0f, 0.7f, 0.28f},  {0.99f, 0.99f, 0.59f},           {0.01f, 0.75f, 0.24f}, {0.47f, 0.86f, 0.47f},
    {0.47f, 0.62f, 0.8f}, {0.68f, 0.78f, 0.81f},           {0.8f, 0.6f, 0.79f},   {0.87f, 0.64f, 0.63f},
    {0.5f, 0.0f, 1.0f},   {0.933333f, 0.5098f, 0.933333f}, {0.0f, 1.0f, 1.0f},
};

// Fills in only what needs no other object. The stack, the undo supervisor and the well colours
// are still empty when this returns; Make adds them, so a page built by the constructor alone
// cannot be used yet.
TamborelleDocument::TamborelleDocument(Passkey, const Setup& setup)
    : creationTime_(setup.creationTime),
      modificationTime_(setup.creationTime),
      width_(setup.width),
      height_(setup.height),
      pageId_(setup.pageId),
      folder_(setup.folder),
      gpuResources_(setup.gpuResources),
      colorProfile_(setup.colorProfile),
      layerFormat_(setup.layerFormat),
      maskFormat_(setup.maskFormat) {
    statistics_.Clear();
    // The division is done in float so that an odd size keeps its half pixel: a width of 1001
    // gives 500.5. Symmetry, mask shape and stencil all start from this same centre.
    const float centreX = static_cast<float>(width_) / 2.0f;
    const float centreY = static_cast<float>(height_) / 2.0f;
    symmetryParams_.rotationalCopyCount = 4;
    symmetryParams_.snowflakeCount = 5;
    symmetryParams_.kind = 0;
    symmetryParams_.angle = 0.0f;
    symmetryParams_.centerX = centreX;
    symmetryParams_.centerY = centreY;
    symmetryParams_.limitToSector = 0;
    symmetryParams_.enabled = 0;

    frisketParams_.SetDefaults();
    frisketParams_.angle = 0.0f;
    frisketParams_.centreX = centreX;
    frisketParams_.centreY = centreY;
    frisketParams_.width = 100.0f;
    frisketParams_.height = 66.0f;
    frisketParams_.kind = FrisketParams::kCircle;

    stencilParams_ = StencilParams{};
    stencilParams_.Angle = 0.0f;
    stencilParams_.CentreX = centreX;
    stencilParams_.CentreY = centreY;
    stencilParams_.Width = 100.0f;
    stencilParams_.Height = 66.0f;
    stencilParams_.Kind = FrisketParams::kLine;
    stencilParams_.LinkedToMask = 0;
    stencilParams_.SnapBehavior = 0;

    // The list has to hold all four papers from the start: SetPaperParams only overwrites existing
    // entries and refuses more papers than the list has.
    paperParams_.reserve(kPaperCount);
    for (const int paper : kDefaultPapers) {
        PaperParams record;
        PaperTexture::GetBuiltInPaperId(paper, record.PaperId);
        paperParams_.push_back(record);
    }
}

TamborelleDocument::~TamborelleDocument() = default;

// Construction happens in two steps whose order matters: the undo supervisor is given the finished
// layer stack and a colour space obtained from it, so the content must come first. record may be
// null only for the two contents that do not come from records.
std::shared_ptr<TamborelleDocument> TamborelleDocument::Make(const Setup& setup, Content content,
                                                             const RecordContent* record) {
    auto page = std::make_shared<TamborelleDocument>(Passkey{}, setup);
    page->SetUpContent(content, record);
    page->MakeUndoSupervisor(setup.undoStoreExists);
    return page;
}

// The layers are RGBA8 whatever the mask format; only the mask format is the caller's choice.
std::shared_ptr<TamborelleDocument> TamborelleDocument::CreateBlank(
    std::uint32_t pageId, std::uint32_t width, std::uint32_t height, GPUPixelFormat maskFormat,
    std::int64_t creationTime, bool undoStoreExists, std::shared_ptr<ColorProfile> colorProfile,
    platform::StorageFolder folder, std::shared_ptr<GPUResources> gpuResources) {
    Setup setup{pageId,       width,           height,       GPUPixelFormat::RGBA8, maskFormat,
                creationTime, undoStoreExists, colorProfile, std::move(folder),     std::move(gpuResources)};
    return Make(setup, Content::Blank, nullptr);
}

// The creation time, profile and undo flag stand in a different order here than in the other
// overload. The mask format is derived from the layer format instead of being passed.
std::shared_ptr<TamborelleDocument> TamborelleDocument::CreateBlank(
    std::uint32_t pageId, std::uint32_t width, std::uint32_t height, std::int64_t creationTime,
    std::shared_ptr<ColorProfile> colorProfile, bool undoStoreExists, platform::StorageFolder folder,
    std::shared_ptr<GPUResources> gpuResources) {
    return CreateBlank(pageId, width, height, GPUPixelFormatOneChannel(GPUPixelFormat::RGBA8), creationTime,
                       undoStoreExists, std::move(colorProfile), std::move(folder), std::move(gpuResources));
}

// Works on a copy of the setup because both formats are replaced: whatever formats the caller
// filled in are ignored for this layout.
std::shared_ptr<TamborelleDocument> TamborelleDocument::CreateFromSingleImage(const Setup& setup) {
    Setup single = setup;
    single.layerFormat = GPUPixelFormat::RGBA8;
    single.maskFormat = GPUPixelFormatOneChannel(GPUPixelFormat::RGBA8);
    return Make(single, Content::SingleImage, nullptr);
}

// The formats in setup are used as given. The page keeps no pointer to content, which is read
// during this call only.
std::shared_ptr<TamborelleDocument> TamborelleDocument::CreateFromRecord(const Setup& setup,
                                                                         const RecordContent& content) {
    return Make(setup, Content::Records, &content);
}

std::shared_ptr<TamborelleDocument> TamborelleDocument::CreateFromRecordWithComposite(
    const Setup& setup, const RecordContent& content) {
    return Make(setup, Content::RecordsWithComposite, &content);
}

void TamborelleDocument::SetUpContent(Content content, const RecordContent* record) {
    std::lock_guard lock(pageLock_);
    // Every kind of page starts with the default colours, record pages included. Colours that come
    // from a record must therefore be set after the page has been made, or this line would
    // overwrite them.
    wellColors_.assign(std::begin(kDefaultWellColors), std::end(kDefaultWellColors));
    const auto id = static_cast<std::int32_t>(pageId_);
    const auto w = static_cast<std::int32_t>(width_);
    const auto h = static_cast<std::int32_t>(height_);
    // This stack is made complete in one call, mask and current layer included, so nothing of the
    // step by step filling below applies to it.
    if (content == Content::RecordsWithComposite) {
        layerStack_ = LayerStack::CreateFromRecords(
            record->nextLayerId, record->nextMaskId, id, w, h, layerFormat_, maskFormat_, colorProfile_,
            pageColor_, folder_, gpuResources_, record->layerRecords, record->layerStatistics,
            record->currentLayerIndex, record->maskRecord);
        return;
    }
    // A page from a record carries on the record's id counters; a page without one starts both at
    // 0.
    const std::int64_t nextLayer = record ? record->nextLayerId : 0;
    const std::int64_t nextMask = record ? record->nextMaskId : 0;
    std::shared_ptr<LayerStack> stack =
        LayerStack::Create(nextLayer, nextMask, id, w, h, layerFormat_, maskFormat_, colorProfile_,
                           pageColor_, folder_, gpuResources_);
    switch (content) {
        case Content::Blank:
            // The GPU copy comes when the page is prepared for editing.
            stack->AddBlankLayerWithoutUndo(static_cast<std::uint64_t>(creationTime_.load()), false);
            stack->SetCurrentLayerIndex(0);
            stack->CreateBlankComposite();
            break;
        case Content::SingleImage:
            stack->CreateFromSingleImageFile();
            break;
        case Content::Records:
            // The layers go in before the current index is set, since the index is a position
            // among them.
            stack->AddLayersFromRecords(record->layerRecords, record->layerStatistics);
            stack->SetCurrentLayerIndex(record->currentLayerIndex);
            stack->CreateBlankComposite();
            stack->SetSelectionMaskFromRecord(record->maskRecord);
            break;
        // Not reached, as this content returned above; the case is there so that the switch names
        // every enumerator.
        case Content::RecordsWithComposite:
            break;
    }
    // The member is set only once the stack is filled, so an exception during the filling leaves
    // the page without a stack and not with half of one.
    layerStack_ = std::move(stack);
}

// Uses layerStack_ without a null check, so it must run after SetUpContent.
void TamborelleDocument::MakeUndoSupervisor(bool undoStoreExists) {
    // The stack copies the profile's colour space, parsing the profile first when needed.
    const RGBColorSpace colorSpace = layerStack_->MakeImageColorSpace();
    undoSupervisor_ = UndoSupervisor::Create(
        static_cast<std::int32_t>(pageId_), static_cast<std::int32_t>(width_),
        static_cast<std::int32_t>(height_), layerFormat_, maskFormat_, colorSpace, undoStoreExists,
        layerStack_, folder_, gpuResources_, MakeUndoFileName(pageId_));
}

// The name is made from the unsigned id, although the stack and the supervisor are handed the id
// as a signed number. Id 3000000000 gives "3000000000.udo", while its signed form is negative. The
// digits are plain ASCII, so each can be widened by itself.
std::u16string TamborelleDocument::MakeUndoFileName(std::uint32_t pageId) {
    std::u16string name;
    for (const char c : std::to_string(pageId)) {
        name.push_back(static_cast<char16_t>(c));
    }
    return name + u".udo";
}

// ---- Queries ----

bool TamborelleDocument::IsBusy() {
    // A page with neither a supervisor nor a stack counts as not busy. The stack is asked here
    // without its mutex; callers that already hold that mutex use the Locked form.
    std::lock_guard lock(pageLock_);
    if (undoSupervisor_ && pageparts::UndoStoreLoadingOrSaving(*undoSupervisor_)) {
        return true;
    }
    return layerStack_ && layerStack_->IsLoadingOrSaving();
}

// Not the opposite of IsBusy: a page without a stack is neither busy nor idle, and a single layer
// without an image is enough to make the answer false. A stack with no layers passes, because
// all_of is true for an empty range.
bool TamborelleDocument::IsIdle() {
    std::lock_guard lock(pageLock_);
    if (undoSupervisor_ && pageparts::UndoStoreWorking(*undoSupervisor_)) {
        return false;
    }
    if (!layerStack_) {
        return false;
    }
    std::lock_guard stackLock(layerStack_->Mutex());
    if (layerStack_->IsLoadingOrSavingLocked()) {
        return false;
    }
    return std::all_of(layerStack_->Layers().begin(), layerStack_->Layers().end(),
                       [](const std::shared_ptr<PixelLayer>& layer) {
                           // Locks are taken in the order page, stack, layer, here and in the
                           // other methods that need all three; another order could deadlock.
                           std::lock_guard layerLock(layer->Mutex());
                           return layer->Image() != nullptr;
                       });
}

bool TamborelleDocument::IsReadyForEditing() {
    std::lock_guard lock(pageLock_);
    if (undoSupervisor_ && pageparts::UndoStoreLoadingOrSaving(*undoSupervisor_)) {
        return false;
    }
    if (!layerStack_ || layerStack_->IsLoadingOrSaving()) {
        return false;
    }
    if (!undoSupervisor_ || !pageparts::UndoHistoryLoaded(*undoSupervisor_)) {
        return false;
    }
    // The stack is asked about loading and saving a second time under its mutex, because work may
    // have begun between the first question and this lock.
    std::lock_guard stackLock(layerStack_->Mutex());
    if (layerStack_->IsLoadingOrSavingLocked() || !layerStack_->Composite() ||
        !layerStack_->Composite()->IsResidentOnGPU()) {
        return false;
    }
    // FitsGPUBudget needs somewhere to put this value; only its yes or no is used here.
    std::int32_t excess = 0;
    if (!layerStack_->FitsGPUBudget(excess)) {
        return false;
    }
    for (const std::shared_ptr<PixelLayer>& layer : layerStack_->Layers()) {
        if (!layer->IsGPUResident()) {
            return false;
        }
    }
    // A page without a selection mask has nothing to wait for and is ready at this point.
    return !layerStack_->GetSelectionMask() || layerStack_->GetSelectionMask()->IsReadyOnGPU();
}

bool TamborelleDocument::IsBlank() {
    return BlankStack(false);
}

// Undone steps count as well: a stroke that was drawn and then undone leaves blank pixels but an
// undone record, so the page no longer passes as untouched.
bool TamborelleDocument::IsUntouchedBlank() {
    if (const std::shared_ptr<UndoSupervisor> undo = GetUndoSupervisor();
        undo && (undo->RecordCount() > 0 || undo->UndoneCount() > 0)) {
        return false;
    }
    return BlankStack(true);
}

// The two callers differ in two tests. Two blank layers under a blank composite make IsBlank true,
// yet fail the one-layer test. One blank layer under a drawn composite fails IsBlank but passes
// the one-layer test.
bool TamborelleDocument::BlankStack(bool oneLayer) {
    std::lock_guard lock(pageLock_);
    if (!layerStack_) {
        return false;
    }
    std::lock_guard stackLock(layerStack_->Mutex());
    // The composite is made from the layers: once the page has been shown it
    // holds a drawing even of blank layers, so the untouched test leaves it out.
    if (oneLayer && layerStack_->Layers().size() != 1) {
        return false;
    }
    if (!oneLayer && layerStack_->Composite() && !layerStack_->Composite()->IsBlank()) {
        return false;
    }
    for (const std::shared_ptr<PixelLayer>& layer : layerStack_->Layers()) {
        std::lock_guard layerLock(layer->Mutex());
        // A layer without an image cannot be shown to be blank, so it counts as not blank.
        if (!layer->Image() || !layer->IsImageBlank()) {
            return false;
        }
    }
    return true;
}

// The result is signed so that -1 can stand for no stack or no current layer.
std::int64_t TamborelleDocument::GetCurrentLayerId() {
    std::lock_guard lock(pageLock_);
    if (!layerStack_) {
        return -1;
    }
    std::lock_guard stackLock(layerStack_->Mutex());
    const std::shared_ptr<PixelLayer> layer = layerStack_->CurrentLayerLocked();
    return layer ? static_cast<std::int64_t>(layer->LayerId) : -1;
}

std::shared_ptr<VirtualCPUGPUImage> TamborelleDocument::GetCurrentLayerImage() {
    std::lock_guard lock(pageLock_);
    if (!layerStack_) {
        return nullptr;
    }
    std::lock_guard stackLock(layerStack_->Mutex());
    const std::shared_ptr<PixelLayer> layer = layerStack_->CurrentLayerLocked();
    if (!layer) {
        return nullptr;
    }
    // The layer lock covers only the fetching of the pointer. The returned shared pointer keeps
    // the image alive afterwards, but no lock protects its contents any more.
    std::lock_guard layerLock(layer->Mutex());
    return layer->Image();
}

// Nothing tells the caller that no layer was found, so out should hold recognisable values
// beforehand. A missing stack leaves it untouched too.
void TamborelleDocument::GetLayerRecordAt(std::uint64_t position, LayerRecord& out) {
    std::lock_guard lock(pageLock_);
    if (!layerStack_) {
        return;
    }
    std::lock_guard stackLock(layerStack_->Mutex());
    if (const std::shared_ptr<PixelLayer> layer = layerStack_->LayerAtLocked(position)) {
        layer->GetLayerRecord(out);
    }
}

// The one path for reading a value of a layer. whenBusy also answers for a page without a stack,
// and whenMissing only for an unknown id. Both must have the same type, since T is deduced from
// each. read runs with the page, stack and layer locks held, so it should be brief.
template <typename T, typename Read>
T TamborelleDocument::ReadLayer(std::uint64_t layerId, T whenBusy, T whenMissing, Read read) {
    std::lock_guard lock(pageLock_);
    if (!pageparts::UndoIdle(undoSupervisor_) || !layerStack_ || layerStack_->IsBusy()) {
        return whenBusy;
    }
    std::lock_guard stackLock(layerStack_->Mutex());
    const std::shared_ptr<PixelLayer> layer = layerStack_->FindLayerLocked(layerId);
    if (!layer) {
        return whenMissing;
    }
    std::lock_guard layerLock(layer->Mutex());
    return read(*layer);
}

float TamborelleDocument::GetLayerOpacity(std::uint64_t layerId) {
    return ReadLayer(layerId, 0.0f, 1.0f, [](const PixelLayer& layer) { return layer.Opacity(); });
}

std::uint32_t TamborelleDocument::GetLayerBlendMode(std::uint64_t layerId) {
    return ReadLayer(layerId, 0u, 0u, [](const PixelLayer& layer) { return layer.BlendMode(); });
}

// ---- Residency ----

void TamborelleDocument::RequestGPUResidency(const std::shared_ptr<GPUContext>& context) {
    std::lock_guard lock(pageLock_);
    // A request that meets a busy page is dropped and not queued; the caller has to ask again
    // later.
    if (!layerStack_ || !pageparts::UndoIdle(undoSupervisor_) || layerStack_->IsBusy()) {
        return;
    }
    std::lock_guard stackLock(layerStack_->Mutex());
    // Busy is tested again now that the stack's mutex is held, because work may have started since
    // the test above.
    if (layerStack_->Composite() && !layerStack_->IsBusyLocked()) {
        layerStack_->Composite()->MakeResidentOnGPUAsync(context);
    }
}

// Only starts work and returns. The history load and the move to the GPU run independently of each
// other, and IsReadyForEditing reports when both are done.
void TamborelleDocument::PrepareForEditing(const std::shared_ptr<GPUContext>& context) {
    std::lock_guard lock(pageLock_);
    // The exchange stands last so that the flag is raised only when a load really follows; raised
    // earlier, it could stay set with no load to lower it. It returns the previous value, so of
    // two calls in a row only the first starts a load.
    if (undoSupervisor_ && !pageparts::UndoHistoryLoaded(*undoSupervisor_) &&
        !historyLoading_->exchange(true)) {
        // Runs on until the history is in; the page is busy meanwhile. A
        // history that cannot be read is told once: the page opens without it.
        platform::FireForget(
            [](std::shared_ptr<UndoSupervisor> undo, std::shared_ptr<std::atomic<bool>> loading,
               std::shared_ptr<std::atomic<bool>> told) -> platform::Task<void> {
                // The supervisor and both flags arrive as parameters and not as captures:
                // parameters are copied into the coroutine's frame, while captures would die with
                // the temporary lambda at the first suspension. The shared pointers also keep them
                // alive if the page goes away during the load.
                co_await undo->LoadUndoStoreAsync();
                if (undo->LoadErrorCode() != 0 && !told->exchange(true)) {
                    PostJournalToast(u"The page's undo history could not be read",
                                     u"Only the steps since the page was opened can be undone.");
                }
                // Lowered last, so no second load can overlap this one. If the history still
                // counts as not loaded, the next PrepareForEditing tries again, while the other
                // flag keeps the message from being repeated.
                loading->store(false);
            }(undoSupervisor_, historyLoading_, historyFailureTold_),
            "page history load");
    }
    if (layerStack_) {
        layerStack_->AdviseWillWriteOnGPUAsync(context);
    }
}

// ---- Edits ----

void TamborelleDocument::AddBlankLayer(std::uint64_t time, std::uint64_t& newLayerId,
                                       std::uint64_t& positionFromTop, std::u16string name) {
    std::lock_guard lock(pageLock_);
    // On this return neither newLayerId nor positionFromTop is written, so the caller must set
    // them beforehand to notice that no layer was added.
    if (!layerStack_ || !pageparts::UndoIdle(undoSupervisor_) || layerStack_->IsBusy()) {
        return;
    }
    layerStack_->AddBlankLayer(undoSupervisor_, time, newLayerId, positionFromTop, std::move(name));
}

void TamborelleDocument::RecordLayerPixelChange(const std::shared_ptr<GPUContext>& context,
                                                const LongRect& changed, std::uint64_t time,
                                                std::int32_t editKind, UndoRecordKind undoKind) {
    std::lock_guard lock(pageLock_);
    if (!undoSupervisor_ || !layerStack_) {
        return;
    }
    {
        std::lock_guard stackLock(layerStack_->Mutex());
        const std::shared_ptr<PixelLayer> layer = layerStack_->CurrentLayerLocked();
        if (!layer) {
            return;
        }
        // The layer, the mask and the layer index are read under one hold of the stack's mutex, so
        // the undo record describes a single state of the stack.
        undoSupervisor_->RecordLayerPixelChange(layer, layerStack_->GetSelectionMask(),
                                                layerStack_->CurrentLayerIndex(), context, changed, time,
                                                editKind, undoKind);
        layer->InvalidateThumbnail();
    }
    // The counters belong to the page, so the page lock is enough here. A call that found no
    // current layer has returned already and is not counted.
    statistics_.Increment(static_cast<std::uint32_t>(editKind));
}

void TamborelleDocument::InvalidateRect(const DoubleRect& rect) {
    // Written as a negated test so that NaN is refused too: a comparison with NaN is false. This
    // also keeps NaN away from the integer casts below, where its result would be undefined.
    if (!(rect.left < rect.right && rect.top < rect.bottom)) {
        return;
    }
    std::lock_guard lock(pageLock_);
    if (!layerStack_) {
        return;
    }
    std::lock_guard stackLock(layerStack_->Mutex());
    // Rounds outwards so that partly covered pixels are included: (10.2, 5.0, 20.1, 7.5) becomes
    // (10, 5, 21, 8). The rectangle is not clipped to the page here.
    layerStack_->AddDirtyRect(LongRect{
        static_cast<std::int32_t>(std::floor(rect.left)), static_cast<std::int32_t>(std::floor(rect.top)),
        static_cast<std::int32_t>(std::ceil(rect.right)), static_cast<std::int32_t>(std::ceil(rect.bottom))});
}

void TamborelleDocument::SetSelectionObserver(LayerStackSelectionObserver* observer) {
    std::lock_guard lock(pageLock_);
    // Without a stack the observer is not remembered for later.
    if (!layerStack_) {
        return;
    }
    std::lock_guard stackLock(layerStack_->Mutex());
    layerStack_->SetSelectionObserver(observer);
}

// ---- Settings ----

void TamborelleDocument::SetPageColor(const TRGB24Color& color, bool reset) {
    // The page keeps the colour as floats, where byte 51 becomes 0.2 and 255 becomes 1.0, while
    // the stack below receives the original bytes. The page's own copy is set even when there is
    // no stack.
    pageColor_ = TRGBColor(static_cast<float>(color.red) / 255.0f, static_cast<float>(color.green) / 255.0f,
                           static_cast<float>(color.blue) / 255.0f);
    if (!layerStack_) {
        return;
    }
    std::lock_guard stackLock(layerStack_->Mutex());
    layerStack_->SetBackgroundColor(color);
    if (reset) {
        layerStack_->MarkWholePageDirty();
    }
}

void TamborelleDocument::SetFirstPaperLocked(const PaperParams& paper) {
    if (!paperParams_.empty() && !(paperParams_.front() == paper)) {
        paperParams_.front() = paper;
    }
}

// False means either that the list was refused or that nothing differed. A shorter list leaves the
// remaining papers alone: with two papers, entries 1 and 0 are compared and entries 2 and 3 stay.
bool TamborelleDocument::SetPaperParams(const std::vector<PaperParams>& papers) {
    std::lock_guard lock(pageLock_);
    const std::size_t n = papers.size();
    if (n == 0 || n > kPaperCount || paperParams_.size() < n) {
        return false;
    }
    bool changed = false;
    // The decrement happens inside the test, so the body sees n-1 down to 0 and the unsigned index
    // is never used after wrapping.
    for (std::size_t i = n; i-- > 0;) {
        if (!(paperParams_[i] == papers[i])) {
            paperParams_[i] = papers[i];
            changed = true;
        }
    }
    return changed;
}

namespace {

// The wells keep their colours in another colour model: what comes back may
// differ in the last bits without being another colour.
bool SameColors(const std::vector<TRGBColor>& a, const std::vector<TRGBColor>& b) {
    // About 0.00098, roughly a quarter of one 8-bit colour step (1/255, about 0.0039), so a change
    // of a single step in one component is still noticed.
    constexpr float kTolerance = 1.0f / 1024.0f;
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](const TRGBColor& x, const TRGBColor& y) {
               return std::fabs(x.red - y.red) <= kTolerance && std::fabs(x.green - y.green) <= kTolerance &&
                      std::fabs(x.blue - y.blue) <= kTolerance;
           });
}

}  // namespace

// The palette is read before the page lock is taken. When the colours match within the tolerance
// the stored ones are kept, so repeated trips through the wells do not let rounding errors build
// up.
bool TamborelleDocument::StoreColorsFromPalette(const ColorPalette& palette) {
    std::vector<TRGBColor> colors;
    palette.GetWellColorsRGB(colors);
    std::lock_guard lock(pageLock_);
    if (SameColors(colors, wellColors_)) {
        return false;
    }
    wellColors_ = std::move(colors);
    return true;
}

// A null palette is replaced by a new one, which the caller receives through the reference.
void TamborelleDocument::ApplyColorsToPalette(std::shared_ptr<ColorPalette>& palette) {
    if (!palette) {
        palette = ColorPalette::Create();
    }
    std::lock_guard lock(pageLock_);
    // Only the wells that both sides have are set; further wells of a larger palette keep their
    // colours.
    const std::size_t count = std::min(wellColors_.size(), palette->GetWellCount());
    for (std::size_t i = 0; i < count; ++i) {
        const std::shared_ptr<ColorWell>& well = palette->GetWell(i);
        THSLColor color;
        wellColors_[i].ToHSL(color);
        well->SetColor(color);
        // The page lock is still held while the change is announced.
        well->NotifyColorChanged(palette->GetNotifier().get(), 0);
    }
}

// The comparison is exact in every field, so the smallest change of pan or zoom counts. A NaN in
// any field never equals itself and would be reported as a change each time.
bool TamborelleDocument::SetViewState(const PageViewState& state) {
    if (state == viewState_) {
        return false;
    }
    viewState_ = state;
    return true;
}

bool TamborelleDocument::SetUserGridParams(const UserGridParams& grid) {
    if (grid == userGridParams_) {
        return false;
    }
    userGridParams_ = grid;
    return true;
}

}  // namespace tamborelle
