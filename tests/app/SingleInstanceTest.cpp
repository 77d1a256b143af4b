// One copy per data folder: a later start hands its arguments (spaces, line
// breaks and all) to the holder of the folder and is told so; a holder that
// does not answer keeps a later start off without it ever taking the folder;
// a holder that died (killed, its socket file left behind) lets the next start
// take the folder and listen where the dead one did.
#include "platform/quick/SingleInstance.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "TestApplication.h"

namespace tamborelle::platform {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Outcome = InstanceClaim::Outcome;

class SingleInstanceTest : public ::testing::Test {
  protected:
    void SetUp() override {
        test::TestApplication();
        // Short: a socket address holds little over 100 bytes of path.
        static int count = 0;
        root_ =
            fs::temp_directory_path() / ("tsi-" + std::to_string(::getpid()) + "-" + std::to_string(++count));
        fs::remove_all(root_);
        fs::create_directories(root_ / "run");
        if (const char* runtime = std::getenv("XDG_RUNTIME_DIR")) {
            savedRuntime_ = runtime;
        }
        ::setenv("XDG_RUNTIME_DIR", (root_ / "run").c_str(), 1);
    }
    void TearDown() override {
        if (savedRuntime_) {
            ::setenv("XDG_RUNTIME_DIR", savedRuntime_->c_str(), 1);
        } else {
            ::unsetenv("XDG_RUNTIME_DIR");
        }
        fs::remove_all(root_);
    }
    fs::path Data() const { return root_ / "data"; }

    // A later start's claim, made on another thread while this one runs the
    // event loop the holder answers in.
    InstanceClaim ClaimWhileSpinning(const std::vector<std::string>& arguments,
                                     std::chrono::milliseconds patience) {
        InstanceClaim result;
        std::atomic<bool> done{false};
        std::thread later([&] {
            result = ClaimDataFolder(Data(), arguments, patience);
            done = true;
        });
        test::SpinUntil([&] { return done.load(); });
        later.join();
        return result;
    }

