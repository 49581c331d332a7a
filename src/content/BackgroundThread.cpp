#include "BackgroundThread.h"

#include "platform/foundation/Services.h"

#include <atomic>
#include <list>
#include <memory>
#include <mutex>
#include <thread>

namespace olvy {

namespace {

struct Worker {
    std::thread thread;
    std::shared_ptr<std::atomic<bool>> done;
};

// The threads of the process, a service: shutdown waits for each before any service goes.
struct Workers {
    std::mutex mutex;
    std::list<Worker> running;

    // Joins the threads that have ended, so a kiosk that runs for months keeps no dead stacks.
    void reapFinished()
    {
        for (auto it = running.begin(); it != running.end();) {
            if (*it->done) {
                it->thread.join();
                it = running.erase(it);
            } else {
                ++it;
            }
        }
    }
    void joinWorkers()
    {
        for (;;) {
            std::list<Worker> waited;
            {
                std::lock_guard lock(mutex);
                waited.swap(running);
            }
            if (waited.empty())
                return;
            for (Worker& worker : waited)
                worker.thread.join();
        }
    }
    ~Workers() { joinWorkers(); }
};

Workers& workers()
{
    return Services::shared().get<Workers>();
}

} // namespace

void BackgroundThread::start(std::function<void()> work)
{
    Workers& all = workers();
    std::lock_guard lock(all.mutex);
    all.reapFinished();
    auto done = std::make_shared<std::atomic<bool>>(false);
    all.running.push_back({std::thread([work = std::move(work), done] {
                               work();
                               *done = true;
                           }),
        done});
}

void BackgroundThread::waitForAll()
{
    workers().joinWorkers();
}

} // namespace olvy
