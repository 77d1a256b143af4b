// The swatch list and its files.
#include "io/ColorSwatchPalette.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <stdexcept>

#include "core/color/TRGB24Color.h"
#include "journal/JournalSaveSupport.h"
#include "platform/storage/AtomicFileReplacement.h"
#include "platform/storage/FileCalls.h"
#include "platform/strings/LocalizedStrings.h"
#include "platform/strings/Utf8.h"
#include "platform/threading/FireAndForget.h"
#include "platform/threading/LeveledMutex.h"
#include "platform/threading/Resume.h"

namespace tamborelle {

namespace {

namespace fs = std::filesystem;

using SwatchList = std::vector<std::shared_ptr<SingleColorSwatch>>;

// Keeps one process-wide list of swatches with a current index, and moves it to and from swatch
// files. List methods take the swatch lock for their whole step, while file reads and writes run
// outside it: a load reads first and then swaps the list in, and a save or export works from a
// snapshot. Imports and exports start from a picker callback, which launches a coroutine that
// continues on the pool and reports by toast. After any change that shortens the list, the current
// index must be brought back inside it, or to 0 when the list is empty.
platform::LeafRecursiveMutex& SwatchLock() {
    static platform::LeafRecursiveMutex lock;
    return lock;
}

// Call with SwatchLock held, and keep it held for as long as the returned reference is used.
SwatchList& Swatches() {
    static SwatchList list;
    return list;
}

// Both flags are atomic so that they can be read without the swatch lock. loaded goes to true when
// a load succeeds; clearing or resetting the list does not change it.
std::atomic<bool> loaded{false};
std::atomic<bool> popupShown{false};
// Read and written under the swatch lock.
std::size_t currentIndex = 0;

// The display name is passed separately because an import reads a temporary copy but must carry
// the name of the file the user picked. The path text is taken as UTF-8.
ComRefAndTwoStrings FileRecord(const platform::StorageFile& file, const std::u16string& displayName) {
    return {file, displayName, platform::Utf8ToUtf16(file.string()), true};
}

std::u16string NameOf(const platform::StorageFile& file) {
    return platform::Utf8ToUtf16(file.filename().string());
}

std::u16string Text(std::u16string_view key) {
    return platform::LocalizedStrings::Default().Get(key);
}

// Swatch files in either case of their extension.
const platform::FilePickerFilter kSwatchFiles{u"Colour swatches", {u".aco"}};

}  // namespace

// Copies the swatches themselves, not the shared pointers, so the caller can work without the lock
// and later changes to the list do not reach the snapshot.
std::vector<SingleColorSwatch> ColorSwatchPalette::SnapshotSwatches() {
    std::lock_guard lock(SwatchLock());
    std::vector<SingleColorSwatch> snapshot;
    snapshot.reserve(Swatches().size());
    for (const auto& swatch : Swatches()) {
        snapshot.push_back(*swatch);
    }
    return snapshot;
}

bool ColorSwatchPalette::IsLoaded() {
    return loaded.load();
}

// The new swatches are built before the lock is taken, which keeps the locked part to a swap. The
// 200 limit is not applied here.
void ColorSwatchPalette::ReplaceSwatches(const std::vector<SingleColorSwatch>& swatches) {
    SwatchList list;
    list.reserve(swatches.size());
    for (const SingleColorSwatch& swatch : swatches) {
        list.push_back(std::make_shared<SingleColorSwatch>(swatch));
    }
    // An empty list must not get past this point: size() - 1 below would wrap round to the largest
    // size.
    if (list.empty()) {
        return;
    }
    std::lock_guard lock(SwatchLock());
    // After the swap the local variable holds the old swatches. It was declared before the guard,
    // so they are destroyed once the lock is released.
    Swatches().swap(list);
    // An index of 7 with a new list of 3 becomes 2; an index that still fits is kept, though it
    // may now name a different colour.
    currentIndex = std::min(currentIndex, Swatches().size() - 1);
}

void ColorSwatchPalette::ClearSwatches() {
    std::lock_guard lock(SwatchLock());
    Swatches().clear();
    currentIndex = 0;
}

std::size_t ColorSwatchPalette::SwatchCount() {
    std::lock_guard lock(SwatchLock());
    return Swatches().size();
}

// The swatch is made outside the lock, but the size check and the append share one lock, so two
// callers cannot both take the last place.
bool ColorSwatchPalette::AddSwatch(const IFWColor& color) {
    auto swatch = std::make_shared<SingleColorSwatch>();
    color.ToRGB(swatch->color);
    swatch->name = u"default";
    std::lock_guard lock(SwatchLock());
    if (Swatches().size() >= kMaximumSwatches) {
        return false;
    }
    Swatches().push_back(std::move(swatch));
    return true;
}

void ColorSwatchPalette::GetSwatchColors(std::vector<std::uint32_t>& colors,
                                         std::vector<std::u16string>& names) {
    std::lock_guard lock(SwatchLock());
    colors.clear();
    names.clear();
    colors.reserve(Swatches().size());
    names.reserve(Swatches().size());
    for (const auto& swatch : Swatches()) {
        TRGB24Color bytes;
        swatch->color.ToRGB24(bytes);
        const auto byte = [](std::int32_t channel) { return static_cast<std::uint32_t>(channel) & 0xFFu; };
        // The low byte is a constant 255 and the mask keeps each channel in its own byte: pure red
        // gives 255 + 255 * 256 = 65535. The channels are unsigned before the shift, so blue fits
        // in the top byte without signed overflow.
        colors.push_back(255u | byte(bytes.red) << 8 | byte(bytes.green) << 16 | byte(bytes.blue) << 24);
        names.push_back(swatch->name);
    }
}

// The last remaining swatch cannot be deleted, so this never empties the list and the size() - 1
// below cannot wrap.
bool ColorSwatchPalette::DeleteColorSwatch(std::size_t index) {
    std::lock_guard lock(SwatchLock());
    SwatchList& list = Swatches();
    if (list.size() < 2 || index >= list.size()) {
        return false;
    }
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(index));
    // Deleting before the current swatch moves it down one place: with current 3, deleting 1 makes
    // it 2.
    if (index < currentIndex) {
        --currentIndex;
    }
    // Matters when the current swatch was the last: in a list of 5 with current 4, deleting 4
    // leaves 4 swatches and the index becomes 3. Deleting a current swatch further up leaves the
    // index on the one that followed it.
    currentIndex = std::min(currentIndex, list.size() - 1);
    return true;
}