    fs::path root_;
    std::optional<std::string> savedRuntime_;
};

TEST_F(SingleInstanceTest, ALaterStartHandsItsArgumentsToTheHolder) {
    InstanceClaim first = ClaimDataFolder(Data(), {"tamborelle"}, 1s);
    ASSERT_EQ(first.outcome, Outcome::First) << first.error;
    std::string error;
    ASSERT_TRUE(first.instance->Listen(error)) << error;
    EXPECT_TRUE(fs::exists(SingleInstance::SocketPathFor(Data())));
    std::vector<QStringList> heard;
    QObject::connect(first.instance.get(), &SingleInstance::activated,
                     [&](const QStringList& arguments) { heard.push_back(arguments); });

    const std::vector<std::string> arguments = {"tamborelle", "two words.png", "line\nbreak", "100%", ""};
    const InstanceClaim later = ClaimWhileSpinning(arguments, 5s);
    EXPECT_EQ(later.outcome, Outcome::HandedOver) << later.error;
    EXPECT_EQ(later.instance, nullptr);
    ASSERT_EQ(heard.size(), 1u);
    QStringList expected;
    for (const std::string& a : arguments) {
        expected.append(QString::fromStdString(a));
    }
    EXPECT_EQ(heard[0], expected);

    // The same folder named another way is the same folder.
    fs::create_directories(root_ / "elsewhere");
    EXPECT_EQ(SingleInstance::SocketPathFor(root_ / "elsewhere" / ".." / "data"),
              SingleInstance::SocketPathFor(Data()));
    EXPECT_NE(SingleInstance::SocketPathFor(root_ / "elsewhere"), SingleInstance::SocketPathFor(Data()));
    EXPECT_EQ(SingleInstance::SocketPathFor(Data()).parent_path(), root_ / "run");
    // A runtime folder too deep for a socket address gives one that fits.
    ::setenv("XDG_RUNTIME_DIR", (root_ / std::string(120, 'd')).c_str(), 1);
    EXPECT_LT(SingleInstance::SocketPathFor(Data()).native().size(), sizeof(sockaddr_un::sun_path));
}

// The other way is tried first with the holder's process id from the lock
// file: taken or refused ends the claim there (the socket never hears of it),
// unreachable falls back to the socket.
TEST_F(SingleInstanceTest, TheFirstWayGetsTheHoldersIdAndOnlyUnreachableFallsBackToTheSocket) {
    InstanceClaim first = ClaimDataFolder(Data(), {"tamborelle"}, 1s);
    ASSERT_EQ(first.outcome, Outcome::First) << first.error;
    std::string error;
    ASSERT_TRUE(first.instance->Listen(error)) << error;
    EXPECT_EQ(SingleInstance::HolderPid(Data()), std::optional<pid_t>(::getpid()));
    int heard = 0;
    QObject::connect(first.instance.get(), &SingleInstance::activated, [&](const QStringList&) { ++heard; });
    using Result = FirstHandOver::Result;
    const struct {
        Result result;
        Outcome outcome;
        int socketHears;
    } cases[] = {{Result::Taken, Outcome::HandedOver, 0},
                 {Result::Refused, Outcome::Refused, 0},
                 {Result::Unreachable, Outcome::HandedOver, 1}};
    for (const auto& c : cases) {
        heard = 0;
        std::optional<pid_t> told;
        FirstHandOver way{[&](std::optional<pid_t> holder, std::string& why) {
            told = holder;
            why = "the share failed";
            return c.result;
        }};
        InstanceClaim later;
        std::atomic<bool> done{false};
        std::thread other([&] {
            later = ClaimDataFolder(Data(), {"tamborelle", "x.png"}, 5s, way);
            done = true;
        });
        test::SpinUntil([&] { return done.load(); });
        other.join();
        EXPECT_EQ(later.outcome, c.outcome);
        EXPECT_EQ(told, std::optional<pid_t>(::getpid()));
        EXPECT_EQ(heard, c.socketHears);
        EXPECT_EQ(later.error, c.outcome == Outcome::Refused ? "the share failed" : "");
    }
}

// Runtime folders whose socket path would end at, or just short of, the
// longest a socket address holds: the holder listens on whichever path it
// chose, so a later start can always reach it.
TEST_F(SingleInstanceTest, TheHolderListensWhateverTheRuntimeFolderLength) {
    const std::size_t name = SingleInstance::SocketPathFor(Data()).filename().native().size();
    for (const std::size_t total : {sizeof(sockaddr_un::sun_path) - 3, sizeof(sockaddr_un::sun_path) - 2,
                                    sizeof(sockaddr_un::sun_path) - 1, sizeof(sockaddr_un::sun_path)}) {
        SCOPED_TRACE(total);
        // root_/r<padding>/<name> is total bytes long.
        const std::size_t padding = total - name - (root_.native().size() + 3);
        const fs::path runtime = root_ / ("r" + std::string(padding, 'p'));
        ASSERT_EQ((runtime / "x").native().size() - 1 + name, total);
        fs::create_directories(runtime);
        ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
        InstanceClaim first = ClaimDataFolder(Data(), {"tamborelle"}, 1s);
        ASSERT_EQ(first.outcome, Outcome::First) << first.error;
        std::string error;
        EXPECT_TRUE(first.instance->Listen(error)) << error;
        EXPECT_EQ(ClaimWhileSpinning({"tamborelle"}, 5s).outcome, Outcome::HandedOver);
    }
}

TEST_F(SingleInstanceTest, AHolderThatDoesNotAnswerKeepsALaterStartOffUntilItEnds) {
    InstanceClaim first = ClaimDataFolder(Data(), {}, 1s);
    ASSERT_EQ(first.outcome, Outcome::First) << first.error;
    // Not listening: a holder still starting or already ending.
    const InstanceClaim refused = ClaimDataFolder(Data(), {"tamborelle"}, 300ms);
    EXPECT_EQ(refused.outcome, Outcome::Failed);
    EXPECT_EQ(refused.instance, nullptr);
    EXPECT_NE(refused.error.find(Data().string()), std::string::npos) << refused.error;

    first.instance.reset();
    const InstanceClaim next = ClaimDataFolder(Data(), {}, 1s);
    EXPECT_EQ(next.outcome, Outcome::First) << next.error;
}

// A socket file at path with nothing listening: what a killed holder leaves.
void LeaveStaleSocket(const fs::path& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof(address.sun_path) - 1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0)
        << std::strerror(errno);
    ASSERT_EQ(::listen(fd, 1), 0);
    ::close(fd);
}

TEST_F(SingleInstanceTest, AfterTheHolderIsKilledTheNextStartTakesTheFolderAndItsSocket) {
    // The holder takes the lock as a start does, with calls that are safe after a fork.
    fs::create_directories(Data());
    const fs::path lockFile = Data() / SingleInstance::kLockFileName;
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t holder = ::fork();
    if (holder == 0) {
        const int fd = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        const char byte = fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0 ? 'y' : 'n';
        [[maybe_unused]] const ssize_t written = ::write(ready[1], &byte, 1);
        ::pause();
        ::_exit(0);
    }
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    ::close(ready[0]);
    ::close(ready[1]);
    ASSERT_EQ(byte, 'y');
    const fs::path socket = SingleInstance::SocketPathFor(Data());
    LeaveStaleSocket(socket);
    EXPECT_EQ(ClaimDataFolder(Data(), {}, 200ms).outcome, Outcome::Failed);

    ::kill(holder, SIGKILL);
    ::waitpid(holder, nullptr, 0);
    ASSERT_TRUE(fs::exists(socket));
    InstanceClaim next = ClaimDataFolder(Data(), {"tamborelle"}, 1s);
    ASSERT_EQ(next.outcome, Outcome::First) << next.error;
    std::string error;
    ASSERT_TRUE(next.instance->Listen(error)) << error;
    int raised = 0;
    QObject::connect(next.instance.get(), &SingleInstance::activated, [&](const QStringList&) { ++raised; });
    EXPECT_EQ(ClaimWhileSpinning({"tamborelle"}, 5s).outcome, Outcome::HandedOver);
    EXPECT_EQ(raised, 1);
}

}  // namespace
}  // namespace tamborelle::platform
