// The camera's capture page over Qt Multimedia.
#include "platform/quick/QtCamera.h"

#include "platform/diagnostics/DebugOutput.h"
#include "platform/strings/LocalizedStrings.h"

#include <QBuffer>
#include <QByteArray>
#include <QCamera>
#include <QCameraDevice>
#include <QDebug>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>
#include <QUrl>
#include <QVideoFrame>
#include <QVideoFrameFormat>
#include <QVideoSink>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

namespace tamborelle::platform {

namespace {

// A modal popup over the whole window: Escape or Cancel ends it without a
// photo; the round shutter takes the frame the view shows.
constexpr const char* kCapturePageSource = R"(
import QtQuick
import QtQuick.Controls
import QtMultimedia
Popup {
    id: capture
    objectName: "cameraCapture"
    property alias view: view
    property string shutterText
    property string cancelText
    signal shutter()
    signal cancel()
    modal: true
    padding: 0
    x: 0
    y: 0
    width: parent ? parent.width : 0
    height: parent ? parent.height : 0
    closePolicy: Popup.CloseOnEscape
    onClosed: capture.cancel()
    background: Rectangle { color: "#181818" }
    contentItem: Item {
        VideoOutput {
            id: view
            objectName: "cameraView"
            anchors.fill: parent
            anchors.bottomMargin: 112
            fillMode: VideoOutput.PreserveAspectFit
        }
        Button {
            objectName: "cameraCancel"
            text: capture.cancelText
            anchors.right: shutterButton.left
            anchors.rightMargin: 48
            anchors.verticalCenter: shutterButton.verticalCenter
            onClicked: capture.cancel()
        }
        RoundButton {
            id: shutterButton
            objectName: "cameraShutter"
            width: 72
            height: 72
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 20
            Accessible.name: capture.shutterText
            ToolTip.visible: hovered
            ToolTip.text: capture.shutterText
            background: Rectangle {
                radius: width / 2
                color: shutterButton.down ? "#b0b0b0" : "#f4f4f4"
                border.color: "#707070"
                border.width: 5
            }
            onClicked: capture.shutter()
        }
    }
}
)";

// The picture as one video frame (RGBA, 8 bits a channel).
QVideoFrame FrameOf(const QImage& picture) {
    // Both the conversion and the frame use bytes in R, G, B, A order, four a pixel, so the rows
    // below can be copied without touching single pixels.
    const QImage rgba = picture.convertToFormat(QImage::Format_RGBA8888);
    QVideoFrame frame(QVideoFrameFormat(rgba.size(), QVideoFrameFormat::Format_RGBA8888));
    // When the frame's memory cannot be mapped, the result is an invalid frame. Shutter takes that
    // as no picture shown yet and keeps the page open.
    if (!frame.map(QVideoFrame::WriteOnly)) {
        return {};
    }
    const qsizetype rowBytes = static_cast<qsizetype>(rgba.width()) * 4;
    // Copied row by row because the frame chooses its own stride, which can be wider than the
    // pixels need. For a picture 101 pixels wide, each row copies 404 bytes; if the frame's rows
    // lie 512 bytes apart, row 2 starts at byte 1024.
    for (int y = 0; y < rgba.height(); ++y) {
        std::memcpy(frame.bits(0) + static_cast<qsizetype>(y) * frame.bytesPerLine(0), rgba.constScanLine(y),
                    static_cast<std::size_t>(rowBytes));
    }
    frame.unmap();
    return frame;
}

QString Text(std::u16string_view key) {
    return QString::fromStdU16String(LocalizedStrings::Default().Get(key));
}

}  // namespace

// The engine is held by reference and has to outlive the service. The parent item is held weakly,
// and Capture checks that it still exists.
QtCameraService::QtCameraService(QQmlEngine& engine, QQuickItem& parent, QImage feed,
                                 std::deque<CameraFault> feedFaults)
    : engine_(engine), parent_(&parent), feed_(std::move(feed)), feedFaults_(std::move(feedFaults)) {}

// session_ is declared after camera_, so it is destroyed first, the same order Finish uses.
QtCameraService::~QtCameraService() {
    // The handler's owner goes first at exit; an open page ends unanswered.
    handler_ = nullptr;
    if (feedTimer_ != nullptr) {
        feedTimer_->stop();
    }
}

