/*
 * Runs each piece of work on its own thread and keeps that thread in a list guarded by a mutex
 * until it is joined. Starting work first joins the threads that have ended; waitForAll joins the
 * rest.
 */
#include "BackgroundThread.h"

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

std::mutex g_mutex;
std::list<Worker> g_workers;

// Joins the threads that have ended, so a kiosk that runs for months keeps no dead stacks.
void reapFinished()
{
    for (auto it = g_workers.begin(); it != g_workers.end();) {
        // The flag is set once the work has returned, so this join, made under g_mutex, waits only
        // for the thread to exit.
        if (*it->done) {
            it->thread.join();
            it = g_workers.erase(it);
        } else {
            ++it;
        }
    }
}

} // namespace

void BackgroundThread::start(std::function<void()> work)
{
    std::lock_guard lock(g_mutex);
    reapFinished();
    auto done = std::make_shared<std::atomic<bool>>(false);
    g_workers.push_back({std::thread([work = std::move(work), done] {
                             work();
                             *done = true;
                         }),
                         done});
}

void BackgroundThread::waitForAll()
{
    for (;;) {
        std::list<Worker> running;
        {
            std::lock_guard lock(g_mutex);
            // The list is taken out under the lock but joined without it, so running work can
            // still call start(); the loop repeats until it finds the list empty.
            running.swap(g_workers);
        }
        if (running.empty())
            return;
        for (Worker& worker : running)
            worker.thread.join();
    }
}

} // namespace olvy
