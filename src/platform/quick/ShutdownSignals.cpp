// The self-pipe behind ShutdownSignals.
#include "platform/quick/ShutdownSignals.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <stdexcept>

namespace tamborelle::platform {
namespace {

// Read end first, write end second. They are at file scope because a signal handler is given no
// object to find them through.
int g_pipe[2] = {-1, -1};

extern "C" void OnShutdownSignal(int number) {
    // The interrupted code may be about to check errno, which write can change.
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(number);
    // Nothing more can be done in a handler when the pipe is full: a request is
    // already waiting.
    [[maybe_unused]] const ssize_t written = ::write(g_pipe[1], &byte, 1);
    errno = saved;
}

}  // namespace

ShutdownSignals::ShutdownSignals(QObject* parent) : QObject(parent) {
    // Non-blocking at both ends: a full pipe cannot stall the handler, and an empty one ends the
    // loop in ReadPipe.
    if (::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        throw std::runtime_error("cannot make the signal pipe");
    }
    notifier_ = std::make_unique<QSocketNotifier>(g_pipe[0], QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, &ShutdownSignals::ReadPipe);
    struct sigaction action = {};
    action.sa_handler = OnShutdownSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    // Installed last, when the pipe and its reader are ready for a first signal.
    for (const int number : {SIGTERM, SIGHUP, SIGINT}) {
        ::sigaction(number, &action, nullptr);
    }
}

ShutdownSignals::~ShutdownSignals() {
    // The default actions return before the pipe closes, so no later signal writes to a closed
    // descriptor.
    struct sigaction action = {};
    action.sa_handler = SIG_DFL;
    for (const int number : {SIGTERM, SIGHUP, SIGINT}) {
        ::sigaction(number, &action, nullptr);
    }
    notifier_.reset();
    ::close(g_pipe[0]);
    ::close(g_pipe[1]);
    g_pipe[0] = g_pipe[1] = -1;
}

void ShutdownSignals::ReadPipe() {
    unsigned char byte = 0;
    // Empties the pipe, emitting once for each waiting byte.
    while (::read(g_pipe[0], &byte, 1) == 1) {
        emit shutdownRequested(byte);
    }
}

}  // namespace tamborelle::platform
