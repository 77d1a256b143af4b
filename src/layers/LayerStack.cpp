// The layer stack's own area: construction and the four ways of assembling a
// page, the layer list and the current layer, attributes without undo, dirty
// rectangles and cache invalidation, state queries, GPU residency and memory.
#include "layers/LayerStack.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <numbers>
#include <stdexcept>
#include <vector>

#include "core/Error.h"
#include "core/color/ColorProfile.h"
#include "core/color/TARGBColor.h"
#include "core/files/UTF16Text.h"
#include "gpu/GPUResources.h"
#include "layers/PixelLayer.h"
#include "layers/SelectionMask.h"
#include "layers/VirtualCPUGPUImage.h"
#include "platform/diagnostics/DebugOutput.h"

namespace tamborelle {
namespace {

using Image = VirtualCPUGPUImage;

bool IsLoadingOrSavingImage(const Image& image) {
    return image.Work().LoadingSavingOrUploading();
}

// A load error counts in either case; a save error counts only when the caller asks for it.
bool HasFileError(const Image& image, bool countSaves) {
    return image.LoadError() != 0 || (countSaves && image.SaveError() != 0);
}

}  // namespace

// ---- Construction and assembly ----

std::shared_ptr<LayerStack> LayerStack::Create(
    std::int64_t nextLayerId, std::int64_t nextMaskId, std::int32_t pageValue, std::int32_t width,
    std::int32_t height, GPUPixelFormat pixelFormat, GPUPixelFormat maskPixelFormat,
    std::shared_ptr<ColorProfile> colorProfile, const IFWColor& backgroundColor,
    platform::StorageFolder folder, std::shared_ptr<GPUResources> gpuResources) {
    // CreateFromRecords builds its stack through here too, so a stored page with a zero or
    // negative side is refused before any layer is made.
    if (width < 1 || height < 1) {
        throw ArgumentError("a layer stack needs a page of at least one pixel");
    }
    // make_shared honours the queue's 64-byte alignment.
    return std::make_shared<LayerStack>(Passkey{}, nextLayerId, nextMaskId, pageValue, width, height,
                                        pixelFormat, maskPixelFormat, std::move(colorProfile),
                                        backgroundColor, std::move(folder), std::move(gpuResources));
}

LayerStack::LayerStack(Passkey, std::int64_t firstLayerId, std::int64_t firstMaskId, std::int32_t page,
                       std::int32_t pageWidth, std::int32_t pageHeight, GPUPixelFormat format,
                       GPUPixelFormat maskFormat, std::shared_ptr<ColorProfile> profile,
                       const IFWColor& background, platform::StorageFolder pageFolder,
                       std::shared_ptr<GPUResources> resources)
    : width(pageWidth),
      height(pageHeight),
      pageValue(page),
      pixelFormat(format),
      maskPixelFormat(maskFormat),
      colorProfile(std::move(profile)),
      nextLayerId(firstLayerId),
      nextMaskId(firstMaskId),
      cacheDirtyRect{0, 0, pageWidth, pageHeight},
      folder(std::move(pageFolder)),
      gpuResources(std::move(resources)) {
    background.ToRGB24(backgroundColor);
    if (colorProfile) {
        colorSpace = MakeImageColorSpace();
    } else {
        // Without a profile the pixel format decides: half-float pages are linear, other formats
        // sRGB. MakeImageColorSpace hands out this field for such pages, so it has to be set
        // before the first image is created.
        colorSpace.kind =
            pixelFormat == GPUPixelFormat::RGBAHalf ? RGBColorSpace::kLinear : RGBColorSpace::kSRGB;
        colorSpace.SetTransferCurvePreset();
    }
}

LayerStack::~LayerStack() = default;

// Rebuilds a stored page in a fixed order: layers, current index, composite, selection mask. The
// layers must come first, because SetCurrentLayerIndex ignores an index outside the list; a
// damaged index therefore leaves the initial one in place.
std::shared_ptr<LayerStack> LayerStack::CreateFromRecords(
    std::int64_t nextLayerId, std::int64_t nextMaskId, std::int32_t pageValue, std::int32_t width,
    std::int32_t height, GPUPixelFormat pixelFormat, GPUPixelFormat maskPixelFormat,
    std::shared_ptr<ColorProfile> colorProfile, const IFWColor& backgroundColor,
    platform::StorageFolder folder, std::shared_ptr<GPUResources> gpuResources,
    const std::vector<LayerRecord>& records, const std::vector<EditStatistics>& statistics,
    std::uint64_t currentIndex, const SelectionMaskRecord& maskRecord) {
    std::shared_ptr<LayerStack> stack =
        Create(nextLayerId, nextMaskId, pageValue, width, height, pixelFormat, maskPixelFormat,
               std::move(colorProfile), backgroundColor, std::move(folder), std::move(gpuResources));
    // Held over the whole assembly. AddLayersFromRecords and SetCurrentLayerIndex lock the same
    // mutex again, so it has to be recursive.
    std::lock_guard lock(stack->mutex);
    stack->AddLayersFromRecords(records, statistics);
    stack->SetCurrentLayerIndex(currentIndex);
    stack->MakeCompositeFromFile(TARGBColor(0.0f, 0.0f, 0.0f, 0.0f));
    stack->SetSelectionMaskFromRecord(maskRecord);
    return stack;
}

// The profile is parsed on first need, and one that is already valid isn't parsed again. Pages
// without a profile get the colour space chosen in the constructor.
RGBColorSpace LayerStack::MakeImageColorSpace() const {
    if (!colorProfile) {
        return colorSpace;
    }
    if (!colorProfile->IsValid()) {
        colorProfile->ParseICCProfile();
    }
    return colorProfile->GetWorkingColorSpace();
}

// Appends one layer per record, in record order, so the index of a record is also its layer's
// position when the list starts empty. A saved record loads its backing file; an unsaved one has
// no file to wait for and starts as a fresh layer.
void LayerStack::AddLayersFromRecords(const std::vector<LayerRecord>& records,
                                      const std::vector<EditStatistics>& statistics) {
    std::lock_guard lock(mutex);
    for (std::size_t i = 0; i < records.size(); ++i) {
        const LayerRecord& record = records[i];
        std::shared_ptr<PixelLayer> layer;
        if (record.IsSaved) {
            layer = PixelLayer::CreateFromRecord(pageValue, width, height, pixelFormat, MakeImageColorSpace(),
                                                 record, folder, gpuResources);
            // Layer and mask mutexes are taken while the stack's is held, here and in the methods
            // below. Taking them in the opposite order elsewhere could deadlock.
            std::lock_guard layerLock(layer->LayerMutex());
            layer->Image()->BlockingResolveBackingFile();
        } else {
            layer = PixelLayer::Create(pageValue, width, height, pixelFormat, MakeImageColorSpace(), record,
                                       folder, gpuResources);
        }
        // The counters come with the records; a page without them starts at zero.
        if (i < statistics.size()) {
            layer->SetEditStatistics(statistics[i]);
            // Loading the counters is no edit: the layer keeps its stored time.
            layer->SetModifiedTime(record.ModifiedTime);
        }
        layers.push_back(std::move(layer));
    }
}

void LayerStack::CreateBlankComposite() {
    std::lock_guard lock(mutex);
    composite = VirtualCPUGPUImage::Create(width, height, true, true, true, pixelFormat,
                                           MakeImageColorSpace(), TARGBColor(0.0f, 0.0f, 0.0f, 0.0f), folder,
                                           MakeCompositeFileName(pageValue), gpuResources);
    composite->SetBlankOnLoadFailure(true);
}

// Takes no lock itself: both callers already hold the mutex. It returns only after the backing
// file has been resolved. The callers differ in the fill, transparent when layers come from
// records and opaque white for a single image file.
void LayerStack::MakeCompositeFromFile(const TARGBColor& fill) {
    composite = VirtualCPUGPUImage::CreateForComposite(width, height, false, true, true, pixelFormat,
                                                       MakeImageColorSpace(), fill, folder,
                                                       MakeCompositeFileName(pageValue), gpuResources);
    composite->SetBlankOnLoadFailure(true);
    composite->BlockingResolveBackingFile();
}

// One file serves twice: it is opened as the composite, and the only layer is made from a copy of
// it, which is why both use MakeCompositeFileName. The layer gets id 0 without drawing on the id
// counter.
void LayerStack::CreateFromSingleImageFile() {
    std::lock_guard lock(mutex);
    MakeCompositeFromFile(TARGBColor(1.0f, 1.0f, 1.0f, 1.0f));
    LayerRecord record(0, 0);
    record.IsBlank = false;
    record.IsSaved = true;
    record.IsOpaque = true;
    std::shared_ptr<PixelLayer> layer =
        PixelLayer::CreateFromFileCopy(pageValue, width, height, pixelFormat, MakeImageColorSpace(), record,
                                       folder, gpuResources, MakeCompositeFileName(pageValue));
    // The copy resolves the layer's file once it has landed: resolved before, the
    // missing file would count as lost pixels.
    layers.push_back(std::move(layer));
}

// A record without a mask leaves the stack's present mask as it is. Otherwise RecordForOpening
// checks the stored record against this page first, and its backingFileCurrent, not the stored
// one, decides between loading the file and creating a mask anew.
void LayerStack::SetSelectionMaskFromRecord(const SelectionMaskRecord& stored) {
    if (!stored.HasMask()) {
        return;
    }
    std::lock_guard lock(mutex);
    const auto page = static_cast<std::uint32_t>(pageValue);
    const SelectionMaskRecord record =
        SelectionMask::RecordForOpening(stored, folder, page, width, height, maskPixelFormat);
    if (record.backingFileCurrent) {
        std::shared_ptr<SelectionMask> mask =
            SelectionMask::CreateOrLoad(page, width, height, maskPixelFormat, record, folder, gpuResources);
        std::lock_guard maskLock(mask->Mutex());
        mask->MaskImage()->BlockingResolveBackingFile();
        // The mask is published only once its file is resolved. Moving the pointer while its mutex
        // is held is fine, because selectionMask keeps the mask alive until maskLock has released
        // it.
        selectionMask = std::move(mask);
    } else {
        selectionMask =
            SelectionMask::Create(page, width, height, maskPixelFormat, record, folder, gpuResources);
    }
}

// Only builds the layer; the caller has to insert it and invalidate the page. The given time
// becomes both the creation and the modification time.
std::shared_ptr<PixelLayer> LayerStack::MakeBlankLayerLocked(std::uint64_t layerId, std::uint64_t time,
                                                             std::u16string name, bool gpuCopyNow) {
    LayerRecord record(layerId, static_cast<std::int64_t>(time));
    record.Name = std::move(name);
    std::shared_ptr<PixelLayer> layer = PixelLayer::Create(
        pageValue, width, height, pixelFormat, MakeImageColorSpace(), record, folder, gpuResources);
    if (gpuCopyNow) {
        layer->AdviseWillWriteOnGPUAsync();
    }
    return layer;
}

void LayerStack::AddBlankLayerWithoutUndo(std::uint64_t time, bool gpuCopyNow) {
    std::lock_guard lock(mutex);
    const std::uint64_t count = layers.size();
    // The current index must name a layer, or be 0 in an empty list. Otherwise the call does
    // nothing, and as the id is taken later, none is used up.
    if (!(currentLayerIndex < count || (count == 0 && currentLayerIndex == 0))) {
        return;
    }
    // The new layer goes directly above the current one and becomes current: with three layers and
    // index 1 it lands at 2, and the former top layer moves to 3.
    const std::uint64_t position = count == 0 ? 0 : currentLayerIndex + 1;
    InsertLayerLocked(MakeBlankLayerLocked(TakeNextLayerId(), time, {}, gpuCopyNow), position);
    currentLayerIndex = position;
    InvalidateWholePage();
}

// The cast to unsigned keeps a minus sign out of the name: page 7 gives "7.raw", page -1 gives
// "4294967295.raw".
std::u16string LayerStack::MakeCompositeFileName(std::int32_t pageValue) {
    return UTF8ToUTF16(std::to_string(static_cast<std::uint32_t>(pageValue)) + ".raw");
}

// ---- The layer list ----

std::uint64_t LayerStack::LayerCount() {
    std::lock_guard lock(mutex);
    return layers.size();
}

std::int64_t LayerStack::GetLayerIdAt(std::uint64_t index) {
    std::lock_guard lock(mutex);
    std::shared_ptr<PixelLayer> layer = LayerAtLocked(index);
    return layer ? static_cast<std::int64_t>(layer->LayerId) : -1;
}

// An index past the end gives null instead of undefined behaviour, so CurrentLayerLocked can be
// called on an empty list; its callers must test the result.
std::shared_ptr<PixelLayer> LayerStack::LayerAtLocked(std::uint64_t index) const {
    if (index >= layers.size()) {
        return nullptr;
    }
    return *std::next(layers.begin(), static_cast<std::ptrdiff_t>(index));
}

// The position is written only when the id is found. Callers set theirs to 0 beforehand, so after
// a miss it still reads 0, and the returned pointer is what tells the two apart.
std::shared_ptr<PixelLayer> LayerStack::FindLayerLocked(std::uint64_t layerId,
                                                        std::uint64_t* position) const {
    std::uint64_t index = 0;
    for (const std::shared_ptr<PixelLayer>& layer : layers) {
        if (layer->LayerId == layerId) {
            if (position != nullptr) {
                *position = index;
            }
            return layer;
        }
        ++index;
    }
    return nullptr;
}

std::shared_ptr<PixelLayer> LayerStack::CurrentLayerLocked() const {
    return LayerAtLocked(currentLayerIndex);
}

// Index 0 is the bottom layer, so the count runs the other way: with five layers, index 1 is three
// from the top. An empty list and an index outside it also give 0, the same answer as for the top
// layer.
std::uint64_t LayerStack::CurrentPositionFromTopLocked() const {
    const std::uint64_t count = layers.size();
    return count == 0 || currentLayerIndex >= count ? 0 : count - currentLayerIndex - 1;
}

// A position past the end is cut to the end, so the layer is appended on top. Neither this nor
// RemoveLayerAtLocked adjusts currentLayerIndex; that is left to the callers.
void LayerStack::InsertLayerLocked(const std::shared_ptr<PixelLayer>& layer, std::uint64_t position) {
    const std::uint64_t at = std::min<std::uint64_t>(position, layers.size());
    layers.insert(std::next(layers.begin(), static_cast<std::ptrdiff_t>(at)), layer);
}

std::shared_ptr<PixelLayer> LayerStack::RemoveLayerAtLocked(std::uint64_t position) {
    if (position >= layers.size()) {
        return nullptr;
    }
    auto entry = std::next(layers.begin(), static_cast<std::ptrdiff_t>(position));
    // The pointer is moved out before the erase, so the layer outlives its entry and the caller
    // can insert it again or let it go.
    std::shared_ptr<PixelLayer> layer = std::move(*entry);
    layers.erase(entry);
    return layer;
}

// Gives the insert position for a list from which the moved layer has already been taken. A layer
// coming from below the reference shifts the reference down by one: from 0 to above 3 gives 3, to
// below 3 gives 2. Coming from 4, above 1 gives 2 and below 1 gives 1. The subtraction can't wrap,
// since from < reference means the reference is at least 1.
std::uint64_t LayerStack::MovedLayerPosition(bool above, std::uint64_t from, std::uint64_t reference) {
    if (above) {
        return from >= reference ? reference + 1 : reference;
    }
    return from >= reference ? reference : reference - 1;
}

std::uint64_t LayerStack::CurrentIndexAfterDelete(std::uint64_t current, std::uint64_t removed,
                                                  std::uint64_t count) {
    if (current >= removed && removed > 0) {
        --current;
    }
    // Keeps the index on the last layer at most. A count of 0 skips this, because count - 1 would
    // wrap to a huge index.
    if (count > 0 && current >= count) {
        current = count - 1;
    }
    return current;
}

// Finds one move that brings the present order closer to the wanted one, both listed bottom first.
// Each wanted id is compared with its present position, and the one furthest off is moved next to
// its wanted neighbour. One plan is one move: reversing A B C first puts C below A, giving C A B,
// and a second plan makes the remaining swap.
LayerStack::ReorderMove LayerStack::PlanReorder(const std::vector<std::uint64_t>& present,
                                                const std::vector<std::uint64_t>& wanted) {
    ReorderMove plan;
    const std::size_t count = std::min(present.size(), wanted.size());
    if (present.size() < 2 || count < 2) {
        return plan;
    }
    std::vector<std::int64_t> displacement(count, 0);
    std::size_t largestAt = 0;
    std::int64_t largest = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const auto found = std::find(present.begin(), present.end(), wanted[i]);
        // An id that isn't in the present list is treated as if it stood at position 0.
        const auto n = found == present.end() ? 0 : static_cast<std::int64_t>(found - present.begin());
        displacement[i] = n - static_cast<std::int64_t>(i);
        // The strict comparison keeps the first of equally large displacements. For present A B C
        // D and wanted A C D B the values are 0, 1, 1, -2, so B is the layer to move, and it goes
        // above D.
        if (std::llabs(displacement[i]) > std::llabs(largest)) {
            largest = displacement[i];
            largestAt = i;
        }
    }
    if (largest == 0) {
        return plan;
    }
    plan.move = true;
    plan.above = true;
    // When nothing is off by more than one, neighbours have changed places. The first displaced
    // entry is right for its slot, so the next one is moved above it: A B C to A C B gives 0, 1,
    // -1, and B goes above C.
    if (std::llabs(largest) == 1) {
        if (count == 2) {
            plan.layerId = wanted[1];
            plan.referenceId = wanted[0];
            return plan;
        }
        for (std::size_t j = 0; j + 1 < count; ++j) {
            if (displacement[j] != 0) {
                plan.layerId = wanted[j + 1];
                plan.referenceId = wanted[j];
                return plan;
            }
        }
        // Reached when only the last entry is displaced, as with present A B C D and wanted A B D;
        // there is no entry after it to move, so no move is planned.
        plan.move = false;
        return plan;
    }
    plan.layerId = wanted[largestAt];
    // The wanted bottom layer has no neighbour beneath it to refer to, so it is placed below the
    // present bottom layer instead.
    if (largestAt == 0) {
        plan.above = false;
        plan.referenceId = present.front();
    } else {
        plan.referenceId = wanted[largestAt - 1];
    }
    return plan;
}

