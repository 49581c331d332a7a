#include "app/IdleReset.h"

#include "app/LanguageUtil.h"
#include "app/UiAction.h"
#include "platform/foundation/SystemLog.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Popover.h"
#include "platform/ui/Storyboard.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"

namespace olvy {

IdleReset::IdleReset(Window* window, double seconds, QString defaultLanguage)
    : m_window(window)
    , m_defaultLanguage(std::move(defaultLanguage))
{
    if (!window || seconds <= 0)
        return;
    m_timer.setSingleShot(true);
    m_timer.setInterval(qRound(seconds * 1000));
    connect(&m_timer, &QTimer::timeout, this, &IdleReset::reset);
    connect(window, &Window::userActivity, &m_timer, qOverload<>(&QTimer::start));
}

void IdleReset::reset()
{
    if (!m_window)
        return;
    // Under the screen the shopper left on.
    recordUiAction(QStringLiteral("idle_reset"), QString());
    for (AlertView* alert : AlertView::visibleAlerts())
        alert->dismissWithClickedButtonIndex(0);
    for (PopoverController* popover : PopoverController::visiblePopovers())
        popover->dismissPopoverAnimated(false);
    if (TextField* field = m_window->firstResponder())
        field->resignFirstResponder();
    ViewController* root = m_window->rootViewController();
    if (root && root->presentedViewController())
        root->presentedViewController()->dismissViewController(false);

    LanguageUtil::setUserLanguage(m_defaultLanguage);
    // A new first screen, built in the default language; every screen above it goes.
    auto* navigation = qobject_cast<NavigationController*>(root);
    const QList<ViewController*> stack = navigation ? navigation->viewControllers() : QList<ViewController*>();
    Storyboard* storyboard = stack.isEmpty() ? nullptr : stack.first()->storyboard();
    ViewController* first = storyboard ? storyboard->instantiateViewControllerWithIdentifier(stack.first()->sceneIdentifier()) : nullptr;
    if (first)
        navigation->setViewControllers({first});
    SystemLog::write(QStringLiteral("Idle for %1 s: back to the first screen in \"%2\"")
                         .arg(m_timer.interval() / 1000.0).arg(m_defaultLanguage));
}

} // namespace olvy
