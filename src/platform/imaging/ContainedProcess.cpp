// fork, wait with a deadline, kill on overrun.
#include "platform/imaging/ContainedProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <thread>

#include "platform/imaging/ImagingTypes.h"

namespace tamborelle::platform {

SharedMemory::SharedMemory(size_t size) : size_(size) {
    void* p = mmap(nullptr, size == 0 ? 1 : size, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) {
        throw ImagingException(ImagingErrorKind::TooLarge, "cannot map memory for the decode");
    }
    data_ = static_cast<uint8_t*>(p);
}

SharedMemory::~SharedMemory() {
    munmap(data_, size_ == 0 ? 1 : size_);
}

namespace {

// Reads what is waiting on the non-blocking pipe, keeping the first bytes.
// False once the child's end is closed.
bool Drain(int fd, std::string* kept) {
    char buffer[4096];
    for (;;) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n > 0) {
            if (kept != nullptr && kept->size() < ContainedProcess::kMaxDiagnostics) {
                kept->append(buffer, std::min(static_cast<size_t>(n),
                                              ContainedProcess::kMaxDiagnostics - kept->size()));
            }
            continue;
        }
        if (n < 0 && errno == EINTR) {
            continue;
        }
        return n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
    }
}

}  // namespace

bool ContainedProcess::Run(const std::function<bool()>& body, std::chrono::milliseconds timeout,
                           std::string* diagnostics) {
    return RunInParts([&](const std::function<bool()>&) { return body(); }, [] {}, timeout, diagnostics);
}

namespace {

// Both ends of a pipe, closed when it goes.
struct Pipe {
    int fds[2] = {-1, -1};
    ~Pipe() { Close(); }
    void Close() {
        for (int& fd : fds) {
            if (fd >= 0) {
                close(fd);
                fd = -1;
            }
        }
    }
    void CloseEnd(int end) {
        close(fds[end]);
        fds[end] = -1;
    }
};

[[noreturn]] void FailToStart() {
    throw ImagingException(ImagingErrorKind::Unreadable, "cannot start a decoding process");
}

}  // namespace

bool ContainedProcess::RunInParts(const std::function<bool(const std::function<bool()>& handOver)>& body,
                                  const std::function<void()>& take, std::chrono::milliseconds timeout,
                                  std::string* diagnostics) {
    // errors: the child's standard error; ready: "a part is in the buffer";
    // taken (a socket pair): "the parent is done with it".
    Pipe errors;
    Pipe ready;
    Pipe taken;
    if (pipe2(errors.fds, O_CLOEXEC | O_NONBLOCK) != 0 || pipe2(ready.fds, O_CLOEXEC | O_NONBLOCK) != 0 ||
        socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, taken.fds) != 0) {
        FailToStart();
    }
    const pid_t child = fork();
    if (child < 0) {
        FailToStart();
    }
    if (child == 0) {
        // A crash here is an expected outcome, not the program's: no crash handler
        // the parent installed (a reporter, a sanitizer, a fuzzer) may act on it.
        for (int signal : {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT}) {
            struct sigaction plain {};
            plain.sa_handler = SIG_DFL;
            sigaction(signal, &plain, nullptr);
        }
        // Libraries run here chatter on standard output and, on damaged data, by
        // the thousand lines on standard error: output goes nowhere, errors to
        // the parent, which keeps the start for its message. The write ends
        // block, so a child that floods them waits on the parent's reading.
        const int quiet = open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (quiet >= 0) {
            dup2(quiet, STDOUT_FILENO);
        }
        for (int fd : {errors.fds[1], ready.fds[1]}) {
            fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
        }
        dup2(errors.fds[1], STDERR_FILENO);
        close(taken.fds[1]);  // so that a parent gone reads as the end of the pipe
        const auto handOver = [&] {
            char byte = 1;
            if (write(ready.fds[1], &byte, 1) != 1) {
                return false;
            }
            ssize_t n;
            do {
                n = read(taken.fds[0], &byte, 1);
            } while (n < 0 && errno == EINTR);
            return n == 1;
        };
        bool ok = false;
        try {
            ok = body(handOver);
        } catch (...) {
            // Standard error is the parent's message of the child's failure. No
            // lock may be taken here (another thread may have held it at the
            // fork), so the line goes out with one plain write.
            static constexpr char kThrew[] = "the contained decoder stopped on an exception\n";
            [[maybe_unused]] const auto written = write(STDERR_FILENO, kThrew, sizeof kThrew - 1);
        }
        _exit(ok ? 0 : 1);
    }
    errors.CloseEnd(1);
    ready.CloseEnd(1);
    taken.CloseEnd(0);
    const auto end = [&](bool kill) {
        int status = 0;
        if (kill) {
            ::kill(child, SIGKILL);
        }
        waitpid(child, &status, 0);
        return status;
    };
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    auto pause = std::chrono::microseconds(50);
    bool listening = true;
    bool handing = true;
    for (;;) {
        if (listening) {
            listening = Drain(errors.fds[0], diagnostics);
        }
        if (handing) {
            char byte;
            const ssize_t n = read(ready.fds[0], &byte, 1);
            if (n == 1) {
                try {
                    take();
                } catch (...) {
                    end(true);
                    throw;
                }
                byte = 1;
                // A send, not a write: a child that died meanwhile must not raise SIGPIPE here.
                if (send(taken.fds[1], &byte, 1, MSG_NOSIGNAL) != 1) {
                    end(true);
                    return false;
                }
                pause = std::chrono::microseconds(50);
                continue;
            }
            handing = n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR);
        }
        int status = 0;
        const pid_t done = waitpid(child, &status, WNOHANG);
        if (done == child) {
            if (listening) {
                Drain(errors.fds[0], diagnostics);
            }
            return WIFEXITED(status) && WEXITSTATUS(status) == 0;
        }
        if (done < 0 && errno != EINTR) {
            return false;
        }
        if (std::chrono::steady_clock::now() > deadline) {
            end(true);
            return false;
        }
        // Wake as soon as the child writes, hands a part over or ends.
        pollfd wanted[2];
        nfds_t count = 0;
        if (listening) {
            wanted[count++] = pollfd{errors.fds[0], POLLIN, 0};
        }
        if (handing) {
            wanted[count++] = pollfd{ready.fds[0], POLLIN, 0};
        }
        if (count > 0) {
            poll(wanted, count, static_cast<int>(std::max<int64_t>(1, pause.count() / 1000)));
        } else {
            std::this_thread::sleep_for(pause);
        }
        pause = std::min(pause * 2, std::chrono::microseconds(5000));
    }
}

}  // namespace tamborelle::platform