// Here from must be the position of this very layer, since whatever stands there is removed, and
// to counts in the list after that removal, as MovedLayerPosition returns it. The current layer is
// remembered by id because its index may shift; -1 stands for no current layer.
void LayerStack::MoveLayerToPosition(const std::shared_ptr<PixelLayer>& layer, std::uint64_t from,
                                     std::uint64_t to) {
    if (!layer) {
        return;
    }
    std::lock_guard lock(mutex);
    std::shared_ptr<PixelLayer> current = CurrentLayerLocked();
    const std::int64_t currentId = current ? static_cast<std::int64_t>(current->LayerId) : -1;
    RemoveLayerAtLocked(from);
    InsertLayerLocked(layer, to);
    SetCurrentLayerByIdLocked(currentId);
    InvalidateWholePage();
}

void LayerStack::RemoveLayerById(std::uint64_t layerId) {
    std::lock_guard lock(mutex);
    std::uint64_t position = 0;
    if (!FindLayerLocked(layerId, &position)) {
        return;
    }
    // The same layer stays current when one below it goes. If the current layer itself goes, the
    // one below takes over: removing position 2 while it is current leaves index 1. At position 0
    // the index stays, so the layer above moves into it.
    if (position < currentLayerIndex || (position == currentLayerIndex && position > 0)) {
        --currentLayerIndex;
    }
    RemoveLayerAtLocked(position);
    InvalidateWholePage();
}

