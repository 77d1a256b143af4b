// The program's one instance on the session bus: the first copy owns the name
// org.tamborelle.Tamborelle (the application id, also the desktop entry's and
// the icon's name) and answers org.freedesktop.Application at
// /org/tamborelle/Tamborelle; a later start hands its request there and ends.
//
// Activate: a start without files (the "tamborelle-launch:" address among
// them). Open: file URIs to open. ActivateAction("share", [uris]): the share
// target. A call whose handler answers with an error text gets a D-Bus error
// reply with that text; a share's call is answered only when the share ends
// (the share window's Share, or its failure), so the sharing process learns
// the outcome.
#pragma once

#include <sys/types.h>

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <optional>

namespace tamborelle::platform {

inline constexpr const char* kApplicationId = "org.tamborelle.Tamborelle";
inline constexpr const char* kApplicationPath = "/org/tamborelle/Tamborelle";
inline constexpr const char* kApplicationInterface = "org.freedesktop.Application";
// The error name of a refused request (a share that failed).
inline constexpr const char* kActivationFailedError = "org.tamborelle.Tamborelle.Error.Failed";

// What a start asks of the running copy.
struct ActivationRequest {
    enum class Kind { Launch, Open, Share };
    Kind kind = Kind::Launch;
    // Absolute file URIs (Open, Share).
    QStringList uris;
};

// How a request ends: nothing (done), or the error text the caller is told.
using ActivationOutcome = std::optional<QString>;
// The handler finishes a request through this (once), at once or later.
using ActivationReply = std::function<void(const ActivationOutcome&)>;
using ActivationHandler = std::function<void(const ActivationRequest&, ActivationReply)>;

class ApplicationService final : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Application")

  public:
    // Exports the object and takes the name, unless another process owns it
    // (then nothing, with the reason). Interface thread.
    static std::unique_ptr<ApplicationService> Register(QDBusConnection bus, ActivationHandler handler,
                                                        QString& error);
    ~ApplicationService() override;

  public slots:
    Q_SCRIPTABLE void Activate(const QVariantMap& platformData);
    Q_SCRIPTABLE void Open(const QStringList& uris, const QVariantMap& platformData);
    Q_SCRIPTABLE void ActivateAction(const QString& action, const QVariantList& parameter,
                                     const QVariantMap& platformData);

  private:
    ApplicationService(QDBusConnection bus, ActivationHandler handler);
    void Handle(const ActivationRequest& request);

    QDBusConnection bus_;
    ActivationHandler handler_;
};

// A later start's side.
enum class BusHandOver {
    // The running copy took the request (and answered without an error).
    Taken,
    // It got it and answered with an error, or gave no answer in time (in error).
    Refused,
    // No copy answers on this bus, or not the one expected.
    Unreachable,
};

// Hands the request to the name's owner; with expectedOwner set, only when
// the owner is that process (the one that holds this data folder: another
// data folder's copy may own the name). Waits at most timeoutMilliseconds for
// the answer (a share's comes when its window is done).
BusHandOver HandOverOnBus(QDBusConnection bus, const ActivationRequest& request,
                          std::optional<pid_t> expectedOwner, int timeoutMilliseconds, QString& error);

}  // namespace tamborelle::platform