bool ColorSwatchPalette::DeleteAllColorSwatches() {
    std::lock_guard lock(SwatchLock());
    SwatchList& list = Swatches();
    if (list.size() < 2) {
        return false;
    }
    list.erase(list.begin(), list.end() - 1);
    // Under the same lock: no reader sees an index past the one swatch left.
    currentIndex = 0;
    return true;
}

std::size_t ColorSwatchPalette::CurrentIndex() {
    std::lock_guard lock(SwatchLock());
    return currentIndex;
}

// An index outside the list is ignored and the earlier choice stays, which keeps currentIndex
// valid for readers.
void ColorSwatchPalette::SetCurrentIndex(std::size_t index) {
    std::lock_guard lock(SwatchLock());
    if (index < Swatches().size()) {
        currentIndex = index;
    }
}

void ColorSwatchPalette::SetPopupShown(bool shown) {
    popupShown.store(shown);
}

bool ColorSwatchPalette::PopupShown() {
    return popupShown.load();
}

bool ColorSwatchPalette::ReplaceSwatchesFromFile(const platform::StorageFile& file) {
    if (file.empty()) {
        return false;
    }
    // The read finishes before ReplaceSwatches takes the lock, so a slow file does not hold up
    // users of the list.
    std::vector<SingleColorSwatch> read = ReadColorSwatchFile(FileRecord(file, NameOf(file)));
    if (read.empty()) {
        return false;
    }
    ReplaceSwatches(read);
    return true;
}