// ---- The current layer ----

void LayerStack::SetCurrentLayerIndex(std::uint64_t index) {
    std::lock_guard lock(mutex);
    // Setting the same index again must not invalidate the page, and an index outside the list
    // changes nothing.
    if (index == currentLayerIndex || index >= layers.size()) {
        return;
    }
    if (std::shared_ptr<PixelLayer> old = CurrentLayerLocked()) {
        // The layer that stops being current gives up its staging texture; this has to happen
        // before the index changes, while CurrentLayerLocked still returns it.
        std::lock_guard layerLock(old->LayerMutex());
        if (old->Image()) {
            old->Image()->FreeStagingTexture();
        }
    }
    currentLayerIndex = index;
    InvalidateWholePage();
}

void LayerStack::SetCurrentLayerByIdLocked(std::int64_t layerId) {
    if (layerId < 0) {
        return;
    }
    std::uint64_t position = 0;
    if (!FindLayerLocked(static_cast<std::uint64_t>(layerId), &position)) {
        return;
    }
    if (position != currentLayerIndex) {
        currentLayerIndex = position;
        InvalidateWholePage();
    }
}

// ---- Attributes ----

void LayerStack::SetOpacity(std::uint64_t layerId, float opacity) {
    std::lock_guard lock(mutex);
    std::uint64_t position = 0;
    std::shared_ptr<PixelLayer> layer = FindLayerLocked(layerId, &position);
    if (!layer) {
        return;
    }
    // The check only reports; a value above 1 is still clamped and stored below.
    if (debugChecks && opacity > 1.0f) {
        platform::DebugOutput::Write("Bad opacity in SetOpacity_CaptureUndo\n");
    }
    {
        std::lock_guard layerLock(layer->LayerMutex());
        // NaN is no opacity: it keeps the layer's.
        if (!std::isnan(opacity)) {
            layer->SetOpacity(std::clamp(opacity, 0.0f, 1.0f));
        }
        layer->TouchModifiedTime();
    }
    // Called after the layer's mutex is released; it needs only the position and the stack's own
    // state.
    InvalidateAfterAttributeChangeLocked(position);
}

