/*
 * Carries one request and one reply at a time over a Unix stream socket; the constructor connects,
 * and Send blocks until the answer's newline or the end of the stream.
 */
#include "support/x/InputScript.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <thread>

namespace tamborelle::test {

InputScript::InputScript(const std::filesystem::path& path) {
    using namespace std::chrono_literals;
    const auto until = std::chrono::steady_clock::now() + 30s;
    while (fd_ < 0 && std::chrono::steady_clock::now() < until) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path.c_str(), sizeof(address.sun_path) - 1);
        // Each try opens a new socket; when the 30 s run out, fd_ stays -1, which Connected
        // reports as false.
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0) {
            fd_ = fd;
        } else {
            ::close(fd);
            std::this_thread::sleep_for(200ms);
        }
    }
}

InputScript::~InputScript() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

std::string InputScript::Send(const std::string& line) {
    const std::string text = line + "\n";
    if (::write(fd_, text.data(), text.size()) != static_cast<ssize_t>(text.size())) {
        return "write failed";
    }
    std::string reply;
    char c = 0;
    // Read byte by byte, so nothing past the newline is taken from the next reply.
    while (::read(fd_, &c, 1) == 1 && c != '\n') {
        reply += c;
    }
    return reply;
}

}  // namespace tamborelle::test
