/*
 * Builds two stacked buttons and hands their taps to a delegate, which does the real work.
 * loadView wires the buttons to emailFragrance and printFragrance, and these forward the call when
 * a delegate is set. Without a delegate a tap has no effect.
 */
#include "screens/OlvyShareFragranceViewController.h"

#include "app/OlvyBaseViewController.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/PanelStyle.h"

namespace olvy {

void OlvyShareFragranceViewController::loadView()
{
    auto* root = new View(QRectF(0, 0, kWidth, kHeight));
    root->setBackgroundColor(Qt::white);
    const qreal half = kHeight / 2;
    // Makes one full-width button for a row and adds it to the root. With a height of 76, half is
    // 38, so row 0 starts at y 0 and row 1 at y 38.
    const auto choice = [root, half](const QString& name, const QString& key, int row) {
        auto* button = new Button(localizedString(key));
        button->setObjectName(name);
        button->setFont(Font::avenirHeavy(15));
        button->setTitleColor(panelstyle::kAccent);
        button->setFrame(QRectF(0, row * half, kWidth, half));
        root->addSubview(button);
        return button;
    };
    emailButton = choice(QStringLiteral("emailButton"), QStringLiteral("share.email"), 0);
    printButton = choice(QStringLiteral("printButton"), QStringLiteral("share.print"), 1);
    // Added after the buttons so that it lies over the seam between them; the 12 point inset on
    // both sides leaves it 99 points wide.
    auto* hairline = new View(QRectF(12, half, kWidth - 24, 1));
    hairline->setBackgroundColor(QColor(0xdc, 0xd6, 0xcc));
    root->addSubview(hairline);
    // The closures hold a guarded pointer, which turns null once the controller is destroyed, so a
    // late tap does nothing.
    QPointer<OlvyShareFragranceViewController> self(this);
    emailButton->addTarget(Control::Event::TouchUpInside, [self](Control* sender) {
        if (self)
            self->emailFragrance(sender);
    });
    printButton->addTarget(Control::Event::TouchUpInside, [self](Control* sender) {
        if (self)
            self->printFragrance(sender);
    });
    setView(root);
}

void OlvyShareFragranceViewController::viewDidAppear(bool animated)
{
    setScreenName(QStringLiteral("Share"));
    TrackedViewController::viewDidAppear(animated);
}

void OlvyShareFragranceViewController::emailFragrance(QObject*)
{
    if (delegate)
        delegate->emailFragrance();
}

void OlvyShareFragranceViewController::printFragrance(QObject*)
{
    if (delegate)
        delegate->printFragrance();
}

} // namespace olvy