void LayerStack::SetBlendMode(std::uint64_t layerId, std::uint32_t blendMode) {
    std::lock_guard lock(mutex);
    std::uint64_t position = 0;
    std::shared_ptr<PixelLayer> layer = FindLayerLocked(layerId, &position);
    if (!layer) {
        return;
    }
    {
        std::lock_guard layerLock(layer->LayerMutex());
        layer->SetBlendMode(blendMode);
        layer->TouchModifiedTime();
    }
    InvalidateAfterAttributeChangeLocked(position);
}

// Unlike opacity and blend mode, the name and label colour cause no invalidation: dirty rectangles
// and caches stay as they are.
void LayerStack::SetLayerNameAndColor(std::uint64_t layerId, const TRGBColor& labelColor,
                                      std::u16string name) {
    std::lock_guard lock(mutex);
    std::shared_ptr<PixelLayer> layer = FindLayerLocked(layerId);
    if (!layer) {
        return;
    }
    layer->SetName(std::move(name));
    std::lock_guard layerLock(layer->LayerMutex());
    layer->SetLabelColor(TRGBColor(labelColor.red, labelColor.green, labelColor.blue));
    layer->TouchModifiedTime();
}

// Records are appended from the bottom layer up and the vector isn't cleared, so the caller must
// pass an empty one to get this stack's layers alone.
void LayerStack::GetLayerRecords(std::vector<LayerRecord>& out) {
    std::lock_guard lock(mutex);
    for (const std::shared_ptr<PixelLayer>& layer : layers) {
        LayerRecord record(0, 0);
        layer->GetLayerRecord(record);
        out.push_back(std::move(record));
    }
}

