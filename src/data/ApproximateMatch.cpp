#include "ApproximateMatch.h"

#include <algorithm>

namespace olvy {

ApproximateMatch::ApproximateMatch(const QString& pattern)
    : m_length(int(std::min<qsizetype>(pattern.size(), 64)))
{
    for (int i = 0; i < m_length; ++i) {
        const char16_t c = pattern[i].unicode();
        const std::uint64_t bit = std::uint64_t(1) << i;
        if (c < m_latin.size()) {
            m_latin[c] |= bit;
            continue;
        }
        const auto other = std::find_if(m_others.begin(), m_others.end(), [c](const auto& entry) { return entry.first == c; });
        if (other != m_others.end())
            other->second |= bit;
        else
            m_others.emplace_back(c, bit);
    }
}

std::uint64_t ApproximateMatch::positionsOf(char16_t c) const
{
    if (c < m_latin.size())
        return m_latin[c];
    for (const auto& [character, positions] : m_others) {
        if (character == c)
            return positions;
    }
    return 0;
}

int ApproximateMatch::distanceIn(const char16_t* text, qsizetype size) const
{
    if (m_length == 0)
        return 0;
    // The columns of the edit-distance table, one bit a pattern position: Pv and Mv say where
    // the value grows or shrinks by one going down the column. A run may start anywhere in the
    // text, so the top row stays 0.
    const std::uint64_t mask = m_length == 64 ? ~std::uint64_t(0) : (std::uint64_t(1) << m_length) - 1;
    const std::uint64_t last = std::uint64_t(1) << (m_length - 1);
    std::uint64_t pv = mask;
    std::uint64_t mv = 0;
    int score = m_length;
    int best = m_length;
    for (qsizetype j = 0; j < size && best > 0; ++j) {
        const std::uint64_t eq = positionsOf(text[j]);
        const std::uint64_t xv = eq | mv;
        const std::uint64_t xh = (((eq & pv) + pv) ^ pv) | eq;
        std::uint64_t ph = mv | ~(xh | pv);
        std::uint64_t mh = pv & xh;
        if (ph & last)
            ++score;
        else if (mh & last)
            --score;
        ph = (ph << 1) & mask;
        mh = (mh << 1) & mask;
        pv = (mh | ~(xv | ph)) & mask;
        mv = ph & xv;
        best = std::min(best, score);
    }
    return best;
}

} // namespace olvy
