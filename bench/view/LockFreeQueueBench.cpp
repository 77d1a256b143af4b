// The snapshot hand-over beside a slot guarded by a mutex, for snapshots of 700
// bytes and 2 KB: one push and one read per iteration on one thread (the cost of
// the copies and the atomics without contention), and pushes on the benchmark
// thread while a second thread reads as fast as it can (with contention).
#include <benchmark/benchmark.h>

#include <array>
#include <atomic>
#include <cstddef>
#include <mutex>
#include <thread>

#include "view/LockFreeQueue.h"

namespace tamborelle {
namespace {

template <std::size_t Bytes>
struct Blob {
    std::array<unsigned char, Bytes> bytes{};
};

template <typename T>
class MutexSlot {
  public:
    void Push(const T& state) {
        std::lock_guard lock(mutex_);
        slot_ = state;
        fresh_ = true;
    }
    bool ReadNewest(T& out) {
        std::lock_guard lock(mutex_);
        if (!fresh_) {
            return false;
        }
        out = slot_;
        fresh_ = false;
        return true;
    }

  private:
    std::mutex mutex_;
    T slot_{};
    bool fresh_ = false;
};

template <typename Queue, typename T>
void PushAndRead(benchmark::State& state) {
    Queue queue;
    T in;
    T out;
    for (auto _ : state) {
        in.bytes[0] = static_cast<unsigned char>(in.bytes[0] + 1);
        queue.Push(in);
        benchmark::DoNotOptimize(queue.ReadNewest(out));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(sizeof(T)));
}

template <typename Queue, typename T>
void PushWhileReading(benchmark::State& state) {
    Queue queue;
    std::atomic<bool> stop{false};
    std::thread reader([&] {
        T out;
        while (!stop.load(std::memory_order_relaxed)) {
            benchmark::DoNotOptimize(queue.ReadNewest(out));
        }
    });
    T in;
    for (auto _ : state) {
        in.bytes[0] = static_cast<unsigned char>(in.bytes[0] + 1);
        queue.Push(in);
        benchmark::ClobberMemory();
    }
    stop.store(true);
    reader.join();
}

using Small = Blob<700>;
using Large = Blob<2048>;

BENCHMARK(PushAndRead<LockFreeQueue<Small>, Small>)->Name("PushAndRead/LockFreeQueue/700B");
BENCHMARK(PushAndRead<MutexSlot<Small>, Small>)->Name("PushAndRead/MutexSlot/700B");
BENCHMARK(PushAndRead<LockFreeQueue<Large>, Large>)->Name("PushAndRead/LockFreeQueue/2KB");
BENCHMARK(PushAndRead<MutexSlot<Large>, Large>)->Name("PushAndRead/MutexSlot/2KB");
BENCHMARK(PushWhileReading<LockFreeQueue<Small>, Small>)->Name("PushWhileReading/LockFreeQueue/700B");
BENCHMARK(PushWhileReading<MutexSlot<Small>, Small>)->Name("PushWhileReading/MutexSlot/700B");
BENCHMARK(PushWhileReading<LockFreeQueue<Large>, Large>)->Name("PushWhileReading/LockFreeQueue/2KB");
BENCHMARK(PushWhileReading<MutexSlot<Large>, Large>)->Name("PushWhileReading/MutexSlot/2KB");

}  // namespace
}  // namespace tamborelle
