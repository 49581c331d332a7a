/*
 * Checks which failed searches are recorded as "ui_action" events, in what form and when. The
 * label rule is tested directly on plain strings, with no screen. The other tests push a real
 * search screen, set its text field, let the event loop settle and pop the screen again, then
 * compare the events recorded since the test began. Order matters in them: events accumulate over
 * a whole test, and leaving the screen can itself add one.
 */
#include "ScreensFixture.h"

#include "app/UiAction.h"
#include "platform/ui/Button.h"
#include "platform/ui/TextField.h"
#include "screens/OlvySearchSuggestionsView.h"
#include "screens/OlvySearchViewController.h"

#include <QElapsedTimer>

namespace olvy {
namespace {

using test::settle;

class UiActionTest : public test::ScreensTest {
public:
    // The "ui_action" events recorded since the test began.
    QStringList newActions() const { return m_since.actions(); }
    OlvySearchViewController* openSearch()
    {
        return push<OlvySearchViewController>(scenes::kSearch, [](OlvySearchViewController* s) { s->searchType = 0; });
    }
    // Leaves the search screen for the one below it.
    void leave()
    {
        qobject_cast<NavigationController*>(window->rootViewController())->popViewControllerAnimated(false);
        settle();
    }

private:
    test::UiActionsSince m_since;
};

TEST(UnmatchedSearchLabelTest, OnlyLettersAndSpacesOfAtLeastThreeLettersLeaveTheKiosk)
{
    // Accepted terms come out in capitals, without accents, trimmed and with runs of spaces
    // reduced to one. Spaces do not count as letters: "a b" has three characters but two letters,
    // so it gives no label. One digit or punctuation mark refuses the whole term, and the last row
    // shows that this holds for digits outside ASCII too. The two long runs of "a" differ by one
    // letter and pin the upper length limit.
    const std::pair<const char*, std::optional<QString>> cases[] = {
        {"rose absolve", QStringLiteral("ROSE ABSOLVE")},
        {"  Éte   Indien ", QStringLiteral("ETE INDIEN")},
        {"zzq", QStringLiteral("ZZQ")},
        {"zz", std::nullopt},
        {"a b", std::nullopt},
        {"06 12 34 56 78", std::nullopt},
        {"rose 2", std::nullopt},
        {"anna@example.fr", std::nullopt},
        {"anna example fr", QStringLiteral("ANNA EXAMPLE FR")},
        {"rue de la paix, paris", std::nullopt},
        {"+33", std::nullopt},
        {"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", QStringLiteral("AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA")},
        {"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", std::nullopt},
        {"rosé٣", std::nullopt},
    };
    for (const auto& [term, label] : cases) {
        SCOPED_TRACE(term);
        EXPECT_EQ(UnmatchedSearchReport::reportableLabel(QString::fromUtf8(term)), label);
    }
}

TEST_F(UiActionTest, ASearchThatFindsNothingIsReportedOnceWhenTheShopperLeavesIt)
{
    struct Case {
        QStringList typed;  // each text in turn, then the shopper leaves
        // The exact events expected, in order; an empty list means that nothing may be recorded.
        QStringList reported;
    };
    const Case cases[] = {
        {{"zzq"}, {"search_no_match: ZZQ"}},
        // Typing on: only the last empty term counts; a term that finds rows again ends the search.
        {{"zzq", "zzqx", "zzqxw"}, {"search_no_match: ZZQXW"}},
        {{"zzqx", "ro"}, {"search_no_match: ZZQX"}},
        {{"ro", "rosewood"}, {}},
        {{"zz"}, {}},
        {{"0612345678"}, {}},
        {{"zzq 12"}, {}},
        {{"anna@zzq.fr"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.join(QLatin1String(" / ")).toStdString());
        // The list keeps growing from case to case, so its length here marks where this case's own
        // events begin.
        const QStringList earlier = newActions();
        OlvySearchViewController* search = openSearch();
        for (const QString& text : c.typed) {
            search->searchTextField->setText(text);
            settle();
        }
        leave();
        EXPECT_EQ(newActions().mid(earlier.size()), c.reported);
    }
}

TEST_F(UiActionTest, AnUnmatchedSearchIsReportedAfterTwoQuietSecondsAndNotAgainOnLeaving)
{
    OlvySearchViewController* search = openSearch();
    search->searchTextField->setText(QStringLiteral("zzq zzq"));
    settle();
    EXPECT_EQ(newActions(), QStringList());
    QElapsedTimer clock;
    clock.start();
    // Events must be processed while waiting, or the report could not arrive. The loop ends at the
    // first event, or after 10 seconds if none comes.
    while (newActions().isEmpty() && clock.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    // The clock starts only after the text was set and settled, so part of the two seconds may
    // already have passed; hence the lower bound of 1500 ms.
    EXPECT_GE(clock.elapsed(), 1500);
    EXPECT_EQ(newActions(), QStringList{QStringLiteral("search_no_match: ZZQ ZZQ")});
    leave();
    EXPECT_EQ(newActions(), QStringList{QStringLiteral("search_no_match: ZZQ ZZQ")});
}

TEST_F(UiActionTest, ATakenSuggestionEndsTheUnmatchedSearchAndIsReportedByName)
{
    OlvySearchViewController* search = openSearch();
    search->searchTextField->setText(QStringLiteral("rose absolve"));
    settle();
    ASSERT_EQ(search->suggestionsView->suggestions(), QStringList{QStringLiteral("Rose Absolue")});
    auto* first = qobject_cast<Button*>(test::viewNamed(search->suggestionsView, QStringLiteral("suggestion1")));
    ASSERT_TRUE(first);
    first->sendActionsForEvent(Control::Event::TouchUpInside);
    settle();
    leave();
    // The unmatched term comes before the suggestion, and leaving afterwards adds no second
    // report.
    EXPECT_EQ(newActions(), (QStringList{QStringLiteral("search_no_match: ROSE ABSOLVE"), QStringLiteral("suggestion_taken: Rose Absolue")}));
}

TEST_F(UiActionTest, UnmatchedSearchesAreNotRecordedWhenSwitchedOff)
{
    configure(QStringLiteral("record_unmatched_searches"), QStringLiteral("<false/>"));
    OlvySearchViewController* search = openSearch();
    // The same term is reported in the table of cases above, so an empty list here is due to the
    // setting.
    search->searchTextField->setText(QStringLiteral("zzq"));
    settle();
    leave();
    EXPECT_EQ(newActions(), QStringList());
}

} // namespace
} // namespace olvy
