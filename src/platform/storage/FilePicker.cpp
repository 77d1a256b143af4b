// The picker's name rules, the same for every dialog.
#include "platform/storage/FilePicker.h"

#include <algorithm>
#include <string>
#include <system_error>

#include "platform/storage/StorageFolders.h"

namespace tamborelle::platform {

namespace {

// Changes only A to Z, whatever the locale: ".VQJ" becomes ".vqj", while a letter such as "É"
// stays as it is and matches only itself.
std::u16string LowerAscii(std::u16string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](char16_t c) {
        return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c;
    });
    return text;
}

}  // namespace

// Only the last extension counts, so "a.tar.gz" is compared as ".gz". A name such as ".vqj" is all
// stem and never matches, and neither does anything against an empty filter list.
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
    // Appends to the name without a separator and replaces nothing: "notes.v2" with ".vqj" becomes
    // "notes.v2.vqj".
    target += filters.front().extensions.front();
    return target;
}

StorageFile CopyUnderUniqueName(const StorageFile& source, const std::filesystem::path& folder,
                                std::error_code& error) {
    for (int n = 1; n < 10000; ++n) {
        const StorageFile path = n == 1 ? folder / source.filename()
                                        : folder / (source.stem().string() + " (" + std::to_string(n) + ")" +
                                                    source.extension().string());
        error.clear();
        // Fails on a file that is there, also one made since the last look.
        if (std::filesystem::copy_file(source, path, std::filesystem::copy_options::none, error) && !error) {
            return path;
        }
        // Only a taken name is worth another number: "blue.png" is followed by "blue (2).png".
        // Other errors, such as a missing source, end the search.
        if (error != std::errc::file_exists) {
            // A copy cut short leaves nothing behind.
            std::error_code ignored;
            std::filesystem::remove(path, ignored);
            return {};
        }
    }
    // Every name up to "(9999)" was taken; error still holds file_exists.
    return {};
}

TemporaryFileCopy::TemporaryFileCopy(const StorageFile& source) {
    std::error_code error;
    path_ = CopyUnderUniqueName(source, TemporaryFolder(), error);
    made_ = !path_.empty();
}

TemporaryFileCopy::~TemporaryFileCopy() {
    // Release clears made_, which is how a copy handed over survives. The error_code overload
    // keeps a failed removal from throwing out of the destructor.
    if (made_) {
        std::error_code ignored;
        std::filesystem::remove(path_, ignored);
    }
}

}  // namespace tamborelle::platform
