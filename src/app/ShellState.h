// What the main window's markup shows of the shell: the start-up screen, the
// insufficient-hardware message with the GPU's texts, and the notice strip
// (two lines at the window's foot, each shown for a few seconds, in the order
// they came). The engine's dialog requests go to the main page's dialogs.
// Interface thread only.
#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <deque>

#include "app/DialogService.h"
#include "core/system/DialogRequestQueue.h"

namespace tamborelle {

namespace pages {
class InsufficientHardwareUserControl;
}

class ShellState final : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool splashVisible READ SplashVisible NOTIFY changed)
    Q_PROPERTY(bool insufficientHardware READ InsufficientHardware NOTIFY changed)
    Q_PROPERTY(QString insufficientHardwareTitle READ InsufficientHardwareTitle CONSTANT)
    Q_PROPERTY(QString insufficientHardwareReason READ InsufficientHardwareReason NOTIFY changed)
    Q_PROPERTY(QString insufficientHardwareNeed READ InsufficientHardwareNeed CONSTANT)
    Q_PROPERTY(QString featureLevelText READ FeatureLevelText NOTIFY changed)
    Q_PROPERTY(QString videoMemoryText READ VideoMemoryText NOTIFY changed)
    Q_PROPERTY(QObject* hardwareNotice READ HardwareNotice NOTIFY changed)
    Q_PROPERTY(bool noticeVisible READ NoticeVisible NOTIFY changed)
    Q_PROPERTY(QString noticeTitle READ NoticeTitle NOTIFY changed)
    Q_PROPERTY(QString noticeMessage READ NoticeMessage NOTIFY changed)

  public:
    // How long one notice stays (the strip that stands in for the desktop's notifications).
    static constexpr int kNoticeMilliseconds = 4000;

    ShellState();

    bool SplashVisible() const { return splashVisible_; }
    bool InsufficientHardware() const { return insufficientHardware_; }
    QString InsufficientHardwareTitle() const;
    QString InsufficientHardwareReason() const { return reason_; }
    // What the program needs, in the terms of a Linux desktop.
    QString InsufficientHardwareNeed() const;
    QString FeatureLevelText() const { return featureLevel_; }
    QString VideoMemoryText() const { return videoMemory_; }
    // The notice page in place of the canvas; made by the first
    // ShowInsufficientHardware, null before.
    QObject* HardwareNotice() const;
    bool NoticeVisible() const { return notice_.has_value(); }
    QString NoticeTitle() const { return notice_ ? notice_->first : QString(); }
    QString NoticeMessage() const { return notice_ ? notice_->second : QString(); }

    // Answers whether the start-up screen was up.
    bool DismissSplash();
    void ShowInsufficientHardware(const QString& reason, const QString& featureLevel,
                                  const QString& videoMemory);
    // Where dialog requests are shown (the main page's dialogs); requests
    // drained before there is one wait for it.
    void SetDialogService(DialogService* service);
    // Takes every waiting dialog request off the process-wide queue and asks
    // the dialog service for each, in order: a notice of the request's title,
    // message and detail.
    void DrainDialogRequests();
    // A request's body as the dialog shows it: the engine writes it ready for
    // a report's mail link (percent-encoded, CR LF line breaks).
    static QString DialogRequestDetail(const std::string& body);
    // Shows the two lines now, or after the notices before them.
    void ShowNotice(const QString& title, const QString& message);
    // A one-line notice that the next passing one replaces at once (a spoken
    // command's confirmation); behind other notices it waits its turn.
    void ShowPassingNotice(const QString& title);

    // Ctrl+Q: everything is saved and the program ends.
    Q_INVOKABLE void requestQuit() { emit quitRequested(); }

  signals:
    void changed();
    void quitRequested();

  private:
    void ShowWaitingRequests();
    void ShowNextNotice();

    bool splashVisible_ = true;
    bool insufficientHardware_ = false;
    pages::InsufficientHardwareUserControl* hardwareNotice_ = nullptr;
    QString reason_;
    QString featureLevel_;
    QString videoMemory_;
    std::deque<DialogRequest> waiting_;
    DialogService* dialogs_ = nullptr;
    std::deque<std::pair<QString, QString>> notices_;
    std::optional<std::pair<QString, QString>> notice_;
    bool noticePasses_ = false;
    QTimer noticeTimer_;
};

}  // namespace tamborelle
