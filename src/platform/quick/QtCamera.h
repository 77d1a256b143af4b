// QtCamera: the window's camera service over Qt Multimedia. A capture asks
// for a small page over the whole window: the live view of the desktop's
// default camera, a shutter and a cancel button (Escape cancels too). The
// shutter takes the frame the view shows as the photo (PNG bytes); cancel,
// a camera error or a refused camera end the request with no photo and the
// reason. A feed picture (TAMBORELLE_CAMERA_FEED=<picture file>) stands in
// for the camera: it is sent to the live view as its frames, so the page,
// its shutter and the photo's way into the journal run as with a camera on
// machines that have none. Interface thread.
#pragma once

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>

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
    // feed: the picture that stands in for the camera (null: the desktop's cameras).
    QtCameraService(QQmlEngine& engine, QQuickItem& parent, QImage feed = {});
    ~QtCameraService() override;

    // The feed picture, or a camera the desktop lists.
    bool Available() const override;
    // Shows the capture page; a second request while one is open ends at once with no photo.
    void Capture(CameraHandler handler) override;

    // The feed picture TAMBORELLE_CAMERA_FEED names (null when unset or unreadable).
    static QImage FeedFromEnvironment();

  public slots:
    void Shutter();
    void Cancel();

  private:
    void StartCamera();
    void SendFeedFrame();
    void Finish(CameraPhoto photo);

    QQmlEngine& engine_;
    QPointer<QQuickItem> parent_;
    QQmlComponent* component_ = nullptr;
    QImage feed_;
    // The popup while a capture page is open.
    QPointer<QObject> page_;
    QPointer<QVideoSink> sink_;
    std::unique_ptr<QCamera> camera_;
    std::unique_ptr<QMediaCaptureSession> session_;
    QTimer* feedTimer_ = nullptr;
    CameraHandler handler_;
};

}  // namespace tamborelle::platform
