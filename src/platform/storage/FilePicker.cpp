// The picker's name rules, the same for every dialog.
#include "platform/storage/FilePicker.h"

#include <algorithm>
#include <string>
#include <system_error>

#include "platform/storage/StorageFolders.h"

namespace tamborelle::platform {

namespace {

std::u16string LowerAscii(std::u16string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](char16_t c) {
        return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c;
    });
    return text;
}

}  // namespace

bool MatchesPickerFilters(const StorageFile& file, const std::vector<FilePickerFilter>& filters) {
    const std::u16string extension = LowerAscii(file.extension().u16string());
    if (extension.empty()) {
        return false;
    }
    return std::any_of(filters.begin(), filters.end(), [&extension](const FilePickerFilter& filter) {
        return std::any_of(filter.extensions.begin(), filter.extensions.end(),
                           [&extension](const std::u16string& e) { return LowerAscii(e) == extension; });
    });
}

StorageFile SaveTargetWithExtension(const StorageFile& typed, const std::vector<FilePickerFilter>& filters) {
    if (MatchesPickerFilters(typed, filters) || filters.empty() || filters.front().extensions.empty()) {
        return typed;
    }
    StorageFile target = typed;
    target += filters.front().extensions.front();
    return target;
}

TemporaryFileCopy::TemporaryFileCopy(const StorageFile& source) {
    const StorageFolder folder = TemporaryFolder();
    path_ = folder / source.filename();
    std::error_code probe;
    for (int n = 2; std::filesystem::exists(path_, probe); ++n) {
        path_ =
            folder / (source.stem().string() + " (" + std::to_string(n) + ")" + source.extension().string());
    }
    std::error_code copied;
    made_ = std::filesystem::copy_file(source, path_, std::filesystem::copy_options::none, copied) && !copied;
    if (!made_ && copied != std::errc::file_exists) {
        // A copy cut short leaves nothing behind.
        std::error_code ignored;
        std::filesystem::remove(path_, ignored);
    }
}

TemporaryFileCopy::~TemporaryFileCopy() {
    if (made_) {
        std::error_code ignored;
        std::filesystem::remove(path_, ignored);
    }
}

}  // namespace tamborelle::platform
