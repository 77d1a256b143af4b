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

}  // namespace tamborelle
