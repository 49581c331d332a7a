#pragma once

#include <functional>

namespace olvy {

// Runs `work` on the thread of the QCoreApplication: at once when called there (or when no
// application exists yet), otherwise queued to its event loop.
void runOnMainThread(std::function<void()> work);

bool isMainThread();

} // namespace olvy
