/*
 * Offers four shuffled alternatives to a fragrance the shop does not stock, a fresh draw on
 * request and a way into the fragrance's family. The fragrance has to be set before the first
 * appearance, which starts the first draw in loadRecommendations; newMatch repeats it. A draw
 * replaces the suggestions, fades out the old cards and, given at least four suggestions, adds new
 * cards and looks up the family that the second button and the segue rely on. A card's tag,
 * counted from 1, is its place in the suggestions and leads a tap back to the right one.
 */
#include "screens/OlvyNotStockedViewController.h"

#include "app/FamilyTable.h"
#include "app/LanguageUtil.h"
#include "app/ScreenStyle.h"
#include "data/FragranceManager.h"
#include "data/ReferenceManagers.h"
#include "discovery/RecommendationManager.h"
#include "platform/analytics/Analytics.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Label.h"
#include "platform/ui/Storyboard.h"
#include "screens/OlvyStoryboard.h"

namespace olvy {

namespace {

const QString kCardNib = QStringLiteral("OlvyNewFragranceCollectionViewCell");

// The button comes back without a frame or a parent; loadView gives it both.
Button* outlinedButton(const QString& name)
{
    auto* button = new Button;
    button->setObjectName(name);
    button->setFont(Font::avenirHeavy(13));
    button->setTitleColor(Qt::black);
    button->setBorderColor(Qt::black);
    button->setBorderWidth(2);
    return button;
}

Label* addLabel(View* root, const QString& name, const QRectF& frame, int lines)
{
    auto* label = new Label;
    label->setObjectName(name);
    label->setNumberOfLines(lines);
    label->setFrame(frame);
    root->addSubview(label);
    return label;
}

} // namespace

OlvyNotStockedViewController::OlvyNotStockedViewController()
    : generator(std::random_device{}())
{
    setScreenName(QStringLiteral("Not Stocked"));
}

void OlvyNotStockedViewController::loadView()
{
    OlvyBaseViewController::loadView();
    View* root = view();

    titleLabel = addLabel(root, QStringLiteral("titleLabel"), QRectF(32, 36, 960, 36), 1);
    // Three lines leave room for a long name.
    basedOnLabel = addLabel(root, QStringLiteral("basedOnLabel"), QRectF(112, 86, 800, 66), 3);
    basedOnLabel->setFont(Font::helveticaNeue(17));
    basedOnLabel->setTextColor(screenstyle::bodyText());
    basedOnLabel->setTextAlignment(Qt::AlignCenter);
    recommendLabel = addLabel(root, QStringLiteral("recommendLabel"), QRectF(112, 162, 800, 64), 0);
    recommendLabel->setTextColor(screenstyle::quietText());

    const qreal buttonTop = 242, buttonHeight = 48;
    matchButton = outlinedButton(QStringLiteral("matchButton"));
    matchButton->setFrame(QRectF((root->bounds().width() - kButtonWidth) / 2, buttonTop, kButtonWidth, buttonHeight));
    // The button actions hold a guarded pointer, so a tap delivered after the controller is gone
    // does nothing.
    QPointer<OlvyNotStockedViewController> self(this);
    matchButton->addTarget(Control::Event::TouchUpInside, [self](Control*) {
        if (self)
            self->newMatch();
    });
    root->addSubview(matchButton);

    familyButton = outlinedButton(QStringLiteral("familyButton"));
    familyButton->setFrame(QRectF(0, buttonTop, kButtonWidth, buttonHeight));
    // Stays hidden until showFamilyButton has a family, since the title is built from the family's
    // name.
    familyButton->setHidden(true);
    familyButton->addTarget(Control::Event::TouchUpInside, [self](Control*) {
        if (self)
            self->performSegueWithIdentifier(segues::kShowStyle, self);
    });
    root->addSubview(familyButton);
}

// Sets the texts that do not depend on the fragrance; basedOnLabel and familyButton get theirs
// during a draw.
void OlvyNotStockedViewController::configureView()
{
    AttributedString title(localizedString(QStringLiteral("not_stocked.recommendations.title")));
    title.addFont(Font::avenirMedium(25));
    title.addKerning(4);
    title.setAlignment(Qt::AlignCenter);
    titleLabel->setAttributedText(title);

    AttributedString recommended(localizedString(QStringLiteral("not_stocked.recommended")));
    recommended.addFont(Font::helveticaNeue(15));
    recommended.setLineSpacing(18);
    recommended.setAlignment(Qt::AlignCenter);
    recommendLabel->setAttributedText(recommended);

    matchButton->setTitle(localizedString(QStringLiteral("not_stocked.new_match")));
}

void OlvyNotStockedViewController::viewWillAppear(bool animated)
{
    OlvyBaseViewController::viewWillAppear(animated);
    // Coming back from a pushed screen runs this method again, and the flag keeps the cards the
    // shopper already saw. It is set even if there is no fragrance yet, so one given later shows
    // up only through newMatch.
    if (!viewHasLoaded) {
        viewHasLoaded = true;
        loadRecommendations();
    }
    if (Tracker* tracker = Analytics::sharedInstance().defaultTracker()) {
        tracker->setScreenName(screenName());
        tracker->sendEvent(QStringLiteral("ui_action"), QStringLiteral("out_of_stock"),
            fragrance ? fragrance->name.value_or(QString()) : QString());
    }
}

// Copes with a text that uses a format placeholder as well as one that spells out its markers:
// "Based on [Fragrance] by [Brand]" with the name "Rose" ends as "Based on Rose".
QString OlvyNotStockedViewController::basedOnText(const QString& format, const QString& fragranceName)
{
    return stringWithFormat(format, fragranceName)
        .replace(QLatin1String("[Fragrance]"), fragranceName)
        .remove(QLatin1String(" by [Brand]"));
}

void OlvyNotStockedViewController::loadRecommendations()
{
    if (!fragrance)
        return;
    recommendations = RecommendationManager::shuffled(RecommendationManager().findSimilarRecommendations(*fragrance, kCardCount), generator);
    // Runs before the count is checked, so the old cards go even when there are too few
    // suggestions to replace them. The result tells showCards whether to fade the new ones in.
    const bool replacing = removeCards();
    basedOnLabel->setText(basedOnText(localizedString(QStringLiteral("not_stocked.based_on")), fragrance->name.value_or(QString())));
    // With three suggestions, say, the row stays empty, while the family and its button remain as
    // the last full draw left them.
    if (recommendations.size() < kCardCount)
        return;
    showCards(replacing);
    family = FamilyManager().findFamily(fragrance->familyId, LanguageUtil::userLanguage());
    showFamilyButton();
}

void OlvyNotStockedViewController::newMatch()
{
    loadRecommendations();
}

bool OlvyNotStockedViewController::removeCards()
{
    // A new match cross-fades: the old cards fade out over the new ones fading in, and take no
    // taps while they go.
    QList<QPointer<Button>> fading;
    for (QPointer<Button>& cell : recommendationCells) {
        if (cell) {
            // The new cards get the same names while the old ones are still in the view; clearing
            // them here keeps a lookup by name from finding a card on its way out.
            cell->setObjectName(QString());
            cell->setUserInteractionEnabled(false);
            // Emptying the slot also keeps another draw during the fade from collecting the same
            // card twice.
            fading.append(std::exchange(cell, nullptr));
        }
    }
    if (fading.isEmpty())
        return false;
    // Both blocks check the guarded pointers, because a card may be destroyed along with its view
    // before the fade ends.
    Animator::animate(
        kCrossFadeSeconds,
        [fading] {
            for (Button* cell : fading) {
                if (cell)
                    cell->setAlpha(0);
            }
        },
        [fading](bool) {
            for (Button* cell : fading) {
                if (cell) {
                    cell->removeFromSuperview();
                    cell->deleteLater();
                }
            }
        });
    return true;
}

// Needs at least kCardCount suggestions, as the loop reads that many without a check;
// loadRecommendations returns early otherwise.
void OlvyNotStockedViewController::showCards(bool fadeIn)
{
    View* root = view();
    View::ViewMap views;
    for (int i = 0; i < kCardCount; ++i) {
        Button* cell = configureFragranceCell(kCardNib, recommendations.at(i), i + 1);
        cell->setObjectName(QStringLiteral("recommendationCell%1").arg(i + 1));
        root->addSubview(cell);
        // The first row appears at once; a row that replaces another starts transparent and fades
        // in.
        if (fadeIn) {
            cell->setAlpha(0);
            Animator::animate(kCrossFadeSeconds, [cell] { cell->setAlpha(1); });
        }
        recommendationCells[size_t(i)] = cell;
        views.insert(QStringLiteral("cell%1").arg(i + 1), cell);
    }
    // Four widths of 256 without gaps add up to 1024, so the row fits a view of exactly that
    // width.
    root->addConstraintsWithVisualFormat(
        QStringLiteral("H:|-0-[cell1(256)]-0-[cell2(256)]-0-[cell3(256)]-0-[cell4(256)]-0-|"),
        VisualFormatOption::AlignAllBaseline, {}, views);
    for (int i = 1; i <= kCardCount; ++i)
        root->addConstraintsWithVisualFormat(QStringLiteral("V:[cell%1(350)]-0-|").arg(i), {}, {}, views);
}

void OlvyNotStockedViewController::showFamilyButton()
{
    const bool known = family.has_value();
    familyButton->setHidden(!known);
    if (known)
        familyButton->setTitle(stringWithFormat(localizedString(QStringLiteral("not_stocked.family_button")), familyTitle()).toUpper());
    // One button is centred; two stand side by side, 20 apart.
    const qreal middle = view()->bounds().width() / 2;
    const qreal gap = 20;
    QRectF match = matchButton->frame();
    // In a view 1024 wide the middle is 512: alone, the match button starts at 362; with a family
    // it starts at 202 and ends at 502, and the family button starts at 522.
    match.moveLeft(known ? middle - gap / 2 - kButtonWidth : middle - kButtonWidth / 2);
    matchButton->setFrame(match);
    QRectF other = familyButton->frame();
    other.moveLeft(middle + gap / 2);
    familyButton->setFrame(other);
}

QString OlvyNotStockedViewController::familyTitle() const
{
    if (!family)
        return {};
    // The localised explore title comes first; a family without a table entry, or whose title is
    // empty, falls back to the name in its own record.
    if (const std::optional<FamilyEntry> entry = FamilyTable::entryForFamilyId(family->familyId)) {
        if (QString title = localizedString(entry->exploreTitleKey); !title.isEmpty())
            return title;
    }
    return family->familyName.value_or(QString());
}

void OlvyNotStockedViewController::buttonTapped(GestureRecognizer* sender)
{
    // A sender without a view counts as tag 0, which no card carries. The list's size is checked
    // too, since a short draw leaves fewer than four suggestions to index.
    const int tag = sender && sender->view() ? sender->view()->tag() : 0;
    if (tag < 1 || tag > kCardCount || tag > recommendations.size())
        return;
    pushNewFragranceView(recommendations.at(tag - 1));
}

void OlvyNotStockedViewController::prepareForSegue(StoryboardSegue& segue, QObject* sender)
{
    OlvyBaseViewController::prepareForSegue(segue, sender);
    if (segue.identifier() != segues::kShowStyle)
        return;
    // A destination that does not take a list is left as it is, title included.
    auto* list = dynamic_cast<FragranceListDestination*>(segue.destinationViewController());
    if (!list)
        return;
    // Before any family is known (no draw of four yet) the list is empty.
    const QString language = LanguageUtil::userLanguage();
    const QList<Fragrance> fragrances = family ? FragranceManager().findFragrancesForFamily(*family, language) : QList<Fragrance>();
    const std::optional<FamilyEntry> entry = family ? FamilyTable::entryForFamilyId(family->familyId) : std::nullopt;
    list->setFragranceList(fragrances, entry ? Image::named(entry->headerImage) : Image(), familyTitle());
    segue.destinationViewController()->setTitle(
        stringWithFormat(localizedString(QStringLiteral("results.scent.title")), familyTitle()));
}

} // namespace olvy
