// The file-picker service: the desktop's dialog for opening one or several
// files or for naming one to save, in the program's terms (filters of neutral
// labels and extensions, a start folder, a suggested name). The result reaches
// the handler once, on the interface thread: the chosen files, or none when the
// user cancelled or no dialog could be shown. The window implements it over Qt
// Quick (platform/quick's QtFilePicker); headless tests use ScriptedFilePicker
// of tests/support. No Qt in this header.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <system_error>
#include <vector>

#include "platform/storage/StorageItem.h"

namespace tamborelle::platform {

enum class FilePickerMode { OpenOne, OpenMany, Save };

// Where the dialog starts: the user's documents or pictures folder (the home
// folder where the desktop names none).
enum class PickerStartFolder { Documents, Pictures };

struct FilePickerFilter {
    std::u16string label;
    // Each with its dot: ".vqj".
    std::vector<std::u16string> extensions;
    bool operator==(const FilePickerFilter&) const = default;
};

struct FilePickerRequest {
    FilePickerMode mode = FilePickerMode::OpenOne;
    std::u16string title;
    std::vector<FilePickerFilter> filters;
    PickerStartFolder start = PickerStartFolder::Documents;
    // Save only: the name offered, without its extension.
    std::u16string suggestedName;
};

using FilePickerHandler = std::function<void(std::vector<StorageFile> chosen)>;

class FilePickerService {
  public:
    virtual ~FilePickerService() = default;
    // Shows the dialog; the handler runs once with the result. A save's file
    // carries the first filter's first extension when the name typed had none
    // of the filters' extensions.
    virtual void Pick(const FilePickerRequest& request, FilePickerHandler handler) = 0;
};

// The save target for a typed name: the name as typed when it ends in one of
// the filters' extensions (in any mix of cases), else the name with the first
// filter's first extension appended.
StorageFile SaveTargetWithExtension(const StorageFile& typed, const std::vector<FilePickerFilter>& filters);

// Whether the file's extension is one of the filters' (in any mix of cases).
bool MatchesPickerFilters(const StorageFile& file, const std::vector<FilePickerFilter>& filters);

// Copies source into folder under its own name, or, while that is taken, with
// " (n)" before the extension (n from 2); never over a file that is there.
// The copy's path, or empty (with the reason in error, nothing left behind).
StorageFile CopyUnderUniqueName(const StorageFile& source, const std::filesystem::path& folder,
                                std::error_code& error);

// A private copy of a picked file in the temporary folder, under the file's
// own name (with " (n)" before the extension while that is taken), removed
// when this goes, whatever happened meanwhile. The user's file is only read.
class TemporaryFileCopy {
  public:
    explicit TemporaryFileCopy(const StorageFile& source);
    ~TemporaryFileCopy();
    TemporaryFileCopy(const TemporaryFileCopy&) = delete;
    TemporaryFileCopy& operator=(const TemporaryFileCopy&) = delete;

    bool Made() const { return made_; }
    const StorageFile& Path() const { return path_; }
    // Hands the copy over: it stays when this goes (empty when none was made).
    StorageFile Release() {
        StorageFile kept = made_ ? path_ : StorageFile{};
        made_ = false;
        return kept;
    }

  private:
    StorageFile path_;
    bool made_ = false;
};

}  // namespace tamborelle::platform
