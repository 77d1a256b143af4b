// QtCamera: the window's camera service over Qt Multimedia. A capture asks
// for a small page over the whole window: the live view of the desktop's
// default camera, a shutter and a cancel button (Escape cancels too). The
// shutter takes the frame the view shows as the photo (PNG bytes); cancel,
// a camera error or a refused camera end the request with no photo and the
// reason. A feed picture (TAMBORELLE_CAMERA_FEED=<picture file>) stands in
// for the camera: it is sent to the live view as its frames, so the page,
// its shutter and the photo's way into the journal run as with a camera on
// machines that have none. The feed's faults
// (TAMBORELLE_CAMERA_FEED_FAULTS=refused,failed,...) make the feed's first
// captures end as a camera the desktop refuses or one that fails after the
// page opened does, one fault a capture, through the same error path as the
// desktop's camera. Interface thread.
#pragma once

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QString>

#include <deque>
#include <memory>
#include <string>

#include "platform/storage/CameraService.h"

class QCamera;
class QMediaCaptureSession;
class QQmlComponent;
class QQmlEngine;
class QQuickItem;
class QTimer;
class QVideoSink;

namespace tamborelle::platform {

class QtCameraService final : public QObject, public CameraService {
    Q_OBJECT

  public:
    // How a camera ends a capture it cannot finish.
    enum class CameraFault { Refused, Failed };

    // feed: the picture that stands in for the camera (null: the desktop's
    // cameras); feedFaults: how the feed's first captures end, one a capture.
    QtCameraService(QQmlEngine& engine, QQuickItem& parent, QImage feed = {},
                    std::deque<CameraFault> feedFaults = {});
    ~QtCameraService() override;

    // The feed picture, or a camera the desktop lists.
    bool Available() const override;
    // Shows the capture page; a second request while one is open ends at once with no photo.
    void Capture(CameraHandler handler) override;

    // The feed picture TAMBORELLE_CAMERA_FEED names (null when unset or unreadable).
    static QImage FeedFromEnvironment();
    // The faults TAMBORELLE_CAMERA_FEED_FAULTS lists ("refused", "failed"; others are skipped).
    static std::deque<CameraFault> FeedFaultsFromEnvironment();

  public slots:
    void Shutter();
    void Cancel();

  private:
    void StartCamera();
    void SendFeedFrame();
    // The camera refused or failed: the page closes, the request ends with no photo.
    void CameraError(CameraFault fault, const std::string& text);
    void Finish(CameraPhoto photo);

    QQmlEngine& engine_;
    QPointer<QQuickItem> parent_;
    QQmlComponent* component_ = nullptr;
    QImage feed_;
    std::deque<CameraFault> feedFaults_;
    // The popup while a capture page is open.
    QPointer<QObject> page_;
    QPointer<QVideoSink> sink_;
    std::unique_ptr<QCamera> camera_;
    std::unique_ptr<QMediaCaptureSession> session_;
    QTimer* feedTimer_ = nullptr;
    CameraHandler handler_;
};

}  // namespace tamborelle::platform
