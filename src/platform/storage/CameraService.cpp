/*
 * Serves photos from a picture file on disk. The file is read again for each capture, so replacing
 * it changes the next photo, and a failed read ends in the failure text.
 */
#include "platform/storage/CameraService.h"

#include <cstdlib>

#include "platform/storage/FileCalls.h"

namespace tamborelle::platform {

namespace {
// A photo of a large sensor, as a compressed file, stays well below this.
constexpr std::uint64_t kMaxPhotoBytes = std::uint64_t{1} << 28;
}  // namespace

void StillPictureCamera::Capture(CameraHandler handler) {
    CameraPhoto photo;
    WholeFileResult read = ReadBoundedFile(picture_, kMaxPhotoBytes);
    // An empty file reads without an error, but empty bytes mean no photo, so it needs a reason
    // too.
    if (read.error != 0 || read.bytes.empty()) {
        photo.failure = "the still picture " + picture_.string() + " could not be read";
    } else {
        photo.picture = std::move(read.bytes);
    }
    handler(std::move(photo));
}

std::shared_ptr<CameraService> FakeCameraFromEnvironment() {
    const char* picture = std::getenv("TAMBORELLE_FAKE_CAMERA");
    if (picture == nullptr || *picture == '\0') {
        return nullptr;
    }
    return std::make_shared<StillPictureCamera>(picture);
}

}  // namespace tamborelle::platform