// ---- Dirty rectangles and cache invalidation ----

void LayerStack::MarkWholePageDirty() {
    dirtyRect = WholePage();
    cacheDirtyRect = WholePage();
}

void LayerStack::InvalidateCompositeCaches() {
    belowCacheValid = false;
    aboveCacheValid = false;
}

void LayerStack::InvalidateWholePage() {
    MarkWholePageDirty();
    InvalidateCompositeCaches();
}

// The current layer is in neither cache, so changing it keeps both. With index 2 current, a change
// at 0 drops the cache below and a change at 4 the one above; the page is dirty in each case.
void LayerStack::InvalidateAfterAttributeChangeLocked(std::uint64_t position) {
    MarkWholePageDirty();
    if (position < currentLayerIndex) {
        belowCacheValid = false;
    } else if (position > currentLayerIndex) {
        aboveCacheValid = false;
    }
}

namespace {

// Position of the visible layer with the id; 0 when it is hidden or absent.
std::uint64_t VisiblePosition(const LayerStack& stack, std::uint64_t layerId) {
    // The stack mutex must already be held, as for FindLayerLocked. The result 0 also means the
    // bottom layer, so callers can only use it to ask whether a visible layer lies above the
    // current one.
    std::uint64_t position = 0;
    std::shared_ptr<PixelLayer> layer = stack.FindLayerLocked(layerId, &position);
    if (!layer) {
        return 0;
    }
    std::lock_guard layerLock(layer->LayerMutex());
    return layer->IsVisible() ? position : 0;
}

}  // namespace

