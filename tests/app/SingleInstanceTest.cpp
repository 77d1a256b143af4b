// One copy per data folder: a later start hands its arguments (spaces, line
// breaks and all) to the holder of the folder and is told so; a holder that
// does not answer keeps a later start off without it ever taking the folder;
// a holder that died (killed, its socket file left behind) lets the next start
// take the folder and listen where the dead one did.
#include "platform/quick/SingleInstance.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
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
        if (const char* tmp = std::getenv("TMPDIR")) {
            savedTmp_ = tmp;
        }
        ::setenv("XDG_RUNTIME_DIR", (root_ / "run").c_str(), 1);
    }
    void TearDown() override {
        for (const auto& [name, saved] :
             {std::pair{"XDG_RUNTIME_DIR", savedRuntime_}, std::pair{"TMPDIR", savedTmp_}}) {
            if (saved) {
                ::setenv(name, saved->c_str(), 1);
            } else {
                ::unsetenv(name);
            }
        }
        fs::remove_all(root_);
    }
    // No session runtime folder: the socket's is a private one under TMPDIR (the test's folder).
    fs::path WithoutRuntimeFolder() {
        ::unsetenv("XDG_RUNTIME_DIR");
        ::setenv("TMPDIR", root_.c_str(), 1);
        return SingleInstance::SocketPathFor(Data()).parent_path();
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
    std::optional<std::string> savedTmp_;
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

// The holder answers before it acts on the request: an action that holds its
// thread (here until the later start has its answer, as a slow copy of a
// picture would) neither keeps the later start waiting nor has it ask again.
TEST_F(SingleInstanceTest, TheAnswerComesBeforeTheRequestIsActedOnAndItIsHeardOnce) {
    InstanceClaim first = ClaimDataFolder(Data(), {"tamborelle"}, 1s);
    ASSERT_EQ(first.outcome, Outcome::First) << first.error;
    std::string error;
    ASSERT_TRUE(first.instance->Listen(error)) << error;
    std::atomic<bool> done{false};
    int heard = 0;
    bool answeredFirst = false;
    QObject::connect(first.instance.get(), &SingleInstance::activated, [&](const QStringList&) {
        ++heard;
        const auto until = std::chrono::steady_clock::now() + 8s;
        while (!done.load() && std::chrono::steady_clock::now() < until) {
            std::this_thread::sleep_for(10ms);
        }
        answeredFirst = done.load();
    });
    InstanceClaim later;
    std::thread other([&] {
        later = ClaimDataFolder(Data(), {"tamborelle", "big.png"}, 1s);
        done = true;
    });
    test::SpinUntil([&] { return done.load(); });
    other.join();
    EXPECT_EQ(later.outcome, Outcome::HandedOver) << later.error;
    EXPECT_TRUE(answeredFirst);
    EXPECT_EQ(heard, 1);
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

// The socket address of path (safe after a fork).
sockaddr_un AddressOf(const fs::path& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof(address.sun_path) - 1);
    return address;
}

// A socket file at path with nothing listening: what a killed holder leaves.
void LeaveStaleSocket(const fs::path& path) {
    const sockaddr_un address = AddressOf(path);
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

// Without a runtime folder of the session's (none, or one others may write
// in), the socket goes in a folder of the user's own, made 0700 and closed to
// others when it was open; a link in its place takes no socket and no request.
TEST_F(SingleInstanceTest, WithoutTheSessionsRuntimeFolderTheSocketIsInAPrivateFolder) {
    const fs::path folder = WithoutRuntimeFolder();
    EXPECT_EQ(folder.parent_path(), root_);
    EXPECT_TRUE(folder.filename().string().starts_with("runtime-")) << folder;
    fs::create_directories(root_ / "open");
    fs::permissions(root_ / "open", fs::perms::all);
    ::setenv("XDG_RUNTIME_DIR", (root_ / "open").c_str(), 1);
    EXPECT_EQ(SingleInstance::SocketPathFor(Data()).parent_path(), folder)
        << "a runtime folder others write in";
    ::unsetenv("XDG_RUNTIME_DIR");

    for (const bool existed : {false, true}) {
        SCOPED_TRACE(existed ? "the folder was there, open to all" : "no folder yet");
        if (existed) {
            fs::create_directories(folder);
            fs::permissions(folder, fs::perms::all);
        }
        InstanceClaim first = ClaimDataFolder(Data(), {"tamborelle"}, 1s);
        ASSERT_EQ(first.outcome, Outcome::First) << first.error;
        EXPECT_EQ(fs::status(folder).permissions(), fs::perms::owner_all);
        std::string error;
        ASSERT_TRUE(first.instance->Listen(error)) << error;
        EXPECT_EQ(ClaimWhileSpinning({"tamborelle"}, 5s).outcome, Outcome::HandedOver);
        first.instance.reset();
        fs::remove_all(folder);
    }

    fs::create_directories(root_ / "elsewhere");
    fs::create_directory_symlink(root_ / "elsewhere", folder);
    InstanceClaim first = ClaimDataFolder(Data(), {"tamborelle"}, 1s);
    ASSERT_EQ(first.outcome, Outcome::First) << first.error;
    std::string error;
    EXPECT_FALSE(first.instance->Listen(error));
    EXPECT_EQ(error, "cannot listen: " + folder.string() + " is not a folder");
    const InstanceClaim later = ClaimWhileSpinning({"tamborelle"}, 1s);
    EXPECT_EQ(later.outcome, Outcome::Failed);
    EXPECT_EQ(later.error, "nothing was handed over: " + folder.string() + " is not a folder");
    EXPECT_TRUE(fs::is_empty(root_ / "elsewhere"));
}

// Another user (a throwaway uid, played by a child process as root may):
// a private folder it made, or a socket it serves, hears nothing of a later
// start's request; its connection to the holder's socket is dropped unheard.
TEST_F(SingleInstanceTest, AnotherUsersFolderOrSocketHearsNothingAndIsNotHeard) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "playing another user needs root";
    }
    constexpr uid_t kOther = 64123;
    const fs::path folder = WithoutRuntimeFolder();
    fs::create_directories(folder);
    ASSERT_EQ(::chown(folder.c_str(), kOther, kOther), 0);
    {
        InstanceClaim first = ClaimDataFolder(Data(), {"tamborelle"}, 1s);
        ASSERT_EQ(first.outcome, Outcome::First) << first.error;
        std::string error;
        EXPECT_FALSE(first.instance->Listen(error));
        const std::string taken =
            folder.string() + " belongs to another user (uid " + std::to_string(kOther) + ")";
        EXPECT_EQ(error, "cannot listen: " + taken);
        const InstanceClaim later = ClaimWhileSpinning({"tamborelle", "secret.png"}, 1s);
        EXPECT_EQ(later.outcome, Outcome::Failed);
        EXPECT_EQ(later.error, "nothing was handed over: " + taken);
    }
    fs::remove_all(folder);

    // A socket at the path that the other user listens on (bound first, as a
    // squatter in a shared folder would): a later start does not hand over.
    fs::create_directories(Data());
    const int lock =
        ::open((Data() / SingleInstance::kLockFileName).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_EQ(::flock(lock, LOCK_EX | LOCK_NB), 0);
    const fs::path socketPath = SingleInstance::SocketPathFor(Data());
    ASSERT_EQ(ClaimDataFolder(Data(), {}, 1ms).outcome, Outcome::Failed);  // makes the private folder
    int pipeEnds[2];
    ASSERT_EQ(::pipe(pipeEnds), 0);
    const pid_t squatter = ::fork();
    if (squatter == 0) {
        const sockaddr_un address = AddressOf(socketPath);
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        const bool ready = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0 &&
                           ::setresgid(kOther, kOther, kOther) == 0 &&
                           ::setresuid(kOther, kOther, kOther) == 0 && ::listen(fd, 4) == 0;
        [[maybe_unused]] ssize_t n = ::write(pipeEnds[1], ready ? "y" : "n", 1);
        const int client = ::accept(fd, nullptr, nullptr);
        char heard = 0;
        n = ::write(pipeEnds[1], client >= 0 && ::read(client, &heard, 1) == 1 ? "h" : "-", 1);
        ::_exit(0);
    }
    ::close(pipeEnds[1]);
    char ready = 0;
    ASSERT_EQ(::read(pipeEnds[0], &ready, 1), 1);
    ASSERT_EQ(ready, 'y');
    const InstanceClaim later = ClaimDataFolder(Data(), {"tamborelle", "secret.png"}, 1s);
    EXPECT_EQ(later.outcome, Outcome::Failed);
    EXPECT_EQ(later.error, "nothing was handed over: " + socketPath.string() +
                               " is served by another user (uid " + std::to_string(kOther) + ")");
    char heard = 0;
    EXPECT_EQ(::read(pipeEnds[0], &heard, 1), 1);
    EXPECT_EQ(heard, '-') << "the squatter received the request";
    ::close(pipeEnds[0]);
    ::waitpid(squatter, nullptr, 0);
    ::close(lock);
    fs::remove(socketPath);

    // The holder's socket opened to all: the other user's request is dropped unheard.
    InstanceClaim first = ClaimDataFolder(Data(), {"tamborelle"}, 1s);
    ASSERT_EQ(first.outcome, Outcome::First) << first.error;
    std::string error;
    ASSERT_TRUE(first.instance->Listen(error)) << error;
    int raised = 0;
    QObject::connect(first.instance.get(), &SingleInstance::activated, [&](const QStringList&) { ++raised; });
    ::chmod(socketPath.parent_path().c_str(), 0755);
    ::chmod(socketPath.c_str(), 0777);
    ASSERT_EQ(::pipe(pipeEnds), 0);
    const pid_t intruder = ::fork();
    if (intruder == 0) {
        const sockaddr_un address = AddressOf(socketPath);
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        char answer = 0;
        const bool connected =
            ::setresgid(kOther, kOther, kOther) == 0 && ::setresuid(kOther, kOther, kOther) == 0 &&
            ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
        const char request[] = "activate\n+tamborelle\n\n";
        const bool answered =
            connected && ::write(fd, request, sizeof(request) - 1) > 0 && ::read(fd, &answer, 1) == 1;
        [[maybe_unused]] ssize_t n = ::write(pipeEnds[1], !connected ? "c" : answered ? "a" : "-", 1);
        ::_exit(0);
    }
    ::close(pipeEnds[1]);
    char outcome = 0;
    test::SpinUntil([&] {
        pollfd p{pipeEnds[0], POLLIN, 0};
        return ::poll(&p, 1, 0) == 1;
    });
    ASSERT_EQ(::read(pipeEnds[0], &outcome, 1), 1);
    EXPECT_EQ(outcome, '-') << "c: the other user could not connect; a: it was answered";
    EXPECT_EQ(raised, 0);
    ::close(pipeEnds[0]);
    ::waitpid(intruder, nullptr, 0);
}

}  // namespace
}  // namespace tamborelle::platform
