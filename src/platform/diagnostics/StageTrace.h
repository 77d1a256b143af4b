// Where a frame's time goes: named stages timed on whichever thread runs them,
// summed, and written to the debug output once a second (count, mean and
// longest per stage) while TAMBORELLE_STAGE_TRACE is set (non-empty, not "0").
// Off, a stage costs one relaxed load. Thread-safe, never throws.
#pragma once

#include <chrono>
#include <cstdint>

namespace tamborelle::platform {

class StageTrace {
  public:
    enum class Stage : std::uint8_t {
        DeferredDrain,  // the render loop running queued GPU work
        FrameDraw,      // the render loop drawing a frame
        FramePresent,   // handing the frame to the ring
        BlankWait,      // the render loop waiting for the consumer's frame
        PresentToTake,  // a published frame until the scene graph takes it
        TakeToShown,    // the scene graph's frame, from taking ours to its swap
        Count
    };

    StageTrace() = delete;

    static bool Enabled() noexcept;
    // Adds one occurrence of the stage lasting the given time.
    static void Add(Stage stage, std::chrono::steady_clock::duration duration) noexcept;

    // Times the scope it lives in as one occurrence of the stage.
    class Scope {
      public:
        explicit Scope(Stage stage) noexcept
            : stage_(stage),
              on_(Enabled()),
              start_(on_ ? std::chrono::steady_clock::now() : Clock::time_point{}) {}
        ~Scope() {
            if (on_) {
                Add(stage_, std::chrono::steady_clock::now() - start_);
            }
        }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

      private:
        using Clock = std::chrono::steady_clock;
        Stage stage_;
        bool on_;
        Clock::time_point start_;
    };
};

}  // namespace tamborelle::platform
