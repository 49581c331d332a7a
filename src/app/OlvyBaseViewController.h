#pragma once

#include "discovery/Recommendation.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TrackedViewController.h"

#include <QColor>
#include <QPointer>

namespace olvy {

class Button;
class GestureRecognizer;
class NavigationController;

// The interface text of `key` in the current language; empty when the language has no table.
QString localizedString(const QString& key);
// `format` with its first "%@" or "%d" replaced by `argument`, as the string tables write them.
QString stringWithFormat(const QString& format, const QString& argument);
// The home screen in `navigation`'s stack, or null when it is not on it.
ViewController* homeScreenIn(const NavigationController* navigation);

// The common base of the application's screens: a black navigation bar with the logo, a
// back button titled in the current language, a home button (and on request a share button),
// and the builders of the tappable tiles that several screens show.
class OlvyBaseViewController : public TrackedViewController {
    Q_OBJECT
public:
    OlvyBaseViewController();

    BarButtonItem* shareButtonItem() const { return m_shareButtonItem; }

    // Navigation-bar steps; subclasses may override the button ones with nothing.
    virtual void addBackButton();
    virtual void addHomeButton();
    virtual void addShareButton();
    void addTitleImage();
    // Pops back to the home screen.
    void home();

    // A 256 x 350 tile showing one recommended fragrance as the card of interface file `nib`,
    // wrapped in a button whose taps run buttonTapped; `tag` tells the tiles apart.
    Button* configureFragranceCell(const QString& nib, const Recommendation& recommendation, int tag);
    // A plain white card-sized tile with the card's hairline, for a place without a card.
    static View* emptyCardTile();
    // Opens the details of a recommended fragrance on top of this screen.
    void pushNewFragranceView(const Recommendation& recommendation);
    // A picture button with a title line above an upper-case label line, both in `textColor`.
    Button* buildImageButton(const Image& image, const QString& buttonTitle, const QString& buttonLabel, int tag,
        const QColor& textColor);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

protected:
    // Hooks, empty here: the screen's own content, the share action, and every tile's tap
    // (the recogniser's view carries the tile's tag).
    virtual void configureView() {}
    virtual void share() {}
    virtual void buttonTapped(GestureRecognizer* sender) { Q_UNUSED(sender); }
    // A tap recogniser whose action is buttonTapped.
    GestureRecognizer* makeTapRecognizer();

private:
    // A bar button showing a picture whose taps run `action` on this screen.
    BarButtonItem* imageBarButtonItem(const QString& imageName, const QString& name, void (OlvyBaseViewController::*action)());

    QPointer<BarButtonItem> m_shareButtonItem;
};

} // namespace olvy
