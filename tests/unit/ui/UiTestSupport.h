#pragma once

#include "platform/ui/Animator.h"
#include "platform/ui/Automation.h"
#include "platform/ui/View.h"

#include <QApplication>
#include <QElapsedTimer>

namespace olvy::test {

// The Qt application of a test process (offscreen), made on first use.
inline QApplication& application()
{
    static int argc = 1;
    static char name[] = "ui_tests";
    static char* argv[] = {name, nullptr};
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

// The first view called `name` in the view tree under `root` (depth first), or null.
inline View* viewNamed(View* root, const QString& name)
{
    if (!root || root->objectName() == name)
        return root;
    for (View* subview : root->subviews()) {
        if (View* found = viewNamed(subview, name))
            return found;
    }
    return nullptr;
}

// Runs the main loop until animations, scrolling, timers and touches are done (or 5 s passed).
inline void settle()
{
    application();
    QElapsedTimer clock;
    clock.start();
    int calm = 0;
    while (calm < 2 && clock.elapsed() < 5000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        calm = AutomationServer::isIdle() ? calm + 1 : 0;
    }
}

} // namespace olvy::test
