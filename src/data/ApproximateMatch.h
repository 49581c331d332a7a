#pragma once

#include <QString>

#include <array>
#include <cstdint>
#include <vector>

namespace olvy {

// How closely a pattern occurs in texts: the fewest single-character insertions, deletions and
// substitutions that turn the pattern into some run of the text (0: it occurs as it is).
// Bit-parallel over the pattern (one machine word per text character), so one pattern is
// measured against a whole vocabulary of names quickly. Patterns longer than 64 characters are
// cut to their first 64.
class ApproximateMatch {
public:
    explicit ApproximateMatch(const QString& pattern);

    int patternLength() const { return m_length; }
    // The distance to the best run of `text` (the pattern's length for an empty pattern or text).
    int distanceIn(const char16_t* text, qsizetype size) const;

private:
    std::uint64_t positionsOf(char16_t c) const;

    int m_length = 0;
    std::array<std::uint64_t, 256> m_latin{};  // positions of each Latin-1 character in the pattern
    std::vector<std::pair<char16_t, std::uint64_t>> m_others;
};

} // namespace olvy
