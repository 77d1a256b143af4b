// Temporary file, sync, checked close, rename, folder sync.
#include "platform/storage/AtomicFileReplacement.h"

#include <system_error>
#include <utility>

#include "platform/storage/SystemErrors.h"

namespace tamborelle::platform {

std::filesystem::path TemporaryPathFor(const std::filesystem::path& finalPath) {
    return finalPath.parent_path() / ("temp" + finalPath.filename().string());
}

std::filesystem::path PathToRead(const std::filesystem::path& finalPath) {
    std::error_code ec;
    if (!std::filesystem::exists(finalPath, ec)) {
        auto temporary = TemporaryPathFor(finalPath);
        if (std::filesystem::is_regular_file(temporary, ec)) {
            return temporary;
        }
    }
    return finalPath;
}

AtomicFileReplacement::AtomicFileReplacement(std::filesystem::path finalPath)
    : finalPath_(std::move(finalPath)), temporaryPath_(TemporaryPathFor(finalPath_)) {}

AtomicFileReplacement::AtomicFileReplacement(std::filesystem::path finalPath,
                                             std::filesystem::path temporaryPath)
    : finalPath_(std::move(finalPath)), temporaryPath_(std::move(temporaryPath)) {}

AtomicFileReplacement::~AtomicFileReplacement() {
    Abandon();
}

std::uint32_t AtomicFileReplacement::Open() {
    Abandon();
    auto opened = CreateFileForWriting(temporaryPath_);
    if (opened.error != 0) {
        return opened.error;
    }
    file_ = std::move(opened.file);
    pending_ = true;
    written_ = started_ = finished_ = 0;
    return 0;
}

TransferResult AtomicFileReplacement::Write(const void* buffer, std::size_t count) {
    if (!file_.IsOpen()) {
        return {0, SystemError::kInvalidHandle};
    }
    auto result = WriteToFile(file_, buffer, count);
    written_ += result.bytes;
    if (result.error == 0) {
        result.error = WriteBehind();
    }
    return result;
}

std::uint32_t AtomicFileReplacement::WriteBehind() {
    constexpr std::uint64_t kWindow = 8u << 20;
    constexpr std::uint64_t kWindowsInFlight = 2;
    while (written_ - started_ >= kWindow) {
        if (const auto error = StartWriteBack(file_, started_, kWindow)) {
            return error;
        }
        started_ += kWindow;
        if (started_ - finished_ > kWindowsInFlight * kWindow) {
            if (const auto error = FinishWriteBack(file_, finished_, kWindow)) {
                return error;
            }
            finished_ += kWindow;
        }
    }
    return 0;
}

std::uint32_t AtomicFileReplacement::Commit() {
    if (!file_.IsOpen()) {
        return SystemError::kInvalidHandle;
    }
    std::uint32_t error = SyncFile(file_);
    const std::uint32_t closeError = CloseFile(file_);
    if (error == 0) {
        error = closeError;
    }
    if (error == 0) {
        error = RenameFile(temporaryPath_, finalPath_);
    }
    if (error != 0) {
        Abandon();
        return error;
    }
    pending_ = false;
    return SyncFolder(finalPath_.parent_path());
}

void AtomicFileReplacement::Abandon() {
    CloseFile(file_);
    if (pending_) {
        DeleteFileAt(temporaryPath_);
        pending_ = false;
    }
}

std::uint32_t AtomicFileReplacement::Replace(const std::filesystem::path& finalPath,
                                             std::span<const std::byte> content) {
    AtomicFileReplacement replacement(finalPath);
    if (const auto error = replacement.Open()) {
        return error;
    }
    if (const auto written = replacement.Write(content.data(), content.size()); written.error != 0) {
        return written.error;
    }
    return replacement.Commit();
}

}  // namespace tamborelle::platform
