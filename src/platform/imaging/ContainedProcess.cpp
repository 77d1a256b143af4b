// fork, wait with a deadline, kill on overrun.
#include "platform/imaging/ContainedProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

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

bool ContainedProcess::Run(const std::function<bool()>& body, std::chrono::milliseconds timeout) {
    const pid_t child = fork();
    if (child < 0) {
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
        // Libraries run here chatter on standard output; the child's output is never wanted.
        const int quiet = open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (quiet >= 0) {
            dup2(quiet, STDOUT_FILENO);
        }
        bool ok = false;
        try {
            ok = body();
        } catch (...) {
        }
        _exit(ok ? 0 : 1);
    }
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    auto pause = std::chrono::microseconds(50);
    for (;;) {
        int status = 0;
        const pid_t done = waitpid(child, &status, WNOHANG);
        if (done == child) {
            return WIFEXITED(status) && WEXITSTATUS(status) == 0;
        }
        if (done < 0 && errno != EINTR) {
            return false;
        }
        if (std::chrono::steady_clock::now() > deadline) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            return false;
        }
        std::this_thread::sleep_for(pause);
        pause = std::min(pause * 2, std::chrono::microseconds(5000));
    }
}

}  // namespace tamborelle::platform
