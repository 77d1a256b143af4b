// The brush preset store.
#include "brushes/BrushPresetStore.h"

#include <algorithm>
#include <exception>
#include <system_error>
#include <utility>

#include "brushes/BrushToolTypes.h"
#include "core/files/ErrorCodes.h"
#include "core/files/TamborelleExceptions.h"
#include "core/system/AppLaunchState.h"
#include "platform/diagnostics/FailureReport.h"
#include "platform/storage/AtomicFileReplacement.h"
#include "platform/storage/FileCalls.h"
#include "platform/strings/LocalizedStrings.h"
#include "platform/strings/Utf8.h"
#include "platform/threading/LeveledMutex.h"

namespace tamborelle {

namespace {

platform::LeafMutex pendingMutex;
// Imported sets that wait to be taken, oldest at the front. The queue belongs to the process, not
// to a store, and is touched only under pendingMutex.
std::deque<std::shared_ptr<PaintSpecPresets>> pending;
// The start-up readiness check reads the launch state's flag, so the store keeps no flag of its own.
std::atomic<std::uint8_t>& PresetsLoadedFlag() {
    // Returned by reference, so a store() on the result changes the launch state itself.
    return AppLaunchState::Instance().PresetsLoaded;
}

// The test for whether a read gave anything usable: a null set and a set without lists both count
// as nothing.
bool HasLists(const std::shared_ptr<PaintSpecPresets>& presets) {
    return presets && !presets->Lists.empty();
}

std::u16string Text(std::u16string_view key) {
    return platform::LocalizedStrings::Default().Get(key);
}

// Writes content to temporaryPath (a new file: a stale one or a link of that
// name is removed first), syncs and closes it, renames it over finalPath and
// syncs the folder. A failure removes the temporary file and leaves finalPath
// as it was.
bool ReplaceThrough(const std::filesystem::path& temporaryPath, const std::filesystem::path& finalPath,
                    std::span<const std::uint8_t> content) {
    platform::AtomicFileReplacement replacement(finalPath, temporaryPath);
    if (replacement.Open() != 0) {
        return false;
    }
    const platform::TransferResult written = replacement.Write(content.data(), content.size());
    // A short write counts as a failure even without an error code, so a truncated file is never
    // renamed over the good one.
    if (written.error != 0 || written.bytes != content.size()) {
        return false;
    }
    return replacement.Commit() == 0;
}

}  // namespace

// True when the helper answers with a value. The loader relies on this before it saves over the
// store path.
bool BrushPresetStore::MoveAside(const std::filesystem::path& store) const {
    return platform::MoveDamagedFileAside(store, StorePath()).has_value();
}

namespace PendingBrushPresetImports {

void Append(std::shared_ptr<PaintSpecPresets> presets) {
    std::lock_guard lock(pendingMutex);
    pending.push_back(std::move(presets));
}

// Null means that nothing is waiting. The test and the removal share one lock, so two takers
// cannot get the same set.
std::shared_ptr<PaintSpecPresets> TakeOldest() {
    std::lock_guard lock(pendingMutex);
    if (pending.empty()) {
        return nullptr;
    }
    auto oldest = std::move(pending.front());
    pending.pop_front();
    return oldest;
}

// A snapshot: the number may have changed by the time the caller uses it, so take with TakeOldest
// and test for null instead of trusting the count.
std::size_t Count() {
    std::lock_guard lock(pendingMutex);
    return pending.size();
}

}  // namespace PendingBrushPresetImports

bool BrushPresetsLoaded() {
    return PresetsLoadedFlag().load() != 0;
}

// The thread may enter RunSaves at once, so the mutex, the condition, the queue and the flags it
// uses must be constructed before saveThread_.
BrushPresetStore::BrushPresetStore(Services services)
    : services_(std::move(services)), saveThread_([this] { RunSaves(); }) {}

// Asks the thread to stop and waits for it. RunSaves leaves only when the queue is empty, so saves
// already queued are still written, and destruction can take as long as they need.
BrushPresetStore::~BrushPresetStore() {
    {
        std::lock_guard lock(saveMutex_);
        // Set under the mutex so that the change cannot fall between the thread's test and its
        // wait, where the notification would be missed.
        stopping_ = true;
    }
    saveChanged_.notify_all();
    saveThread_.join();
}

std::filesystem::path BrushPresetStore::DefaultsPath() const {
    return services_.packageFolder / "cannedpresets" / "defaultpresets.azb";
}

platform::FailureNotice PresetFailureNotice(BrushPresetToasts* toasts, std::u16string firstLine,
                                            std::u16string secondLine) {
    platform::FailureNotice notice{{}, std::move(firstLine), std::move(secondLine)};
    // Without toasts the notice keeps an empty show and carries just the two texts. With them the
    // lambda holds the plain pointer, so the toasts object must outlive the notice.
    if (toasts != nullptr) {
        notice.show = [toasts](const std::u16string& first, const std::u16string& second) {
            toasts->ShowToast(first, second);
        };
    }
    return notice;
}

platform::FailureNotice BrushPresetStore::ImportFailureNotice() const {
    // The same two texts that ImportBrushPresetsFromFileAsync shows for an archive without lists.
    return PresetFailureNotice(services_.toasts, Text(u"Failure_Cpp"),
                               ImportErrorText(TamborelleImportException::kCorruptFile));
}

void BrushPresetStore::Toast(const std::u16string& first, const std::u16string& second) {
    if (services_.toasts) {
        services_.toasts->ShowToast(first, second);
    }
}

bool BrushPresetStore::WriteStore(const PaintSpecPresets& presets) {
    std::vector<std::uint8_t> bytes;
    try {
        // The whole archive is built in memory first, so an exception here happens before any file
        // is touched.
        bytes = BrushPresetArchive::WriteToBytes(presets, BrushArchivePurpose::Save);
    } catch (const std::exception&) {
        return false;
    }
    return ReplaceThrough(services_.localFolder / kTemporaryFileName, StorePath(), bytes);
}

// Queues the set and returns; the save thread writes it later. The queue shares the object and
// does not copy it, so the caller must not change the set after handing it over. Null is ignored.
void BrushPresetStore::SaveBrushPresetSettingsToPrefsAsync(std::shared_ptr<PaintSpecPresets> presets) {
    if (!presets) {
        return;
    }
    {
        std::lock_guard lock(saveMutex_);
        saves_.push_back(std::move(presets));
    }
    saveChanged_.notify_all();
}

void BrushPresetStore::RunSaves() {
    std::unique_lock lock(saveMutex_);
    for (;;) {
        // The same condition wakes this thread and those in WaitForSaves, which is why the
        // notifications go to all and each waiter tests its own predicate.
        saveChanged_.wait(lock, [this] { return stopping_ || !saves_.empty(); });
        if (saves_.empty()) {
            return;  // stopping, with every queued save done
        }
        auto presets = std::move(saves_.front());
        saves_.pop_front();
        // Set before the lock is dropped: the set has already left the queue, and without this
        // flag WaitForSaves would take an empty queue for a finished save.
        saving_ = true;
        // The file is written without the lock, so callers can queue further sets during a slow
        // write.
        lock.unlock();
        const bool saved = WriteStore(*presets);
        lock.lock();
        saving_ = false;
        // Sticky: one failed save stays recorded through later successes until WaitForSaves
        // reports it.
        saveFailed_ = saveFailed_ || !saved;
        saveChanged_.notify_all();
    }
}

// Blocks until the queue is empty and no write is running. Answers whether all saves since the
// last call succeeded, then clears the record, so a failure is told to one caller only.
bool BrushPresetStore::WaitForSaves() {
    std::unique_lock lock(saveMutex_);
    saveChanged_.wait(lock, [this] { return saves_.empty() && !saving_; });
    const bool allSaved = !saveFailed_;
    saveFailed_ = false;
    return allSaved;
}

// Works on the calling thread despite its name. False means no lists or no installer; an exception
// from the reading or the installing passes to the caller.
bool BrushPresetStore::LoadBrushPresetsIntoToolsAsync(const std::filesystem::path& file,
                                                      bool leaveTouchAndEraser) {
    auto read = BrushPresetArchive::ReadFile(file, false, false, services_.sections);
    if (!HasLists(read.Presets) || !services_.installer) {
        return false;
    }
    services_.installer->ThreadSafeSetToolsFromPresets(read.Presets, leaveTouchAndEraser);
    return true;
}

void BrushPresetStore::InstallDefaultBrushPresetsAsync(bool leaveTouchAndEraser) {
    PresetsLoadedFlag().store(0);
    try {
        LoadBrushPresetsIntoToolsAsync(DefaultsPath(), leaveTouchAndEraser);
    } catch (...) {
        platform::ReportUnhandledException("Installing the factory presets", std::current_exception());
    }
    // Raised after a failure as well: the flag says that loading has ended, not that presets were
    // installed. Left at 0, it would hold back whatever waits for it.
    PresetsLoadedFlag().store(1);
}

void BrushPresetStore::LoadBrushPresetSettingsFromPrefsAsync(bool skip) {
    if (skip) {
        // The flag stays as it was, since no load takes place.
        return;
    }
    PresetsLoadedFlag().store(0);
    try {
        std::error_code ec;
        const auto store = StorePath();
        // The overload with an error code does not throw, and a query that fails reads as a
        // missing file.
        if (!std::filesystem::exists(store, ec)) {
            // This call lowers and raises the flag itself and catches its own exceptions, so
            // returning here leaves the flag at 1.
            InstallDefaultBrushPresetsAsync(false);
            return;
        }
        auto read = BrushPresetArchive::ReadFile(store, false, false, services_.sections);
        // Both are needed: a file that breaks off midway may still give lists, but it is then
        // treated as damaged.
        if (read.Complete && HasLists(read.Presets)) {
            if (services_.installer) {
                services_.installer->ThreadSafeSetToolsFromPresets(read.Presets, false);
            }
        } else {
            // Keep the damaged file for the user and give every tool a list:
            // what could be read, and the factory list where nothing was.
            const bool keptAside = MoveAside(store);
            auto merged = read.Presets ? read.Presets : std::make_shared<PaintSpecPresets>();
            merged->Append = false;
            auto defaults = BrushPresetArchive::ReadFile(DefaultsPath(), false, false, services_.sections);
            if (defaults.Presets) {
                // If the damaged file gave lists for two tools and the factory file has three,
                // just the third tool's list is added. The user's own lists are never replaced.
                // The test also sees lists added in this loop, so a second factory list for the
                // same tool is skipped.
                for (auto& list : defaults.Presets->Lists) {
                    const bool present =
                        std::any_of(merged->Lists.begin(), merged->Lists.end(),
                                    [&](const ToolPresetList& l) { return l.ToolType == list.ToolType; });
                    if (!present) {
                        merged->Lists.push_back(std::move(list));
                    }
                }
            }
            // If neither file gave a list, nothing is installed and nothing is saved.
            if (HasLists(merged)) {
                if (services_.installer) {
                    services_.installer->ThreadSafeSetToolsFromPresets(merged, false);
                }
                // Saving over a damaged file that could not be kept would lose
                // the presets it still holds beyond the damage.
                if (keptAside) {
                    SaveBrushPresetSettingsToPrefsAsync(merged);
                }
            }
        }
    } catch (...) {
        platform::ReportUnhandledException("Loading the saved presets", std::current_exception());
    }
    PresetsLoadedFlag().store(1);
}

// The lists are not installed here: they join the pending queue, and whoever calls TakeOldest
// applies them. No exception leaves this function, as every failure ends in a toast or a report.
void BrushPresetStore::ImportBrushPresetsFromFileAsync(const std::filesystem::path& file, bool append,
                                                       bool deleteAfterReading) {
    try {
        auto read = BrushPresetArchive::ReadFile(file, append, deleteAfterReading, services_.sections);
        if (HasLists(read.Presets)) {
            PendingBrushPresetImports::Append(read.Presets);
            Toast(Text(u"Success_Cpp"), Text(u"BrushPresetImported"));
        } else {
            Toast(Text(u"Failure_Cpp"), ImportErrorText(TamborelleImportException::kCorruptFile));
        }
    } catch (...) {
        // An archive that cannot be read at all is told as one that reads as nothing.
        platform::ReportUnhandledException("Importing a preset archive", std::current_exception(),
                                           ImportFailureNotice());
    }
    // Outside the try block, so the mark is set after a failed import too.
    if (services_.installer) {
        services_.installer->MarkStrokePreviewOverlayCacheDirty();
    }
}

void BrushPresetStore::ImportBrushPresetsWithPickerFireForget(bool append) {
    try {
        if (services_.picker) {
            if (auto file = services_.picker->PickFileToOpen()) {
                ImportBrushPresetsFromFileAsync(*file, append, false);
            }
        }
    } catch (...) {
        // Failures while reading the archive are already handled inside
        // ImportBrushPresetsFromFileAsync, so this handler is mainly for the picker.
        platform::ReportUnhandledException("Importing a picked preset archive", std::current_exception(),
                                           ImportFailureNotice());
    }
    if (services_.installer) {
        services_.installer->MarkStrokePreviewOverlayCacheDirty();
    }
}

void BrushPresetStore::ExportBrushPresetsToFileFireForget(std::shared_ptr<PaintSpecPresets> presets,
                                                          const std::u16string& suggestedName,
                                                          const std::u16string& fileTypeLabel) {
    std::u16string name = suggestedName;
    bool exported = false;
    try {
        std::optional<std::filesystem::path> file;
        if (services_.picker) {
            file = services_.picker->PickFileToSave(suggestedName, fileTypeLabel);
        }
        if (file && presets) {
            // From here on the toast names the file actually picked, not the suggested name.
            name = platform::Utf8ToUtf16(file->filename().string());
            // Built completely before the picked file is touched, so a failed export leaves an
            // existing file of that name as it was.
            const auto bytes =
                BrushPresetArchive::WriteToBytes(*presets, BrushArchivePurpose::Export, services_.sections);
            exported = ReplaceThrough(platform::TemporaryPathFor(*file), *file, bytes);
        }
    } catch (const std::exception&) {
        exported = false;
    }
    // For a file picked as inks.azb this reads "Brush Preset Export to inks.azb successful."
    Toast(u"Brush Preset Export to " + name + (exported ? u" successful." : u" failed."), u"");
}

}  // namespace tamborelle
