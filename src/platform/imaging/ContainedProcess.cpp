// fork, wait with a deadline, kill on overrun.
#include "platform/imaging/ContainedProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/mman.h>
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
    int errors[2];
    if (pipe2(errors, O_CLOEXEC | O_NONBLOCK) != 0) {
        throw ImagingException(ImagingErrorKind::Unreadable, "cannot start a decoding process");
    }
    const pid_t child = fork();
    if (child < 0) {
        close(errors[0]);
        close(errors[1]);
        throw ImagingException(ImagingErrorKind::Unreadable, "cannot start a decoding process");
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
        // the parent, which keeps the start for its message. The write end
        // blocks, so a child that floods it waits on the parent's reading.
        const int quiet = open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (quiet >= 0) {
            dup2(quiet, STDOUT_FILENO);
        }
        const int flags = fcntl(errors[1], F_GETFL);
        fcntl(errors[1], F_SETFL, flags & ~O_NONBLOCK);
        dup2(errors[1], STDERR_FILENO);
        bool ok = false;
        try {
            ok = body();
        } catch (...) {
        }
        _exit(ok ? 0 : 1);
    }
    close(errors[1]);
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    auto pause = std::chrono::microseconds(50);
    bool listening = true;
    for (;;) {
        if (listening) {
            listening = Drain(errors[0], diagnostics);
        }
        int status = 0;
        const pid_t done = waitpid(child, &status, WNOHANG);
        if (done == child) {
            if (listening) {
                Drain(errors[0], diagnostics);
            }
            close(errors[0]);
            return WIFEXITED(status) && WEXITSTATUS(status) == 0;
        }
        if (done < 0 && errno != EINTR) {
            close(errors[0]);
            return false;
        }
        if (std::chrono::steady_clock::now() > deadline) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            close(errors[0]);
            return false;
        }
        if (listening) {
            // Wake as soon as the child writes or ends, instead of sleeping blind.
            pollfd ready{errors[0], POLLIN, 0};
            poll(&ready, 1, static_cast<int>(std::max<int64_t>(1, pause.count() / 1000)));
        } else {
            std::this_thread::sleep_for(pause);
        }
        pause = std::min(pause * 2, std::chrono::microseconds(5000));
    }
}

}  // namespace tamborelle::platform
