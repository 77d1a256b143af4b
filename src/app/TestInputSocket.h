// Pen and touch input for scripted runs on X servers without a tablet or a
// touch screen (Xvfb): when TAMBORELLE_TEST_INPUT names a path, the program
// listens on a local stream socket there (owner-only, never an existing path)
// and turns each line it reads into a pen or touch event posted through Qt's
// window-system queue, the road a real device's events take. Lines (positions
// in window DIPs, pressure 0..1):
//   pen press <x> <y> <pressure>
//   pen move <x> <y> <pressure>
//   pen release <x> <y>
//   touch press|move|release <x> <y> [<x2> <y2>]
// A touch line is one frame of a touch screen: one finger, or two (the second
// position), each keeping its touch point id from its press to its release.
// A line the command hook answers (the program's own test commands, such as
// "gopher ShowLayersEditorPopup") gets the hook's reply.
// Each answered "ok" or "error <reason>"; a malformed line, or a touch line
// whose fingers do not match those down, changes nothing. Without the variable
// nothing listens.
#pragma once

#include <QObject>
#include <QPointer>
#include <QSocketNotifier>
#include <QWindow>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

class QPointingDevice;

namespace tamborelle {

// One parsed line; kind None for a malformed one (error says why). Touch
// lines have one or two fingers; the second's position is x2, y2.
struct TestInputCommand {
    enum class Kind { None, Press, Move, Release } kind = Kind::None;
    enum class Device { Pen, Touch } device = Device::Pen;
    double x = 0.0;
    double y = 0.0;
    double pressure = 0.0;
    int fingers = 0;
    double x2 = 0.0;
    double y2 = 0.0;
    std::string error;
};
TestInputCommand ParseTestInputCommand(std::string_view line);

class TestInputSocket final : public QObject {
  public:
    // Listens at path for events to window; Listening() says whether it could.
    TestInputSocket(QWindow& window, std::filesystem::path path);
    ~TestInputSocket() override;
    TestInputSocket(const TestInputSocket&) = delete;
    TestInputSocket& operator=(const TestInputSocket&) = delete;

    bool Listening() const { return listener_ >= 0; }

    // Asked first for every line; a reply means the line was the hook's.
    using CommandHook = std::function<std::optional<std::string>(std::string_view line)>;
    void SetCommandHook(CommandHook hook) { hook_ = std::move(hook); }

    // The socket named by TAMBORELLE_TEST_INPUT, or nothing when it is unset or
    // cannot listen (said on stderr).
    static std::unique_ptr<TestInputSocket> FromEnvironment(QWindow& window);

  private:
    void Accept();
    void Read();
    void CloseClient();
    std::string Apply(const TestInputCommand& command);
    std::string ApplyPen(const TestInputCommand& command);
    std::string ApplyTouch(const TestInputCommand& command);

    QPointer<QWindow> window_;
    std::filesystem::path path_;
    int listener_ = -1;
    int client_ = -1;
    std::unique_ptr<QSocketNotifier> acceptNotifier_;
    std::unique_ptr<QSocketNotifier> readNotifier_;
    std::string buffer_;
    CommandHook hook_;
    std::unique_ptr<QPointingDevice> pen_;
    std::unique_ptr<QPointingDevice> touchScreen_;
    bool down_ = false;
    int fingersDown_ = 0;
};

}  // namespace tamborelle
