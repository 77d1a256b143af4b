// The camera service: one photo from the desktop's camera, as the bytes of an
// encoded picture, or nothing (no camera, the user cancelled, the camera
// failed or was refused; `failure` says which, for the debug output). The
// result reaches the handler once, on the interface thread. The window's
// service (platform/quick's QtCameraService) shows a small capture page over
// Qt Multimedia; TAMBORELLE_FAKE_CAMERA=<picture file> makes a camera that answers that
// picture (tests and machines without one). No Qt in this header.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tamborelle::platform {

struct CameraPhoto {
    // PNG, JPEG, ... bytes; empty: no photo.
    std::vector<std::uint8_t> picture;
    std::string failure;
};

using CameraHandler = std::function<void(CameraPhoto photo)>;

class CameraService {
  public:
    virtual ~CameraService() = default;
    // Whether there is a camera to ask at all.
    virtual bool Available() const = 0;
    // Takes one photo; the handler runs once with the result.
    virtual void Capture(CameraHandler handler) = 0;
};

// The camera that answers the picture file's bytes for each photo (nothing,
// with the reason, when the file cannot be read); the handler is called
// before Capture returns.
class StillPictureCamera final : public CameraService {
  public:
    explicit StillPictureCamera(std::filesystem::path picture) : picture_(std::move(picture)) {}
    bool Available() const override { return true; }
    void Capture(CameraHandler handler) override;

  private:
    std::filesystem::path picture_;
};

// The fake camera TAMBORELLE_FAKE_CAMERA names; null when the variable is unset.
std::shared_ptr<CameraService> FakeCameraFromEnvironment();

}  // namespace tamborelle::platform
