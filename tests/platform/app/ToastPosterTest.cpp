// The toasts: over a private bus of the test's own, a stand-in notification
// server receives both lines (the body escaped) with the program's name, icon
// and desktop entry; with no server, a server that fails the call, or no bus,
// the in-window sink gets the lines as they were written. Posting always
// queues, also on the interface thread, and each toast is its own post.
#include "platform/app/ToastPoster.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QElapsedTimer>
#include <QStringList>
#include <QVariantMap>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "app/TestApplication.h"
#include "platform/threading/TestDispatcher.h"
#include "support/PrivateBus.h"

namespace tamborelle::platform {
namespace {

using test::PrivateBus;

// The server's side of Notify: records each call's arguments; answers with an
// id, or with an error when told to.
class FakeNotificationServer final : public QDBusVirtualObject {
  public:
    std::vector<QList<QVariant>> calls;
    bool fail = false;

    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        if (message.interface() != QLatin1String(ToastPoster::kInterface) ||
            message.member() != QLatin1String("Notify")) {
            return false;
        }
        calls.push_back(message.arguments());
        connection.send(fail ? message.createErrorReply(QStringLiteral("org.freedesktop.DBus.Error.Failed"),
                                                        QStringLiteral("refused"))
                             : message.createReply(QVariant::fromValue(static_cast<uint>(calls.size()))));
        return true;
    }
};

ToastPoster::Identity TestIdentity() {
    return {QStringLiteral("Tamborelle"), QStringLiteral("tamborelle"), QStringLiteral("tamborelle")};
}

// The interface thread's posts and the bus's replies, until done() holds or 10 s pass.
template <typename Done>
bool PumpUntil(TestDispatcher& dispatcher, Done done) {
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < 10000) {
        dispatcher.RunPending();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return done();
}

class ToastPosterOverABus : public ::testing::Test {
  protected:
    void SetUp() override {
        test::TestApplication();
        ASSERT_FALSE(daemon_.Address().isEmpty()) << "no message bus could be started";
        service_ = QDBusConnection::connectToBus(daemon_.Address(), QStringLiteral("toast-service"));
        program_ = QDBusConnection::connectToBus(daemon_.Address(), QStringLiteral("toast-program"));
        ASSERT_TRUE(service_.isConnected());
        ASSERT_TRUE(program_.isConnected());
    }
    void TearDown() override {
        service_.unregisterObject(QString::fromLatin1(ToastPoster::kPath));
        service_.unregisterService(QString::fromLatin1(ToastPoster::kService));
        QDBusConnection::disconnectFromBus(QStringLiteral("toast-service"));
        QDBusConnection::disconnectFromBus(QStringLiteral("toast-program"));
    }
    void StartServer() {
        ASSERT_TRUE(service_.registerVirtualObject(QString::fromLatin1(ToastPoster::kPath), &server_));
        ASSERT_TRUE(service_.registerService(QString::fromLatin1(ToastPoster::kService)));
    }

    PrivateBus daemon_;
    QDBusConnection service_{QString()};
    QDBusConnection program_{QString()};
    FakeNotificationServer server_;
    TestDispatcher dispatcher_;
    std::vector<std::pair<QString, QString>> inWindow_;
    ToastPoster::InWindowSink Sink() {
        return [this](const QString& h, const QString& m) { inWindow_.emplace_back(h, m); };
    }
};

TEST_F(ToastPosterOverABus, TheServerGetsBothLinesWithTheBodyEscaped) {
    StartServer();
    const auto poster = ToastPoster::Create(program_, TestIdentity(), Sink());
    // From a pool thread, as a background import reports.
    std::thread worker([&] {
        poster->ThreadSafeDisplayToast(u"Warning", u"Tom & Jerry <1>.png failed to import", [this] {
            return std::shared_ptr<Dispatcher>(&dispatcher_, [](Dispatcher*) {});
        }());
    });
    worker.join();
    ASSERT_TRUE(PumpUntil(dispatcher_, [&] { return !server_.calls.empty(); }));
    const QList<QVariant>& args = server_.calls.front();
    ASSERT_EQ(args.size(), 8);
    EXPECT_EQ(args[0].toString(), QStringLiteral("Tamborelle"));
    EXPECT_EQ(args[1].toUInt(), 0u);
    EXPECT_EQ(args[2].toString(), QStringLiteral("tamborelle"));
    EXPECT_EQ(args[3].toString(), QStringLiteral("Warning"));
    EXPECT_EQ(args[4].toString(), QStringLiteral("Tom &amp; Jerry &lt;1&gt;.png failed to import"));
    EXPECT_TRUE(args[5].toStringList().isEmpty());
    const QVariantMap hints = qdbus_cast<QVariantMap>(args[6]);
    EXPECT_EQ(hints.value(QStringLiteral("desktop-entry")).toString(), QStringLiteral("tamborelle"));
    EXPECT_EQ(args[7].toInt(), -1);
    // The reply came back as a success: nothing in the window.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
    EXPECT_TRUE(inWindow_.empty());
}

TEST_F(ToastPosterOverABus, PostingOnTheInterfaceThreadQueuesEachToastInOrder) {
    StartServer();
    const auto poster = ToastPoster::Create(program_, TestIdentity(), Sink());
    const std::shared_ptr<Dispatcher> dispatcher(&dispatcher_, [](Dispatcher*) {});
    for (int i = 0; i < 20; ++i) {
        const QString message = QStringLiteral("toast ") + QChar(u'a' + i);
        poster->ThreadSafeDisplayToast(u"Success", message.toStdU16String(), dispatcher);
    }
    // Nothing was sent inside the calls: every toast waits as a post of its own.
    EXPECT_EQ(dispatcher_.PendingCount(), 20u);
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_TRUE(server_.calls.empty());
    ASSERT_TRUE(PumpUntil(dispatcher_, [&] { return server_.calls.size() == 20; }));
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(server_.calls[static_cast<std::size_t>(i)][4].toString(),
                  QStringLiteral("toast ") + QChar(u'a' + i));
    }
}

