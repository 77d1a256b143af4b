// A message bus of the test's own (dbus-daemon --session), ended with the test
// (also when the test process dies).
#pragma once

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QString>
#include <array>
#include <string>

namespace tamborelle::test {

class PrivateBus {
  public:
    PrivateBus() {
        std::array<int, 2> out{-1, -1};
        if (::pipe(out.data()) != 0) {
            return;
        }
        pid_ = ::fork();
        if (pid_ == 0) {
            // Ends with the test even when the test dies (a sanitizer's halt): a daemon left
            // behind would hold the test runner's output pipe open and keep it waiting.
            ::prctl(PR_SET_PDEATHSIG, SIGTERM);
            ::dup2(out[1], 1);
            ::close(out[0]);
            ::execlp("dbus-daemon", "dbus-daemon", "--session", "--nofork", "--print-address=1",
                     static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(out[1]);
        std::string line;
        char c = 0;
        while (::read(out[0], &c, 1) == 1 && c != '\n') {
            line += c;
        }
        ::close(out[0]);
        address_ = QString::fromStdString(line);
    }
    ~PrivateBus() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    PrivateBus(const PrivateBus&) = delete;
    PrivateBus& operator=(const PrivateBus&) = delete;
    // Empty when no daemon could be started.
    const QString& Address() const { return address_; }

  private:
    pid_t pid_ = -1;
    QString address_;
};

}  // namespace tamborelle::test
