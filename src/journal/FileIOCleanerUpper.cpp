// The two clean-ups at the end of an archive import.
#include "journal/FileIOCleanerUpper.h"

#include <system_error>

#include "journal/Journal.h"
#include "platform/threading/FireAndForget.h"
#include "platform/threading/Resume.h"

namespace tamborelle {

// The shared_ptr comes by value so that the coroutine frame owns a reference: the operation stays
// alive across the switch to the pool even after the caller has let go.
platform::Task<void> FileIOCleanerUpper::CleanUpAsync(std::shared_ptr<FileIOCleanerUpper> operation,
                                                      bool finished) {
    operation->inputStream_.reset();
    if (!finished) {
        operation->journal_.reset();
    }
    operation->metadataReader_.reset();
    const bool deleteSource = operation->deleteSourceWhenDone_ && finished && operation->importSucceeded_ &&
                              !operation->sourceItem_.empty();
    if (deleteSource) {
        // Only the deleting branch leaves the calling thread; otherwise the clean-up finishes on
        // it.
        co_await platform::ResumeOnPool();
        std::error_code ignored;  // a source that cannot be deleted stays; nothing else depends on it
        std::filesystem::remove(operation->sourceItem_, ignored);
        operation->sourceItem_.clear();
    } else if (!finished) {
        operation->sourceItem_.clear();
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

// A walkLayer_ of -1 means the page's composite has not been handed out yet. With page 0 not blank
// and layerBlank {false, true}, then a blank page 1, the calls give page 0 with -1, page 0 with 0,
// then -1. A blank page's layers are skipped without being looked at.
std::int32_t FileIOCleanerUpper::NextPixelStream(std::int32_t& layerPosition) {
    layerPosition = -1;
    while (walkPage_ < pageRecords_.size()) {
        const PageRecord& record = pageRecords_[walkPage_];
        if (walkLayer_ < 0) {
            if (!record.blank) {
                walkLayer_ = 0;
                return static_cast<std::int32_t>(walkPage_);
            }
        } else {
            while (static_cast<std::size_t>(walkLayer_) < record.layerBlank.size()) {
                // Advanced before the blank test, so the next call resumes behind this layer
                // whether it was returned or skipped.
                const std::int32_t position = walkLayer_++;
                if (!record.layerBlank[static_cast<std::size_t>(position)]) {
                    layerPosition = position;
                    return static_cast<std::int32_t>(walkPage_);
                }
            }
        }
        ++walkPage_;
        walkLayer_ = -1;
    }
    return -1;
}

}  // namespace tamborelle
