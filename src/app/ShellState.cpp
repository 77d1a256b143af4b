// The shell's state for the main window's markup.
#include "app/ShellState.h"

namespace tamborelle {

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
    return showing_ ? QString::fromStdString(showing_->body) : QString();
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

void ShellState::dismissDialog() {
    showing_.reset();
    ShowNext();
}

void ShellState::ShowNext() {
    if (!waiting_.empty()) {
        showing_ = std::move(waiting_.front());
        waiting_.pop_front();
    }
    emit changed();
}

}  // namespace tamborelle
