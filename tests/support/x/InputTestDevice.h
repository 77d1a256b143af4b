// A device of the X server's inputtest input driver, driven through its
// socket: the real XInput2 road a tablet's pen, its eraser end or a touch
// screen takes, for end-to-end cases run under tests/support/x/under-xorg.sh
// (which starts the server and names the sockets' folder in
// TAMBORELLE_TEST_XINPUT_DIR). The driver takes one connection per server
// lifetime: keep one device object for the whole case.
#pragma once

#include <filesystem>
#include <string>

namespace tamborelle::test {

class InputTestDevice {
  public:
    // Connects to the socket named in the sockets' folder ("pen.sock") and
    // says the protocol version; Connected() tells whether both went well.
    // Positions are screen pixels of a screen of the given size.
    InputTestDevice(const std::string& socketName, int screenWidth, int screenHeight);
    ~InputTestDevice();
    InputTestDevice(const InputTestDevice&) = delete;
    InputTestDevice& operator=(const InputTestDevice&) = delete;

    bool Connected() const { return fd_ >= 0; }
    // The folder under-xorg.sh made, or empty outside it.
    static std::filesystem::path SocketsFolder();

    // Pen-like devices (absolute position and pressure 0..1).
    bool Proximity(bool in, double x, double y);
    bool Move(double x, double y, double pressure);
    bool Button(int button, bool press, double x, double y, double pressure);
    // Waits until the server has handled every event sent before it.
    bool Sync();

    // A press at the first point, moves every step pixels to the last, a
    // release and the pen out of proximity, at a constant pressure.
    bool Stroke(double x0, double y0, double x1, double y1, double pressure, double step = 4.0);

  private:
    bool Send(const void* event, std::size_t size);
    int fd_ = -1;
    int width_;
    int height_;
};

}  // namespace tamborelle::test
