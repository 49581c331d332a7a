#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include "platform/ui/Storyboard.h"
#include "platform/ui/View.h"

namespace olvy {

class Control;
class NavigationController;
class NavigationItem;

// One screen. Its view is made on first use (`loadView`, then `viewDidLoad`, once); every
// time it is about to be shown `viewWillAppear` runs, and `viewDidAppear` once it is.
class ViewController : public QObject {
    Q_OBJECT
public:
    ViewController();
    ~ViewController() override;

    View* view();
    bool isViewLoaded() const { return m_view != nullptr; }
    // Where the view is shown: the whole canvas until a container (a navigation stack) gives
    // the screen its content area. A root view takes this frame before its content is built,
    // so lists and scroll contents end at the visible bottom.
    QRectF containerFrame() const { return m_containerFrame; }

    QString title() const { return m_title; }
    virtual void setTitle(const QString& title);
    NavigationItem* navigationItem() const { return m_navigationItem; }
    // The navigation controller whose stack holds this screen (or which this screen is).
    NavigationController* navigationController() const;
    // The storyboard this screen was made from, if any.
    Storyboard* storyboard() const { return m_storyboard; }
    QString sceneIdentifier() const { return m_sceneIdentifier; }

    // Runs the storyboard segue `identifier` of this screen's scene: makes the destination,
    // lets `prepareForSegue` hand it data, then shows it. A segue or scene that does not exist
    // writes one line to the system log and does nothing else.
    void performSegueWithIdentifier(const QString& identifier, QObject* sender);
    // Makes touch-up-inside of `control` run a segue to the scene `destinationScene`
    // (an identifier is optional: segues drawn from a control often have none).
    void connectSegue(Control* control, const QString& destinationScene, const QString& identifier = {});
    virtual void prepareForSegue(StoryboardSegue& segue, QObject* sender);

    // The modal screen shown over this one, and the one that presented this screen.
    void presentViewController(ViewController* controller, bool animated);
    void dismissViewController(bool animated);
    ViewController* presentedViewController() const { return m_presented; }

    // Steps of the screen's life, for subclasses; the base steps do nothing.
    virtual void loadView();
    virtual void viewDidLoad() {}
    virtual void viewWillAppear(bool animated) { Q_UNUSED(animated); }
    virtual void viewDidAppear(bool animated) { Q_UNUSED(animated); }
    virtual void viewWillDisappear(bool animated) { Q_UNUSED(animated); }
    virtual void viewDidDisappear(bool animated) { Q_UNUSED(animated); }

protected:
    // A subclass's loadView sets its own root view through this; the screen owns it from then on.
    void setView(View* view);
    // Deletes the screen's view now. The base destructor does it; a subclass whose members
    // point into its view calls it first in its own destructor, while those members still exist.
    void destroyView();

private:
    friend class NavigationController;
    friend class Storyboard;
    friend class Window;

    void runSegue(const QString& identifier, const QString& destinationScene, QObject* sender);
    // A container's step: the screen is shown in `frame` from now on (its loaded view too).
    void setContainerFrame(const QRectF& frame);

    // Owned (its QObject parent is this screen): no superview ever deletes it.
    View* m_view = nullptr;
    QRectF m_containerFrame;
    QString m_title;
    NavigationItem* m_navigationItem = nullptr;
    QPointer<ViewController> m_navigationController; // a NavigationController
    QPointer<Storyboard> m_storyboard;
    QString m_sceneIdentifier;
    QPointer<ViewController> m_presented;
    QPointer<ViewController> m_presenting;
};

} // namespace olvy
