/*
 * Runs jobs on a fixed set of threads that take them from one queue. The queue, mark and
 * wait_until share one mutex, so whatever a job stores inside mark is visible to the waiter that
 * sees its condition hold.
 */
#include "delivery/jobthreads.h"

namespace t4 {

tjobthreads::tjobthreads(int threads) {
    for (int i = 0; i < threads; ++i) threads_.emplace_back([this] { run(); });
}

tjobthreads::~tjobthreads() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
        jobs_.clear();
    }
    // A woken thread tests stopping_ before it takes a job, so none starts another.
    work_.notify_all();
    for (std::thread& t : threads_) t.join();
}

void tjobthreads::post(std::function<void()> job) {
    if (threads_.empty()) {
        job();
        return;
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        jobs_.push_back(std::move(job));
    }
    work_.notify_one();
}

void tjobthreads::mark(const std::function<void()>& mark) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        mark();
    }
    done_.notify_all();
}

void tjobthreads::wait_until(const std::function<bool()>& ready) {
    std::unique_lock<std::mutex> lock(mutex_);
    done_.wait(lock, ready);
}

void tjobthreads::run() {
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            work_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            if (stopping_) return;
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        // Runs without the lock, which lets other threads take jobs and the job itself call mark.
        job();
    }
}

}  // namespace t4
