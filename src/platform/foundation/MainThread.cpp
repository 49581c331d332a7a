/*
 * Compares the current thread with the one the application object lives in; queued work runs
 * later, so the caller must not count on its effects.
 */
#include "MainThread.h"

#include <QCoreApplication>
#include <QThread>

namespace olvy {

bool isMainThread()
{
    const QCoreApplication* application = QCoreApplication::instance();
    return !application || QThread::currentThread() == application->thread();
}

void runOnMainThread(std::function<void()> work)
{
    if (isMainThread()) {
        work();
        return;
    }
    QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(work), Qt::QueuedConnection);
}

} // namespace olvy
