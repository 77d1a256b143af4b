// SIGTERM and SIGHUP (and SIGINT) as a Qt signal on the interface thread: the
// handler only writes the signal's number into a pipe, which a socket notifier
// reads in the event loop, so that the program saves and quits in ordinary code.
#pragma once

#include <QObject>
#include <QSocketNotifier>
#include <memory>

namespace tamborelle::platform {

class ShutdownSignals final : public QObject {
    Q_OBJECT

  public:
    // Installs the handlers; one instance per process.
    explicit ShutdownSignals(QObject* parent = nullptr);
    ~ShutdownSignals() override;

  signals:
    void shutdownRequested(int signalNumber);

  private:
    void ReadPipe();

    std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace tamborelle::platform
