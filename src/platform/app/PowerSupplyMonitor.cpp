// UPower's OnBattery over D-Bus.
#include "platform/app/PowerSupplyMonitor.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <utility>

namespace tamborelle::platform {
namespace {

const QString kService = QStringLiteral("org.freedesktop.UPower");
const QString kPath = QStringLiteral("/org/freedesktop/UPower");
const QString kInterface = QStringLiteral("org.freedesktop.UPower");
// Get and PropertiesChanged belong to this general interface; kInterface is passed as an argument
// to say whose property is meant.
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");
const QString kOnBattery = QStringLiteral("OnBattery");

}  // namespace

PowerSupplyMonitor::PowerSupplyMonitor(Handler handler, QObject* parent)
    : PowerSupplyMonitor(std::move(handler), QDBusConnection::systemBus(), parent) {}

PowerSupplyMonitor::PowerSupplyMonitor(Handler handler, const QDBusConnection& bus, QObject* parent)
    : QObject(parent), handler_(std::move(handler)), bus_(bus) {
    if (!bus_.isConnected()) {
        return;
    }
    // Connected before the first read, so a change between the two is still heard. The SLOT text
    // must match the parameter types of OnPropertiesChanged, as it is looked up at run time.
    watching_ = bus_.connect(kService, kPath, kProperties, QStringLiteral("PropertiesChanged"), this,
                             SLOT(OnPropertiesChanged(QString, QVariantMap, QStringList)));
    ReadOnBattery();
}

void PowerSupplyMonitor::ReadOnBattery() {
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kProperties, QStringLiteral("Get"));
    call << kInterface << kOnBattery;
    // Asked without waiting: no UPower answers with an error, and mains it stays.
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call), this);
    // With the monitor as context and as the watcher's parent, an answer that arrives after its
    // destruction is dropped.
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* done) {
        const QDBusPendingReply<QDBusVariant> reply = *done;
        // Each read makes a new watcher, which would otherwise stay until the monitor goes.
        done->deleteLater();
        // An error keeps the last known state, also when this was a repeated read after an
        // invalidation.
        if (!reply.isError()) {
            Set(reply.value().variant().toBool());
        }
    });
}

void PowerSupplyMonitor::OnPropertiesChanged(const QString& interface, const QVariantMap& changed,
                                             const QStringList& invalidated) {
    if (interface != kInterface) {
        return;
    }
    // A value in the signal is used directly; a property listed only as invalidated has to be read
    // again.
    if (const auto found = changed.find(kOnBattery); found != changed.end()) {
        Set(found->toBool());
    } else if (invalidated.contains(kOnBattery)) {
        ReadOnBattery();
    }
}

// The state starts as false, so a first answer of false calls no handler. Answers of true, true,
// false call it twice, with true and then false.
void PowerSupplyMonitor::Set(bool onBattery) {
    if (onBattery == onBattery_) {
        return;
    }
    // Stored before the call, so OnBattery() already gives the new value inside the handler.
    onBattery_ = onBattery;
    if (handler_) {
        handler_(onBattery);
    }
}

}  // namespace tamborelle::platform
