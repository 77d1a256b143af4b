// The two clean-ups at the end of an archive import.
#include "journal/FileIOCleanerUpper.h"

#include <system_error>

#include "journal/Journal.h"
#include "platform/threading/FireAndForget.h"
#include "platform/threading/Resume.h"

namespace tamborelle {

platform::Task<void> FileIOCleanerUpper::CleanUpAsync(std::shared_ptr<FileIOCleanerUpper> operation,
                                                      bool finished) {
    operation->inputStream.reset();
    if (!finished) {
        operation->journal.reset();
    }
    operation->metadataReader.reset();
    const bool deleteSource = operation->deleteSourceWhenDone && finished && operation->importSucceeded &&
                              !operation->sourceItem.empty();
    if (deleteSource) {
        co_await platform::ResumeOnPool();
        std::error_code ignored;  // a source that cannot be deleted stays; nothing else depends on it
        std::filesystem::remove(operation->sourceItem, ignored);
        operation->sourceItem.clear();
    } else if (!finished) {
        operation->sourceItem.clear();
    }
}

void FileIOCleanerUpper::CleanUpFailedImportFireForget(std::shared_ptr<FileIOCleanerUpper> operation) {
    if (operation) {
        platform::FireForget(CleanUpAsync(std::move(operation), false), "CleanUpFailedImport");
    }
}

void FileIOCleanerUpper::CleanUpFinishedImportFireForget(std::shared_ptr<FileIOCleanerUpper> operation) {
    if (operation) {
        platform::FireForget(CleanUpAsync(std::move(operation), true), "CleanUpFinishedImport");
    }
}

std::int32_t FileIOCleanerUpper::NextPixelStream(std::int32_t& layerPosition) {
    layerPosition = -1;
    while (walkPage < pageRecords.size()) {
        const PageRecord& record = pageRecords[walkPage];
        if (walkLayer < 0) {
            if (!record.blank) {
                walkLayer = 0;
                return static_cast<std::int32_t>(walkPage);
            }
        } else {
            while (static_cast<std::size_t>(walkLayer) < record.layerBlank.size()) {
                const std::int32_t position = walkLayer++;
                if (!record.layerBlank[static_cast<std::size_t>(position)]) {
                    layerPosition = position;
                    return static_cast<std::int32_t>(walkPage);
                }
            }
        }
        ++walkPage;
        walkLayer = -1;
    }
    return -1;
}

}  // namespace tamborelle
