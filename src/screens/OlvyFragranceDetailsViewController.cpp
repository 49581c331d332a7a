/*
 * Runs the screen of one fragrance: header, picture, story and a grid of tiles leading on. Loading
 * prepares the managers and the style; the first appearance builds the content once. After that
 * the place under the header alternates between the story and a list of notes or accords, and the
 * toggle that was tapped is replaced by its counterpart. Tiles and list rows that open a list
 * first fill shared members (the fragrances, the title and, for tiles, the banner) and then
 * perform a segue, during which prepareForSegue hands them over, so they must be set before
 * showFragrances.
 */
#include "screens/OlvyFragranceDetailsViewController.h"

#include "app/FamilyTable.h"
#include "app/LanguageUtil.h"
#include "app/OlvyNewFragranceCollectionViewCell.h"
#include "app/ScreenStyle.h"
#include "content/ImageManager.h"
#include "data/AccordManager.h"
#include "data/PyramidManager.h"
#include "data/ReferenceManagers.h"
#include "discovery/RecommendationManager.h"
#include "discovery/StyleManager.h"
#include "platform/analytics/Analytics.h"
#include "platform/foundation/SystemLog.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "screens/FragranceHeaderLine.h"
#include "screens/OlvyStoryboard.h"
#include "screens/ScrollingContent.h"

