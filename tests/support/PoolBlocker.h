#pragma once

#include "platform/WorkerPool.h"

#include <condition_variable>
#include <memory>
#include <mutex>

// Holds every thread of the worker pool until released, so that what is started
// meanwhile has to wait in the queue, as behind a dashboard's panels on a slow
// link. The threads share the blocker's state, which outlives the blocker until
// the last of them has woken.
class PoolBlocker {
public:
    PoolBlocker() : shared(std::make_shared<Shared>()) {
        for (int i = 0; i < WorkerPool::kThreads; ++i) {
            WorkerPool::run([state = shared] {
                std::unique_lock<std::mutex> locker(state->lock);
                ++state->holding;
                state->changed.notify_all();
                state->changed.wait(locker, [&state] { return state->released; });
            });
        }
        std::unique_lock<std::mutex> locker(shared->lock);
        shared->changed.wait(locker, [this] { return shared->holding == WorkerPool::kThreads; });
    }
    ~PoolBlocker() { release(); }
    PoolBlocker(const PoolBlocker&) = delete;
    PoolBlocker& operator=(const PoolBlocker&) = delete;

    void release() {
        {
            std::lock_guard<std::mutex> locker(shared->lock);
            shared->released = true;
        }
        shared->changed.notify_all();
    }

private:
    struct Shared {
        std::mutex lock;
        std::condition_variable changed;
        int holding = 0;
        bool released = false;
    };
    std::shared_ptr<Shared> shared;
};
