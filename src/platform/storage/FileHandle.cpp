// Closing of a descriptor left open when its owner goes away.
#include "platform/storage/FileHandle.h"

#include <unistd.h>

namespace tamborelle::platform {

FileHandle::~FileHandle() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

FileHandle& FileHandle::operator=(FileHandle&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) {
            ::close(fd_);
        }
        fd_ = other.Release();
    }
    return *this;
}

}  // namespace tamborelle::platform
