#include "screens/OlvySearchViewController.h"

#include "app/FragranceCard.h"
#include "app/LanguageUtil.h"
#include "app/OlvyAppDelegate.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/SystemLog.h"
#include "platform/ui/Font.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"
#include "screens/OlvyFragrancesResultsViewController.h"
#include "screens/OlvyStoryboard.h"
#include "screens/ScreenStyle.h"

namespace olvy {

namespace {
const QString kResultCell = QStringLiteral("result_cell");
}

OlvySearchResultTableViewCell::OlvySearchResultTableViewCell()
{
    setBackgroundColor(Qt::transparent);
    resultLabel = new Label;
    resultLabel->setFont(Font::helveticaNeue(19));
    resultLabel->setTextColor(screenstyle::bodyText());
    contentView()->addSubview(resultLabel);
}

void OlvySearchResultTableViewCell::layoutSubviews()
{
    TableViewCell::layoutSubviews();
    resultLabel->setFrame(contentView()->bounds().adjusted(24, 0, -24, 0));
}

OlvySearchViewController::OlvySearchViewController()
{
    setScreenName(QStringLiteral("Direct Search"));
}

OlvySearchViewController::~OlvySearchViewController() = default;

QString OlvySearchViewController::placeholderKeyForSearchType(qint32 type)
{
    switch (type) {
    case kMatchMyFavourite:
        return QStringLiteral("match_my_favourite_perfume.search_box");
    case kBrand:
        return QStringLiteral("search_by_brand.search_box");
    case kScent:
        return QStringLiteral("search_by_scent.search_box");
    }
    return {};
}

QString OlvySearchViewController::rowText(const Result& result)
{
    struct {
        QString operator()(const Fragrance& fragrance) const { return fragrance.name.value_or(QString()); }
        QString operator()(const Brand& brand) const { return brand.brandName.value_or(QString()); }
        QString operator()(const BrandConsolidated& brand) const { return brand.name.value_or(QString()); }
        QString operator()(const NoteConsolidated& note) const { return note.name.value_or(QString()); }
    } text;
    return std::visit(text, result);
}

void OlvySearchViewController::loadView()
{
    OlvyBaseViewController::loadView();
    View* root = view();
    searchTextField = new TextField(QRectF(112, 36, 800, 60));
    searchTextField->setObjectName(QStringLiteral("searchTextField"));
    searchTextField->setBackgroundColor(Qt::white);
    searchTextField->setBorderWidth(1);
    searchTextField->setBorderColor(screenstyle::hairline());
    root->addSubview(searchTextField);

    resultsTableView = new TableView(QRectF(112, 112, 800, 592));
    resultsTableView->setObjectName(QStringLiteral("resultsTableView"));
    resultsTableView->setBackgroundColor(Qt::white);
    resultsTableView->setRowHeight(56);
    resultsTableView->registerClass<OlvySearchResultTableViewCell>(kResultCell);
    root->addSubview(resultsTableView);
}

void OlvySearchViewController::configureView()
{
    searchTextField->setPlaceholder(localizedString(placeholderKeyForSearchType(searchType)));
}

void OlvySearchViewController::viewDidLoad()
{
    OlvyBaseViewController::viewDidLoad();
    fragranceManager = std::make_unique<FragranceManager>();
    brandManager = std::make_unique<BrandManager>();
    noteConsolidatedManager = std::make_unique<NoteConsolidatedManager>();
    if (searchType == kBrand) {
        const QVariantMap config = OlvyAppDelegate::loadConfiguration();
        SystemLog::write(QStringLiteral("dictionary = %1").arg(PropertyList::describe(config)));
        consolidated = config.value(QStringLiteral("consolidated_brand_search_on")).toBool();
    }
    resultsTableView->setDataSource(this);
    resultsTableView->setDelegate(this);
    runSearch();
    resultsTableView->reloadData();
    searchTextField->setFont(Font::helveticaNeue(19));
    QObject::connect(searchTextField, &TextField::textChanged, this, &OlvySearchViewController::searchTextUpdated);
    QObject::connect(&Keyboard::shared(), &Keyboard::frameDidChange, this, &OlvySearchViewController::keyboardDidChangeFrame);
    view()->setBackgroundColor(QColor::fromRgbF(0.9, 0.9, 0.9, 1));
}

void OlvySearchViewController::viewDidAppear(bool animated)
{
    OlvyBaseViewController::viewDidAppear(animated);
    // The field can take the focus once the screen is in the window.
    searchTextField->becomeFirstResponder();
}

void OlvySearchViewController::runSearch()
{
    const QString term = searchTextField->text();
    const QString language = LanguageUtil::userLanguage();
    results.clear();
    switch (searchType) {
    case kMatchMyFavourite:
        for (Fragrance& fragrance : fragranceManager->findFragrancesForSearchTerm(term, language))
            results.append(std::move(fragrance));
        break;
    case kBrand:
        std::visit([this](auto&& brands) {
            for (auto& brand : brands)
                results.append(std::move(brand));
        }, brandManager->findBrandsForSearchTerm(term, language, consolidated));
        break;
    case kScent:
        for (NoteConsolidated& note : noteConsolidatedManager->findNotesConsolidatedForSearchTerm(term, language))
            results.append(std::move(note));
        break;
    }
}

void OlvySearchViewController::searchTextUpdated()
{
    if (searchType == kMatchMyFavourite || searchType == kBrand || searchType == kScent)
        runSearch();
    resultsTableView->reloadData();
}

qreal OlvySearchViewController::keyboardOverlap(const QRectF& keyboardFrame, const QRectF& windowFrame, const View* table)
{
    const QRectF onScreen = keyboardFrame.intersected(windowFrame);
    if (onScreen.isEmpty())
        return 0;
    const QRectF covered = table->convertRectFromView(onScreen, nullptr).intersected(table->bounds());
    return covered.isEmpty() ? 0 : covered.height();
}

void OlvySearchViewController::keyboardDidChangeFrame(const KeyboardFrameChange& change)
{
    Window* window = view()->window();
    const QRectF windowFrame = window ? window->frame() : QRectF(0, 0, Window::kCanvasWidth, Window::kCanvasHeight);
    const qreal height = keyboardOverlap(change.endFrame, windowFrame, resultsTableView);
    const QPointF offset = resultsTableView->contentOffset();
    const EdgeInsets insets{0, 0, height, 0};
    resultsTableView->setContentInset(insets);
    resultsTableView->setScrollIndicatorInsets(insets);
    const QPointF resulting = resultsTableView->contentOffset();
    resultsTableView->setContentOffset(offset);
    resultsTableView->setContentOffset(resulting, true);
}

int OlvySearchViewController::numberOfRowsInSection(TableView*, int)
{
    return int(results.size());
}

TableViewCell* OlvySearchViewController::cellForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath)
{
    TableViewCell* cell = tableView->dequeueReusableCellWithIdentifier(kResultCell);
    if (auto* row = qobject_cast<OlvySearchResultTableViewCell*>(cell))
        row->resultLabel->setText(rowText(results.value(indexPath.row(), Fragrance())));
    cell->setBackgroundColor(Qt::transparent);
    return cell;
}

