// The system thread pool over Boost.Asio.
#include "platform/threading/ThreadPool.h"

#include <algorithm>
#include <boost/asio/post.hpp>
#include <thread>

namespace tamborelle::platform {

ThreadPool::ThreadPool(std::size_t threadCount)
    : threadCount_(std::max<std::size_t>(threadCount, 1)), pool_(threadCount_) {}

ThreadPool::~ThreadPool() {
    pool_.stop();
    pool_.join();
}

ThreadPool& ThreadPool::System() {
    static ThreadPool pool(std::max<std::size_t>(4, std::thread::hardware_concurrency()));
    return pool;
}

void ThreadPool::Post(std::function<void()> work) {
    boost::asio::post(pool_, std::move(work));
}

void ThreadPool::Join() {
    pool_.join();
}

}  // namespace tamborelle::platform
