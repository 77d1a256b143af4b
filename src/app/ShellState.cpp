// The shell's state for the main window's markup.
#include "app/ShellState.h"

#include <QByteArray>
#include <QUrl>
#include <cstdio>

#include "pages/journal/InsufficientHardwareUserControl.h"

namespace tamborelle {

// Single-shot: each notice starts the timer afresh, and its timeout moves on to the next one.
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

QString ShellState::DialogRequestDetail(const std::string& body) {
    // Decoded before the line breaks are replaced, because they arrive encoded: "a%0D%0Ab" becomes
    // "a", CR LF, "b" and then two lines.
    QString text = QUrl::fromPercentEncoding(QByteArray::fromStdString(body));
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return text;
}

QObject* ShellState::HardwareNotice() const {
    return hardwareNotice_;
}

// changed is emitted only when the splash was up; a second call answers false and leaves the
// markup alone.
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
    // Made once and owned by this object; later calls refill the same page with the new texts.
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

// A null service makes later requests wait in waiting_ again.
void ShellState::SetDialogService(DialogService* service) {
    dialogs_ = service;
    ShowWaitingRequests();
}

void ShellState::DrainDialogRequests() {
    // Printed before the move below empties the request, and printed even when no dialog service
    // is set.
    while (std::optional<DialogRequest> request = TryPopDialogRequest()) {
        // Also for whoever started the program from a terminal or a script.
        std::fprintf(stderr, "tamborelle: %s: %s\n", request->title.c_str(), request->message.c_str());
        waiting_.push_back(std::move(*request));
    }
    ShowWaitingRequests();
}

// Each request leaves the queue before Show is called, so a nested call from there would not show
// it twice. The service is tested again on every turn.
void ShellState::ShowWaitingRequests() {
    while (dialogs_ != nullptr && !waiting_.empty()) {
        const DialogRequest request = std::move(waiting_.front());
        waiting_.pop_front();
        DialogSpec spec;
        spec.kind = DialogKind::Notice;
        spec.title = QString::fromStdString(request.title);
        spec.content = QString::fromStdString(request.message);
        spec.detail = DialogRequestDetail(request.body);
        spec.secondButton = QStringLiteral("OK");
        // Informs; the canvas behind it stays as it is.
        spec.modal = false;
        dialogs_->Show(std::move(spec), nullptr);
    }
}

// Two notices posted together run in turn: the first for 0 to 4 seconds, the second for 4 to 8.
void ShellState::ShowNotice(const QString& title, const QString& message) {
    notices_.emplace_back(title, message);
    if (!notice_) {
        ShowNextNotice();
    }
}

void ShellState::ShowPassingNotice(const QString& title) {
    // An ordinary notice is not cut short. The passing one joins the queue and, once there, is
    // shown as an ordinary notice that later passing ones cannot replace.
    if (notice_ && !noticePasses_) {
        ShowNotice(title, QString());
        return;
    }
    // Shown at once, over the passing one before it.
    notice_.emplace(title, QString());
    noticePasses_ = true;
    // Restarts a running timer, so the replacement gets its full time and not the rest of its
    // predecessor's.
    noticeTimer_.start();
    emit changed();
}

// Also runs on the timeout with an empty queue; the strip then clears and the timer stays stopped
// until another notice comes.
void ShellState::ShowNextNotice() {
    notice_.reset();
    noticePasses_ = false;
    if (!notices_.empty()) {
        notice_ = std::move(notices_.front());
        notices_.pop_front();
        noticeTimer_.start();
    }
    emit changed();
}

}  // namespace tamborelle
