/*
 * Runs the life of one screen: builds its root view on first request, moves between screens along
 * storyboard segues, and slides modal screens in and out. Both segue entry points meet in
 * runSegue, which pushes onto a navigation stack when there is one and presents modally otherwise.
 * Presenting links two screens through m_presented and m_presenting, and dismissing follows those
 * links back. The container frame has to be set before the view is first asked for, because
 * loading builds the view at that size.
 */
#include "platform/ui/ViewController.h"

#include "platform/foundation/SystemLog.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Control.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Storyboard.h"
#include "platform/ui/Window.h"

#include <utility>

namespace olvy {

ViewController::ViewController()
    : m_containerFrame(Window::frame())
    , m_navigationItem(new NavigationItem(this))
{
}

// The presented screen goes first, while this screen's own view still exists.
ViewController::~ViewController()
{
    if (m_presented)
        delete m_presented;
    destroyView();
}

void ViewController::destroyView()
{
    if (!m_view)
        return;
    m_view->removeFromSuperview();
    // The member is null before deletion starts, so code running during it already sees no loaded
    // view.
    delete std::exchange(m_view, nullptr);
}

// An override of loadView must not call this before setView, or it would recurse without end. By
// viewDidLoad m_view is set, so calling it there is fine.
View* ViewController::view()
{
    if (!m_view) {
        loadView();
        // Covers an override of loadView that set no view.
        if (!m_view)
            setView(new View(m_containerFrame));
        viewDidLoad();
    }
    return m_view;
}

void ViewController::loadView()
{
    auto* root = new View(m_containerFrame);
    root->setBackgroundColor(Qt::white);
    setView(root);
}

void ViewController::setContainerFrame(const QRectF& frame)
{
    // A view not yet loaded picks this frame up in loadView.
    m_containerFrame = frame;
    if (m_view)
        m_view->setFrame(frame);
}

void ViewController::setView(View* view)
{
    m_view = view;
    if (view)
        view->setParent(this);
}

void ViewController::setTitle(const QString& title)
{
    m_title = title;
    m_navigationItem->setTitle(title);
}

NavigationController* ViewController::navigationController() const
{
    if (auto* self = qobject_cast<NavigationController*>(const_cast<ViewController*>(this)))
        return self;
    // The cast is unchecked, so only a NavigationController may ever be stored in this member.
    return static_cast<NavigationController*>(m_navigationController.data());
}

void ViewController::prepareForSegue(StoryboardSegue&, QObject*) {}

void ViewController::performSegueWithIdentifier(const QString& identifier, QObject* sender)
{
    const QString destination = m_storyboard ? m_storyboard->destinationOfSegue(m_sceneIdentifier, identifier) : QString();
    if (destination.isEmpty()) {
        SystemLog::write(QStringLiteral("Receiver (%1) has no segue with identifier '%2'")
                             .arg(m_sceneIdentifier.isEmpty() ? QString::fromLatin1(metaObject()->className()) : m_sceneIdentifier, identifier));
        return;
    }
    runSegue(identifier, destination, sender);
}

void ViewController::connectSegue(Control* control, const QString& destinationScene, const QString& identifier)
{
    if (!control)
        return;
    // The control may outlive this screen, in which case a tap does nothing.
    QPointer<ViewController> self(this);
    control->addTarget(Control::Event::TouchUpInside, [self, destinationScene, identifier](Control* sender) {
        if (self)
            self->runSegue(identifier, destinationScene, sender);
    });
}

void ViewController::runSegue(const QString& identifier, const QString& destinationScene, QObject* sender)
{
    ViewController* destination = m_storyboard ? m_storyboard->instantiateViewControllerWithIdentifier(destinationScene) : nullptr;
    if (!destination) {
        if (!m_storyboard)
            SystemLog::write(QStringLiteral("Storyboard: no scene '%1' for segue '%2'").arg(destinationScene, identifier));
        return;
    }
    StoryboardSegue segue(identifier, this, destination);
    // Runs before the destination is pushed or presented, so data handed over here is in place
    // when it appears.
    prepareForSegue(segue, sender);
    if (NavigationController* navigation = navigationController())
        navigation->pushViewController(destination, true);
    else
        presentViewController(destination, true);
}

void ViewController::presentViewController(ViewController* controller, bool animated)
{
    Window* window = view()->window();
    // Without a window there is nowhere to show the screen, and one screen presents at most one
    // other at a time.
    if (!controller || !window || m_presented)
        return;
    m_presented = controller;
    controller->m_presenting = this;
    controller->setParent(this);
    const QRectF frame = window->frame();
    // Set ahead of the view() call below, which may build the view from it.
    controller->m_containerFrame = frame;
    View* shown = controller->view();
    // Starts one window height down: in a window 480 high at y 0, the view slides from y 480 to 0.
    shown->setFrame(animated ? frame.translated(0, frame.height()) : frame);
    controller->viewWillAppear(animated);
    window->overlayView()->addSubview(shown);
    Animator::animate(animated ? 0.3 : 0, [shown, frame] { shown->setFrame(frame); },
        [controller = QPointer<ViewController>(controller), animated](bool) {
            if (controller)
                controller->viewDidAppear(animated);
        });
}

// A screen that is itself presenting dismisses the one above it, not itself.
void ViewController::dismissViewController(bool animated)
{
    // Asked of the presented screen, it dismisses itself.
    ViewController* presenting = m_presented ? this : m_presenting.data();
    if (!presenting || !presenting->m_presented)
        return;
    ViewController* controller = presenting->m_presented;
    // Cleared before the animation, so a repeated call finds nothing to dismiss and a new screen
    // can be presented meanwhile.
    presenting->m_presented = nullptr;
    View* shown = controller->view();
    controller->viewWillDisappear(animated);
    const QRectF away = shown->frame().translated(0, shown->frame().height());
    Animator::animate(animated ? 0.3 : 0, [shown, away] { shown->setFrame(away); },
        [controller = QPointer<ViewController>(controller), animated](bool) {
            // The screen remains a child of its presenter, so it may be deleted with it before the
            // slide ends.
            if (!controller)
                return;
            controller->viewDidDisappear(animated);
            controller->deleteLater();
        });
}

} // namespace olvy