// The cache below is dropped whatever changed; the one above only when the layer is visible and
// above the current one. A hidden or absent layer counts as position 0 and so leaves the cache
// above valid.
void LayerStack::InvalidateAfterLayerChange(std::uint64_t layerId) {
    const std::uint64_t position = VisiblePosition(*this, layerId);
    MarkWholePageDirty();
    belowCacheValid = false;
    if (position > currentLayerIndex) {
        aboveCacheValid = false;
    }
}

// The counterpart of InvalidateAfterLayerChange: here the cache above is dropped in any case. With
// index 2 current, a visible layer at 4 costs nothing more, while one at 0 to 2, or a hidden one,
// also dirties the page and drops the cache below.
void LayerStack::InvalidateAboveAfterLayerChange(std::uint64_t layerId) {
    const std::uint64_t position = VisiblePosition(*this, layerId);
    aboveCacheValid = false;
    if (position <= currentLayerIndex) {
        MarkWholePageDirty();
        belowCacheValid = false;
    }
}

// ---- State queries ----

namespace {

// The busy and loading-or-saving rules differ only in what counts for an image.
template <typename ImageCounts>
bool AnyImageCounts(LayerStack& stack, ImageCounts counts, bool lockMembers) {
    // The stack mutex must be held whatever lockMembers says. Besides the images' own state, a
    // layer that isn't ready or a mask that isn't active counts as well, even when it has no image
    // yet.
    if (stack.Composite() && counts(*stack.Composite())) {
        return true;
    }
    for (const std::shared_ptr<PixelLayer>& layer : stack.Layers()) {
        // An empty unique_lock owns nothing and unlocks nothing, so one variable covers both the
        // locking and the non-locking case for the length of the iteration.
        std::unique_lock<platform::LeveledRecursiveMutex<platform::LockLevel::Layer>> layerLock;
        if (lockMembers) {
            layerLock = std::unique_lock(layer->LayerMutex());
        }
        if (!layer->IsReady() || (layer->Image() && counts(*layer->Image()))) {
            return true;
        }
    }
    if (const std::shared_ptr<SelectionMask>& mask = stack.GetSelectionMask()) {
        std::unique_lock<platform::LeveledRecursiveMutex<platform::LockLevel::SelectionMask>> maskLock;
        if (lockMembers) {
            maskLock = std::unique_lock(mask->Mutex());
        }
        if (!mask->IsActive() || (mask->MaskImage() && counts(*mask->MaskImage()))) {
            return true;
        }
    }
    return false;
}

}  // namespace

// Reads layers and mask without taking their mutexes, so the answer can be out of date at once;
// FreeResources tests each image again under its lock for that reason.
bool LayerStack::IsBusyLocked() {
    return AnyImageCounts(
        *this, [](const Image& image) { return image.IsBusy(); }, false);
}

bool LayerStack::IsBusy() {
    std::lock_guard lock(mutex);
    return AnyImageCounts(
        *this, [](const Image& image) { return image.IsBusy(); }, true);
}

bool LayerStack::IsLoadingOrSavingLocked() {
    return AnyImageCounts(*this, IsLoadingOrSavingImage, false);
}

bool LayerStack::IsLoadingOrSaving() {
    std::lock_guard lock(mutex);
    return AnyImageCounts(*this, IsLoadingOrSavingImage, true);
}

bool LayerStack::NeedsSave() {
    std::lock_guard lock(mutex);
    if (composite && composite->NeedsBackingstoreSave(true)) {
        return true;
    }
    for (const std::shared_ptr<PixelLayer>& layer : layers) {
        std::lock_guard layerLock(layer->LayerMutex());
        if (layer->Image() && layer->Image()->NeedsBackingstoreSave(true)) {
            return true;
        }
    }
    if (selectionMask) {
        std::lock_guard maskLock(selectionMask->Mutex());
        if (selectionMask->MaskImage() && selectionMask->MaskImage()->NeedsBackingstoreSave(true)) {
            return true;
        }
    }
    return false;
}

void LayerStack::ForgetSavesNotKept() {
    std::lock_guard lock(mutex);
    if (composite) {
        composite->ForgetSaveNotKept();
    }
    for (const std::shared_ptr<PixelLayer>& layer : layers) {
        std::lock_guard layerLock(layer->LayerMutex());
        if (layer->Image()) {
            layer->Image()->ForgetSaveNotKept();
        }
    }
    if (selectionMask) {
        std::lock_guard maskLock(selectionMask->Mutex());
        if (selectionMask->MaskImage()) {
            selectionMask->MaskImage()->ForgetSaveNotKept();
        }
    }
}

bool LayerStack::HasNoFileErrors() {
    return HasNoImageErrors(true);
}

bool LayerStack::HasNoLoadErrors() {
    return HasNoImageErrors(false);
}

