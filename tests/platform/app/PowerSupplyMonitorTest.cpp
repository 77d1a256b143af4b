// The power supply over a private bus of the test's own with a stand-in
// UPower: the state read at start, each change of OnBattery told once (other
// properties and other interfaces ignored), an invalidated OnBattery read
// again; without UPower the machine stays on mains.
#include "platform/app/PowerSupplyMonitor.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QElapsedTimer>
#include <vector>

#include "app/TestApplication.h"
#include "support/PrivateBus.h"

namespace tamborelle::platform {
namespace {

// Two connections to one private bus play the two sides: one owns UPower's name and answers
// through FakeUPower, the other is handed to the PowerSupplyMonitor under test. The monitor's
// callback appends to a list or counts, and that record is what the tests check. Replies and
// signals arrive only while events are processed, so each step waits with SpinUntil or Pump before
// it looks at the result.
const QString kPath = QStringLiteral("/org/freedesktop/UPower");
const QString kInterface = QStringLiteral("org.freedesktop.UPower");

// Answers Properties.Get for OnBattery with its current value.
class FakeUPower final : public QDBusVirtualObject {
  public:
    // Read when a Get arrives, so changing it sends no signal and shows only in the next reply.
    bool onBattery = false;
    // Counts the answered Get calls, which tells a value read again from one carried by a signal.
    int reads = 0;

    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        // Get takes the interface name and then the property name, so argument 1 is the property.
        // With too few arguments, value(1) is an invalid QVariant and the call is not answered
        // here.
        if (message.interface() != QLatin1String("org.freedesktop.DBus.Properties") ||
            message.member() != QLatin1String("Get") ||
            message.arguments().value(1) != QStringLiteral("OnBattery")) {
            return false;
        }
        ++reads;
        // Get returns a D-Bus variant, so the bool is wrapped in QDBusVariant; a bare bool would
        // give the reply another signature.
        connection.send(message.createReply(QVariant::fromValue(QDBusVariant(onBattery))));
        return true;
    }
};

// Lets the bus deliver what is under way for a while.
void Pump(int milliseconds) {
    QElapsedTimer timer;
    timer.start();
    // Only time ends the wait, which suits checks that nothing more arrives.
    test::SpinUntil([&] { return timer.elapsed() >= milliseconds; });
}

void SendChanged(QDBusConnection& service, const QString& interface, const QVariantMap& changed,
                 const QStringList& invalidated = {}) {
    QDBusMessage signal = QDBusMessage::createSignal(kPath, QStringLiteral("org.freedesktop.DBus.Properties"),
                                                     QStringLiteral("PropertiesChanged"));
    // The order is fixed by the D-Bus signal: interface name, changed values, names of invalidated
    // properties.
    signal << interface << changed << invalidated;
    // A failed ASSERT leaves only this helper; the calling test runs on.
    ASSERT_TRUE(service.send(signal));
}

TEST(PowerSupplyMonitorTest, FollowsUPowersOnBatteryAndTellsEachChangeOnce) {
    test::TestApplication();
    test::PrivateBus daemon;
    ASSERT_FALSE(daemon.Address().isEmpty()) << "no message bus could be started";
    {
        QDBusConnection service = QDBusConnection::connectToBus(daemon.Address(), QStringLiteral("upower"));
        QDBusConnection program =
            QDBusConnection::connectToBus(daemon.Address(), QStringLiteral("power-program"));
        FakeUPower upower;
        // Set before the monitor exists, so that its first read finds true and has something to
        // tell.
        upower.onBattery = true;
        // The object is registered before the name, so whoever sees the name can already reach it.
        ASSERT_TRUE(service.registerVirtualObject(kPath, &upower));
        ASSERT_TRUE(service.registerService(QStringLiteral("org.freedesktop.UPower")));

        // Declared before the monitor, whose callback holds a reference to it, and so destroyed
        // after it.
        std::vector<bool> told;
        PowerSupplyMonitor monitor([&](bool onBattery) { told.push_back(onBattery); }, program);
        ASSERT_TRUE(monitor.Watching());
        ASSERT_TRUE(test::SpinUntil([&] { return !told.empty(); }));
        EXPECT_TRUE(monitor.OnBattery());

        SendChanged(service, kInterface, {{QStringLiteral("OnBattery"), false}});
        ASSERT_TRUE(test::SpinUntil([&] { return told.size() == 2; }));
        // The same value again, another property, another interface: nothing.
        SendChanged(service, kInterface, {{QStringLiteral("OnBattery"), false}});
        SendChanged(service, kInterface, {{QStringLiteral("LidIsClosed"), true}});
        // The value differs from the current false, so a monitor that ignored the interface name
        // would tell it.
        SendChanged(service, QStringLiteral("org.freedesktop.UPower.Device"),
                    {{QStringLiteral("OnBattery"), true}});
        // Invalidated: read again (now on the battery).
        upower.onBattery = true;
        // The signal carries no value, only the property's name, so true can come only from a new
        // Get.
        SendChanged(service, kInterface, {}, {QStringLiteral("OnBattery")});
        ASSERT_TRUE(test::SpinUntil([&] { return told.size() == 3; }));
        // Gives a surplus call time to arrive before the exact list is compared.
        Pump(200);
        EXPECT_EQ(told, (std::vector<bool>{true, false, true}));
        // One read at the start and one after the invalidation; the signals that carried a value
        // caused none.
        EXPECT_EQ(upower.reads, 2);
        service.unregisterService(QStringLiteral("org.freedesktop.UPower"));
        service.unregisterObject(kPath);
    }
    // Done after the block, because a connection closes only once no QDBusConnection object refers
    // to it any more.
    QDBusConnection::disconnectFromBus(QStringLiteral("upower"));
    QDBusConnection::disconnectFromBus(QStringLiteral("power-program"));
}

TEST(PowerSupplyMonitorTest, WithoutUPowerOrABusItStaysOnMains) {
    test::TestApplication();
    test::PrivateBus daemon;
    ASSERT_FALSE(daemon.Address().isEmpty()) << "no message bus could be started";
    {
        QDBusConnection program = QDBusConnection::connectToBus(daemon.Address(), QStringLiteral("lonely"));
        int told = 0;
        PowerSupplyMonitor monitor([&](bool) { ++told; }, program);
        // Time for a failed read to come back, so the checks below do not pass merely by being
        // early.
        Pump(300);
        EXPECT_FALSE(monitor.OnBattery());
        EXPECT_EQ(told, 0);

        // No bus listens at this path, so the monitor gets a connection that was never made.
        PowerSupplyMonitor noBus(
            [&](bool) { ++told; },
            QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent"), QStringLiteral("nobus")));
        EXPECT_FALSE(noBus.Watching());
        EXPECT_FALSE(noBus.OnBattery());
    }
    QDBusConnection::disconnectFromBus(QStringLiteral("lonely"));
    QDBusConnection::disconnectFromBus(QStringLiteral("nobus"));
}

}  // namespace
}  // namespace tamborelle::platform
