/*
 * Tallies how picture downloads ended, under one mutex: the counts run until take() hands them
 * over, while the set of missing names lasts until the catalogue changes.
 */
#include "PictureSummary.h"

namespace olvy {

void PictureSummary::useCatalogue(const QString& catalogue)
{
    std::lock_guard lock(m_mutex);
    if (catalogue == m_catalogue)
        return;
    m_catalogue = catalogue;
    m_namedMissing.clear();
}

void PictureSummary::addStored()
{
    std::lock_guard lock(m_mutex);
    ++m_counts.stored;
}

void PictureSummary::addRefused()
{
    std::lock_guard lock(m_mutex);
    ++m_counts.refused;
}

bool PictureSummary::addMissing(const QString& name)
{
    std::lock_guard lock(m_mutex);
    ++m_counts.missing;
    if (m_namedMissing.contains(name))
        return false;
    m_namedMissing.insert(name);
    return true;
}

PictureSummary::Counts PictureSummary::take()
{
    std::lock_guard lock(m_mutex);
    // Reading and resetting under one lock puts each concurrent add in exactly one summary.
    return std::exchange(m_counts, Counts{});
}

} // namespace olvy