bool LayerStack::HasNoImageErrors(bool countSaves) {
    std::lock_guard lock(mutex);
    if (composite && HasFileError(*composite, countSaves)) {
        return false;
    }
    for (const std::shared_ptr<PixelLayer>& layer : layers) {
        std::lock_guard layerLock(layer->LayerMutex());
        // A layer without an image counts as an error, whereas a missing composite, mask or mask
        // image doesn't.
        if (!layer->Image() || HasFileError(*layer->Image(), countSaves)) {
            return false;
        }
    }
    if (selectionMask) {
        std::lock_guard maskLock(selectionMask->Mutex());
        if (selectionMask->MaskImage() && HasFileError(*selectionMask->MaskImage(), countSaves)) {
            return false;
        }
    }
    return true;
}

// The composite is asked first, then the layers from the bottom up, then the mask; 0 means that
// none of them has a save error. Load errors aren't looked at.
std::int32_t LayerStack::FirstSaveError() {
    std::lock_guard lock(mutex);
    if (composite && composite->SaveError() != 0) {
        return composite->SaveError();
    }
    for (const std::shared_ptr<PixelLayer>& layer : layers) {
        std::lock_guard layerLock(layer->LayerMutex());
        if (layer->Image() && layer->Image()->SaveError() != 0) {
            return layer->Image()->SaveError();
        }
    }
    if (selectionMask) {
        std::lock_guard maskLock(selectionMask->Mutex());
        if (selectionMask->MaskImage() && selectionMask->MaskImage()->SaveError() != 0) {
            return selectionMask->MaskImage()->SaveError();
        }
    }
    return 0;
}

// Two limits are at work: one for how many layers a page of this size may have, one for how many
// can be resident at once. With limits 10 and 6, twelve layers set excess to 2 and return false;
// eight return false and leave excess untouched, so the caller must initialise it.
bool LayerStack::FitsGPUBudget(std::int32_t& excess) {
    std::lock_guard lock(mutex);
    if (!gpuResources) {
        return false;
    }
    std::uint32_t residentLimit = 0;
    const std::uint64_t limit = gpuResources->LayerLimitsForImage(
        static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height), pixelFormat, residentLimit);
    const std::uint64_t count = layers.size();
    if (count > limit) {
        // The difference is cut to the largest 32-bit value before the cast, which would otherwise
        // turn a huge excess into a negative number.
        excess = static_cast<std::int32_t>(
            std::min<std::uint64_t>(count - limit, std::numeric_limits<std::int32_t>::max()));
    }
    return count <= residentLimit;
}

// ---- GPU residency and memory ----

void LayerStack::AdviseWillWriteOnGPUAsync(const std::shared_ptr<GPUContext>& context) {
    std::lock_guard lock(mutex);
    if (composite && !composite->IsResidentOnGPU()) {
        // Once its pixels have been reset, the composite no longer holds the page, so the whole
        // page is marked for drawing again.
        if (composite->PixelsWereReset()) {
            composite->SetBlankOnLoadFailure(false);
            MarkWholePageDirty();
        }
        composite->AdviseWillWriteOnGPUAsync(context);
    }
    std::int32_t ignored = 0;
    // All or nothing: the composite has been requested already, but layers and mask follow only
    // when every layer fits. Without GPU resources this test fails too.
    if (!FitsGPUBudget(ignored)) {
        return;
    }
    for (const std::shared_ptr<PixelLayer>& layer : layers) {
        layer->AdviseWillWriteOnGPUAsync(context);
    }
    if (selectionMask) {
        bool failed = false;
        {
            // The error is read in a scope of its own so that the mask's mutex is released before
            // reset, which may destroy the mask and the mutex with it.
            std::lock_guard maskLock(selectionMask->Mutex());
            failed = selectionMask->MaskImage() && selectionMask->MaskImage()->LoadError() != 0;
        }
        if (failed) {
            selectionMask.reset();
        } else {
            selectionMask->AdviseWillWriteOnGPU(context);
        }
    }
}

void LayerStack::FreeResources(bool keepComposite) {
    std::lock_guard lock(mutex);
    // A busy image anywhere stops the whole call, so nothing is freed by halves; the caller has to
    // try again later.
    if (IsBusyLocked()) {
        return;
    }
    if (!keepComposite && composite) {
        composite->FreeFileBackedGPUCPUResources();
    }
    // The ping-pong, through-current and cache textures, constant buffers and
    // vertex buffers of compositing are page-size GPU memory; the next composite
    // makes them again (the whole page counts as changed for the caches).
    compositor.ReleaseResources();
    // The valid flags must fall together with the cache textures, or the next composite would rely
    // on textures that are gone. dirtyRect stays as it is, because the picture itself hasn't
    // changed.
    InvalidateCompositeCaches();
    cacheDirtyRect = WholePage();
    for (const std::shared_ptr<PixelLayer>& layer : layers) {
        std::lock_guard layerLock(layer->LayerMutex());
        // Work may have begun since the first check, which took no layer locks, so each layer is
        // tested again under its own.
        if (layer->IsReady() && layer->Image() && !layer->Image()->IsBusy()) {
            layer->Image()->FreeFileBackedGPUCPUResources();
            layer->SetThumbnail(nullptr);
        }
    }
    if (selectionMask) {
        std::lock_guard maskLock(selectionMask->Mutex());
        if (selectionMask->IsActive() &&
            (!selectionMask->MaskImage() || !selectionMask->MaskImage()->IsBusy())) {
            if (selectionMask->MaskImage()) {
                selectionMask->MaskImage()->FreeFileBackedGPUCPUResources();
            }
            selectionMask->ResetCachedObject();
        }
    }
}

