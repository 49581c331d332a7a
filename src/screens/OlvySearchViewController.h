#pragma once

#include "app/OlvyBaseViewController.h"
#include "data/Brand.h"
#include "data/BrandManager.h"
#include "data/Fragrance.h"
#include "data/FragranceManager.h"
#include "data/NoteConsolidated.h"
#include "data/NoteConsolidatedManager.h"
#include "discovery/BackgroundSearch.h"
#include "data/SuggestionManager.h"
#include "platform/ui/TableView.h"

#include <memory>
#include <optional>
#include <variant>

namespace olvy {

class Button;

class Label;
class OlvyEmptyStateView;
class UnmatchedSearchReport;
class OlvySearchSuggestionsView;
class TextField;
struct KeyboardFrameChange;

// A row of the search list: one label laid out in the row.
class OlvySearchResultTableViewCell : public TableViewCell {
    Q_OBJECT
public:
    OlvySearchResultTableViewCell();
    Label* resultLabel = nullptr;

protected:
    void layoutSubviews() override;
};

// One search screen for three ways in: fragrances by name, brands, and scents. The list
// follows every change of the text: the search runs off the main thread, the newest text's
// rows replace the list when they come; choosing a row leads on.
class OlvySearchViewController : public OlvyBaseViewController, public TableViewDataSource, public TableViewDelegate {
    Q_OBJECT
public:
    enum SearchType : qint32 { kMatchMyFavourite = 0, kBrand = 1, kScent = 2 };
    // The matches of the last search, as the query returned them (one list, never copied row by row).
    using Results = BackgroundSearch::Results;

    OlvySearchViewController();
    ~OlvySearchViewController() override;

    qint32 searchType = kMatchMyFavourite;
    bool consolidated = false;
    Results results;
    std::optional<Fragrance> selectedFragrance;
    std::optional<Brand> selectedBrand;
    std::optional<BrandConsolidated> selectedConsolidatedBrand;
    std::optional<NoteConsolidated> selectedNote;
    QList<Fragrance> selectedFragrances;
    std::unique_ptr<FragranceManager> fragranceManager;
    std::unique_ptr<BrandManager> brandManager;
    std::unique_ptr<NoteConsolidatedManager> noteConsolidatedManager;
    std::unique_ptr<SuggestionManager> suggestionManager;
    TextField* searchTextField = nullptr;
    // Empties the field; shown while it holds text.
    Button* clearButton = nullptr;
    TableView* resultsTableView = nullptr;
    // Close names offered where a search finds nothing; a tap searches for the name.
    // Over the list when a term finds nothing; it holds the suggestions.
    OlvyEmptyStateView* emptyStateView = nullptr;
    OlvySearchSuggestionsView* suggestionsView = nullptr;
    // Searches that found nothing, for the shop's insights.
    std::unique_ptr<UnmatchedSearchReport> unmatchedSearches;
    // After the managers: it stops, and so stops using them, before they go.
    std::unique_ptr<BackgroundSearch> backgroundSearch;

    // The placeholder's localisation key for a search type (empty for an unknown type).
    static QString placeholderKeyForSearchType(qint32 type);
    int resultCount() const;
    // The text row `row` shows: a fragrance's name, a brand's or brand group's name, a scent's name.
    QString rowText(int row) const;
    // How far a keyboard with final frame `keyboardFrame` (window points) covers `table`.
    static qreal keyboardOverlap(const QRectF& keyboardFrame, const QRectF& windowFrame, const View* table);

    void searchTextUpdated();
    void keyboardDidChangeFrame(const KeyboardFrameChange& change);

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void prepareForSegue(StoryboardSegue& segue, QObject* sender) override;

    int numberOfRowsInSection(TableView* tableView, int section) override;
    TableViewCell* cellForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    std::optional<IndexPath> willSelectRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;

protected:
    void loadView() override;
    void configureView() override;
    void addShareButton() override {}

private:
    // Starts the search of `searchType` over the field's whole text; an unknown type leaves
    // `results` as they are.
    void runSearch();
    // The newest search's matches (its first rows, or all) replace the list.
    void showResults(Results found);
    // How many rows the list shows at a time.
    int visibleRowCount() const;
    // Suggestions for `term` when the search found nothing, none otherwise.
    void updateSuggestions(const QString& term, const QString& language);
};

} // namespace olvy