namespace olvy {

namespace {

using A = LayoutAttribute;
constexpr LayoutRelation kEqual = LayoutRelation::Equal;

// Above and below a toggle's 38-point icon, so that the toggle takes taps over 44 points.
constexpr double kToggleTouchMargin = 3;
// The bottle's and the pyramid's picture, whose thirds are the bands.
constexpr qreal kPictureHeight = 360;
// Between a label's hold on its own height (750 against squeezing, 250 against stretching).
constexpr double kSimilarLabelHold = 500;

// The bottle picture of the image store, named after the fragrance's picture for the tree.
Image bottleImage(const Fragrance& fragrance)
{
    // No stored bytes give a null image. The name passed along with the bytes is the medium
    // picture's, else the large one's, else empty.
    const std::optional<QByteArray> bytes = ImageManager::sharedInstance().mediumImageforFragrance(fragrance);
    if (!bytes)
        return {};
    return Image::fromEncoded(*bytes, fragrance.mediumImage.value_or(fragrance.largeImage.value_or(QString())));
}

// A toggle goes from the screen and is deleted once its own tap has finished.
void discardToggle(QPointer<View>& toggle)
{
    if (!toggle)
        return;
    toggle->removeFromSuperview();
    toggle->deleteLater();
    // Deferred deletion leaves a QPointer set until the event loop runs, so it is cleared by hand.
    // loadPyramidData tests bottleHolderView in the same way to decide whether a new toggle is
    // needed.
    toggle = nullptr;
}

} // namespace

OlvyFragranceDetailsViewController::OlvyFragranceDetailsViewController() = default;
OlvyFragranceDetailsViewController::~OlvyFragranceDetailsViewController() = default;

// Turns a family's name into the ending of its button image: lower case without spaces, so "Floral
// Woody" gives "floralwoody". A name containing "aromatic" is reduced to that word, so such
// families share one picture.
QString OlvyFragranceDetailsViewController::familyKey(const QString& safeName)
{
    QString key = safeName.toLower();
    key.remove(QLatin1Char(' '));
    if (key.contains(QLatin1String("aromatic")))
        return QStringLiteral("aromatic");
    return key;
}

// The text key for the scent tile, used again as the title of the list that the tile opens. An id
// other than 1 or 2 counts as shared.
QString OlvyFragranceDetailsViewController::scentButtonKey(qint64 genderId)
{
    if (genderId == 2)
        return QStringLiteral("fragrance.sex.feminine.button_scent");
    if (genderId == 1)
        return QStringLiteral("fragrance.sex.masculine.button_scent");
    return QStringLiteral("fragrance.sex.shared.button_scent");
}

// Maps a tap to a band numbered from 1 at the top. At a height of 360 a band is 120: y = 119 gives
// 1, y = 120 gives 2 and y = 240 gives 3. A tap on a border belongs to the band below it, and
// values outside the picture fall into the first or last band.
int OlvyFragranceDetailsViewController::pyramidBandForTap(float y, float height)
{
    const float band = height / 3.0f;
    if (y < band)
        return 1;
    if (y < 2.0f * band)
        return 2;
    return 3;
}

QString OlvyFragranceDetailsViewController::pyramidImageName(qint64 band)
{
    if (band == 1)
        return QStringLiteral("pyramid_top");
    if (band == 2)
        return QStringLiteral("pyramid_middle");
    return QStringLiteral("pyramid_bottom");
}

void OlvyFragranceDetailsViewController::loadView()
{
    OlvyBaseViewController::loadView();
    const ScrollingContent content = ScrollingContent::addTo(view(), QStringLiteral("contentScrollView"));
    contentScrollView = content.scrollView;
    contentView = content.contentView;
}

void OlvyFragranceDetailsViewController::viewDidLoad()
{
    // The managers exist before the base's loading calls configureView, which reads the brand.
    fragranceManager = std::make_unique<FragranceManager>();
    brandManager = std::make_unique<BrandManager>();
    OlvyBaseViewController::viewDidLoad();
    pyramidType = 1;
    addShareButton();
}

// Besides reporting the view to analytics, this sets fragranceStyle, which the grid and the style
// tile's tap read later. The brand found here serves the report only; buildContent looks it up
// again for the member.
void OlvyFragranceDetailsViewController::configureView()
{
    const std::optional<Brand> fragranceBrand = brandManager->findBrand(fragrance.brandId, LanguageUtil::userLanguage());
    if (Tracker* tracker = Analytics::sharedInstance().defaultTracker()) {
        const QString name = fragrance.name.value_or(QString());
        const QString brandName = fragranceBrand ? fragranceBrand->brandName.value_or(QString()) : QString();
        const QString event = QStringLiteral("fragrance_viewed");
        tracker->sendEvent(event, event, event, std::nullopt,
            {{QStringLiteral("fragrance_name"), name}, {QStringLiteral("brand_name"), brandName}});
    }
    fragranceStyle = StyleManager().styleForFragrance(fragrance);
}

void OlvyFragranceDetailsViewController::viewWillAppear(bool animated)
{
    setScreenName(QStringLiteral("Fragrance View"));
    OlvyBaseViewController::viewWillAppear(animated);
    // The content is built on the first appearance only. Coming back from a pushed screen finds
    // the labels, constraints and chosen band as they were; building again would add a second set
    // of views.
    if (viewHasLoaded)
        return;
    viewHasLoaded = true;
    buildContent();
}

// Loads the records first, because the header, the toggles and the tiles read them from members.
// Header and pyramid toggle then come before the picture and the similar label, whose constraints
// refer to them.
void OlvyFragranceDetailsViewController::buildContent()
{
    const QString language = LanguageUtil::userLanguage();
    note = NoteManager().findNote(fragrance.noteId, language);
    brand = brandManager->findBrand(fragrance.brandId, language);
    family = FamilyManager().findFamily(fragrance.familyId, language);
    recommendations = RecommendationManager().findSimilarRecommendations(fragrance, kSimilarPlaces);
    pyramidLinks = PyramidFragranceLinkManager().findForFragrance(fragrance);

    buildHeader();
    addPyramidArea(detailsLabel);

    fragranceImageView = new ImageView(bottleImage(fragrance));
    fragranceImageView->setObjectName(QStringLiteral("fragranceImageView"));
    fragranceImageView->setContentMode(ImageView::ContentMode::ScaleAspectFit);
    contentView->addSubview(fragranceImageView);
    similarFragrancesLabel = new Label(localizedString(QStringLiteral("fragrance.similar_fragrances")));
    similarFragrancesLabel->setFont(Font::avenirBlack(13));
    similarFragrancesLabel->setTextAlignment(Qt::AlignCenter);
    contentView->addSubview(similarFragrancesLabel);

    const View::ViewMap views{{QStringLiteral("fragranceNameLabel"), fragranceNameLabel},
        {QStringLiteral("fragranceImageView"), fragranceImageView}, {QStringLiteral("similar"), similarFragrancesLabel}};
    // 80 + 500 + 80 + 250 come to 910: the picture keeps its place beside the text and the
    // remainder stays on the right, at least 30 wide.
    contentView->addConstraintsWithVisualFormat(
        QStringLiteral("H:|-80-[fragranceNameLabel(500)]-80-[fragranceImageView(250)]-(>=30)-|"), VisualFormatOption::AlignAllTop, {}, views);
    // The similar label sits 80 below the bottle unless a long story (or the notes list) pushes
    // the toggle lower: that rule gives way before a label's hold on its text does, so the story
    // grows whole and the content scrolls further.
    contentView->addConstraintsWithVisualFormat(QStringLiteral("V:[fragranceImageView(%1)]-(>=80)-[similar]").arg(kPictureHeight), {}, {}, views);
    // The preferred distance of exactly 80, at priority 500. When the toggle reaches lower than
    // that allows, this constraint yields and the label moves down, while the minimum of 80 above
    // still holds.
    contentView->addConstraint(similarFragrancesLabel, A::Top, kEqual, fragranceImageView, A::Bottom, 1, 80, kSimilarLabelHold);
    contentView->addConstraint(similarFragrancesLabel, A::CenterX, kEqual, contentView, A::CenterX);
    // The toggle was added before the similar label existed, so the call inside addToggle had
    // nothing to attach to. It is repeated here now that both views are there.
    keepAboveSimilarLabel(pyramidHolderView);

    // Something must tie the last view to the bottom edge, since that gives the scrolling content
    // its height. Without recommendations it is the label, with no tiles at all; otherwise the
    // grid's lower row does it.
    if (recommendations.isEmpty())
        contentView->addConstraintsWithVisualFormat(QStringLiteral("V:[similar]-16-|"), {}, {}, views);
    else
        buildGridView(similarFragrancesLabel);
}

void OlvyFragranceDetailsViewController::buildHeader()
{
    fragranceNameLabel = new Label(fragrance.name.value_or(QString()));
    fragranceNameLabel->setObjectName(QStringLiteral("fragranceNameLabel"));
    fragranceNameLabel->setFont(Font::avenirMedium(25));
    fragranceNameLabel->setTextAlignment(Qt::AlignCenter);
    fragranceNameLabel->setNumberOfLines(0);

    thingsLabel = new Label;
    thingsLabel->setObjectName(QStringLiteral("thingsLabel"));
    thingsLabel->setFont(Font::helveticaNeue(15));
    thingsLabel->setTextAlignment(Qt::AlignCenter);
    // The note goes last because only the last field is set in italics. Records that were not
    // found are passed as missing fields and drop out with their separators.
    thingsLabel->setAttributedText(fragranceHeaderLine(
        {brand ? brand->brandName : std::nullopt, headerYear(fragrance.year), family ? family->familyName : std::nullopt,
            note ? note->noteName : std::nullopt},
        Font::helveticaNeue(15), Font::helveticaNeueItalic(15), true));

    genderImageView = new ImageView(Image::named(OlvyNewFragranceCollectionViewCell::genderImageName(fragrance.genderId)));
    genderImageView->setObjectName(QStringLiteral("genderImageView"));

    const std::optional<Story> story = StoryManager().findStory(fragrance.storyId, LanguageUtil::userLanguage());
    detailsLabel = new Label;
    detailsLabel->setObjectName(QStringLiteral("detailsLabel"));
    detailsLabel->setFont(Font::helveticaNeue(15));
    detailsLabel->setTextColor(screenstyle::bodyText());
    detailsLabel->setTextAlignment(Qt::AlignCenter);
    detailsLabel->setNumberOfLines(0);
    AttributedString storyText(story ? story->story.value_or(QString()) : QString());
    storyText.setLineSpacing(12);
    detailsLabel->setAttributedText(storyText);

    // The labels must be in the content view before the constraints below can relate them to it
    // and to one another.
    for (View* view : {static_cast<View*>(fragranceNameLabel), static_cast<View*>(thingsLabel),
             static_cast<View*>(genderImageView), static_cast<View*>(detailsLabel)})
        contentView->addSubview(view);

    const View::ViewMap views{{QStringLiteral("fragranceNameLabel"), fragranceNameLabel},
        {QStringLiteral("thingsLabel"), thingsLabel}, {QStringLiteral("genderImageView"), genderImageView},
        {QStringLiteral("detailsLabel"), detailsLabel}};
    contentView->addConstraintsWithVisualFormat(
        QStringLiteral("V:|-40-[fragranceNameLabel(>=20)]-16-[thingsLabel(>=20)]"), {}, {}, views);
    contentView->addConstraint(thingsLabel, A::CenterX, kEqual, fragranceNameLabel, A::CenterX);
    contentView->addConstraintsWithVisualFormat(
        QStringLiteral("H:[thingsLabel]-16-[genderImageView]"), VisualFormatOption::AlignAllBaseline, {}, views);
    // Only the story's size is fixed here. Its position is set by placeStoryLabel, because the
    // label leaves the view while the notes are shown and needs a new position when it returns.
    contentView->addConstraintsWithVisualFormat(QStringLiteral("H:[detailsLabel(500)]"), {}, {}, views);
    contentView->addConstraintsWithVisualFormat(QStringLiteral("V:[detailsLabel(>=20)]"), {}, {}, views);
    placeStoryLabel();
    addNameTapArea();
}

void OlvyFragranceDetailsViewController::addNameTapArea()
{
    // The name opens the fragrance's own page of notes, pronunciation and story. One line of it
    // is 25 points high, so a clear area over it, as wide and at least a fingertip high, takes
    // the taps and the label keeps its place.
    auto* area = new View;
    area->setObjectName(QStringLiteral("fragranceNameTapArea"));
    // The handler holds a guarded pointer, so a tap delivered after this screen is gone does
    // nothing.
    QPointer<OlvyFragranceDetailsViewController> self(this);
    area->addGestureRecognizer(new TapGestureRecognizer([self](GestureRecognizer*) {
        if (self)
            self->performSegueWithIdentifier(segues::kViewPyramid, self);
    }));
    contentView->addSubview(area);
    for (const A attribute : {A::Left, A::Width, A::CenterY})
        contentView->addConstraint(area, attribute, kEqual, fragranceNameLabel, attribute);
    // The label's height when it is taller (a name on two lines), else the fingertip; weaker than
    // the label's hold on its text, so the label never grows to the area.
    contentView->addConstraint(area, A::Height, LayoutRelation::GreaterThanOrEqual, fragranceNameLabel, A::Height);
    contentView->addConstraint(
        area, A::Height, LayoutRelation::GreaterThanOrEqual, nullptr, A::NotAnAttribute, 1, screenstyle::kMinimumHitSize);
    // The two minimums above leave the height open upwards. This weak equality pulls it down to
    // the larger of them: the label's height for a tall name, the fingertip for a short one.
    contentView->addConstraint(area, A::Height, kEqual, fragranceNameLabel, A::Height, 1, 0, LayoutPriority::FittingSizeLevel);
}

// Called when the header is built and again by showBottle. Taking the label out of the content
// view drops these constraints, while its width and minimum height stay with it. The label must
// already be a subview when this runs.
void OlvyFragranceDetailsViewController::placeStoryLabel()
{
    const View::ViewMap views{{QStringLiteral("thingsLabel"), thingsLabel}, {QStringLiteral("detailsLabel"), detailsLabel}};
    contentView->addConstraintsWithVisualFormat(QStringLiteral("V:[thingsLabel]-16-[detailsLabel]"), {}, {}, views);
    contentView->addConstraintsWithVisualFormat(QStringLiteral("H:|-80-[detailsLabel]"), {}, {}, views);
}

// Keeps the similar label clear of a toggle, and does nothing until both exist. The toggle reaches
// 3 points below its icon, so a gap of 13 leaves the icon itself 16 above the label.
void OlvyFragranceDetailsViewController::keepAboveSimilarLabel(View* toggle)
{
    if (toggle && similarFragrancesLabel)
        contentView->addConstraint(similarFragrancesLabel, A::Top, LayoutRelation::GreaterThanOrEqual, toggle, A::Bottom,
            1, 16 - kToggleTouchMargin);
}

// Entries count from 1, list positions and tags from 0: entry 2 shows recommendations.at(1) under
// the tag kFirstCardTag + 1, from which buttonTapped finds the same position again. With fewer
// recommendations the place is filled by an empty tile, so the grid keeps its shape.
View* OlvyFragranceDetailsViewController::cardTile(int entry)
{
    if (entry > recommendations.size())
        return emptyCardTile();
    return configureFragranceCell(kCardNib, recommendations.at(entry - 1), kFirstCardTag + entry - 1);
}

// Lays eight tiles in two rows of four under the given view. A family or brand that was not found
// leaves an empty tile rather than a gap, since the constraints below name all eight places.
void OlvyFragranceDetailsViewController::buildGridView(View* beneath)
{
    const QColor white(Qt::white);
    View* familyTile = family ? buildImageButton(Image::named(QStringLiteral("button_") + familyKey(family->safeName.value_or(QString()))),
                           QString(), family->familyName.value_or(QString()), kFamilyTag, white)
                              : emptyCardTile();
    View* brandTile = brand ? buildImageButton(Image::named(QStringLiteral("button_brand")), QString(),
                          brand->brandName.value_or(QString()), kBrandTag, white)
                            : emptyCardTile();
    View* styleTile = fragranceStyle
        ? buildImageButton(Image::named(StyleManager::imageForStyle(*fragranceStyle).value_or(QString())), QString(),
              fragranceStyle->name.value_or(QString()), kStyleTag, white)
        : cardTile(4);
    View* scentTile = buildImageButton(Image::named(QStringLiteral("button_scent")),
        localizedString(scentButtonKey(fragrance.genderId)), QString(), kScentTag, white);

    // The order here is the order on the screen: places 0 to 3 form the upper row, 4 to 7 the
    // lower one.
    const QList<View*> tiles{familyTile, cardTile(1), brandTile, cardTile(2), cardTile(3), styleTile, cardTile(4), scentTile};
    View::ViewMap views{{QStringLiteral("beneath"), beneath}};
    for (int place = 0; place < tiles.size(); ++place) {
        tiles[place]->setObjectName(QStringLiteral("tile%1").arg(place));
        contentView->addSubview(tiles[place]);
        views.insert(QStringLiteral("t%1").arg(place), tiles[place]);
    }
    // Every tile is the size of a card.
    const QString width = QString::number(OlvyNewFragranceCollectionViewCell::kWidth);
    const QString height = QString::number(OlvyNewFragranceCollectionViewCell::kHeight);
    // Row 1 starts at place 4 and so chains t4 to t7. Tying both ends to the content view also
    // makes the content four cards wide.
    for (int row = 0; row < 2; ++row) {
        const int first = row * 4;
        contentView->addConstraintsWithVisualFormat(QStringLiteral("H:|-0-[t%1(%5)]-0-[t%2(%5)]-0-[t%3(%5)]-0-[t%4(%5)]-0-|")
                                                        .arg(first).arg(first + 1).arg(first + 2).arg(first + 3).arg(width),
            {}, {}, views);
    }
    // Column 1 puts t1 over t5. The lower tile touches the bottom edge, which closes the height of
    // the scrolling content.
    for (int column = 0; column < 4; ++column) {
        contentView->addConstraintsWithVisualFormat(
            QStringLiteral("V:[beneath]-16-[t%1(%3)]-0-[t%2(%3)]-0-|").arg(column).arg(column + 4).arg(height), {}, {}, views);
    }
}

// Handles the tiles by the tag of the view that was tapped; a missing sender or view gives -1 and
// matches no case. The family, brand, scent and style cases set up a result list and show it,
// while a card goes straight to its own fragrance.
void OlvyFragranceDetailsViewController::buttonTapped(GestureRecognizer* sender)
{
    const int tag = sender && sender->view() ? sender->view()->tag() : -1;
    const QString language = LanguageUtil::userLanguage();
    switch (tag) {
    case kFamilyTag:
        if (const std::optional<Family> tapped = FamilyManager().findFamily(fragrance.familyId, language)) {
            fragrances = fragranceManager->findFragrancesForFamily(*tapped, language);
            fragranceResultsTitle = stringWithFormat(localizedString(QStringLiteral("results.scent.title")),
                tapped->familyName.value_or(QString()));
            // Families outside the table keep the banner of an earlier tap.
            if (const std::optional<FamilyEntry> entry = FamilyTable::entryForFamilyId(fragrance.familyId)) {
                headerTitle = localizedString(entry->exploreTitleKey);
                headerImage = Image::named(entry->headerImage);
            }
            showFragrances();
        }
        break;
    case kBrandTag:
        if (brand) {
            fragrances = fragranceManager->findFragrancesForBrand(*brand, language);
            // The banner members outlive a tap, so they are emptied here. Otherwise the brand's
            // list would appear under the banner of a family or style opened before.
            headerImage = {};
            headerTitle.clear();
            fragranceResultsTitle = stringWithFormat(localizedString(QStringLiteral("results.brand.title")), brand->brandName.value_or(QString()));
            showFragrances();
        }
        break;
    case kScentTag:
        fragrances = RecommendationManager().findOppositeGenderFragrances(fragrance, language);
        headerImage = {};
        headerTitle.clear();
        fragranceResultsTitle = localizedString(scentButtonKey(fragrance.genderId));
        showFragrances();
        break;
    case kFirstCardTag:
    case kFirstCardTag + 1:
    case kFirstCardTag + 2:
    case kFirstCardTag + 3:
        // The four card tags are fixed, but there may be fewer recommendations, so the position is
        // checked before the list is read.
        if (const int entry = tag - kFirstCardTag; entry < recommendations.size())
            pushNewFragranceView(recommendations.at(entry));
        break;
    case kStyleTag:
        if (fragranceStyle) {
            fragrances = fragranceManager->findFragrancesForFragranceStyle(*fragranceStyle, language);
            headerImage = Image::named(StyleManager::headerImageForStyle(*fragranceStyle).value_or(QString()));
            headerTitle = fragranceStyle->name.value_or(QString());
            fragranceResultsTitle = stringWithFormat(localizedString(QStringLiteral("results.brand.title")),
                brand ? brand->brandName.value_or(QString()) : QString());
            showFragrances();
        }
        break;
    default:
        break;
    }
    SystemLog::write(QStringLiteral("I have been tapped: %1").arg(tag));
}

void OlvyFragranceDetailsViewController::showFragrances()
{
    performSegueWithIdentifier(segues::kShowFragrances, this);
}

// Runs as part of performing a segue and passes on what the tap prepared. A results screen that
// does not implement FragranceListDestination gets neither list nor title.
void OlvyFragranceDetailsViewController::prepareForSegue(StoryboardSegue& segue, QObject* sender)
{
    OlvyBaseViewController::prepareForSegue(segue, sender);
    ViewController* destination = segue.destinationViewController();
    if (segue.identifier() == segues::kShowFragrances) {
        if (auto* list = dynamic_cast<FragranceListDestination*>(destination)) {
            list->setFragranceList(fragrances, headerImage, headerTitle);
            destination->setTitle(fragranceResultsTitle);
        }
    } else if (segue.identifier() == segues::kViewPyramid) {
        FragranceDestination::handOver(destination, fragrance);
    }
}

// The pyramid area.

View* OlvyFragranceDetailsViewController::addToggle(View* previousView, const QString& imageName, const QString& labelKey,
    ImageView::ContentMode iconMode, void (OlvyFragranceDetailsViewController::*action)())
{
    auto* holder = new View;
    auto* icon = new ImageView(Image::named(imageName));
    icon->setContentMode(iconMode);
    auto* label = new Label(localizedString(labelKey));
    label->setFont(Font::avenirBlack(11));
    label->setTextColor(screenstyle::bodyText());
    holder->addSubview(icon);
    holder->addSubview(label);
    const View::ViewMap inside{{QStringLiteral("icon"), icon}, {QStringLiteral("label"), label}};
    holder->addConstraintsWithVisualFormat(QStringLiteral("H:|-8-[icon(39)]-8-[label]-8-|"), {}, {}, inside);
    // The 38-point icon is a small target: the toggle reaches a fingertip's height above and
    // below it, and sits that much higher, so the icon stays 16 below the view above.
    holder->addConstraintsWithVisualFormat(QStringLiteral("V:|-margin-[icon(38)]-margin-|"),
        {}, {{QStringLiteral("margin"), kToggleTouchMargin}}, inside);
    holder->addConstraint(label, A::CenterY, kEqual, icon, A::CenterY);

    contentView->addSubview(holder);
    contentView->addConstraint(holder, A::Top, kEqual, previousView, A::Bottom, 1, 16 - kToggleTouchMargin);
    contentView->addConstraint(holder, A::CenterX, kEqual, previousView, A::CenterX);
    QPointer<OlvyFragranceDetailsViewController> self(this);
    holder->addGestureRecognizer(new TapGestureRecognizer([self, action](GestureRecognizer*) {
        if (self)
            (self->*action)();
    }));
    keepAboveSimilarLabel(holder);
    return holder;
}

void OlvyFragranceDetailsViewController::addPyramidArea(View* previousView)
{
    pyramidHolderView = addToggle(previousView, QStringLiteral("button_pyramid"), QStringLiteral("fragrance.view_pyramid"),
        ImageView::ContentMode::ScaleToFill, &OlvyFragranceDetailsViewController::showPyramid);
    pyramidHolderView->setObjectName(QStringLiteral("pyramidHolderView"));
}

void OlvyFragranceDetailsViewController::addBottleArea(View* previousView)
{
    bottleHolderView = addToggle(previousView, QStringLiteral("button_bottle"), QStringLiteral("fragrance.view_bottle"),
        ImageView::ContentMode::Center, &OlvyFragranceDetailsViewController::showBottle);
    bottleHolderView->setObjectName(QStringLiteral("bottleHolderView"));
}

// Resolves the links of one band, in link order. Links whose record is not found are skipped, so
// the result can be shorter than the number of links, or empty.
QList<Pyramid> OlvyFragranceDetailsViewController::pyramidsOfBand(qint64 band) const
{
    PyramidManager manager;
    QList<Pyramid> found;
    for (const PyramidFragranceLink& link : pyramidLinks) {
        if (link.pyramidTypeId != band)
            continue;
        if (std::optional<Pyramid> pyramid = manager.findPyramid(link.pyramidId))
            found.append(std::move(*pyramid));
    }
    return found;
}

// Switches from the bottle to the pyramid. A fragrance with showNotes set gets tappable bands and
// starts at the top one; any other gets the accord picture with taps turned off. The list data
// must be in place before loadPyramidData, which counts the rows at once.
void OlvyFragranceDetailsViewController::showPyramid()
{
    fragranceImageView->setImage(Image::named(pyramidImageName(1)));
    // The recogniser is added once and stays on the picture. Going back and forth only turns the
    // picture's interaction on and off; adding another each time would run changePyramid several
    // times per tap.
    if (!m_pyramidTapRecognizer) {
        QPointer<OlvyFragranceDetailsViewController> self(this);
        m_pyramidTapRecognizer = new TapGestureRecognizer([self](GestureRecognizer* recognizer) {
            if (self)
                self->changePyramid(recognizer);
        });
        fragranceImageView->addGestureRecognizer(m_pyramidTapRecognizer);
    }
    if (fragrance.showNotes) {
        fragranceImageView->setUserInteractionEnabled(true);
        pyramidType = 1;
        pyramids = pyramidsOfBand(pyramidType);
        showBandLabels(true);
    } else {
        AccordManager manager;
        // The user can come back here after viewing the bottle, so the list starts empty or the
        // accords would appear twice.
        accords.clear();
        for (const AccordFragranceLink& link : AccordFragranceLinkManager().findForFragrance(fragrance)) {
            if (std::optional<Accord> accord = manager.findAccord(link.accordId))
                accords.append(std::move(*accord));
        }
        fragranceImageView->setImage(Image::named(QStringLiteral("pyramid_accord")));
        fragranceImageView->setUserInteractionEnabled(false);
    }
    loadPyramidData();
    discardToggle(pyramidHolderView);
}

// Puts the list in the story's place, creating it on first use. It also runs for a change of band,
// when the list is already on the screen and needs only new rows and a new height.
void OlvyFragranceDetailsViewController::loadPyramidData()
{
    detailsLabel->removeFromSuperview();
    // Read before the list is added below, because it decides whether the position constraints are
    // needed. They were lost if the list had left the view; if it is still there, a second set
    // would pile up.
    const bool shown = pyramidTableView && pyramidTableView->superview();
    if (!pyramidTableView) {
        pyramidTableView = new TableView;
        pyramidTableView->setObjectName(QStringLiteral("pyramidTableView"));
        pyramidTableView->registerClass<TableViewCell>(kPyramidCell);
        pyramidTableView->setDataSource(this);
        pyramidTableView->setDelegate(this);
        contentView->addSubview(pyramidTableView);
        // Its size stays with it when it leaves the screen; its place goes.
        const View::ViewMap list{{QStringLiteral("list"), pyramidTableView}};
        contentView->addConstraintsWithVisualFormat(QStringLiteral("H:[list(400)]"), {}, {}, list);
        // One row's height is only a starting value. The constraint is kept so that
        // fitNoteListToRows can change its constant when the number of rows changes.
        m_noteListHeight = contentView->addConstraint(pyramidTableView, A::Height, kEqual, nullptr, A::NotAnAttribute, 1,
            pyramidTableView->rowHeight());
    } else {
        if (!shown)
            contentView->addSubview(pyramidTableView);
        pyramidTableView->reloadData();
    }
    fitNoteListToRows();
    if (!shown) {
        contentView->addConstraint(pyramidTableView, A::CenterX, kEqual, fragranceNameLabel, A::CenterX);
        contentView->addConstraint(pyramidTableView, A::Top, kEqual, thingsLabel, A::Bottom, 1, 16);
    }
    // After a change of band the toggle is still there and simply follows the list's bottom edge.
    // After showBottle it was discarded, so a new one is made.
    if (!bottleHolderView)
        addBottleArea(pyramidTableView);
}

void OlvyFragranceDetailsViewController::fitNoteListToRows()
{
    const int rows = numberOfRowsInSection(pyramidTableView, 0);
    // A longer list shows half a row beyond kWholeNoteRows, and the cut row tells the user that it
    // scrolls. An empty list keeps the height of one row. With rows of 40 points, two rows within
    // the limit give 80.
    const qreal shown = rows > kWholeNoteRows ? kWholeNoteRows + 0.5 : std::max(rows, 1);
    contentView->setConstraintConstant(m_noteListHeight, shown * pyramidTableView->rowHeight());
}

// Creates the three band labels and the hint the first time they are to be shown, then only hides,
// shows and recolours them. pyramidType has to be set before the call, since it decides which
// label is accented.
void OlvyFragranceDetailsViewController::showBandLabels(bool shown)
{
    if (shown && bandLabels.isEmpty()) {
        const QStringList keys{QStringLiteral("fragrance.pyramid.top"), QStringLiteral("fragrance.pyramid.heart"),
            QStringLiteral("fragrance.pyramid.base")};
        for (int band = 0; band < 3; ++band) {
            auto* label = new Label;
            label->setObjectName(QStringLiteral("bandLabel%1").arg(band + 1));
            label->setFont(Font::avenirBlack(11));
            label->setAttributedText(screenstyle::spacedCapitals(localizedString(keys.at(band)), 1));
            label->setTextAlignment(Qt::AlignLeft);
            contentView->addSubview(label);
            // Beside the picture, in the middle of the band's third.
            contentView->addConstraint(label, A::Left, kEqual, fragranceImageView, A::Right, 1, 8);
            contentView->addConstraint(label, A::Right, LayoutRelation::LessThanOrEqual, contentView, A::Right, 1, -8);
            // The middle of a third, measured from the picture's top: 360 * 1 / 6 = 60, 360 * 3 /
            // 6 = 180 and 360 * 5 / 6 = 300. The picture's height is a floating-point value, so
            // nothing is cut off.
            contentView->addConstraint(label, A::CenterY, kEqual, fragranceImageView, A::Top, 1, kPictureHeight * (2 * band + 1) / 6);
            bandLabels.append(label);
        }
        layerHintLabel = new Label(localizedString(QStringLiteral("fragrance.tap_a_layer")));
        layerHintLabel->setObjectName(QStringLiteral("layerHintLabel"));
        layerHintLabel->setFont(Font::helveticaNeue(13));
        layerHintLabel->setTextColor(screenstyle::quietText());
        layerHintLabel->setTextAlignment(Qt::AlignHCenter);
        layerHintLabel->setNumberOfLines(0);
        contentView->addSubview(layerHintLabel);
        contentView->addConstraint(layerHintLabel, A::Top, kEqual, fragranceImageView, A::Bottom, 1, 12);
        contentView->addConstraint(layerHintLabel, A::CenterX, kEqual, fragranceImageView, A::CenterX);
        contentView->addConstraint(layerHintLabel, A::Width, kEqual, fragranceImageView, A::Width);
    }
    // Labels count from 0 and bands from 1, hence the + 1. If the labels were never made, as with
    // a fragrance that shows accords, the list is empty and hiding does nothing.
    for (int band = 0; band < bandLabels.size(); ++band) {
        bandLabels.at(band)->setHidden(!shown);
        bandLabels.at(band)->setTextColor(band + 1 == pyramidType ? screenstyle::accentText() : screenstyle::bodyText());
    }
    if (layerHintLabel)
        layerHintLabel->setHidden(!shown);
}

// Turns a tap on the pyramid into a new band. Band, picture and notes are updated before the
// labels and the list are refreshed, as both of those read the new values.
void OlvyFragranceDetailsViewController::changePyramid(GestureRecognizer* recognizer)
{
    if (!fragrance.showNotes)
        return;
    const float height = float(fragranceImageView->bounds().height());
    const float y = float(recognizer->locationInView(fragranceImageView).y());
    pyramidType = pyramidBandForTap(y, height);
    fragranceImageView->setImage(Image::named(pyramidImageName(pyramidType)));
    pyramids = pyramidsOfBand(pyramidType);
    showBandLabels(true);
    loadPyramidData();
    SystemLog::write(QString::asprintf("%.0f", double(height / 3.0f)));
}

// The way back from showPyramid. The bands stop taking taps and the story returns. The list is
// only taken out of the view, not deleted, so the next showPyramid finds it with its size
// constraints.
void OlvyFragranceDetailsViewController::showBottle()
{
    fragranceImageView->setImage(bottleImage(fragrance));
    fragranceImageView->setUserInteractionEnabled(false);
    showBandLabels(false);
    // The label has to be back in the content view before it is positioned, and before the new
    // pyramid toggle at the end is attached to its bottom edge.
    contentView->addSubview(detailsLabel);
    placeStoryLabel();
    discardToggle(bottleHolderView);
    if (pyramidTableView)
        pyramidTableView->removeFromSuperview();
    addPyramidArea(detailsLabel);
}

// Chooses between notes and accords by showNotes, the same test as in rowName and
// didSelectRowAtIndexPath. The three must agree, or a row would show or open an entry of the other
// list.
int OlvyFragranceDetailsViewController::numberOfRowsInSection(TableView*, int)
{
    return int(fragrance.showNotes ? pyramids.size() : accords.size());
}

// A row past the end, or an entry without a name, gives an empty text.
QString OlvyFragranceDetailsViewController::rowName(int row) const
{
    if (fragrance.showNotes)
        return row < pyramids.size() ? pyramids.at(row).name.value_or(QString()) : QString();
    return row < accords.size() ? accords.at(row).name.value_or(QString()) : QString();
}

TableViewCell* OlvyFragranceDetailsViewController::cellForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath)
{
    TableViewCell* cell = tableView->dequeueReusableCellWithIdentifier(kPyramidCell);
    // Cells are reused as the list scrolls, so the text is set anew for the row at hand.
    cell->textLabel()->setFont(Font::helveticaNeue(15));
    cell->textLabel()->setTextAlignment(Qt::AlignCenter);
    cell->textLabel()->setText(rowName(indexPath.row()));
    return cell;
}

void OlvyFragranceDetailsViewController::didSelectRowAtIndexPath(TableView* tableView, const IndexPath& indexPath)
{
    tableView->deselectRowAtIndexPath(indexPath, true);
    const int row = indexPath.row();
    // The row is checked against the current list because at() must not be given a position
    // outside it.
    if (row >= numberOfRowsInSection(tableView, 0))
        return;
    if (fragrance.showNotes)
        fragrances = PyramidManager().findFragrancesForPyramid(pyramids.at(row));
    else
        fragrances = AccordManager().findFragrancesForAccord(accords.at(row));
    fragranceResultsTitle = stringWithFormat(localizedString(QStringLiteral("results.scent.title")), rowName(row));
    showFragrances();
}

} // namespace olvy
