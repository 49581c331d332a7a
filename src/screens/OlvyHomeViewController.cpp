/*
 * Builds a home screen tiled by five picture buttons and sends their taps to the next scene.
 * Explore and style are bound straight to their scenes; the other three share buttonPressed,
 * because they lead to one search screen and differ only in its mode. That mode travels through
 * searchType: showSearch stores it and performs the segue, and prepareForSegue copies it into the
 * destination. The buttons come from loadView, which has to run before configureView puts texts on
 * them.
 */
#include "screens/OlvyHomeViewController.h"

#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "screens/OlvySearchViewController.h"
#include "screens/OlvyStoryboard.h"

namespace olvy {

namespace {

// The five buttons in the order of their fields: their pictures and frames.
const struct {
    const char* name;
    // The tiles cover 1024 x 704 points: two of 512 above three of 341, 342 and 341. The middle
    // one takes the spare point, so both rows add up to 1024 without a gap.
    QRectF frame;
} kButtons[] = {
    {"home_match", QRectF(0, 0, 512, 352)},
    {"home_explore", QRectF(512, 0, 512, 352)},
    {"home_scent", QRectF(0, 352, 341, 352)},
    {"home_style", QRectF(341, 352, 342, 352)},
    {"home_brand", QRectF(683, 352, 341, 352)},
};

} // namespace

// Reads the table that loadView also uses for the backgrounds, so the two sets of names cannot
// drift apart.
QStringList OlvyHomeViewController::pictures()
{
    QStringList names;
    for (const auto& button : kButtons)
        names << QString::fromLatin1(button.name);
    return names;
}

OlvyHomeViewController::OlvyHomeViewController()
{
    setScreenName(QStringLiteral("Home"));
}

void OlvyHomeViewController::loadView()
{
    OlvyBaseViewController::loadView();
    View* root = view();
    root->setBackgroundColor(Qt::black);
    // Addresses of the member pointers, so the loop can store each new button in its field by
    // index. The order must follow kButtons: the assertion compares only the counts, and a swapped
    // pair would still compile.
    Button** fields[] = {&matchButton, &exploreButton, &scentButton, &styleButton, &brandButton};
    static_assert(std::size(fields) == std::size(kButtons));
    for (size_t i = 0; i < std::size(kButtons); ++i) {
        auto* button = new Button;
        button->setObjectName(QString::fromLatin1(kButtons[i].name));
        button->setBackgroundImage(Image::named(QString::fromLatin1(kButtons[i].name)));
        button->setFrame(kButtons[i].frame);
        root->addSubview(button);
        *fields[i] = button;
    }
    QPointer<OlvyHomeViewController> self(this);
    for (Button* button : {matchButton, scentButton, brandButton}) {
        button->addTarget(Control::Event::TouchUpInside, [self](Control* sender) {
            if (self)
                self->buttonPressed(sender);
        });
    }
    connectSegue(exploreButton, scenes::kWheel);
    connectSegue(styleButton, scenes::kStyle);
}

void OlvyHomeViewController::configureView()
{
    const struct {
        Button* button;
        const char* key;
        int topPadding;
    } texts[] = {
        {matchButton, "home.match_my_favourite", 120},
        {exploreButton, "home.explore_families", 120},
        {scentButton, "home.search_by_scent", 100},
        {styleButton, "home.browse_by_style", 100},
        {brandButton, "home.search_by_brand", 100},
    };
    for (const auto& text : texts) {
        // Each key stands for two strings, such as home.search_by_brand.title and
        // home.search_by_brand.body.
        const QString key = QString::fromLatin1(text.key);
        configureButton(text.button, localizedString(key + QLatin1String(".title")),
            localizedString(key + QLatin1String(".body")), text.topPadding);
    }
}

// Adds new labels on each call, so call it once per button.
void OlvyHomeViewController::configureButton(Button* button, const QString& title, const QString& body, int topPadding)
{
    auto* titleLabel = new Label(title);
    titleLabel->setTextColor(Qt::white);
    titleLabel->setFont(Font::avenirMedium(15));
    titleLabel->setTextAlignment(Qt::AlignCenter);
    titleLabel->setNumberOfLines(0);

    auto* bodyLabel = new Label;
    bodyLabel->setTextColor(Qt::white);
    bodyLabel->setFont(Font::helveticaNeue(14));
    bodyLabel->setNumberOfLines(0);
    AttributedString bodyText(body);
    bodyText.setLineSpacing(12);
    bodyText.setAlignment(Qt::AlignCenter);
    bodyLabel->setAttributedText(bodyText);

    button->addSubview(titleLabel);
    button->addSubview(bodyLabel);
    const View::ViewMap views{{QStringLiteral("titleLabel"), titleLabel}, {QStringLiteral("bodyLabel"), bodyLabel}};
    button->addConstraintsWithVisualFormat(QStringLiteral("H:|-40-[titleLabel]-40-|"), VisualFormatOption::AlignAllBaseline, {}, views);
    button->addConstraintsWithVisualFormat(QStringLiteral("H:|-40-[bodyLabel]-40-|"), VisualFormatOption::AlignAllBaseline, {}, views);
    // A padding of 120 gives V:|-120-[titleLabel]-30-[bodyLabel]. The body hangs from the title
    // and is not tied to the bottom edge, so a title that wraps moves it down.
    button->addConstraintsWithVisualFormat(QStringLiteral("V:|-%1-[titleLabel]-30-[bodyLabel]").arg(topPadding), {}, {}, views);
}

// The sender is matched by pointer; a control other than these three does nothing.
void OlvyHomeViewController::buttonPressed(Control* sender)
{
    if (sender == matchButton)
        showFragranceSearch();
    else if (sender == brandButton)
        showBrandSearch();
    else if (sender == scentButton)
        showScentSearch();
}

void OlvyHomeViewController::showFragranceSearch()
{
    showSearch(OlvySearchViewController::kMatchMyFavourite);
}

void OlvyHomeViewController::showBrandSearch()
{
    showSearch(OlvySearchViewController::kBrand);
}

void OlvyHomeViewController::showScentSearch()
{
    showSearch(OlvySearchViewController::kScent);
}

void OlvyHomeViewController::showSearch(qint32 type)
{
    // Stored before the segue starts, because prepareForSegue reads it.
    searchType = type;
    performSegueWithIdentifier(segues::kShowSearch, this);
}

void OlvyHomeViewController::viewWillAppear(bool animated)
{
    OlvyBaseViewController::viewWillAppear(animated);
    // The intro hides the navigation bar when it appears, so it has to be shown again here.
    if (NavigationController* navigation = navigationController())
        navigation->setNavigationBarHidden(false, animated);
}

void OlvyHomeViewController::prepareForSegue(StoryboardSegue& segue, QObject* sender)
{
    OlvyBaseViewController::prepareForSegue(segue, sender);
    if (segue.identifier() != segues::kShowSearch)
        return;
    if (auto* search = qobject_cast<OlvySearchViewController*>(segue.destinationViewController()))
        search->searchType = searchType;
}

} // namespace olvy