TEST_F(ToastPosterOverABus, WithoutAServerOrWhenItFailsTheWindowShowsTheLines) {
    const auto poster = ToastPoster::Create(program_, TestIdentity(), Sink());
    // Nobody owns the name.
    poster->DisplayToast(QStringLiteral("Warning"), QStringLiteral("a & b"));
    ASSERT_TRUE(PumpUntil(dispatcher_, [&] { return inWindow_.size() == 1; }));
    EXPECT_EQ(inWindow_[0], std::make_pair(QStringLiteral("Warning"), QStringLiteral("a & b")));

    // A server that answers Notify with an error.
    server_.fail = true;
    StartServer();
    poster->DisplayToast(QStringLiteral("Success"), QString());
    ASSERT_TRUE(PumpUntil(dispatcher_, [&] { return inWindow_.size() == 2; }));
    EXPECT_EQ(server_.calls.size(), 1u);
    EXPECT_EQ(inWindow_[1], std::make_pair(QStringLiteral("Success"), QString()));
}

TEST(ToastPosterTest, WithoutABusTheWindowShowsTheLinesAtOnceAndALatePostIsDropped) {
    test::TestApplication();
    std::vector<std::pair<QString, QString>> inWindow;
    auto poster =
        ToastPoster::Create(QDBusConnection(QStringLiteral("no such bus")), TestIdentity(),
                            [&](const QString& h, const QString& m) { inWindow.emplace_back(h, m); });
    poster->DisplayToast(QStringLiteral("Warning"), QStringLiteral("Tool Presets Failed to import"));
    ASSERT_EQ(inWindow.size(), 1u);
    EXPECT_EQ(inWindow[0].second, QStringLiteral("Tool Presets Failed to import"));

    // Posted, then the poster goes before the post runs: nothing is shown, nothing crashes.
    TestDispatcher dispatcher;
    poster->ThreadSafeDisplayToast(u"Warning", u"late",
                                   std::shared_ptr<Dispatcher>(&dispatcher, [](Dispatcher*) {}));
    poster.reset();
    EXPECT_EQ(dispatcher.RunPending(), 1u);
    EXPECT_EQ(inWindow.size(), 1u);
}

TEST(ToastPosterTest, TheBodyEscapesOnlyTheMarkupCharacters) {
    const std::pair<QString, QString> cases[] = {
        {QString(), QString()},
        {QStringLiteral("plain text, 100%"), QStringLiteral("plain text, 100%")},
        {QStringLiteral("&amp;"), QStringLiteral("&amp;amp;")},
        {QStringLiteral("<b>x</b>"), QStringLiteral("&lt;b&gt;x&lt;/b&gt;")},
        {QStringLiteral("\"quotes\" and 'ticks' é"), QStringLiteral("\"quotes\" and 'ticks' é")},
    };
    for (const auto& [in, out] : cases) {
        EXPECT_EQ(ToastPoster::EscapeBody(in), out) << in.toStdString();
    }
}

}  // namespace
}  // namespace tamborelle::platform
