/*
 * Runs one search screen in three modes, chosen by `searchType`: fragrances, brands or scents. A
 * text change starts a query on the background search, and its answer comes back through
 * showResults, which swaps the new rows into `results` for the table to read. A tap takes two
 * steps: willSelectRowAtIndexPath copies the tapped record into a member, then
 * didSelectRowAtIndexPath loads what it leads to and performs the segue, for which prepareForSegue
 * fills the next screen. `searchType` must be set before viewDidLoad, which reads the brand
 * configuration and runs the first search according to it.
 */
#include "screens/OlvySearchViewController.h"

#include "app/FragranceCard.h"
#include "app/LanguageUtil.h"
#include "app/OlvyAppDelegate.h"
#include "app/ScreenStyle.h"
#include "app/UiAction.h"
#include "data/UserLanguage.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/SystemLog.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"
#include "screens/OlvyEmptyStateView.h"
#include "screens/OlvyFragrancesResultsViewController.h"
#include "screens/OlvySearchSuggestionsView.h"
#include "screens/OlvyStoryboard.h"

#include <QPointer>
#include <QThreadPool>

#include <cmath>

namespace olvy {

namespace {
// The registration in loadView and the dequeue in cellForRowAtIndexPath have to use the same
// identifier.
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
    // The base class lays out first, so the label is measured against the content view as this
    // pass leaves it.
    TableViewCell::layoutSubviews();
    // Leaves 24 points free on either side: in a content view 800 wide the label runs from x = 24
    // to 776.
    resultLabel->setFrame(contentView()->bounds().adjusted(24, 0, -24, 0));
}

OlvySearchViewController::OlvySearchViewController()
{
    setScreenName(QStringLiteral("Direct Search"));
}

OlvySearchViewController::~OlvySearchViewController()
{
    // The field resigns (and the keyboard announces it) when the view goes, after this part of
    // the screen is gone: that notice must not reach it.
    QObject::disconnect(&Keyboard::shared(), nullptr, this, nullptr);
}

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

// Counts whichever list the variant holds, so the number fits the rows on show and does not depend
// on `searchType`. Before the first answer the variant holds an empty list and the count is 0.
int OlvySearchViewController::resultCount() const
{
    return std::visit([](const auto& list) { return int(list.size()); }, results);
}

// std::visit picks the overload for the list that `results` holds; a further list type in
// `Results` needs an overload here to compile. `value` returns a default-made record for a row out
// of range, where `at` would require a valid one, and a record without a name shows as empty text.
QString OlvySearchViewController::rowText(int row) const
{
    struct {
        int row;
        QString operator()(const QList<Fragrance>& list) const { return list.value(row).name.value_or(QString()); }
        QString operator()(const QList<Brand>& list) const { return list.value(row).brandName.value_or(QString()); }
        QString operator()(const QList<BrandConsolidated>& list) const { return list.value(row).name.value_or(QString()); }
        QString operator()(const QList<NoteConsolidated>& list) const { return list.value(row).name.value_or(QString()); }
    } text{row};
    return std::visit(text, results);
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
    // Inside the field's right end while it holds text: one tap empties it.
    clearButton = new Button(QStringLiteral("✕"));
    clearButton->setObjectName(QStringLiteral("clearButton"));
    clearButton->setFont(Font::helveticaNeue(22));
    clearButton->setTitleColor(screenstyle::quietText());
    const QRectF field = searchTextField->frame();
    // The field spans x 112 to 912 and y 36 to 96, so the button takes x 856 to 908 and y 40 to
    // 92: 4 points free at the right, top and bottom. It is a sibling of the field, added after it
    // so that it lies on top.
    clearButton->setFrame(QRectF(field.right() - 56, field.top() + (field.height() - 52) / 2, 52, 52));
    clearButton->setHidden(true);
    root->addSubview(clearButton);

    resultsTableView = new TableView(QRectF(112, 112, 800, 592));
    resultsTableView->setObjectName(QStringLiteral("resultsTableView"));
    resultsTableView->setBackgroundColor(Qt::white);
    resultsTableView->setRowHeight(56);
    resultsTableView->registerClass<OlvySearchResultTableViewCell>(kResultCell);
    root->addSubview(resultsTableView);

    // Over the empty list, below the field, with the suggestions under its texts.
    emptyStateView = new OlvyEmptyStateView(resultsTableView->frame());
    emptyStateView->setHidden(true);
    root->addSubview(emptyStateView);
    // The frame is in the empty state's own coordinates, so x = 0 is the left edge of the list,
    // and 800 is the list's width.
    suggestionsView = new OlvySearchSuggestionsView(QRectF(0, emptyStateView->contentTop(), 800, OlvySearchSuggestionsView::kHeight));
    emptyStateView->addSubview(suggestionsView);
}

void OlvySearchViewController::configureView()
{
    searchTextField->setPlaceholder(localizedString(placeholderKeyForSearchType(searchType)));
}

void OlvySearchViewController::viewDidLoad()
{
    OlvyBaseViewController::viewDidLoad();
    // The managers come before the first runSearch, because its queries carry plain pointers to
    // them onto another thread.
    fragranceManager = std::make_unique<FragranceManager>();
    brandManager = std::make_unique<BrandManager>();
    noteConsolidatedManager = std::make_unique<NoteConsolidatedManager>();
    suggestionManager = std::make_unique<SuggestionManager>();
    // The report is on unless the configuration turns it off: a missing key counts as true.
    unmatchedSearches = std::make_unique<UnmatchedSearchReport>(
        OlvyAppDelegate::configuration().value(QStringLiteral("record_unmatched_searches"), true).toBool());
    // Turns null when the screen is destroyed, so a callback that a child view still fires after
    // that does nothing.
    QPointer<OlvySearchViewController> self(this);
    // Setting the text searches, as typing it would.
    suggestionsView->onChoose = [self](const QString& name) {
        if (!self)
            return;
        // Called while the field still holds the term that found nothing; setText below replaces
        // that term and starts the next search.
        self->unmatchedSearches->leave();
        recordUiAction(QStringLiteral("suggestion_taken"), name);
        self->searchTextField->setText(name);
    };
    // First rows and complete lists take the same path, so which part arrived is ignored. The
    // background search belongs to this screen, which is why a plain `this` is enough here.
    backgroundSearch = std::make_unique<BackgroundSearch>([this](Results found, BackgroundSearch::Part) { showResults(std::move(found)); });
    // The flag is used by the brand search alone, and it has to be read before runSearch below,
    // which copies it into the query. A missing key reads as false, which means single brands and
    // no groups.
    if (searchType == kBrand) {
        const QVariantMap config = OlvyAppDelegate::loadConfiguration();
        SystemLog::write(QStringLiteral("dictionary = %1").arg(PropertyList::describe(config)));
        consolidated = config.value(QStringLiteral("consolidated_brand_search_on")).toBool();
    }
    resultsTableView->setDataSource(this);
    resultsTableView->setDelegate(this);
    // Fills the list for the text the field starts with. The change signal is connected further
    // down, so nothing else would start this first search.
    runSearch();
    searchTextField->setFont(Font::helveticaNeue(19));
    QObject::connect(searchTextField, &TextField::textChanged, this, &OlvySearchViewController::searchTextUpdated);
    QObject::connect(searchTextField, &TextField::textChanged, this, [this] { clearButton->setHidden(searchTextField->text().isEmpty()); });
    // Emptying the field is enough: the text change hides the button again and starts the search
    // for the empty term.
    clearButton->addTarget(Control::Event::TouchUpInside, [self](Control*) {
        if (self)
            self->searchTextField->setText(QString());
    });
    QObject::connect(&Keyboard::shared(), &Keyboard::frameDidChange, this, &OlvySearchViewController::keyboardDidChangeFrame);
    view()->setBackgroundColor(screenstyle::lightBackground());
}

void OlvySearchViewController::viewDidAppear(bool animated)
{
    OlvyBaseViewController::viewDidAppear(animated);
    // The field can take the focus once the screen is in the window.
    searchTextField->becomeFirstResponder();
}

void OlvySearchViewController::viewWillDisappear(bool animated)
{
    OlvyBaseViewController::viewWillDisappear(animated);
    unmatchedSearches->leave();
}

// Packs the search into closures that hold copies of the term, the brand flag and the row count,
// so the search thread does not read the screen's members while the main thread changes them. The
// managers are passed as pointers and must outlive the search. The user's language is read here,
// on the calling thread, and handed to `start`; the closures ask currentUserLanguage() when they
// run.
void OlvySearchViewController::runSearch()
{
    const QString term = searchTextField->text();
    BackgroundSearch::Query query;
    BackgroundSearch::Query firstRows;
    switch (searchType) {
    case kMatchMyFavourite:
        query = [term, manager = fragranceManager.get()] {
            return Results(manager->findFragrancesForSearchTerm(term, currentUserLanguage()));
        };
        // A short term can match most of a large catalogue; its first screenful comes at once.
        // (Brands and scents are few: their complete lists come as fast.)
        firstRows = [term, manager = fragranceManager.get(), count = visibleRowCount()] {
            return Results(manager->findFirstFragrancesForSearchTerm(term, currentUserLanguage(), count));
        };
        break;
    case kBrand:
        query = [term, manager = brandManager.get(), consolidated = consolidated] {
            Results found;
            // The manager answers with a variant of its own; the visit moves the list inside it
            // into the wider `Results` without copying the records.
            std::visit([&found](auto&& brands) { found = std::forward<decltype(brands)>(brands); },
                manager->findBrandsForSearchTerm(term, currentUserLanguage(), consolidated));
            return found;
        };
        break;
    case kScent:
        query = [term, manager = noteConsolidatedManager.get()] {
            return Results(manager->findNotesConsolidatedForSearchTerm(term, currentUserLanguage()));
        };
        break;
    default:
        return;
    }
    backgroundSearch->start(LanguageUtil::userLanguage(), std::move(query), std::move(firstRows));
}

// Example with the list's 592 points and rows of 56: 592 / 56 is 10.57, rounded up to 11, plus one
// makes 12. Scrolled by 46 points, the list shows 10 points of its first row and parts of 11 more,
// which is the full 12.
int OlvySearchViewController::visibleRowCount() const
{
    // One more for a row cut by the list's bottom edge.
    return int(std::ceil(resultsTableView->bounds().height() / resultsTableView->rowHeight())) + 1;
}

void OlvySearchViewController::showResults(Results found)
{
    // After the swap `found` holds the previous rows. Up to 1000 of them are freed when this
    // method ends; a longer list is moved to the thread pool below. The swap comes before the
    // reload and the suggestions because both read `results`.
    std::swap(results, found);
    // A complete list starts with the first rows shown before it: it only adds rows below them,
    // and the list keeps its scroll position.
    resultsTableView->reloadData();
    // The newest search is the one for the field's text as it stands (first rows are never
    // empty, so they hide the suggestions and the empty state).
    updateSuggestions(searchTextField->text(), LanguageUtil::userLanguage());
    unmatchedSearches->showResults(searchTextField->text(), resultCount());
    // A short term can match a large part of the catalogue: the previous matches are freed off
    // the main thread, so the new rows show without waiting for that (the records share nothing
    // but their reference-counted texts).
    if (std::visit([](const auto& list) { return list.size() > 1000; }, found))
        QThreadPool::globalInstance()->start([old = std::move(found)]() mutable { old = Results(); });
}

// Relies on `results` being up to date, since the row count decides everything here. With rows on
// show the name list stays empty, which clears suggestions left from an earlier term.
void OlvySearchViewController::updateSuggestions(const QString& term, const QString& language)
{
    QStringList names;
    if (resultCount() == 0) {
        // A type other than brand or scent falls through to the fragrance names.
        const SuggestionManager::Vocabulary vocabulary = searchType == kBrand ? SuggestionManager::Vocabulary::BrandNames
            : searchType == kScent                                           ? SuggestionManager::Vocabulary::ScentNames
                                                                             : SuggestionManager::Vocabulary::FragranceNames;
        names = suggestionManager->suggestionsForSearchTerm(term, vocabulary, language);
    }
    suggestionsView->setSuggestions(names, localizedString(QStringLiteral("search.did_you_mean")));
    // An empty field does not count as a failed search: the empty state stays hidden for it even
    // when there are no rows.
    emptyStateView->setHidden(term.isEmpty() || resultCount() > 0);
    emptyStateView->setTexts(stringWithFormat(localizedString(QStringLiteral("search.nothing_found")), term),
        localizedString(QStringLiteral("search.nothing_found.hint")));
}

void OlvySearchViewController::searchTextUpdated()
{
    runSearch();
}

// Cuts the keyboard down to its part inside the window first, so a keyboard moved below the screen
// covers nothing. Example: in a window 768 high, a keyboard from y = 416 to the bottom covers 288
// points of a list that spans y 112 to 704. The caller uses this height as the list's bottom
// inset.
qreal OlvySearchViewController::keyboardOverlap(const QRectF& keyboardFrame, const QRectF& windowFrame, const View* table)
{
    const QRectF onScreen = keyboardFrame.intersected(windowFrame);
    if (onScreen.isEmpty())
        return 0;
    // The null view stands for the window's coordinates. The converted rectangle is in the table's
    // own coordinates, so it is compared with `bounds` and not with `frame`.
    const QRectF covered = table->convertRectFromView(onScreen, nullptr).intersected(table->bounds());
    return covered.isEmpty() ? 0 : covered.height();
}

void OlvySearchViewController::keyboardDidChangeFrame(const KeyboardFrameChange& change)
{
    const qreal height = keyboardOverlap(change.endFrame, Window::frame(), resultsTableView);
    // Remembered before the insets change, because setting them can move the content at once, for
    // example when the keyboard leaves while the last rows are scrolled up above it.
    const QPointF offset = resultsTableView->contentOffset();
    const EdgeInsets insets{0, 0, height, 0};
    resultsTableView->setContentInset(insets);
    resultsTableView->setScrollIndicatorInsets(insets);
    const QPointF resulting = resultsTableView->contentOffset();
    // Goes back to the old position without animation, then glides to the one the new insets led
    // to; without this step the list would jump.
    resultsTableView->setContentOffset(offset);
    resultsTableView->setContentOffset(resulting, true);
}

int OlvySearchViewController::numberOfRowsInSection(TableView*, int)
{
    return resultCount();
}

TableViewCell* OlvySearchViewController::cellForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath)
{
    // A reused cell may still carry another row's text, so the text is set on every call.
    TableViewCell* cell = tableView->dequeueReusableCellWithIdentifier(kResultCell);
    if (auto* row = qobject_cast<OlvySearchResultTableViewCell*>(cell))
        row->resultLabel->setText(rowText(indexPath.row()));
    cell->setBackgroundColor(Qt::transparent);
    return cell;
}

