// The shell's state for the main window's markup.
#include "app/ShellState.h"

#include <QByteArray>
#include <QUrl>
#include <cstdio>

#include "pages/journal/InsufficientHardwareUserControl.h"

namespace tamborelle {

ShellState::ShellState() {
    noticeTimer_.setSingleShot(true);
    noticeTimer_.setInterval(kNoticeMilliseconds);
    connect(&noticeTimer_, &QTimer::timeout, this, &ShellState::ShowNextNotice);
}

QString ShellState::InsufficientHardwareNeed() const {
    return QStringLiteral(
        "Tamborelle needs a graphics driver that offers OpenGL 4.5 through EGL, such as Mesa's "
        "(radeonsi, iris, nouveau or the llvmpipe software renderer). Install or update the "
        "Mesa packages (libegl-mesa0, libgl1-mesa-dri) or your vendor's driver.");
}

QString ShellState::InsufficientHardwareTitle() const {
    return QStringLiteral("This device's graphics hardware cannot run Tamborelle.");
}

QString ShellState::DialogTitle() const {
    return showing_ ? QString::fromStdString(showing_->title) : QString();
}
QString ShellState::DialogMessage() const {
    return showing_ ? QString::fromStdString(showing_->message) : QString();
}
QString ShellState::DialogDetail() const {
    if (!showing_) {
        return QString();
    }
    // The engine writes a request's body ready for a report's mail link (percent-encoded, CR LF line
    // breaks); the dialog shows it as text.
    QString text = QUrl::fromPercentEncoding(QByteArray::fromStdString(showing_->body));
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return text;
}

QObject* ShellState::HardwareNotice() const {
    return hardwareNotice_;
}

bool ShellState::DismissSplash() {
    if (!splashVisible_) {
        return false;
    }
    splashVisible_ = false;
    emit changed();
    return true;
}

void ShellState::ShowInsufficientHardware(const QString& reason, const QString& featureLevel,
                                          const QString& videoMemory) {
    insufficientHardware_ = true;
    splashVisible_ = false;
    reason_ = reason;
    featureLevel_ = featureLevel;
    videoMemory_ = videoMemory;
    if (hardwareNotice_ == nullptr) {
        hardwareNotice_ = new pages::InsufficientHardwareUserControl(this);
    }
    hardwareNotice_->ReasonTextBlock()->setText(reason);
    hardwareNotice_->SetHardwareInfo(featureLevel, videoMemory);
    // Also for whoever started the program from a terminal or a script.
    std::fprintf(stderr, "tamborelle: %s %s\ntamborelle: feature level %s, video memory %s\ntamborelle: %s\n",
                 qPrintable(InsufficientHardwareTitle()), qPrintable(reason), qPrintable(featureLevel),
                 qPrintable(videoMemory), qPrintable(InsufficientHardwareNeed()));
    emit changed();
}

void ShellState::DrainDialogRequests() {
    bool any = false;
    while (std::optional<DialogRequest> request = TryPopDialogRequest()) {
        waiting_.push_back(std::move(*request));
        any = true;
    }
    if (any && !showing_) {
        ShowNext();
    }
}

void ShellState::ShowNotice(const QString& title, const QString& message) {
    notices_.emplace_back(title, message);
    if (!notice_) {
        ShowNextNotice();
    }
}

void ShellState::ShowNextNotice() {
    notice_.reset();
    if (!notices_.empty()) {
        notice_ = std::move(notices_.front());
        notices_.pop_front();
        noticeTimer_.start();
    }
    emit changed();
}

void ShellState::dismissDialog() {
    showing_.reset();
    ShowNext();
}

void ShellState::ShowNext() {
    if (!waiting_.empty()) {
        showing_ = std::move(waiting_.front());
        waiting_.pop_front();
        std::fprintf(stderr, "tamborelle: %s: %s\n", showing_->title.c_str(), showing_->message.c_str());
    }
    emit changed();
}

}  // namespace tamborelle
