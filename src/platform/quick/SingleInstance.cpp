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
#include <pwd.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QByteArray>
#include <QCryptographicHash>
#include <QLocalServer>
#include <QLocalSocket>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>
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

// The user at the other end of a connected local socket, or nothing.
std::optional<uid_t> PeerUser(int fd) {
    ucred peer{};
    socklen_t size = sizeof(peer);
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0 || size != sizeof(peer)) {
        return std::nullopt;
    }
    return peer.uid;
}

// The owner of what is at path (a link itself, not what it names), or nothing when nothing is there.
std::optional<uid_t> OwnerOf(const fs::path& path) {
    struct stat found {};
    if (::lstat(path.c_str(), &found) != 0) {
        return std::nullopt;
    }
    return found.st_uid;
}

std::string OtherUser(const fs::path& path, uid_t owner) {
    return path.string() + " belongs to another user (uid " + std::to_string(owner) + ")";
}

// The folder the socket goes in when $XDG_RUNTIME_DIR does not serve: one of
// the user's own in the temporary folder, as the toolkit's own runtime folder.
fs::path PrivateRuntimeFolder() {
    std::error_code ec;
    fs::path base = fs::temp_directory_path(ec);
    if (ec || base.empty()) {
        base = "/tmp";
    }
    const passwd* user = ::getpwuid(::getuid());
    const std::string name = user != nullptr && user->pw_name != nullptr && *user->pw_name != '\0'
                                 ? std::string(user->pw_name)
                                 : std::to_string(::getuid());
    return base / ("runtime-" + name);
}

// Whether the folder is a real folder of this user's that no one else may write in.
bool IsPrivateFolderOfOurs(const fs::path& folder) {
    struct stat found {};
    return ::lstat(folder.c_str(), &found) == 0 && S_ISDIR(found.st_mode) && found.st_uid == ::getuid() &&
           (found.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

// Makes the private runtime folder (0700) when it is missing and checks it:
// one that is a link, not a folder, or another user's is refused; one of
// ours that others may enter is closed to them. The reason, or "".
std::string PreparePrivateFolder(const fs::path& folder) {
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        return Errno(("cannot make " + folder.string()).c_str());
    }
    struct stat found {};
    if (::lstat(folder.c_str(), &found) != 0) {
        return Errno(("cannot look at " + folder.string()).c_str());
    }
    if (found.st_uid != ::getuid()) {
        return OtherUser(folder, found.st_uid);
    }
    if (!S_ISDIR(found.st_mode)) {
        return folder.string() + " is not a folder";
    }
    if ((found.st_mode & 077) != 0 && ::chmod(folder.c_str(), 0700) != 0) {
        return Errno(("cannot close " + folder.string() + " to other users").c_str());
    }
    return {};
}

enum class Handing { Taken, NoAnswer, NoListener, OtherUser };

// Connects to the running copy's socket and hands it the arguments; a socket
// another user made, or one another user serves, hears nothing of them.
Handing HandOver(const fs::path& socketPath, const std::vector<std::string>& arguments, std::string& error) {
    if (const std::optional<uid_t> owner = OwnerOf(socketPath); owner && *owner != ::getuid()) {
        error = OtherUser(socketPath, *owner);
        return Handing::OtherUser;
    }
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
    if (const std::optional<uid_t> peer = PeerUser(fd); !peer || *peer != ::getuid()) {
        ::close(fd);
        error = socketPath.string() + " is served by another user" +
                (peer ? " (uid " + std::to_string(*peer) + ")" : std::string());
        return Handing::OtherUser;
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
    // A socket address holds a path of at most sizeof(sun_path) - 1 bytes,
    // and Qt's listen refuses the longest of those too.
    const auto fits = [](const fs::path& path) {
        return path.native().size() + 1 < sizeof(sockaddr_un::sun_path);
    };
    // The session's runtime folder when it is the user's alone.
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR");
        runtime != nullptr && *runtime != '\0' && IsPrivateFolderOfOurs(runtime)) {
        if (fs::path path = fs::path(runtime) / name; fits(path)) {
            return path;
        }
    }
    fs::path path = PrivateRuntimeFolder() / name;
    return fits(path) ? path : fs::path("/tmp") / path.parent_path().filename() / name;
}

bool SingleInstance::Listen(std::string& error) {
    if (server_ != nullptr) {
        return true;
    }
    if (!socketRefusal_.empty()) {
        error = "cannot listen: " + socketRefusal_;
        return false;
    }
    // Another user's socket file is never removed nor listened beside.
    if (const std::optional<uid_t> owner = OwnerOf(socketPath_); owner && *owner != ::getuid()) {
        error = "cannot listen: " + OtherUser(socketPath_, *owner);
        return false;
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
        // Only this user's later starts are heard.
        if (const std::optional<uid_t> peer = PeerUser(static_cast<int>(socket->socketDescriptor()));
            !peer || *peer != ::getuid()) {
            socket->abort();
            continue;
        }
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
    // Answered before the request is acted on: however long that takes, the
    // later start is not left to wait, time out and ask again.
    socket->write(QByteArray(kAnswer) + "\n");
    socket->flush();
    socket->disconnectFromServer();
    emit activated(arguments);
}

InstanceClaim ClaimDataFolder(const fs::path& dataFolder, const std::vector<std::string>& arguments,
                              std::chrono::milliseconds patience, const FirstHandOver& first) {
    InstanceClaim claim;
    const fs::path socketPath = SingleInstance::SocketPathFor(dataFolder);
    // The private folder the socket is in when the session has none: a
    // folder that is not the user's own takes no socket, and hears none.
    std::string socketRefusal;
    if (socketPath.parent_path().filename() == PrivateRuntimeFolder().filename()) {
        socketRefusal = PreparePrivateFolder(socketPath.parent_path());
    }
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
            claim.instance->socketRefusal_ = socketRefusal;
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
        if (!socketRefusal.empty()) {
            claim.error = "nothing was handed over: " + socketRefusal;
            return claim;
        }
        std::string handingError;
        const Handing handing = HandOver(socketPath, arguments, handingError);
        if (handing == Handing::Taken) {
            claim.outcome = InstanceClaim::Outcome::HandedOver;
            claim.error.clear();
            return claim;
        }
        if (handing == Handing::OtherUser) {
            claim.error = "nothing was handed over: " + handingError;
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
