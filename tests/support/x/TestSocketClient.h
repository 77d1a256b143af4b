// The client end of the program's scripted input socket (TAMBORELLE_TEST_INPUT):
// connects within 30 s of being made, sends a line, reads the program's answer;
// and the waits that ask again until the program's answer changes.
#pragma once

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>

namespace tamborelle::test {

class TestSocketClient {
  public:
    explicit TestSocketClient(const std::filesystem::path& path) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (fd_ < 0 && std::chrono::steady_clock::now() < until) {
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            std::strncpy(address.sun_path, path.c_str(), sizeof(address.sun_path) - 1);
            const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
            if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0) {
                fd_ = fd;
            } else {
                ::close(fd);
                std::this_thread::sleep_for(std::chrono::milliseconds(200));
            }
        }
    }
    ~TestSocketClient() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    TestSocketClient(const TestSocketClient&) = delete;
    TestSocketClient& operator=(const TestSocketClient&) = delete;
    bool Connected() const { return fd_ >= 0; }
    // Sends one line; the program's answer. The program serves one client at
    // a time and closes any other at once: a write to it fails, it does not
    // end the test with SIGPIPE.
    std::string Send(const std::string& line) {
        const std::string text = line + "\n";
        if (::send(fd_, text.data(), text.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(text.size())) {
            return "write failed";
        }
        std::string reply;
        char c = 0;
        while (::read(fd_, &c, 1) == 1 && c != '\n') {
            reply += c;
        }
        return reply;
    }

  private:
    int fd_ = -1;
};

// Asks until the answer is want, or the time is up; the last answer.
inline std::string AskUntil(TestSocketClient& socket, const std::string& line, const std::string& want,
                            std::chrono::seconds limit = std::chrono::seconds(60)) {
    const auto until = std::chrono::steady_clock::now() + limit;
    std::string answer = socket.Send(line);
    while (answer != want && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        answer = socket.Send(line);
    }
    return answer;
}

// Asks until the answer is not avoid, or the time is up; the last answer.
inline std::string AskUntilNot(TestSocketClient& socket, const std::string& line, const std::string& avoid,
                               std::chrono::seconds limit = std::chrono::seconds(60)) {
    const auto until = std::chrono::steady_clock::now() + limit;
    std::string answer = socket.Send(line);
    while (answer == avoid && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        answer = socket.Send(line);
    }
    return answer;
}

}  // namespace tamborelle::test