QImage QtCameraService::FeedFromEnvironment() {
    const char* path = std::getenv("TAMBORELLE_CAMERA_FEED");
    // Unset and empty mean the same: no feed and no warning. An unreadable file also yields a null
    // picture, but with a warning, and the desktop's cameras are used then.
    if (path == nullptr || *path == '\0') {
        return {};
    }
    QImage picture(QString::fromLocal8Bit(path));
    if (picture.isNull()) {
        qWarning().noquote() << "The camera feed picture cannot be read:" << path;
    }
    return picture;
}

// Keeps the order of the list, since StartCamera takes the faults from the front. Names are
// trimmed and case-sensitive: "refused, failed,,other" gives Refused, then Failed.
std::deque<QtCameraService::CameraFault> QtCameraService::FeedFaultsFromEnvironment() {
    std::deque<CameraFault> faults;
    const char* list = std::getenv("TAMBORELLE_CAMERA_FEED_FAULTS");
    if (list == nullptr) {
        return faults;
    }
    for (const QString& name : QString::fromLocal8Bit(list).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        if (name.trimmed() == QLatin1String("refused")) {
            faults.push_back(CameraFault::Refused);
        } else if (name.trimmed() == QLatin1String("failed")) {
            faults.push_back(CameraFault::Failed);
        }
    }
    return faults;
}

// The devices are listed anew on each call, so the answer can change while the program runs.
bool QtCameraService::Available() const {
    return !feed_.isNull() || !QMediaDevices::videoInputs().isEmpty();
}

void QtCameraService::Capture(CameraHandler handler) {
    // Either one marks an open capture; page_ also covers a capture that was started with an empty
    // handler. The second caller is answered before this call returns, and the open capture is
    // left as it is.
    if (handler_ || !page_.isNull()) {
        if (handler) {
            handler({{}, "a capture is open already"});
        }
        return;
    }
    // The component is kept for later captures. If its source does not compile, each later capture
    // fails at the status check below with the same error text.
    if (component_ == nullptr) {
        // Made at the first capture: the start-up does not load Qt Multimedia's QML.
        component_ = new QQmlComponent(&engine_, this);
        component_->setData(kCapturePageSource, QUrl(QStringLiteral("qrc:/tamborelle/CameraCapture.qml")));
        if (component_->isError()) {
            qWarning().noquote() << "The camera's capture page cannot be made:" << component_->errorString();
        }
    }
    QObject* page = nullptr;
    // The window is needed because the popup is laid over its content item. A failure here leaves
    // handler_ and page_ empty, so another capture can be tried.
    if (!parent_.isNull() && parent_->window() != nullptr && component_->status() == QQmlComponent::Ready) {
        page = component_->create();
    }
    if (page == nullptr) {
        if (handler) {
            handler({{}, "the capture page cannot be shown: " + component_->errorString().toStdString()});
        }
        return;
    }
    handler_ = std::move(handler);
    page->setParent(this);
    // This is the popup's visual parent, separate from the QObject parent set above, which owns
    // it. The page's width and height are bound to this item, so it covers the window.
    page->setProperty("parent", QVariant::fromValue(parent_->window()->contentItem()));
    page->setProperty("shutterText", Text(u"CameraShutter_Cpp"));
    page->setProperty("cancelText", Text(u"Cancel_Cpp"));
    // Connected by name because these signals are declared in QML and have no C++ member to point
    // to. Shutter and Cancel therefore have to remain slots under these names.
    connect(page, SIGNAL(shutter()), this, SLOT(Shutter()));
    connect(page, SIGNAL(cancel()), this, SLOT(Cancel()));
    // Set before the check for a live view, so that Finish can find the page and delete it.
    page_ = page;
    auto* view = page->property("view").value<QObject*>();
    sink_ = view != nullptr ? view->property("videoSink").value<QVideoSink*>() : nullptr;
    if (sink_.isNull()) {
        Finish({{}, "the capture page has no live view"});
        return;
    }
    // Opened before the camera starts, because StartCamera can call Finish at once, and that has
    // to close the page.
    QMetaObject::invokeMethod(page, "open");
    StartCamera();
}

