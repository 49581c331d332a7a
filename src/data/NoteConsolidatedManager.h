#pragma once

#include "data/DataManager.h"
#include "data/Fragrance.h"
#include "data/NoteConsolidated.h"

#include <QList>

#include <optional>

namespace olvy {

// Consolidated notes: the vocabulary of the scent search.
class NoteConsolidatedManager final : public DataManager {
public:
    NoteConsolidatedManager();

    std::optional<NoteConsolidated> findNoteConsolidated(qint64 noteConsolidatedId, const QString& language);
    // Notes whose name in the current user language contains `term` in any letter case, ordered by
    // that name; the display names follow `language`.
    QList<NoteConsolidated> findNotesConsolidatedForSearchTerm(const QString& term, const QString& language);
    // Every fragrance linked to the note once, stocked or not, ordered by name without regard to case.
    QList<Fragrance> findFragrancesForNoteConsolidated(const NoteConsolidated& noteConsolidated, const QString& language);
    QList<NoteConsolidated> findNotesConsolidatedForFragrance(const Fragrance& fragrance, const QString& language);

    // The user language of the last search; none before the first.
    const std::optional<QString>& searchLanguage() const { return m_searchLanguage; }

private:
    std::optional<QString> m_searchLanguage;
};

} // namespace olvy
