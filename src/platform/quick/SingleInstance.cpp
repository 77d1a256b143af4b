// The data folder's lock, the socket a later start talks to, and the later
// start's side of that talk.
//
// The exchange: the later start writes "activate", then each argument
// percent-encoded on a line of its own after a '+' (so an empty argument is
// no empty line), then an empty line; the running copy answers "ok" once it
// has taken them.
#include "platform/quick/SingleInstance.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QByteArray>
#include <QCryptographicHash>
#include <QLocalServer>
#include <QLocalSocket>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <system_error>
#include <thread>

namespace tamborelle::platform {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr const char* kGreeting = "activate";
constexpr const char* kAnswer = "ok";
// A request larger than this is not a later start's: the connection is dropped.
constexpr qsizetype kLargestRequest = 1 << 20;
// How long a connected running copy may take to answer.
constexpr int kAnswerMilliseconds = 5000;
constexpr auto kRetryPause = std::chrono::milliseconds(100);

std::string Errno(const char* what) {
    return std::string(what) + ": " + std::strerror(errno);
}

// An open, unlocked lock file, or -1 with the reason.
int OpenLockFile(const fs::path& dataFolder, std::string& error) {
    std::error_code ec;
    fs::create_directories(dataFolder, ec);
    const fs::path path = dataFolder / SingleInstance::kLockFileName;
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        error = Errno(("cannot open " + path.string()).c_str());
    }
    return fd;
}

bool WriteAll(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// The running copy's answer line, or nothing when it gave none in time.
std::string ReadAnswer(int fd) {
    std::string line;
    const auto until = Clock::now() + std::chrono::milliseconds(kAnswerMilliseconds);
    while (Clock::now() < until) {
        pollfd p{fd, POLLIN, 0};
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
        const int ready = ::poll(&p, 1, static_cast<int>(left > 0 ? left : 0));
        if (ready < 0 && errno == EINTR) {
            continue;
        }
        if (ready <= 0) {
            break;
        }
        char c = 0;
        const ssize_t n = ::recv(fd, &c, 1, 0);
        if (n <= 0 || c == '\n') {
            break;
        }
        line += c;
    }
    return line;
}

enum class Handing { Taken, NoAnswer, NoListener };

// Connects to the running copy's socket and hands it the arguments.
Handing HandOver(const fs::path& socketPath, const std::vector<std::string>& arguments) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (socketPath.native().size() >= sizeof(address.sun_path)) {
        return Handing::NoListener;
    }
    std::memcpy(address.sun_path, socketPath.c_str(), socketPath.native().size());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return Handing::NoListener;
    }
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
        ::close(fd);
        return Handing::NoListener;
    }
    std::string request = std::string(kGreeting) + "\n";
    for (const std::string& argument : arguments) {
        request += "+" + QByteArray::fromStdString(argument).toPercentEncoding().toStdString() + "\n";
    }
    request += "\n";
    const bool answered = WriteAll(fd, request) && ReadAnswer(fd) == kAnswer;
    ::close(fd);
    return answered ? Handing::Taken : Handing::NoAnswer;
}

}  // namespace

SingleInstance::SingleInstance(int lockFd, fs::path socketPath)
    : lockFd_(lockFd), socketPath_(std::move(socketPath)) {}

SingleInstance::~SingleInstance() {
    if (server_ != nullptr) {
        // Removes the socket file while the lock is still held.
        server_->close();
    }
    if (lockFd_ >= 0) {
        ::close(lockFd_);
    }
}

std::optional<pid_t> SingleInstance::HolderPid(const fs::path& dataFolder) {
    const int fd = ::open((dataFolder / kLockFileName).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return std::nullopt;
    }
    char text[32] = {};
    const ssize_t n = ::read(fd, text, sizeof(text) - 1);
    ::close(fd);
    if (n <= 0) {
        return std::nullopt;
    }
    char* end = nullptr;
    const long pid = std::strtol(text, &end, 10);
    if (pid <= 0 || end == text) {
        return std::nullopt;
    }
    return static_cast<pid_t>(pid);
}

