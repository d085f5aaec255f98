// A few threads of our own that run posted jobs in the order they were posted.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace t4 {

class tjobthreads {
public:
    // With no threads every job runs at once on the posting thread.
    explicit tjobthreads(int threads);
    // Jobs not started yet are dropped; running ones finish first.
    ~tjobthreads();
    tjobthreads(const tjobthreads&) = delete;
    tjobthreads& operator=(const tjobthreads&) = delete;

    int threads() const { return int(threads_.size()); }
    // Queues a job; it must not throw.
    void post(std::function<void()> job);
    // Runs mark under the lock that wait_until checks with, and wakes the waiters. A job ends
    // with it to hand its results over.
    void mark(const std::function<void()>& mark);
    // Waits until ready() holds; ready is checked under that lock.
    void wait_until(const std::function<bool()>& ready);

private:
    void run();

    std::mutex mutex_;
    std::condition_variable work_, done_;
    std::deque<std::function<void()>> jobs_;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

}  // namespace t4