// One lock covers the whole batch, so its swatches end up next to each other. With 195 held and 10
// given, the first 5 are appended and the result is 5; a list that a load took past 200 accepts
// none.
std::size_t ColorSwatchPalette::AppendSwatches(const std::vector<SingleColorSwatch>& swatches) {
    std::lock_guard lock(SwatchLock());
    std::size_t appended = 0;
    for (const SingleColorSwatch& swatch : swatches) {
        if (Swatches().size() >= kMaximumSwatches) {
            break;
        }
        Swatches().push_back(std::make_shared<SingleColorSwatch>(swatch));
        ++appended;
    }
    return appended;
}

std::optional<platform::StorageFile> ColorSwatchPalette::GetLocalSwatchFile(
    const platform::StorageFolder& folder) {
    const platform::StorageFile file = folder / kLocalSwatchFileName;
    if (platform::InspectFile(file).kind != platform::FileKind::Regular) {
        return std::nullopt;
    }
    return file;
}

platform::StorageFolder ColorSwatchPalette::GetCannedSwatchFolder(const platform::StorageFolder& package) {
    const platform::StorageFolder folder = package / kCannedSwatchFolderName;
    std::error_code error;
    // The error_code overload returns false on a file system error instead of throwing, so such
    // failures also end in the runtime_error below.
    if (!fs::is_directory(folder, error)) {
        throw std::runtime_error("no swatch folder in the package: " + folder.string());
    }
    return folder;
}

platform::StorageFile ColorSwatchPalette::GetDefaultSwatchFile(const platform::StorageFolder& cannedFolder) {
    const platform::StorageFile file = cannedFolder / kDefaultSwatchFileName;
    if (platform::InspectFile(file).kind != platform::FileKind::Regular) {
        throw std::runtime_error("no default swatch file: " + file.string());
    }
    return file;
}

platform::Task<void> ColorSwatchPalette::LoadSwatchesAsync(platform::StorageFolder local,
                                                           platform::StorageFolder package) {
    // With no local file the defaults load without a toast; the warning is for a file that exists
    // but whose first section could not be read.
    if (const std::optional<platform::StorageFile> file = GetLocalSwatchFile(local)) {
        const ColorSwatchReadResult read = ReadColorSwatchFileResult(FileRecord(*file, NameOf(*file)));
        if (read.firstSectionRead) {
            // A whole file of no swatches is the user's empty list.
            if (!read.swatches.empty()) {
                ReplaceSwatches(read.swatches);
            }
            // Set after the list is in place, so whoever sees loaded as true does not find the
            // list still unfilled by this load.
            loaded.store(true);
            co_return;
        }
        // Kept for whoever wants to look at it; the defaults take its place.
        platform::MoveDamagedFileAside(*file, *file);
        PostJournalToast(
            Text(u"Warning_Cpp"),
            NameOf(*file) + u" could not be read and was kept aside\nThe default swatches were loaded");
    }
    // A missing folder or file throws from the inner calls. In each failing case the list is
    // untouched and loaded is not set, so a save that checks IsLoaded does not write.
    if (!ReplaceSwatchesFromFile(GetDefaultSwatchFile(GetCannedSwatchFolder(package)))) {
        throw std::runtime_error("the default swatch file gives no swatches");
    }
    loaded.store(true);
}

platform::Task<void> ColorSwatchPalette::SaveSwatchesAsync(platform::StorageFolder local) {
    const std::vector<SingleColorSwatch> snapshot = SnapshotSwatches();
    const std::vector<std::uint8_t> bytes = EncodeColorSwatchFile(snapshot);
    // Replace gets a view of bytes, not a copy, so the vector must stay a named local that
    // outlives the call.
    const std::uint32_t error = platform::AtomicFileReplacement::Replace(
        local / kLocalSwatchFileName, std::as_bytes(std::span<const std::uint8_t>(bytes)));
    if (error != 0) {
        throw std::runtime_error("the swatches were not saved: system error " + std::to_string(error));
    }
    // There is no co_await in this body; the co_return is what makes it a coroutine. The work
    // therefore stays on the thread that runs it.
    co_return;
}

