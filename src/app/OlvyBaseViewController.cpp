/*
 * Gives the screens their common navigation bar, their tappable tiles and the step into a
 * fragrance's details. Loading a screen sets the home button, then runs the subclass's
 * configureView, then adds the logo and bar colours; the back button follows at each appearance.
 * Tiles built here carry a tag and a recogniser that ends in the subclass's buttonTapped. Texts
 * and catalogue rows are looked up at the moment of the call, so they follow the language then
 * set.
 */
#include "app/OlvyBaseViewController.h"

#include "app/FragranceCard.h"
#include "app/LanguageUtil.h"
#include "app/ScreenStyle.h"
#include "data/BrandManager.h"
#include "data/FragranceManager.h"
#include "platform/foundation/Bundle.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Nib.h"
#include "platform/ui/Storyboard.h"

namespace olvy {

QString localizedString(const QString& key)
{
    return Bundle::mainBundle().runTimeLocalizedStringForKey(key, QString(), QString()).value_or(QString());
}

QString stringWithFormat(const QString& format, const QString& argument)
{
    // indexOf gives -1 for an absent placeholder, so the smaller index counts only when both are
    // present. For "%d of %@" the indexes are 6 and 0, and the "%d" at 0 is replaced; with neither
    // present the format comes back unchanged and the argument is dropped.
    const qsizetype object = format.indexOf(QLatin1String("%@"));
    const qsizetype number = format.indexOf(QLatin1String("%d"));
    qsizetype at = object < 0 ? number : (number < 0 ? object : std::min(object, number));
    if (at < 0)
        return format;
    QString result = format;
    // Both placeholders are two characters long, so one replacement length serves either. A later
    // placeholder stays in the result.
    return result.replace(at, 2, argument);
}

namespace {

// The home screen's class name, looked up by name: the base must not know the screens above it.
constexpr const char* kHomeScreenClass = "olvy::OlvyHomeViewController";

} // namespace

ViewController* homeScreenIn(const NavigationController* navigation)
{
    if (!navigation)
        return nullptr;
    for (ViewController* screen : navigation->viewControllers()) {
        // inherits compares class names along the whole base chain, so a subclass of the home
        // screen matches too. The name must keep its namespace and change together with the class.
        if (screen->inherits(kHomeScreenClass))
            return screen;
    }
    return nullptr;
}

OlvyBaseViewController::OlvyBaseViewController() = default;

void OlvyBaseViewController::viewDidLoad()
{
    TrackedViewController::viewDidLoad();
    // Comes before configureView because addShareButton, when called from there, needs the home
    // item already in place.
    addHomeButton();
    configureView();
    addTitleImage();
    if (NavigationController* navigation = navigationController()) {
        navigation->navigationBar()->setTintColor(Qt::white);
        navigation->navigationBar()->setBarTintColor(Qt::black);
    }
}

void OlvyBaseViewController::viewWillAppear(bool animated)
{
    TrackedViewController::viewWillAppear(animated);
    // Loading happens once but appearing can happen many times, so a screen that stays in the
    // stack through a language change gets its new title here.
    addBackButton();
}

void OlvyBaseViewController::addBackButton()
{
    const QString title = localizedString(QStringLiteral("all.back"));
    navigationItem()->setBackBarButtonItem(new BarButtonItem(title));
    if (NavigationController* navigation = navigationController())
        navigation->navigationItem()->setBackBarButtonItem(new BarButtonItem(title));
}

BarButtonItem* OlvyBaseViewController::imageBarButtonItem(const QString& imageName, const QString& name,
    void (OlvyBaseViewController::*action)())
{
    auto* button = new Button;
    button->setImage(Image::named(imageName));
    // The picture is drawn centred in a fingertip-sized area, so a tap beside it still counts.
    button->setFrame(QRectF(QPointF(), button->intrinsicContentSize().expandedTo(QSizeF(screenstyle::kMinimumHitSize, screenstyle::kMinimumHitSize))));
    button->setObjectName(name);
    // The guarded pointer turns null when the screen is destroyed, so a late tap does nothing. A
    // virtual action such as share still reaches the subclass's override through the member
    // pointer.
    QPointer<OlvyBaseViewController> self(this);
    button->addTarget(Control::Event::TouchUpInside, [self, action](Control*) {
        if (self)
            (self->*action)();
    });
    return new BarButtonItem(button);
}

void OlvyBaseViewController::addHomeButton()
{
    navigationItem()->setRightBarButtonItem(
        imageBarButtonItem(QStringLiteral("button_home"), QStringLiteral("homeButton"), &OlvyBaseViewController::home));
}

void OlvyBaseViewController::addShareButton()
{
    // The list set below replaces the right-hand items, so the home item is fetched first and put
    // back at its head. A subclass that overrides addHomeButton with nothing therefore gets no
    // share button either.
    BarButtonItem* homeItem = navigationItem()->rightBarButtonItem();
    if (!homeItem)
        return;
    m_shareButtonItem = imageBarButtonItem(QStringLiteral("button_sendto"), QStringLiteral("shareButton"), &OlvyBaseViewController::share);
    navigationItem()->setRightBarButtonItems({homeItem, BarButtonItem::fixedSpace(40), m_shareButtonItem});
}

void OlvyBaseViewController::addTitleImage()
{
    auto* logo = new ImageView(Image::named(QStringLiteral("logo")));
    logo->sizeToFit();
    navigationItem()->setTitleView(logo);
}

void OlvyBaseViewController::home()
{
    // A found screen implies a navigation controller, since homeScreenIn returns null without one;
    // that is why the next line needs no check of its own.
    if (ViewController* screen = homeScreenIn(navigationController()))
        navigationController()->popToViewController(screen, true);
}

GestureRecognizer* OlvyBaseViewController::makeTapRecognizer()
{
    QPointer<OlvyBaseViewController> self(this);
    return new TapGestureRecognizer([self](GestureRecognizer* recognizer) {
        if (self)
            self->buttonTapped(recognizer);
    });
}

View* OlvyBaseViewController::emptyCardTile()
{
    auto* tile = new View;
    tile->setBackgroundColor(Qt::white);
    tile->setBorderWidth(1);
    tile->setBorderColor(screenstyle::hairline());
    return tile;
}

Button* OlvyBaseViewController::configureFragranceCell(const QString& nib, const Recommendation& recommendation, int tag)
{
    View* cell = nullptr;
    FragranceCard* card = nullptr;
    const QList<View*> objects = Nib::instantiate(nib);
    // The card is kept under two pointers, as a view for the layout and as a FragranceCard for
    // filling. Should several objects qualify, the last wins and the loop below deletes the
    // others.
    for (View* object : objects) {
        if (auto* candidate = dynamic_cast<FragranceCard*>(object)) {
            cell = object;
            card = candidate;
        }
    }
    for (View* object : objects) {
        if (object != cell)
            delete object;
    }

    auto* button = new Button;
    button->setTag(tag);
    button->addGestureRecognizer(makeTapRecognizer());
    // Without a card in the interface file the caller still gets an empty button with its tag and
    // tap action, never null.
    if (!cell)
        return button;

    const QString language = LanguageUtil::userLanguage();
    // A fragrance missing from the catalogue leaves the card unfilled, yet the tile is still
    // built. A missing brand is passed on as an empty optional.
    if (std::optional<Fragrance> fragrance = FragranceManager().findFragrance(recommendation.recommendationFragranceId, language)) {
        card->setFragrance(*fragrance, BrandManager().findBrand(fragrance->brandId, language));
    }
    button->addSubview(cell);
    const View::ViewMap views{{QStringLiteral("cell"), cell}};
    button->addConstraintsWithVisualFormat(QStringLiteral("V:|-0-[cell]-0-|"), {}, {}, views);
    button->addConstraintsWithVisualFormat(QStringLiteral("H:|-0-[cell]-0-|"), {}, {}, views);
    return button;
}

void OlvyBaseViewController::pushNewFragranceView(const Recommendation& recommendation)
{
    const std::optional<Fragrance> fragrance =
        FragranceManager().findFragrance(recommendation.recommendationFragranceId, LanguageUtil::userLanguage());
    // A suggestion missing from the catalogue opens nothing rather than an empty details screen.
    if (!fragrance)
        return;
    ViewController* details =
        Storyboard::named(QStringLiteral("Storyboard")).instantiateViewControllerWithIdentifier(QStringLiteral("fragrance_detail_view"));
    if (!details)
        return;
    // The fragrance is handed over before the push, so the details screen has it by the time it
    // joins the stack.
    FragranceDestination::handOver(details, fragrance);
    // Without a navigation controller nothing takes over the new screen, so it is deleted here.
    if (NavigationController* navigation = navigationController())
        navigation->pushViewController(details, true);
    else
        delete details;
}

Button* OlvyBaseViewController::buildImageButton(const Image& image, const QString& buttonTitle,
    const QString& buttonLabel, int tag, const QColor& textColor)
{
    auto* button = new Button;
    button->setTag(tag);
    button->addGestureRecognizer(makeTapRecognizer());

    auto* buttonImageView = new ImageView(image);
    // Added before the labels so that the picture lies beneath them.
    button->addSubview(buttonImageView);

    auto* label = new Label(buttonLabel.toUpper());
    label->setFont(Font::avenirMedium(15));
    label->setTextColor(textColor);
    label->setTextAlignment(Qt::AlignCenter);
    // A long brand or style name takes a second line rather than running past the tile's margins.
    label->setNumberOfLines(0);
    button->addSubview(label);

    auto* titleLabel = new Label(buttonTitle);
    titleLabel->setFont(Font::avenirMedium(15));
    titleLabel->setTextColor(textColor);
    titleLabel->setTextAlignment(Qt::AlignCenter);
    titleLabel->setNumberOfLines(0);
    button->addSubview(titleLabel);

    using A = LayoutAttribute;
    const View::ViewMap views{{QStringLiteral("buttonImageView"), buttonImageView},
        {QStringLiteral("label"), label}, {QStringLiteral("titleLabel"), titleLabel}};
    button->addConstraintsWithVisualFormat(QStringLiteral("V:|-0-[buttonImageView]-0-|"), {}, {}, views);
    button->addConstraintsWithVisualFormat(QStringLiteral("H:|-0-[buttonImageView]-0-|"), VisualFormatOption::AlignAllBaseline, {}, views);
    // Margins of 32 on both sides leave 192 points for text in a tile 256 wide.
    button->addConstraintsWithVisualFormat(QStringLiteral("H:|-32-[label]-32-|"), VisualFormatOption::AlignAllBaseline, {}, views);
    // The button's centre lies 40 points below the label's.
    button->addConstraint(label, A::CenterY, LayoutRelation::Equal, button, A::CenterY, 1, -40);
    button->addConstraintsWithVisualFormat(QStringLiteral("H:|-32-[titleLabel]-32-|"), VisualFormatOption::AlignAllBaseline, {}, views);
    // The title hangs from the label, whose centre is fixed. In a button 350 high the centre is
    // 175 and the label's 135; a label 20 high starts at 125, so the title ends at 93. A second
    // label line making it 40 high moves that end up to 83.
    button->addConstraintsWithVisualFormat(QStringLiteral("V:[titleLabel]-32-[label]"), {}, {}, views);
    return button;
}

} // namespace olvy
