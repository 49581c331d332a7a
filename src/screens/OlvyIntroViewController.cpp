/*
 * Builds the welcome screen in code and refills its texts whenever a language button is pressed.
 * The kLanguages table drives the language row: loadView makes one button per entry,
 * selectLanguage turns the sender's tag into a code, and showSelectedLanguage finds the buttons
 * again by tag to mark the current one. The first fill and later changes both go through
 * fillTexts, which works from the stored language, so a new choice has to be stored before it is
 * called.
 */
#include "screens/OlvyIntroViewController.h"

#include "app/LanguageUtil.h"
#include "app/OlvyAppDelegate.h"
#include "app/ScreenStyle.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "screens/OlvyStoryboard.h"

#include <QDate>

namespace olvy {

namespace {

struct LanguageButton {
    int tag;
    // Compared with LanguageUtil::userLanguage and passed to setUserLanguage, so the spelling must
    // be the one used there.
    const char* code;
    const char* name; // each language named in itself
};

constexpr LanguageButton kLanguages[] = {
    {OlvyIntroViewController::kEnglishTag, "en", "English"},
    {OlvyIntroViewController::kFrenchTag, "fr", "Français"},
    {OlvyIntroViewController::kGermanTag, "de", "Deutsch"},
    {OlvyIntroViewController::kDutchTag, "nl", "Nederlands"},
};

// One name for preparePictures and loadView, so the picture decoded early is the one shown.
const QString kBackground = QStringLiteral("intro_background");

// A tag outside the table gives an empty string, which selectLanguage takes as no choice.
QString languageForTag(int tag)
{
    for (const LanguageButton& language : kLanguages) {
        if (language.tag == tag)
            return QString::fromLatin1(language.code);
    }
    return {};
}

} // namespace

OlvyIntroViewController::OlvyIntroViewController()
{
    setScreenName(QStringLiteral("Intro"));
}

std::future<void> OlvyIntroViewController::preparePictures()
{
    return Image::prepareNamed(kBackground);
}

void OlvyIntroViewController::loadView()
{
    OlvyBaseViewController::loadView();
    View* root = view();
    auto* background = new ImageView(Image::named(kBackground));
    background->setContentMode(ImageView::ContentMode::ScaleAspectFill);
    root->addSubview(background);
    // The screen is built under the bar and then given the whole canvas: the picture follows.
    const View::ViewMap views{{QStringLiteral("background"), background}};
    root->addConstraintsWithVisualFormat(QStringLiteral("H:|-0-[background]-0-|"), {}, {}, views);
    root->addConstraintsWithVisualFormat(QStringLiteral("V:|-0-[background]-0-|"), {}, {}, views);

    titleLabel = new Label;
    titleLabel->setObjectName(QStringLiteral("titleLabel"));
    titleLabel->setFont(Font::avenirMedium(30));
    titleLabel->setTextAlignment(Qt::AlignCenter);
    titleLabel->setFrame(QRectF(112, 196, 800, 48));
    root->addSubview(titleLabel);

    bodyLabel = new Label;
    bodyLabel->setObjectName(QStringLiteral("bodyLabel"));
    bodyLabel->setFont(Font::helveticaNeue(18));
    bodyLabel->setTextColor(screenstyle::bodyText());
    bodyLabel->setNumberOfLines(0);
    bodyLabel->setFrame(QRectF(192, 266, 640, 150));
    root->addSubview(bodyLabel);

    const qreal width = 150, gap = 16;
    // Centres the row: four buttons of 150 and three gaps of 16 take 648 of 1024, so the first
    // starts at 188. The others follow 166 apart, at 354, 520 and 686, and the last ends at 836,
    // again 188 from the edge. The 4 and the 3 must change with the number of entries in
    // kLanguages.
    qreal x = (1024 - (4 * width + 3 * gap)) / 2;
    for (const LanguageButton& language : kLanguages) {
        // The name is decoded as UTF-8 because of the ç in Français, which Latin-1 decoding would
        // garble.
        auto* button = new Button(QString::fromUtf8(language.name));
        button->setTag(language.tag);
        button->setFont(Font::avenirMedium(16));
        button->setBorderWidth(1);
        button->setFrame(QRectF(x, 446, width, 46));
        x += width + gap;
        QPointer<OlvyIntroViewController> self(this);
        button->addTarget(Control::Event::TouchUpInside, [self](Control* sender) {
            if (self)
                self->selectLanguage(sender);
        });
        root->addSubview(button);
        // German gets no field of its own; showSelectedLanguage reaches its button by tag like the
        // others.
        if (language.tag == kEnglishTag)
            enButton = button;
        else if (language.tag == kFrenchTag)
            frButton = button;
        else if (language.tag == kDutchTag)
            nlButton = button;
    }

    goButton = new Button;
    goButton->setObjectName(QStringLiteral("goButton"));
    goButton->setFont(Font::avenirHeavy(17));
    goButton->setTitleColor(Qt::white);
    goButton->setBackgroundColor(Qt::black);
    goButton->setFrame(QRectF(352, 540, 320, 60));
    root->addSubview(goButton);
    connectSegue(goButton, scenes::kHome);

    broughtToYouLabel = new Label;
    broughtToYouLabel->setObjectName(QStringLiteral("broughtToYouLabel"));
    broughtToYouLabel->setFont(Font::helveticaNeue(13));
    broughtToYouLabel->setTextColor(screenstyle::quietText());
    broughtToYouLabel->setTextAlignment(Qt::AlignCenter);
    broughtToYouLabel->setFrame(QRectF(112, 716, 800, 24));
    root->addSubview(broughtToYouLabel);
}

void OlvyIntroViewController::configureView()
{
    fillTexts();
}

void OlvyIntroViewController::fillTexts()
{
    const QVariantMap config = OlvyAppDelegate::loadConfiguration();
    // A configuration without a retailer gives an empty name here, not a failure.
    const QString retailer = config.value(QStringLiteral("retailer")).toString().toUpper();
    titleLabel->setText(stringWithFormat(localizedString(QStringLiteral("intro.title")), retailer));

    AttributedString body(localizedString(QStringLiteral("intro.body")));
    body.setLineSpacing(12);
    body.setAlignment(Qt::AlignCenter);
    bodyLabel->setAttributedText(body);

    goButton->setTitle(localizedString(QStringLiteral("intro.get_started")).toUpper());
    broughtToYouLabel->setText(stringWithFormat(localizedString(QStringLiteral("intro.brought_to_you")),
        QString::number(QDate::currentDate().year())));
    showSelectedLanguage();
}

void OlvyIntroViewController::showSelectedLanguage()
{
    const QString current = LanguageUtil::userLanguage();
    // Each button is restyled, not just the chosen one, so the previous choice loses its accent.
    // If the current language is not in the table, all of them get the plain style.
    for (const LanguageButton& language : kLanguages) {
        // The cast is unchecked and the result is used at once, so the view must already hold a
        // Button for each tag in kLanguages. loadView adds them.
        auto* button = static_cast<Button*>(view()->viewWithTag(language.tag));
        const bool chosen = current == QLatin1String(language.code);
        button->setSelected(chosen);
        // The border shows the accent; the title takes its deeper shade, readable at arm's length.
        button->setTitleColor(chosen ? screenstyle::accentText() : screenstyle::bodyText());
        button->setBorderColor(chosen ? screenstyle::accent() : screenstyle::hairline());
        button->setBorderWidth(chosen ? 2 : 1);
    }
}

void OlvyIntroViewController::viewWillAppear(bool animated)
{
    OlvyBaseViewController::viewWillAppear(animated);
    // Home shows the bar again, so hiding it on each appearance also covers a return from there.
    if (NavigationController* navigation = navigationController())
        navigation->setNavigationBarHidden(true, animated);
    const bool englishOnly = OlvyAppDelegate::loadConfiguration().value(QStringLiteral("english_only")).toBool();
    if (englishOnly) {
        enButton->setHidden(true);
        nlButton->setHidden(true);
        frButton->setHidden(true);
    }
}

void OlvyIntroViewController::viewDidAppear(bool animated)
{
    OlvyBaseViewController::viewDidAppear(animated);
    // While the shopper reads the intro, the pictures of the screens ahead are decoded.
    Storyboard::named(scenes::kStoryboard).prefetchScenePictures();
}

void OlvyIntroViewController::selectLanguage(Control* sender)
{
    auto* button = qobject_cast<Button*>(sender);
    // A null sender, or a control that is not a Button, ends up as an empty code.
    const QString code = button ? languageForTag(button->tag()) : QString();
    // Another sender or tag stores nothing, but the defaults are written all the same.
    if (!code.isEmpty())
        LanguageUtil::setUserLanguage(code);
    else
        UserDefaults::standardUserDefaults().synchronize();
    fillTexts();
    addBackButton();
}

} // namespace olvy
