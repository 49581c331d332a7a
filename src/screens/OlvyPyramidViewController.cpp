/*
 * Lays out a fragrance's page as one scrolling content view: a text column on the left, the
 * pyramid picture on the right and similar fragrances below. The fragrance has to be set before
 * the first appearance, when buildContent looks up the related records, creates the views and ties
 * them together with constraints. Those constraints also give the content its height, so the chain
 * from top to bottom has to stay closed both with and without cards. The cards' tags index the
 * suggestions when one is tapped.
 */
#include "screens/OlvyPyramidViewController.h"

#include "app/LanguageUtil.h"
#include "app/ScreenStyle.h"
#include "data/ReferenceManagers.h"
#include "discovery/RecommendationManager.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "screens/FragranceHeaderLine.h"
#include "screens/ScrollingContent.h"

#include <QRegularExpression>

namespace olvy {

// Works on a copy, so the stored text stays as it is: "ro&NBSP;za" gives "ro za". The pattern is
// static and thus built just once.
QString OlvyPyramidViewController::pronunciationText(const QString& phonetic)
{
    static const QRegularExpression space(QStringLiteral("&nbsp;"), QRegularExpression::CaseInsensitiveOption);
    return QString(phonetic).replace(space, QStringLiteral(" "));
}

void OlvyPyramidViewController::loadView()
{
    OlvyBaseViewController::loadView();
    const ScrollingContent content = ScrollingContent::addTo(view(), QStringLiteral("pyramidScrollView"));
    pyramidScrollView = content.scrollView;
    m_contentView = content.contentView;
}

// The brand manager has to exist before the first appearance, because buildContent uses it without
// a check.
void OlvyPyramidViewController::viewDidLoad()
{
    OlvyBaseViewController::viewDidLoad();
    pyramidManager = std::make_unique<PyramidManager>();
    brandManager = std::make_unique<BrandManager>();
}

void OlvyPyramidViewController::viewWillAppear(bool animated)
{
    OlvyBaseViewController::viewWillAppear(animated);
    // Building again on a return to the screen would add a second set of views over the first.
    if (viewHasLoaded)
        return;
    viewHasLoaded = true;
    buildContent();
}

namespace {

Label* textColumnLabel(const QFont& font, int lines)
{
    auto* label = new Label;
    label->setFont(font);
    label->setTextAlignment(Qt::AlignCenter);
    label->setNumberOfLines(lines);
    return label;
}

} // namespace

// A note, brand or story that is not found does not stop the page: the header line gets an empty
// entry in its place, and the story label an empty text.
void OlvyPyramidViewController::buildContent()
{
    using A = LayoutAttribute;
    const QString language = LanguageUtil::userLanguage();
    const std::optional<Note> note = NoteManager().findNote(fragrance.noteId, language);
    const std::optional<Brand> brand = brandManager->findBrand(fragrance.brandId, language);
    const std::optional<Story> story = StoryManager().findStory(fragrance.storyId, language);

    fragranceNameLabel = textColumnLabel(Font::avenirMedium(25), 0);
    fragranceNameLabel->setText(fragrance.name.value_or(QString()));
    thingsLabel = textColumnLabel(Font::helveticaNeue(15), 1);
    thingsLabel->setAttributedText(fragranceHeaderLine(
        {brand ? brand->brandName : std::nullopt, headerYear(fragrance.year), note ? note->noteName : std::nullopt},
        Font::helveticaNeue(15), Font::helveticaNeueItalic(15), false));
    detailsLabel = textColumnLabel(Font::helveticaNeue(15), 0);
    detailsLabel->setTextColor(screenstyle::bodyText());
    detailsLabel->setText(story ? story->story.value_or(QString()) : QString());
    // Without a pronunciation phoneticLabel stays null, which is what the layout below tests to
    // leave its row out.
    if (fragrance.phonetic && !fragrance.phonetic->isEmpty()) {
        phoneticLabel = textColumnLabel(Font::timesNewRomanItalic(20), 1);
        // Grey, yet readable at arm's length on the white screen.
        phoneticLabel->setTextColor(screenstyle::quietText());
        phoneticLabel->setText(pronunciationText(*fragrance.phonetic));
    }
    pyramidImageView = new ImageView(Image::named(QStringLiteral("pyramid_top")));
    pyramidImageView->setContentMode(ImageView::ContentMode::ScaleAspectFit);
    similarFragrancesLabel = textColumnLabel(Font::avenirBlack(13), 1);
    similarFragrancesLabel->setText(localizedString(QStringLiteral("fragrance.similar_fragrances")));

    View::ViewMap views{{QStringLiteral("name"), fragranceNameLabel}, {QStringLiteral("things"), thingsLabel},
        {QStringLiteral("story"), detailsLabel}, {QStringLiteral("picture"), pyramidImageView},
        {QStringLiteral("similar"), similarFragrancesLabel}};
    QStringList column{QStringLiteral("things"), QStringLiteral("story")};
    if (phoneticLabel) {
        views.insert(QStringLiteral("phonetic"), phoneticLabel);
        // The pronunciation goes first, so the column reads name, pronunciation, header line,
        // story.
        column.prepend(QStringLiteral("phonetic"));
    }
    // The views have to be in the content view before constraints relate them to it and to each
    // other.
    for (View* view : views)
        m_contentView->addSubview(view);
    // The cut to kCardCount keeps the list in step with the cards, of which there are never more
    // than four.
    recommendations = RecommendationManager().findSimilarRecommendations(fragrance, kCardCount).mid(0, kCardCount);

    // With cards the similar label heads them below both columns; without, it sits 40 under the
    // picture, or under a story that reaches lower.
    const bool withCards = !recommendations.isEmpty();
    // The column becomes one format string. With a pronunciation and cards it runs name, phonetic,
    // things and story, 16 apart, then at least 40 down to the similar label; without cards it
    // ends at least 40 above the bottom edge instead.
    QString vertical = QStringLiteral("V:|-80-[name(>=20)]");
    for (const QString& name : column) {
        vertical += QStringLiteral("-16-[%1(>=20)]").arg(name);
        m_contentView->addConstraintsWithVisualFormat(QStringLiteral("H:|-80-[%1(500)]").arg(name), {}, {}, views);
    }
    m_contentView->addConstraintsWithVisualFormat(vertical + (withCards ? QStringLiteral("-(>=40)-[similar]") : QStringLiteral("-(>=40)-|")),
        {}, {}, views);
    // The picture starts at 80 + 500 + 80 = 660, level with the top of the name, and ends 30
    // before the right edge.
    m_contentView->addConstraintsWithVisualFormat(
        QStringLiteral("H:|-80-[name(500)]-80-[picture]-30-|"), VisualFormatOption::AlignAllTop, {}, views);
    m_contentView->addConstraint(pyramidImageView, A::Height, LayoutRelation::Equal, nullptr, A::NotAnAttribute, 1,
        pyramidImageView->image().size().height());
    m_contentView->addConstraintsWithVisualFormat(QStringLiteral("V:[picture]-(>=40)-[similar]"), {}, {}, views);
    // Exactly 40 under the picture is only a wish, which gives way when a long story pushes the
    // label down. Its priority is one above that of the zero height below, so the pull towards
    // short content does not override it.
    m_contentView->addConstraint(similarFragrancesLabel, A::Top, LayoutRelation::Equal, pyramidImageView, A::Bottom, 1, 40,
        LayoutPriority::DefaultLow + 1);
    if (withCards)
        addCards();
    else
        m_contentView->addConstraintsWithVisualFormat(QStringLiteral("V:[story]-(>=40)-[similar]-(>=40)-|"), {}, {}, views);
    m_contentView->addConstraint(similarFragrancesLabel, A::CenterX, LayoutRelation::Equal, m_contentView, A::CenterX);
    // The content is as tall as its longer column, no taller.
    m_contentView->addConstraint(m_contentView, A::Height, LayoutRelation::Equal, nullptr, A::NotAnAttribute, 1, 0,
        LayoutPriority::DefaultLow);
}

// Each card hangs 16 under the similar label and ends at the bottom edge, which closes the
// vertical chain that buildContent began.
void OlvyPyramidViewController::addCards()
{
    View::ViewMap views{{QStringLiteral("similar"), similarFragrancesLabel}};
    for (int i = 0; i < kCardCount; ++i) {
        // The row's constraints name four cards, so empty tiles fill it up: with two suggestions,
        // cards 3 and 4 are empty.
        View* tile = i < recommendations.size()
            ? configureFragranceCell(QStringLiteral("OlvyNewFragranceCollectionViewCell"), recommendations.at(i), i + 1)
            : emptyCardTile();
        tile->setObjectName(QStringLiteral("similarCard%1").arg(i + 1));
        m_contentView->addSubview(tile);
        views.insert(QStringLiteral("card%1").arg(i + 1), tile);
        m_contentView->addConstraintsWithVisualFormat(QStringLiteral("V:[similar]-16-[card%1(350)]-0-|").arg(i + 1), {}, {}, views);
    }
    m_contentView->addConstraintsWithVisualFormat(
        QStringLiteral("H:|-0-[card1(256)]-0-[card2(256)]-0-[card3(256)]-0-[card4(256)]-0-|"), {}, {}, views);
}

void OlvyPyramidViewController::buttonTapped(GestureRecognizer* sender)
{
    // Tag 0 stands for a sender without a view. The upper limit is the number of suggestions, not
    // of tiles, so an index past the list is never read.
    const int tag = sender && sender->view() ? sender->view()->tag() : 0;
    if (tag >= 1 && tag <= recommendations.size())
        pushNewFragranceView(recommendations.at(tag - 1));
}

} // namespace olvy
