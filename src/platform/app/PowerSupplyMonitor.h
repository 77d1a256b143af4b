// Whether the machine runs on its battery: UPower's OnBattery on the system
// bus, read once at start and followed through its PropertiesChanged signal.
// Without a system bus or without UPower the machine counts as on mains and
// nothing changes. The handler runs on the thread the monitor lives on (the
// interface thread), only when the state changes.
#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>

namespace tamborelle::platform {

class PowerSupplyMonitor final : public QObject {
    Q_OBJECT

  public:
    using Handler = std::function<void(bool onBattery)>;

    // Watches UPower on the system bus.
    explicit PowerSupplyMonitor(Handler handler, QObject* parent = nullptr);
    // Watches UPower on the given bus.
    PowerSupplyMonitor(Handler handler, const QDBusConnection& bus, QObject* parent = nullptr);

    bool OnBattery() const { return onBattery_; }
    // Whether the signal is connected (a bus was found).
    bool Watching() const { return watching_; }

  public slots:
    // org.freedesktop.DBus.Properties.PropertiesChanged of UPower's object.
    void OnPropertiesChanged(const QString& interface, const QVariantMap& changed,
                             const QStringList& invalidated);

  private:
    void ReadOnBattery();
    void Set(bool onBattery);

    Handler handler_;
    QDBusConnection bus_;
    bool watching_ = false;
    bool onBattery_ = false;
};

}  // namespace tamborelle::platform