std::optional<IndexPath> OlvySearchViewController::willSelectRowAtIndexPath(TableView*, const IndexPath& indexPath)
{
    if (indexPath.row() < 0 || indexPath.row() >= results.size())
        return indexPath;
    const Result& result = results.at(indexPath.row());
    if (const auto* fragrance = std::get_if<Fragrance>(&result))
        selectedFragrance = *fragrance;
    else if (const auto* brand = std::get_if<Brand>(&result))
        selectedBrand = *brand;
    else if (const auto* group = std::get_if<BrandConsolidated>(&result))
        selectedConsolidatedBrand = *group;
    else if (const auto* note = std::get_if<NoteConsolidated>(&result))
        selectedNote = *note;
    return indexPath;
}

void OlvySearchViewController::didSelectRowAtIndexPath(TableView* tableView, const IndexPath& indexPath)
{
    const QString language = LanguageUtil::userLanguage();
    switch (searchType) {
    case kMatchMyFavourite:
        if (selectedFragrance)
            performSegueWithIdentifier(selectedFragrance->stocked ? segues::kFragranceDetails : segues::kNotStocked, this);
        break;
    case kBrand:
        if (consolidated && selectedConsolidatedBrand) {
            // A brand group lists its brands' fragrances one brand after the other.
            selectedBrand.reset();
            selectedFragrances.clear();
            for (const Brand& brand : brandManager->findBrandsForConsolidatedBrand(*selectedConsolidatedBrand))
                selectedFragrances += fragranceManager->findFragrancesForBrand(brand, language);
            performSegueWithIdentifier(segues::kShowResults, this);
        } else if (!consolidated && selectedBrand) {
            selectedFragrances = fragranceManager->findFragrancesForBrand(*selectedBrand, language);
            performSegueWithIdentifier(segues::kShowResults, this);
        }
        break;
    case kScent:
        if (selectedNote) {
            selectedFragrances = noteConsolidatedManager->findFragrancesForNoteConsolidated(*selectedNote, language);
            performSegueWithIdentifier(segues::kShowResults, this);
        }
        break;
    }
    tableView->deselectRowAtIndexPath(indexPath, true);
}

void OlvySearchViewController::prepareForSegue(StoryboardSegue& segue, QObject* sender)
{
    OlvyBaseViewController::prepareForSegue(segue, sender);
    ViewController* destination = segue.destinationViewController();
    if (segue.identifier() == segues::kFragranceDetails || segue.identifier() == segues::kNotStocked) {
        if (auto* screen = dynamic_cast<FragranceDestination*>(destination); screen && selectedFragrance)
            screen->setFragrance(*selectedFragrance);
    } else if (segue.identifier() == segues::kShowResults) {
        if (auto* list = qobject_cast<OlvyFragrancesResultsViewController*>(destination)) {
            list->fragrances = selectedFragrances;
            if (searchType == kBrand)
                list->brand = selectedBrand;
            if (searchType == kScent)
                list->note = selectedNote;
        }
    }
}

} // namespace olvy