fs::path SingleInstance::SocketPathFor(const fs::path& dataFolder) {
    std::error_code ec;
    fs::path canonical = fs::weakly_canonical(fs::absolute(dataFolder, ec), ec);
    if (ec) {
        canonical = dataFolder.lexically_normal();
    }
    const QByteArray digest =
        QCryptographicHash::hash(QByteArray::fromStdString(canonical.string()), QCryptographicHash::Sha256)
            .toHex()
            .left(20);
    const std::string name = "tamborelle-" + digest.toStdString() + ".socket";
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime != nullptr && *runtime != '\0') {
        fs::path path = fs::path(runtime) / name;
        // A socket address holds a path of at most sizeof(sun_path) - 1 bytes,
        // and Qt's listen refuses the longest of those too.
        if (path.native().size() + 1 < sizeof(sockaddr_un::sun_path)) {
            return path;
        }
    }
    return fs::path("/tmp") / ("tamborelle-" + std::to_string(::getuid()) + "-" + name);
}

bool SingleInstance::Listen(std::string& error) {
    if (server_ != nullptr) {
        return true;
    }
    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    const QString path = QString::fromStdString(socketPath_.string());
    // Only a copy that died leaves the file: the lock is this process's.
    QLocalServer::removeServer(path);
    if (!server_->listen(path)) {
        error = "cannot listen on " + socketPath_.string() + ": " + server_->errorString().toStdString();
        delete server_;
        server_ = nullptr;
        return false;
    }
    connect(server_, &QLocalServer::newConnection, this, &SingleInstance::Accept);
    return true;
}

void SingleInstance::Accept() {
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { Read(socket); });
        Read(socket);
    }
}

void SingleInstance::Read(QLocalSocket* socket) {
    // Everything so far stays in the socket until the request is whole.
    const QByteArray waiting = socket->peek(socket->bytesAvailable());
    const qsizetype end = waiting.indexOf("\n\n");
    if (end < 0) {
        if (waiting.size() > kLargestRequest) {
            socket->abort();
        }
        return;
    }
    socket->read(end + 2);
    const QList<QByteArray> lines = waiting.left(end).split('\n');
    if (lines.isEmpty() || lines.front() != kGreeting) {
        socket->abort();
        return;
    }
    QStringList arguments;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        if (!lines[i].startsWith('+')) {
            socket->abort();
            return;
        }
        arguments.append(QString::fromUtf8(QByteArray::fromPercentEncoding(lines[i].mid(1))));
    }
    emit activated(arguments);
    socket->write(QByteArray(kAnswer) + "\n");
    socket->flush();
    socket->disconnectFromServer();
}

InstanceClaim ClaimDataFolder(const fs::path& dataFolder, const std::vector<std::string>& arguments,
                              std::chrono::milliseconds patience, const FirstHandOver& first) {
    InstanceClaim claim;
    const fs::path socketPath = SingleInstance::SocketPathFor(dataFolder);
    const auto until = Clock::now() + patience;
    bool answeredNothing = false;
    for (;;) {
        const int fd = OpenLockFile(dataFolder, claim.error);
        if (fd < 0) {
            return claim;
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            // Who holds the folder, for a later start's other ways to this process.
            const std::string pid = std::to_string(::getpid()) + "\n";
            if (::ftruncate(fd, 0) != 0 || ::pwrite(fd, pid.data(), pid.size(), 0) < 0) {
                // Only the other ways miss it: the socket still reaches this copy.
            }
            claim.outcome = InstanceClaim::Outcome::First;
            claim.instance.reset(new SingleInstance(fd, socketPath));
            claim.error.clear();
            return claim;
        }
        const bool held = errno == EWOULDBLOCK;
        const std::string lockError = Errno("cannot lock the data folder");
        ::close(fd);
        if (!held) {
            claim.error = lockError;
            return claim;
        }
        if (first.attempt) {
            std::string error;
            const FirstHandOver::Result result = first.attempt(SingleInstance::HolderPid(dataFolder), error);
            if (result != FirstHandOver::Result::Unreachable) {
                claim.outcome = result == FirstHandOver::Result::Taken ? InstanceClaim::Outcome::HandedOver
                                                                       : InstanceClaim::Outcome::Refused;
                claim.error = result == FirstHandOver::Result::Refused ? error : std::string();
                return claim;
            }
        }
        const Handing handing = HandOver(socketPath, arguments);
        if (handing == Handing::Taken) {
            claim.outcome = InstanceClaim::Outcome::HandedOver;
            claim.error.clear();
            return claim;
        }
        answeredNothing = answeredNothing || handing == Handing::NoAnswer;
        if (Clock::now() >= until) {
            break;
        }
        std::this_thread::sleep_for(kRetryPause);
    }
    claim.error = "another copy of the program is using " + dataFolder.string() +
                  (answeredNothing ? " and did not answer on " : " and is not listening on ") +
                  socketPath.string();
    return claim;
}

}  // namespace tamborelle::platform
