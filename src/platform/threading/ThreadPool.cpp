// The system thread pool over Boost.Asio.
//
// Asio's fenced blocks only repeat the ordering that the pool's locked queue
// already gives, and ThreadSanitizer cannot follow fences, so they are off.
#define BOOST_ASIO_DISABLE_FENCED_BLOCK 1

#include "platform/threading/ThreadPool.h"

#include <algorithm>
#include <boost/asio/post.hpp>
#include <boost/asio/thread_pool.hpp>
#include <thread>

namespace tamborelle::platform {

class ThreadPool::Impl {
  public:
    explicit Impl(std::size_t threadCount) : pool(threadCount) {}
    boost::asio::thread_pool pool;
};

ThreadPool::ThreadPool(std::size_t threadCount)
    : threadCount_(std::max<std::size_t>(threadCount, 1)), impl_(std::make_unique<Impl>(threadCount_)) {}

ThreadPool::~ThreadPool() {
    impl_->pool.stop();
    impl_->pool.join();
}

ThreadPool& ThreadPool::System() {
    static ThreadPool pool(std::max<std::size_t>(4, std::thread::hardware_concurrency()));
    return pool;
}

void ThreadPool::Post(std::function<void()> work) {
    boost::asio::post(impl_->pool, std::move(work));
}

void ThreadPool::Join() {
    impl_->pool.join();
}

}  // namespace tamborelle::platform
