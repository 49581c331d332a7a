#pragma once

#include <functional>

namespace olvy {

// Work that runs on a thread of its own, as the catalogue replacement and the picture scan do.
// Threads are joined, never detached: waitForAll() lets the process (or a test) end only once
// no work is left touching the database or the caches folder.
class BackgroundThread {
public:
    static void start(std::function<void()> work);
    // Returns when every started thread has ended, including threads started meanwhile.
    static void waitForAll();
};

} // namespace olvy
