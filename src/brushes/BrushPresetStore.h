// Keeps the tools' brush presets on disk and exchanges them with users: the
// save to "Brushes.azb", the start-up load (or the factory presets), the
// restore of the factory presets, imports and exports.
//
// The tools, the viewer, the toasts and the file pickers are reached through
// the small interfaces below, so that the store runs without them in tests.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "brushes/PaintSpecPresets.h"
#include "platform/diagnostics/FailureReport.h"

namespace tamborelle {

// What the store needs of the viewer and the tools.
class BrushPresetInstaller {
  public:
    virtual ~BrushPresetInstaller() = default;
    // Gives each list to the brush tool of its tool type (on the interface
    // thread); unless leaveTouchAndEraser, lists 99 and 100 set the touch and
    // eraser-button presets.
    virtual void ThreadSafeSetToolsFromPresets(std::shared_ptr<PaintSpecPresets> presets,
                                               bool leaveTouchAndEraser) = 0;
    virtual void MarkStrokePreviewOverlayCacheDirty() = 0;
};

class BrushPresetToasts {
  public:
    virtual ~BrushPresetToasts() = default;
    virtual void ShowToast(const std::u16string& firstLine, const std::u16string& secondLine) = 0;
};

// A failure notice shown through toasts (none: the debug output only).
platform::FailureNotice PresetFailureNotice(BrushPresetToasts* toasts, std::u16string firstLine,
                                            std::u16string secondLine);

class BrushPresetFilePicker {
  public:
    virtual ~BrushPresetFilePicker() = default;
    // An ".azb" file to read; nothing when the user cancels.
    virtual std::optional<std::filesystem::path> PickFileToOpen() = 0;
    // A file to write, offered under the suggested name; nothing when cancelled.
    virtual std::optional<std::filesystem::path> PickFileToSave(const std::u16string& suggestedName,
                                                                const std::u16string& fileTypeLabel) = 0;
};

// The process-wide queue of imported sets, drained by the viewer.
namespace PendingBrushPresetImports {
void Append(std::shared_ptr<PaintSpecPresets> presets);
// The oldest entry, removed; empty when there is none.
std::shared_ptr<PaintSpecPresets> TakeOldest();
std::size_t Count();
}  // namespace PendingBrushPresetImports

// True once a start-up load or a default installation has ended.
bool BrushPresetsLoaded();

class BrushPresetStore {
  public:
    static constexpr const char* kFileName = "Brushes.azb";
    static constexpr const char* kTemporaryFileName = "BrushesB.azb";
    static constexpr const char* kDamagedFileName = "Brushes.damaged.azb";

    struct Services {
        std::filesystem::path localFolder;    // holds "Brushes.azb"
        std::filesystem::path packageFolder;  // holds "cannedpresets/defaultpresets.azb"
        BrushPresetInstaller* installer = nullptr;
        BrushPresetToasts* toasts = nullptr;
        BrushPresetFilePicker* picker = nullptr;
        BrushArchiveTextureSections* sections = nullptr;
    };

    explicit BrushPresetStore(Services services);
    ~BrushPresetStore();  // waits for the queued saves
    BrushPresetStore(const BrushPresetStore&) = delete;
    BrushPresetStore& operator=(const BrushPresetStore&) = delete;

    // Queues a save of the set. Saves run one after the other on their own
    // thread; each writes "BrushesB.azb" from empty, syncs it and renames it
    // over "Brushes.azb". A failed save leaves "Brushes.azb" as it was.
    void SaveBrushPresetSettingsToPrefsAsync(std::shared_ptr<PaintSpecPresets> presets);
    // Waits until every queued save has ended; false when one failed since the
    // last call.
    bool WaitForSaves();

    // The start-up load. A damaged or cut-short "Brushes.azb" is moved aside
    // to "Brushes.damaged.azb" (or "Brushes.damaged-<n>.azb" when that name is
    // taken); the tools get the complete lists it held and the factory lists
    // for the tools that got none, and only then is that set saved. When the
    // file cannot be moved aside, nothing is saved over it.
    void LoadBrushPresetSettingsFromPrefsAsync(bool skip);
    void InstallDefaultBrushPresetsAsync(bool leaveTouchAndEraser);
    // Reads the archive and installs it; false when nothing was installed.
    bool LoadBrushPresetsIntoToolsAsync(const std::filesystem::path& file, bool leaveTouchAndEraser);
    // Queues the archive's set for the viewer. The toast tells success only
    // when a set was queued, else (an archive that reads as nothing or whose
    // reading throws) that the file format is corrupt.
    void ImportBrushPresetsFromFileAsync(const std::filesystem::path& file, bool append,
                                         bool deleteAfterReading);
    void ImportBrushPresetsWithPickerFireForget(bool append);
    // Writes the set to a picked file through a temporary file beside it and
    // reports by toast.
    void ExportBrushPresetsToFileFireForget(std::shared_ptr<PaintSpecPresets> presets,
                                            const std::u16string& suggestedName,
                                            const std::u16string& fileTypeLabel);

    std::filesystem::path StorePath() const { return services_.localFolder / kFileName; }
    std::filesystem::path DefaultsPath() const;

  private:
    bool WriteStore(const PaintSpecPresets& presets);
    // Renames a damaged store to the first free damaged-file name.
    bool MoveAside(const std::filesystem::path& store) const;
    void RunSaves();
    void Toast(const std::u16string& first, const std::u16string& second);
    // The toast of an import that failed, shown through the store's toasts.
    platform::FailureNotice ImportFailureNotice() const;

    Services services_;

    std::mutex saveMutex_;
    std::condition_variable saveChanged_;
    std::deque<std::shared_ptr<PaintSpecPresets>> saves_;
    bool saving_ = false;
    bool stopping_ = false;
    bool saveFailed_ = false;
    std::thread saveThread_;
};

}  // namespace tamborelle
