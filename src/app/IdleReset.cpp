/*
 * Runs three timers over one idle period: one fires the reset, one brings up the warning shortly
 * before it, and one refreshes the countdown each second. Activity in the window restarts the
 * first two together, so their distance stays fixed, and stops the third. The countdown has no
 * counter of its own but reads what remains on the reset timer. The reset clears whatever lies
 * over the screens before it replaces the stack.
 */
#include "app/IdleReset.h"

#include "app/IdleWarningView.h"
#include "app/LanguageUtil.h"
#include "app/UiAction.h"
#include "platform/foundation/SystemLog.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Popover.h"
#include "platform/ui/Storyboard.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"

#include <algorithm>
#include <cmath>

namespace olvy {

IdleReset::IdleReset(Window* window, double seconds, QString defaultLanguage)
    : m_window(window)
    , m_defaultLanguage(std::move(defaultLanguage))
{
    // Returning here leaves the timer's interval at 0, which restartClock() takes to mean that
    // idle resets are off.
    if (!window || seconds <= 0)
        return;
    const int milliseconds = qRound(seconds * 1000);
    // Precise: a coarse timer may fire 5 % late, and the countdown reads the reset's timer.
    for (QTimer* timer : {&m_timer, &m_warningTimer, &m_countdownTimer})
        timer->setTimerType(Qt::PreciseTimer);
    m_timer.setSingleShot(true);
    m_timer.setInterval(milliseconds);
    connect(&m_timer, &QTimer::timeout, this, &IdleReset::reset);
    m_warningTimer.setSingleShot(true);
    // For 60 s the warning comes after 60000 - 10000 = 50000 ms; for 12 s the half applies, 12000
    // - 6000 = 6000 ms.
    m_warningTimer.setInterval(milliseconds - std::min(kWarningSeconds * 1000, milliseconds / 2));
    connect(&m_warningTimer, &QTimer::timeout, this, &IdleReset::showWarning);
    m_countdownTimer.setInterval(1000);
    connect(&m_countdownTimer, &QTimer::timeout, this, &IdleReset::updateCountdown);
    connect(window, &Window::userActivity, this, &IdleReset::restartClock);
    connect(window, &Window::alertShown, this, &IdleReset::restartClock);
}

IdleReset::~IdleReset()
{
    // The overlay may have destroyed the warning already; the QPointer is then null and the delete
    // does nothing.
    delete m_warning;
}

void IdleReset::restartClock()
{
    if (m_timer.interval() <= 0)
        return;
    m_timer.start();
    m_warningTimer.start();
    m_countdownTimer.stop();
    // The touch that answers the warning is delivered after this signal: the warning goes once
    // that touch has found it, so it reaches nothing under it.
    if (m_warning)
        m_warning->deleteLater();
}

void IdleReset::showWarning()
{
    if (!m_window || m_warning)
        return;
    m_warning = new IdleWarningView;
    m_window->overlayView()->addSubview(m_warning);
    // Filled in at once, because the timer's first tick comes a second later and the line would
    // stay blank until then.
    updateCountdown();
    m_countdownTimer.start();
}

void IdleReset::updateCountdown()
{
    // Rounded up, so 9400 ms left shows as 10 and the count does not reach 0 while time remains.
    if (m_warning)
        m_warning->setSecondsLeft(int(std::ceil(m_timer.remainingTime() / 1000.0)));
}

void IdleReset::reset()
{
    if (!m_window)
        return;
    // Under the screen the shopper left on.
    recordUiAction(QStringLiteral("idle_reset"), QString());
    m_countdownTimer.stop();
    delete m_warning;
    for (AlertView* alert : AlertView::visibleAlerts())
        alert->dismissWithClickedButtonIndex(0);
    for (PopoverController* popover : PopoverController::visiblePopovers())
        popover->dismissPopoverAnimated(false);
    if (TextField* field = m_window->firstResponder())
        field->resignFirstResponder();
    ViewController* root = m_window->rootViewController();
    if (root && root->presentedViewController())
        root->presentedViewController()->dismissViewController(false);

    // Must precede the instantiation below, or the new first screen would be built in the
    // shopper's language.
    LanguageUtil::setUserLanguage(m_defaultLanguage);
    // A new first screen, built in the default language; every screen above it goes.
    auto* navigation = qobject_cast<NavigationController*>(root);
    const QList<ViewController*> stack = navigation ? navigation->viewControllers() : QList<ViewController*>();
    // Without a navigation controller at the root, or with an empty stack, the storyboard stays
    // null and the screens are left as they are.
    Storyboard* storyboard = stack.isEmpty() ? nullptr : stack.first()->storyboard();
    ViewController* first = storyboard ? storyboard->instantiateViewControllerWithIdentifier(stack.first()->sceneIdentifier()) : nullptr;
    if (first)
        navigation->setViewControllers({first});
    SystemLog::write(QStringLiteral("Idle for %1 s: back to the first screen in \"%2\"")
                         .arg(m_timer.interval() / 1000.0).arg(m_defaultLanguage));
}

} // namespace olvy