bool LayerStack::HoldsImageMemory() {
    std::lock_guard lock(mutex);
    if (compositor.HoldsGPUResources() || (composite && composite->HoldsPixelCopies())) {
        return true;
    }
    for (const std::shared_ptr<PixelLayer>& layer : layers) {
        std::lock_guard layerLock(layer->LayerMutex());
        if (layer->Image() && layer->Image()->HoldsPixelCopies()) {
            return true;
        }
    }
    if (selectionMask) {
        std::lock_guard maskLock(selectionMask->Mutex());
        return selectionMask->MaskImage() && selectionMask->MaskImage()->HoldsPixelCopies();
    }
    return false;
}

// Works in two steps: the read-backs are collected under the locks and run after this method has
// released them, so waiting for the GPU doesn't hold up other users of the stack. The layer list
// may change in between.
void LayerStack::ReadBackGPUOnlyImages(const std::shared_ptr<GPUContext>& context) {
    std::vector<std::function<void()>> readBacks;
    {
        std::lock_guard lock(mutex);
        for (const std::shared_ptr<PixelLayer>& layer : layers) {
            std::lock_guard layerLock(layer->LayerMutex());
            if (layer->Image()) {
                layer->Image()->AppendNecessaryGPUReadBacksForSaves(readBacks, context, false);
            }
        }
        if (selectionMask) {
            std::lock_guard maskLock(selectionMask->Mutex());
            if (selectionMask->MaskImage()) {
                selectionMask->MaskImage()->AppendNecessaryGPUReadBacksForSaves(readBacks, context, false);
            }
        }
        if (composite) {
            composite->AppendNecessaryGPUReadBacksForSaves(readBacks, context, false);
        }
    }
    for (const std::function<void()>& readBack : readBacks) {
        readBack();
    }
}

// ---- View geometry ----

void LayerStack::ComputeViewPlacement(const DoubleRect& rect, const std::array<double, 2>& extent,
                                      const ViewPlacementInput& view, DoubleRect& grownRect,
                                      DoubleQuad& corners, std::array<DoublePoint, 3>& placement) {
    const DoubleRect& v = view.visible;
    DoublePoint centre{(v.left + v.right) / 2.0, (v.top + v.bottom) / 2.0};
    const double phi = static_cast<double>(view.orientation);
    double alpha = static_cast<double>(view.rotation);
    // Other orientations, 0 among them, skip this block and use the centre and rotation as given.
    if (phi == 90.0 || phi == 180.0 || phi == 270.0) {
        // The centre turned by the orientation, then moved back into the output.
        const double radians = phi * std::numbers::pi / 180.0;
        const double c = std::cos(radians);
        const double s = std::sin(radians);
        const DoublePoint offset = phi == 90.0    ? DoublePoint{extent[1], 0.0}
                                   : phi == 180.0 ? DoublePoint{extent[0], extent[1]}
                                                  : DoublePoint{0.0, extent[0]};
        // The offset brings the turned point back into positive coordinates. With extent 800 by
        // 600 and centre (100, 50), 90 degrees gives (-50, 100) + (600, 0) = (550, 100), and 180
        // degrees gives (700, 550).
        centre = DoublePoint{centre.x * c - centre.y * s + offset.x, centre.x * s + centre.y * c + offset.y};
        const double total = phi + alpha;
        // Brings the sum into 0 to 360: 270 + 120 gives 30, and 90 - 150 = -60 gives 300. A sum of
        // -360 comes out as exactly 360, which the next test turns into 0.
        alpha = total >= 0.0 ? std::fmod(total, 360.0) : 360.0 - std::fmod(-total, 360.0);
        if (alpha == 360.0) {
            alpha = 0.0;
        }
    }
    const float radians = static_cast<float>(alpha) * 0.017453292f;
    placement[0] = centre;
    // The sine is in x and the cosine in y. Both are computed in single precision from degrees
    // turned into radians, then widened.
    placement[1] =
        DoublePoint{static_cast<double>(std::sin(radians)), static_cast<double>(std::cos(radians))};
    placement[2] = DoublePoint{(v.right - v.left) / 2.0, (v.bottom - v.top) / 2.0};
    // The margin shrinks as the zoom grows: 2 units at zoom 2, 8 at zoom 0.5. The zoom must be
    // above 0, since 0 would make the margin infinite.
    const double grow = 4.0 / static_cast<double>(view.zoom);
    grownRect = DoubleRect{rect.left - grow, rect.top - grow, rect.right + grow, rect.bottom + grow};
    const DoubleRect grownView{v.left - 4.0, v.top - 4.0, v.right + 4.0, v.bottom + 4.0};
    // The corners use the view's own rotation, without the orientation that went into the angle
    // above, and a fixed margin of 4 that doesn't depend on the zoom.
    grownView.GetRotatedCorners(view.rotation, corners);
}

}  // namespace tamborelle
