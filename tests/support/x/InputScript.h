// The client end of the program's scripted pen, touch and command socket
// (TAMBORELLE_TEST_INPUT): one line out, the program's one-line answer back.
#pragma once

#include <filesystem>
#include <string>

namespace tamborelle::test {

class InputScript {
  public:
    // Connects, trying for up to 30 s while the program opens the socket.
    explicit InputScript(const std::filesystem::path& path);
    ~InputScript();
    InputScript(const InputScript&) = delete;
    InputScript& operator=(const InputScript&) = delete;

    bool Connected() const { return fd_ >= 0; }
    // Sends one line; the program's answer ("write failed" when it could not be sent).
    std::string Send(const std::string& line);

  private:
    int fd_ = -1;
};

}  // namespace tamborelle::test
