#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

#include <chrono>
#include <optional>

namespace olvy {

// Records one "ui_action" event (`action`, `label`) under the current screen name on the default
// tracker; nothing before a tracker exists. Labels are fragrance or suggestion names, never what
// a shopper typed, with one exception guarded by UnmatchedSearchReport.
void recordUiAction(const QString& action, const QString& label);

// Reports a search that found nothing as "search_no_match", once per search: when the shopper
// leaves the empty list (the term finds rows again, a suggestion is taken, the screen goes) or
// after a quiet spell without typing. The label is the folded term, and only a term of three
// letters or more made of letters and spaces alone, at most 40 characters, is ever sent: digits,
// "@" and every other sign could belong to a phone number or an address.
class UnmatchedSearchReport : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kQuietSpell{2000};

    // `enabled` false reports nothing ("record_unmatched_searches" off).
    explicit UnmatchedSearchReport(bool enabled, std::chrono::milliseconds quietSpell = kQuietSpell);

    // The list now shows `rows` rows for `term`.
    void showResults(const QString& term, int rows);
    // The shopper leaves the list: a term waiting for its quiet spell is reported now.
    void leave();

    // The label a term may be reported under, or nothing when it must never leave the kiosk.
    static std::optional<QString> reportableLabel(const QString& term);

private:
    void report();

    const bool m_enabled;
    QTimer m_timer;
    QString m_pending;       // the label waiting for its quiet spell, or empty
    QString m_lastReported;  // reported already: the same search is not counted twice
};

} // namespace olvy
