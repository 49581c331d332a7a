#pragma once

#include "app/FragranceCard.h"
#include "app/OlvyBaseViewController.h"
#include "data/Fragrance.h"
#include "data/ReferenceRecords.h"
#include "discovery/Recommendation.h"

#include <QList>
#include <QPointer>

#include <array>
#include <optional>
#include <random>

namespace olvy {

class Button;
class Label;

// The screen for a fragrance the shop does not sell: it says so, names the fragrance and
// offers four of its suggestions, shuffled, as cards in one row along the bottom. "New match"
// draws again, a card opens that fragrance's details, and the family button lists the stocked
// fragrances of the fragrance's family. Every appearance is reported as an out-of-stock event.
class OlvyNotStockedViewController : public OlvyBaseViewController, public FragranceDestination {
    Q_OBJECT
public:
    static constexpr int kCardCount = 4;
    static constexpr qreal kButtonWidth = 300;

    OlvyNotStockedViewController();

    std::optional<Fragrance> fragrance;
    // The shuffled suggestions of the last draw.
    QList<Recommendation> recommendations;
    // The tiles of the last draw, tagged 1 to 4; none while a draw had fewer than four suggestions.
    std::array<QPointer<Button>, kCardCount> recommendationCells;
    // Looked up with the tiles; kept from an earlier draw when a later one has too few suggestions.
    std::optional<Family> family;
    bool viewHasLoaded = false;
    // Draws the shuffles; tests seed it.
    std::mt19937 generator;

    Label* titleLabel = nullptr;
    Label* basedOnLabel = nullptr;
    Label* recommendLabel = nullptr;
    Button* matchButton = nullptr;
    // Opens "show_style_segue"; shown once a family is known.
    Button* familyButton = nullptr;

    void setFragrance(const Fragrance& notStocked) override { fragrance = notStocked; }

    // Draws the suggestions again and shows them (at least four) or none.
    void loadRecommendations();
    void newMatch();

    // `based_on` with the fragrance's name: formatted with it, "[Fragrance]" replaced by it and
    // every " by [Brand]" removed.
    static QString basedOnText(const QString& format, const QString& fragranceName);

    void viewWillAppear(bool animated) override;
    // "show_style_segue": the family's stocked fragrances under the family's banner.
    void prepareForSegue(StoryboardSegue& segue, QObject* sender) override;

protected:
    void loadView() override;
    void configureView() override;
    void buttonTapped(GestureRecognizer* sender) override;

private:
    // Whether cards were shown, which then fade out; new cards fade in over them (0.25 s).
    bool removeCards();
    void showCards(bool fadeIn);
    static constexpr double kCrossFadeSeconds = 0.25;
    void showFamilyButton();
    // The family's name as the interface shows it: its explore title, or the catalogue's name.
    QString familyTitle() const;
};

} // namespace olvy