// The list is replaced only after the default file has given swatches, so a failed reset keeps the
// old list.
platform::Task<void> ColorSwatchPalette::ResetSwatchesAsync(platform::StorageFolder package) {
    if (!ReplaceSwatchesFromFile(GetDefaultSwatchFile(GetCannedSwatchFolder(package)))) {
        throw std::runtime_error("the default swatch file gives no swatches");
    }
    co_return;
}

void ColorSwatchPalette::ResetSwatchesFireForget(platform::StorageFolder package) {
    platform::FireForget(ResetSwatchesAsync(std::move(package)), "swatch reset");
}

// The path is taken by value because the coroutine suspends at once and the caller's copy may be
// gone when it resumes.
platform::Task<std::size_t> ColorSwatchPalette::ImportSwatchFileAsync(platform::StorageFile picked) {
    co_await platform::ResumeOnPool();
    const platform::TemporaryFileCopy copy(picked);
    std::vector<SingleColorSwatch> read;
    // A copy that could not be made leaves read empty and ends in the same toast as a file without
    // usable swatches.
    if (copy.Made()) {
        read = ReadColorSwatchFile(FileRecord(copy.Path(), NameOf(picked)));
    }
    if (read.empty()) {
        PostJournalToast(Text(u"Warning_Cpp"),
                         NameOf(picked) + u" holds no colour swatches that can be read");
        co_return 0;
    }
    // The count can be smaller than the number read, and is 0 when the list is already full.
    co_return AppendSwatches(read);
}

void ColorSwatchPalette::ImportSwatches(platform::FilePickerService& picker) {
    platform::FilePickerRequest request;
    request.mode = platform::FilePickerMode::OpenOne;
    request.title = u"Import colour swatches";
    request.filters = {kSwatchFiles};
    picker.Pick(request, [](std::vector<platform::StorageFile> chosen) {
        if (!chosen.empty()) {
            // The callback is not itself a coroutine; it hands the path by value to one that may
            // outlive chosen. An empty choice starts nothing.
            platform::FireForget(ImportSwatchFileAsync(chosen.front()), "swatch import");
        }
    });
}

// Unlike SaveSwatchesAsync, a failed write does not throw here: it shows in the toast and the
// false result.
platform::Task<bool> ColorSwatchPalette::ExportSwatchesAsync(std::vector<SingleColorSwatch> snapshot,
                                                             platform::StorageFile target) {
    co_await platform::ResumeOnPool();
    const std::vector<std::uint8_t> bytes = EncodeColorSwatchFile(snapshot);
    const std::uint32_t error =
        platform::AtomicFileReplacement::Replace(target, std::as_bytes(std::span<const std::uint8_t>(bytes)));
    PostJournalToast(
        Text(error == 0 ? u"Success_Cpp" : u"Warning_Cpp"),
        error == 0 ? NameOf(target) + u" was exported" : NameOf(target) + u" could not be written");
    co_return error == 0;
}

void ColorSwatchPalette::ExportSwatchesFireForget(platform::FilePickerService& picker) {
    // The list as it is when the command comes, whatever changes while the dialog is open.
    std::vector<SingleColorSwatch> snapshot = SnapshotSwatches();
    platform::FilePickerRequest request;
    request.mode = platform::FilePickerMode::Save;
    request.title = u"Export colour swatches";
    request.filters = {kSwatchFiles};
    request.suggestedName = kSuggestedExportName;
    // mutable lets the callback move its captured snapshot; in a const callback, std::move would
    // make a copy. The move empties the capture, so one callback serves one export.
    picker.Pick(request, [snapshot = std::move(snapshot)](std::vector<platform::StorageFile> chosen) mutable {
        if (!chosen.empty()) {
            platform::FireForget(ExportSwatchesAsync(std::move(snapshot), chosen.front()), "swatch export");
        }
    });
}

}  // namespace tamborelle
