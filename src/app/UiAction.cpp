/*
 * Sends interface events to the default tracker and decides which unmatched searches become such
 * events. showResults() passes each term through reportableLabel() and holds the latest one as
 * pending while a single-shot timer runs. The timeout or leave() then calls report(), which sends
 * the label and remembers it.
 */
#include "app/UiAction.h"

#include "data/TextFolding.h"
#include "platform/analytics/Analytics.h"

#include <algorithm>

namespace olvy {

namespace {
constexpr int kShortestTermLetters = 3;
constexpr qsizetype kLongestLabel = 40;
} // namespace

void recordUiAction(const QString& action, const QString& label)
{
    if (Tracker* tracker = Analytics::sharedInstance().defaultTracker())
        tracker->sendEvent(QStringLiteral("ui_action"), action, label);
}

UnmatchedSearchReport::UnmatchedSearchReport(bool enabled, std::chrono::milliseconds quietSpell)
    : m_enabled(enabled)
    , m_timer(this)
{
    m_timer.setSingleShot(true);
    m_timer.setInterval(quietSpell);
    connect(&m_timer, &QTimer::timeout, this, &UnmatchedSearchReport::report);
}

std::optional<QString> UnmatchedSearchReport::reportableLabel(const QString& term)
{
    const QString folded = TextFolding::fold(term).simplified();
    if (folded.size() > kLongestLabel)
        return std::nullopt;
    const bool lettersAndSpaces = std::all_of(folded.cbegin(), folded.cend(), [](QChar c) { return c.isLetter() || c == u' '; });
    // Spaces do not count towards the minimum: "a b" has 3 characters but 3 - 1 = 2 letters, so it
    // is not reportable.
    if (!lettersAndSpaces || folded.size() - folded.count(u' ') < kShortestTermLetters)
        return std::nullopt;
    return folded;
}

void UnmatchedSearchReport::showResults(const QString& term, int rows)
{
    if (!m_enabled)
        return;
    const std::optional<QString> label = reportableLabel(term);
    if (rows > 0 || !label) {
        // The shopper left the empty list: what it showed nothing for counts now.
        leave();
        // This must follow leave(), whose report() sets the field. Once it is cleared, the same
        // search counts again as a new one.
        m_lastReported.clear();
        return;
    }
    // The same label again neither restarts the timer nor sends a second event.
    if (*label == m_pending || *label == m_lastReported)
        return;
    // Still typing: the longer term replaces the one before it.
    m_pending = *label;
    m_lastReported.clear();
    m_timer.start();
}

void UnmatchedSearchReport::leave()
{
    if (m_timer.isActive())
        report();
}

void UnmatchedSearchReport::report()
{
    m_timer.stop();
    if (m_pending.isEmpty())
        return;
    recordUiAction(QStringLiteral("search_no_match"), m_pending);
    // Emptying the pending label here makes a further call to report() send nothing.
    m_lastReported = std::exchange(m_pending, QString());
}

} // namespace olvy
