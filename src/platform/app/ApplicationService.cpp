/*
 * Both ends of the single-instance hand-over meet here. Register exports an object, then takes the
 * bus name, and from then on each accepted call becomes an ActivationRequest that goes through
 * Handle to the one handler. The handler gets a reply function that may run long after the slot
 * has returned. HandOverOnBus is the sending end: it checks who owns the name, builds the call the
 * matching slot expects, and sorts the answer by whether another way may still be tried.
 */
#include "platform/app/ApplicationService.h"

#include <QDBusConnectionInterface>
#include <QDBusReply>
#include <QDBusVariant>
#include <QMetaType>
#include <utility>

namespace tamborelle::platform {

namespace {

// The file URIs of an action's parameter: strings, or lists of strings, as
// gio and our own start send them.
QStringList UrisOfParameter(const QVariantList& parameter) {
    // The order of the input is kept: a wrapped list of two URIs followed by a plain string gives
    // three URIs. Values that are neither strings nor convertible to a list are passed over, so
    // the result may be empty.
    QStringList uris;
    for (QVariant value : parameter) {
        // HandOverOnBus wraps its list in a QDBusVariant, so one layer is taken off before the
        // type is looked at.
        if (value.canConvert<QDBusVariant>() && value.userType() == qMetaTypeId<QDBusVariant>()) {
            value = value.value<QDBusVariant>().variant();
        }
        if (value.userType() == QMetaType::QString) {
            uris.append(value.toString());
        } else if (value.canConvert<QStringList>()) {
            uris.append(value.toStringList());
        }
    }
    return uris;
}

}  // namespace

std::unique_ptr<ApplicationService> ApplicationService::Register(QDBusConnection bus,
                                                                 ActivationHandler handler, QString& error) {
    if (!bus.isConnected()) {
        error = QStringLiteral("no session bus");
        return nullptr;
    }
    std::unique_ptr<ApplicationService> service(new ApplicationService(bus, std::move(handler)));
    // Exported before the name is taken, so a caller that finds the name also finds the object
    // behind it. Only slots marked Q_SCRIPTABLE become callable.
    if (!bus.registerObject(QString::fromLatin1(kApplicationPath), service.get(),
                            QDBusConnection::ExportScriptableSlots)) {
        error = QStringLiteral("cannot export %1").arg(QString::fromLatin1(kApplicationPath));
        return nullptr;
    }
    // Without queueing the answer is final: this process doesn't become the owner later, when the
    // present one ends. Refusing replacement keeps the name here until it is released.
    const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> taken = bus.interface()->registerService(
        QString::fromLatin1(kApplicationId), QDBusConnectionInterface::DontQueueService,
        QDBusConnectionInterface::DontAllowReplacement);
    if (!taken.isValid() || taken.value() != QDBusConnectionInterface::ServiceRegistered) {
        error = QStringLiteral("%1 is owned by another process").arg(QString::fromLatin1(kApplicationId));
        bus.unregisterObject(QString::fromLatin1(kApplicationPath));
        return nullptr;
    }
    return service;
}

ApplicationService::ApplicationService(QDBusConnection bus, ActivationHandler handler)
    : bus_(std::move(bus)), handler_(std::move(handler)) {}

// The name is released before the object, the reverse of Register, so the name doesn't point at a
// missing object.
ApplicationService::~ApplicationService() {
    bus_.unregisterService(QString::fromLatin1(kApplicationId));
    bus_.unregisterObject(QString::fromLatin1(kApplicationPath));
}

void ApplicationService::Activate(const QVariantMap&) {
    Handle({ActivationRequest::Kind::Launch, {}});
}

void ApplicationService::Open(const QStringList& uris, const QVariantMap&) {
    Handle({ActivationRequest::Kind::Open, uris});
}

void ApplicationService::ActivateAction(const QString& action, const QVariantList& parameter,
                                        const QVariantMap&) {
    // Other actions are refused here and don't reach the handler.
    if (action != QLatin1String("share")) {
        sendErrorReply(QDBusError::NotSupported, QStringLiteral("no action %1").arg(action));
        return;
    }
    Handle({ActivationRequest::Kind::Share, UrisOfParameter(parameter)});
}

void ApplicationService::Handle(const ActivationRequest& request) {
    // Keeps Qt from sending its automatic empty reply when the slot returns; from here on the
    // reply function must answer the call.
    setDelayedReply(true);
    // message() is valid only while the slot runs, so the call is copied for a later answer.
    const QDBusMessage call = message();
    QDBusConnection bus = bus_;
    // Copies of the reply function share this flag, so the first answer through any of them wins.
    // The function holds no pointer to the service and can outlive it.
    auto answered = std::make_shared<bool>(false);
    ActivationReply reply = [call, bus, answered](const ActivationOutcome& outcome) mutable {
        if (std::exchange(*answered, true)) {
            return;
        }
        bus.send(outcome ? call.createErrorReply(QString::fromLatin1(kActivationFailedError), *outcome)
                         : call.createReply());
    };
    if (!handler_) {
        reply(std::nullopt);
        return;
    }
    handler_(request, std::move(reply));
}

BusHandOver HandOverOnBus(QDBusConnection bus, const ActivationRequest& request,
                          std::optional<pid_t> expectedOwner, int timeoutMilliseconds, QString& error) {
    if (!bus.isConnected() || bus.interface() == nullptr) {
        return BusHandOver::Unreachable;
    }
    const QString name = QString::fromLatin1(kApplicationId);
    // Asked first, so that nothing is sent to a name without an owner or to the wrong process:
    // with expectedOwner 4120 and an owner of 4711, the result is Unreachable and error stays
    // untouched.
    const QDBusReply<uint> owner = bus.interface()->servicePid(name);
    if (!owner.isValid() || (expectedOwner && static_cast<pid_t>(owner.value()) != *expectedOwner)) {
        return BusHandOver::Unreachable;
    }
    QDBusMessage call;
    const QString path = QString::fromLatin1(kApplicationPath);
    const QString interface = QString::fromLatin1(kApplicationInterface);
    switch (request.kind) {
        case ActivationRequest::Kind::Launch:
            call = QDBusMessage::createMethodCall(name, path, interface, QStringLiteral("Activate"));
            call << QVariantMap{};
            break;
        case ActivationRequest::Kind::Open:
            call = QDBusMessage::createMethodCall(name, path, interface, QStringLiteral("Open"));
            call << request.uris << QVariantMap{};
            break;
        case ActivationRequest::Kind::Share:
            call = QDBusMessage::createMethodCall(name, path, interface, QStringLiteral("ActivateAction"));
            call << QStringLiteral("share")
                 << QVariantList{QVariant::fromValue(QDBusVariant(QVariant(request.uris)))} << QVariantMap{};
            break;
    }
    // Blocks the calling thread. Running out of time also comes back as an error message, and
    // since its name is neither of the two tested below, it ends as Refused.
    const QDBusMessage answer = bus.call(call, QDBus::Block, timeoutMilliseconds);
    if (answer.type() == QDBusMessage::ReplyMessage) {
        return BusHandOver::Taken;
    }
    error = answer.errorMessage();
    // The name went (the copy is ending): another way may still reach a copy.
    // Any other error came from the copy that got the request (or while it
    // had it): handing it over again would do it twice.
    const QString errorName = answer.errorName();
    if (errorName == QLatin1String("org.freedesktop.DBus.Error.ServiceUnknown") ||
        errorName == QLatin1String("org.freedesktop.DBus.Error.NameHasNoOwner")) {
        return BusHandOver::Unreachable;
    }
    return BusHandOver::Refused;
}

}  // namespace tamborelle::platform
