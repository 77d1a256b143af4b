// One running copy per data folder. The first copy holds an flock on
// "Instance.lock" in the data folder for its whole life (the kernel lets it go
// when the process ends, however it ends) and listens on a local socket in
// $XDG_RUNTIME_DIR named after the folder. A later start on the same folder
// cannot take the lock: it hands its arguments to the running copy over that
// socket, which raises its window, and ends. A socket file left by a copy that
// died is removed by the next one to take the lock. The holder writes its
// process id into the lock file, so a later start can tell which process to
// hand over to by other ways (the session bus) first.
#pragma once

#include <sys/types.h>
#include <QObject>
#include <QStringList>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QLocalServer;
class QLocalSocket;

namespace tamborelle::platform {

struct InstanceClaim;
struct FirstHandOver;

class SingleInstance final : public QObject {
    Q_OBJECT

  public:
    // The name of the lock file in the data folder.
    static constexpr const char* kLockFileName = "Instance.lock";

    ~SingleInstance() override;

    // The process id the holder of the data folder's lock wrote, if any.
    static std::optional<pid_t> HolderPid(const std::filesystem::path& dataFolder);

    // The socket of a data folder: in $XDG_RUNTIME_DIR when that is a folder
    // of the user's that no one else may write in (else, or when that path is
    // too long for a socket address, in the user's private "runtime-<user>"
    // folder of the temporary folder, 0700), named after a hash of the
    // folder's canonical path. A socket or folder of another user's is never
    // used, and each side checks the other end's user.
    static std::filesystem::path SocketPathFor(const std::filesystem::path& dataFolder);

    // Starts listening for later starts (after the Qt application exists);
    // any socket file there is stale, since this process holds the lock.
    // False (with the reason) when the socket could not be made: the lock still
    // keeps a second copy off the folder, it only cannot raise this window.
    bool Listen(std::string& error);

  signals:
    // A later start on the same data folder, with its arguments (the program
    // name first).
    void activated(const QStringList& arguments);

  private:
    friend InstanceClaim ClaimDataFolder(const std::filesystem::path&, const std::vector<std::string>&,
                                         std::chrono::milliseconds, const FirstHandOver&);
    SingleInstance(int lockFd, std::filesystem::path socketPath);
    void Accept();
    void Read(QLocalSocket* socket);

    int lockFd_ = -1;
    std::filesystem::path socketPath_;
    // Why the socket's folder cannot be used ("" when it can).
    std::string socketRefusal_;
    QLocalServer* server_ = nullptr;
};

// What a start finds on its data folder.
struct InstanceClaim {
    enum class Outcome {
        // This process holds the folder: it runs (and should Listen).
        First,
        // A running copy took the arguments: this process ends with 0.
        HandedOver,
        // A running copy took them and answered with an error (in error):
        // this process ends with 1.
        Refused,
        // Neither: the reason is in error.
        Failed,
    };
    Outcome outcome = Outcome::Failed;
    std::unique_ptr<SingleInstance> instance;
    std::string error;
};

// A way to reach the holder tried before its socket, with the process id it
// wrote in the lock file.
struct FirstHandOver {
    enum class Result { Taken, Refused, Unreachable };
    std::function<Result(std::optional<pid_t> holder, std::string& error)> attempt;
};

// Takes the data folder's lock (creating the folder), or hands the arguments
// to the copy that holds it (through first, when given, else its socket). A copy that holds the lock but does
// not answer yet (it is starting, or ending) is asked again, and the lock tried again, until patience has
// passed. Needs no Qt application.
InstanceClaim ClaimDataFolder(const std::filesystem::path& dataFolder,
                              const std::vector<std::string>& arguments, std::chrono::milliseconds patience,
                              const FirstHandOver& first = {});

}  // namespace tamborelle::platform