void QtCameraService::StartCamera() {
    // One fault is used up per capture, and no frame is sent in it. With "refused,failed" the
    // first two captures end in those faults and the third shows the feed.
    if (!feed_.isNull() && !feedFaults_.empty()) {
        // As the desktop's camera answers: after the page opened, from the event loop.
        const CameraFault fault = feedFaults_.front();
        feedFaults_.pop_front();
        QTimer::singleShot(0, this, [this, fault] {
            CameraError(fault, fault == CameraFault::Refused ? "access to the camera was denied"
                                                             : "the camera stopped sending pictures");
        });
        return;
    }
    if (!feed_.isNull()) {
        feedTimer_ = new QTimer(this);
        connect(feedTimer_, &QTimer::timeout, this, &QtCameraService::SendFeedFrame);
        // Ten frames a second. The direct call below sends the first one now, so the shutter need
        // not wait for a tick.
        feedTimer_->start(100);
        SendFeedFrame();
        return;
    }
    const QCameraDevice device = QMediaDevices::defaultVideoInput();
    if (device.isNull()) {
        Finish({{}, "the desktop lists no camera"});
        return;
    }
    camera_ = std::make_unique<QCamera>(device);
    session_ = std::make_unique<QMediaCaptureSession>();
    // Connected before start() so that an error raised while starting is heard. Leaving out the
    // first letter matches both "Permission" and "permission".
    connect(camera_.get(), &QCamera::errorOccurred, this, [this](QCamera::Error, const QString& text) {
        // Qt 6.4 tells a refused device from a failing one only in its text.
        const bool refused =
            text.contains(QLatin1String("ermission")) || text.contains(QLatin1String("denied"));
        CameraError(refused ? CameraFault::Refused : CameraFault::Failed, text.toStdString());
    });
    session_->setCamera(camera_.get());
    session_->setVideoSink(sink_.data());
    camera_->start();
}

void QtCameraService::SendFeedFrame() {
    if (!sink_.isNull()) {
        sink_->setVideoFrame(FrameOf(feed_));
    }
}

void QtCameraService::Shutter() {
    if (!handler_) {
        return;
    }
    const QVideoFrame frame = sink_.isNull() ? QVideoFrame() : sink_->videoFrame();
    // The photo has the frame's own pixel size, not the size at which the view draws it.
    const QImage picture = frame.isValid() ? frame.toImage() : QImage();
    if (picture.isNull()) {
        // Nothing shown yet: the page stays for another press.
        DebugOutput::Write("QtCameraService: the camera has shown no picture yet\n");
        return;
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    CameraPhoto photo;
    // A failed encoding still ends the capture, with a reason and no bytes, whereas a missing
    // frame above leaves the page open.
    if (picture.save(&buffer, "PNG")) {
        photo.picture.assign(bytes.cbegin(), bytes.cend());
    } else {
        photo.failure = "the photo could not be encoded";
    }
    Finish(std::move(photo));
}

void QtCameraService::CameraError(CameraFault fault, const std::string& text) {
    // An error that arrives after the request was answered is dropped here.
    if (!handler_) {
        return;
    }
    Finish({{}, (fault == CameraFault::Refused ? "the camera was refused: " : "the camera failed: ") + text});
}

// Reached from the button and also from the popup's closing, which is how Escape gets here.
void QtCameraService::Cancel() {
    Finish({{}, "the capture was cancelled"});
}

// Every capture that got its page ends here, whatever the outcome. The camera and the page are let
// go first and the handler is called last.
void QtCameraService::Finish(CameraPhoto photo) {
    if (feedTimer_ != nullptr) {
        feedTimer_->stop();
        feedTimer_->deleteLater();
        feedTimer_ = nullptr;
    }
    if (camera_) {
        camera_->stop();
        // The session refers to the camera, so it goes first.
        session_.reset();
        camera_.reset();
    }
    CameraHandler handler = std::move(handler_);
    // Emptied explicitly, because the checks for an open capture test handler_ and a move alone
    // need not leave it empty.
    handler_ = nullptr;
    if (!page_.isNull()) {
        QObject* page = page_.data();
        page_.clear();
        // Its close would say cancel again.
        page->disconnect(this);
        QMetaObject::invokeMethod(page, "close");
        // Deleted later because this often runs inside one of the page's own signals, shutter() or
        // cancel().
        page->deleteLater();
    }
    DebugOutput::Printf("QtCameraService: %s\n",
                        photo.picture.empty() ? ("no photo: " + photo.failure).c_str() : "a photo was taken");
    // By now no capture is open, so the handler may ask for a new one straight away.
    if (handler) {
        handler(std::move(photo));
    }
}

}  // namespace tamborelle::platform