// Copies the tapped record out of `results`, so the steps that follow do not depend on the list,
// which a late answer may replace. The branch goes by the list actually held and not by
// `searchType`. The path is returned in all cases, so the selection goes ahead.
std::optional<IndexPath> OlvySearchViewController::willSelectRowAtIndexPath(TableView*, const IndexPath& indexPath)
{
    const int row = indexPath.row();
    if (row < 0 || row >= resultCount())
        return indexPath;
    if (const auto* fragrances = std::get_if<QList<Fragrance>>(&results))
        selectedFragrance = fragrances->at(row);
    else if (const auto* brands = std::get_if<QList<Brand>>(&results))
        selectedBrand = brands->at(row);
    else if (const auto* groups = std::get_if<QList<BrandConsolidated>>(&results))
        selectedConsolidatedBrand = groups->at(row);
    else if (const auto* notes = std::get_if<QList<NoteConsolidated>>(&results))
        selectedNote = notes->at(row);
    return indexPath;
}

// Works on the record that willSelectRowAtIndexPath stored. The fragrances are loaded before the
// segue is performed, because prepareForSegue passes them on.
void OlvySearchViewController::didSelectRowAtIndexPath(TableView* tableView, const IndexPath& indexPath)
{
    const QString language = LanguageUtil::userLanguage();
    switch (searchType) {
    case kMatchMyFavourite:
        if (selectedFragrance)
            performSegueWithIdentifier(selectedFragrance->stocked ? segues::kFragranceDetails : segues::kNotStocked, this);
        break;
    case kBrand:
        // Clearing `selectedBrand` makes prepareForSegue take the title from the group and leave
        // the next screen without a single brand.
        if (consolidated && selectedConsolidatedBrand) {
            // A brand group lists its brands' fragrances one brand after the other.
            selectedBrand.reset();
            // The loop appends, so the rows of an earlier choice have to go first. A group of two
            // brands with 12 and 5 fragrances gives 17 rows, the 12 in front.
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
    // Runs even if no segue was performed, so the row does not stay highlighted.
    tableView->deselectRowAtIndexPath(indexPath, true);
}

void OlvySearchViewController::prepareForSegue(StoryboardSegue& segue, QObject* sender)
{
    OlvyBaseViewController::prepareForSegue(segue, sender);
    ViewController* destination = segue.destinationViewController();
    if (segue.identifier() == segues::kFragranceDetails || segue.identifier() == segues::kNotStocked) {
        // Both screens for a single fragrance, stocked or not, receive it in the same way.
        FragranceDestination::handOver(destination, selectedFragrance);
    } else if (segue.identifier() == segues::kShowResults) {
        if (auto* list = qobject_cast<OlvyFragrancesResultsViewController*>(destination)) {
            list->fragrances = selectedFragrances;
            // The list has no banner: its title is its heading.
            if (searchType == kBrand) {
                list->brand = selectedBrand;
                // The group's name is used only when no single brand is selected. A selected brand
                // without a name gives an empty name in the title and does not fall back to the
                // group.
                const OptionalText name = selectedBrand ? selectedBrand->brandName
                                                        : (selectedConsolidatedBrand ? selectedConsolidatedBrand->name : std::nullopt);
                list->setTitle(stringWithFormat(localizedString(QStringLiteral("results.brand.title")), name.value_or(QString())));
            }
            if (searchType == kScent) {
                list->note = selectedNote;
                list->setTitle(stringWithFormat(localizedString(QStringLiteral("results.scent.title")),
                    selectedNote ? selectedNote->name.value_or(QString()) : QString()));
            }
        }
    }
}

} // namespace olvy
