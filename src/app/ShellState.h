// What the main window's markup shows of the shell: the start-up screen, the
// insufficient-hardware message with the GPU's texts, and the dialog request
// being shown. Interface thread only.
#pragma once

#include <QObject>
#include <QString>
#include <deque>

#include "core/system/DialogRequestQueue.h"

namespace tamborelle {

class ShellState final : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool splashVisible READ SplashVisible NOTIFY changed)
    Q_PROPERTY(bool insufficientHardware READ InsufficientHardware NOTIFY changed)
    Q_PROPERTY(QString insufficientHardwareTitle READ InsufficientHardwareTitle CONSTANT)
    Q_PROPERTY(QString insufficientHardwareReason READ InsufficientHardwareReason NOTIFY changed)
    Q_PROPERTY(QString featureLevelText READ FeatureLevelText NOTIFY changed)
    Q_PROPERTY(QString videoMemoryText READ VideoMemoryText NOTIFY changed)
    Q_PROPERTY(bool dialogVisible READ DialogVisible NOTIFY changed)
    Q_PROPERTY(QString dialogTitle READ DialogTitle NOTIFY changed)
    Q_PROPERTY(QString dialogMessage READ DialogMessage NOTIFY changed)
    Q_PROPERTY(QString dialogDetail READ DialogDetail NOTIFY changed)

  public:
    bool SplashVisible() const { return splashVisible_; }
    bool InsufficientHardware() const { return insufficientHardware_; }
    QString InsufficientHardwareTitle() const;
    QString InsufficientHardwareReason() const { return reason_; }
    QString FeatureLevelText() const { return featureLevel_; }
    QString VideoMemoryText() const { return videoMemory_; }
    bool DialogVisible() const { return showing_.has_value(); }
    QString DialogTitle() const;
    QString DialogMessage() const;
    QString DialogDetail() const;

    // Answers whether the start-up screen was up.
    bool DismissSplash();
    void ShowInsufficientHardware(const QString& reason, const QString& featureLevel,
                                  const QString& videoMemory);
    // Takes every waiting dialog request off the process-wide queue; the first
    // one not yet shown appears.
    void DrainDialogRequests();

    Q_INVOKABLE void dismissDialog();

  signals:
    void changed();

  private:
    void ShowNext();

    bool splashVisible_ = true;
    bool insufficientHardware_ = false;
    QString reason_;
    QString featureLevel_;
    QString videoMemory_;
    std::deque<DialogRequest> waiting_;
    std::optional<DialogRequest> showing_;
};

}  // namespace tamborelle
