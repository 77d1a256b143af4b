// The program's one instance on a message bus of the test's own: a later
// start's request reaches the handler (Activate, Open with its URIs, the share
// action with its files), an error the handler answers with comes back as a
// refusal with its text, an answer given later (a share's) is waited for, a
// second copy cannot take the name, and a later start that expects another
// process as the owner (another data folder's copy) does not hand over.
#include "platform/app/ApplicationService.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QElapsedTimer>
#include <atomic>
#include <optional>
#include <thread>
#include <vector>

#include "app/TestApplication.h"
#include "support/PrivateBus.h"

namespace tamborelle::platform {
namespace {

using Kind = ActivationRequest::Kind;

class ApplicationServiceTest : public ::testing::Test {
  protected:
    void SetUp() override {
        test::TestApplication();
        ASSERT_FALSE(daemon_.Address().isEmpty()) << "no message bus could be started";
        program_ = QDBusConnection::connectToBus(daemon_.Address(), QStringLiteral("running-copy"));
        ASSERT_TRUE(program_.isConnected());
    }
    void TearDown() override { QDBusConnection::disconnectFromBus(QStringLiteral("running-copy")); }

    // A later start's hand-over, made on its own thread and connection while
    // this thread runs the running copy's event loop.
    BusHandOver HandOver(const ActivationRequest& request, std::optional<pid_t> owner, QString& error,
                         int timeout = 10000) {
        std::atomic<bool> done{false};
        BusHandOver result = BusHandOver::Unreachable;
        std::thread later([&] {
            {
                QDBusConnection bus =
                    QDBusConnection::connectToBus(daemon_.Address(), QStringLiteral("later"));
                result = HandOverOnBus(bus, request, owner, timeout, error);
            }
            QDBusConnection::disconnectFromBus(QStringLiteral("later"));
            done = true;
        });
        test::SpinUntil([&] { return done.load(); });
        later.join();
        return result;
    }

    test::PrivateBus daemon_;
    QDBusConnection program_{QString()};
};

TEST_F(ApplicationServiceTest, EachRequestReachesTheHandler) {
    std::vector<ActivationRequest> got;
    QString error;
    const auto service = ApplicationService::Register(
        program_,
        [&got](const ActivationRequest& r, ActivationReply reply) {
            got.push_back(r);
            reply(std::nullopt);
        },
        error);
    ASSERT_NE(service, nullptr) << error.toStdString();
    const QStringList files{QStringLiteral("file:///tmp/a%20b.png"), QStringLiteral("file:///tmp/c.vqj")};
    const ActivationRequest requests[] = {{Kind::Launch, {}}, {Kind::Open, files}, {Kind::Share, files}};
    for (const ActivationRequest& request : requests) {
        QString refused;
        EXPECT_EQ(HandOver(request, ::getpid(), refused), BusHandOver::Taken) << refused.toStdString();
    }
    ASSERT_EQ(got.size(), 3u);
    for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].kind, requests[i].kind) << i;
        EXPECT_EQ(got[i].uris, requests[i].uris) << i;
    }
}

TEST_F(ApplicationServiceTest, AnErrorAnsweredLaterComesBackWithItsText) {
    ActivationReply pending;
    QString error;
    const auto service = ApplicationService::Register(
        program_, [&pending](const ActivationRequest&, ActivationReply reply) { pending = std::move(reply); },
        error);
    ASSERT_NE(service, nullptr) << error.toStdString();
    // The share window is answered a while after the call came.
    std::atomic<bool> done{false};
    BusHandOver result = BusHandOver::Taken;
    QString text;
    std::thread later([&] {
        {
            QDBusConnection bus = QDBusConnection::connectToBus(daemon_.Address(), QStringLiteral("later"));
            result = HandOverOnBus(bus, {Kind::Share, {QStringLiteral("file:///tmp/x.png")}}, std::nullopt,
                                   10000, text);
        }
        QDBusConnection::disconnectFromBus(QStringLiteral("later"));
        done = true;
    });
    ASSERT_TRUE(test::SpinUntil([&] { return pending != nullptr; }));
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 300) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    EXPECT_FALSE(done.load()) << "the later start did not wait for the answer";
    pending(QStringLiteral("Error encountered during sharing."));
    pending(std::nullopt);  // a second answer is dropped
    test::SpinUntil([&] { return done.load(); });
    later.join();
    EXPECT_EQ(result, BusHandOver::Refused);
    EXPECT_EQ(text, QStringLiteral("Error encountered during sharing."));
}

TEST_F(ApplicationServiceTest, OnlyOneCopyHoldsTheNameAndOnlyTheExpectedOwnerIsReached) {
    int handled = 0;
    QString error;
    const auto service = ApplicationService::Register(
        program_,
        [&handled](const ActivationRequest&, ActivationReply reply) {
            ++handled;
            reply(std::nullopt);
        },
        error);
    ASSERT_NE(service, nullptr) << error.toStdString();
    QDBusConnection second = QDBusConnection::connectToBus(daemon_.Address(), QStringLiteral("second-copy"));
    QString secondError;
    EXPECT_EQ(ApplicationService::Register(second, {}, secondError), nullptr);
    EXPECT_FALSE(secondError.isEmpty());
    QDBusConnection::disconnectFromBus(QStringLiteral("second-copy"));

    QString refused;
    // The lock file names another process: the name's owner is another data folder's copy.
    EXPECT_EQ(HandOver({Kind::Launch, {}}, ::getpid() + 1, refused), BusHandOver::Unreachable);
    EXPECT_EQ(handled, 0);
    EXPECT_EQ(HandOver({Kind::Launch, {}}, std::nullopt, refused), BusHandOver::Taken);
    EXPECT_EQ(handled, 1);
}

TEST_F(ApplicationServiceTest, NoOwnerIsUnreachable) {
    QString error;
    EXPECT_EQ(HandOver({Kind::Open, {QStringLiteral("file:///tmp/a.png")}}, std::nullopt, error),
              BusHandOver::Unreachable);
}

}  // namespace
}  // namespace tamborelle::platform
