#pragma once

#include <QString>

#include <optional>

namespace olvy::catalog {

// The rules for single values of a catalogue, shared by the builder, the synthesiser and the
// command line.

inline constexpr qint64 kSmallestIdentifier = -2147483648LL;
inline constexpr qint64 kLargestIdentifier = 2147483647LL;

// The app reads every integer column as a 32-bit signed number.
inline bool fitsIn32Bits(qint64 value)
{
    return value >= kSmallestIdentifier && value <= kLargestIdentifier;
}

// A decimal whole number ("42", "-7", "+3"); nullopt for anything else, including numbers
// beyond 64 bits (`tooLarge` is then set).
std::optional<qint64> parseWholeNumber(const QString& text, bool* tooLarge = nullptr);

// A point in time as seconds since 1970-01-01 00:00 UTC, written either as such a number
// ("1718000000", "1718000000.5") or in ISO 8601 ("2024-06-10T08:00:00Z"; no zone means UTC).
std::optional<double> parseTime(const QString& text);

// A picture file name the app may join to a folder or an address: not empty, no path
// separator, no "..", no control character, not absolute.
bool isPlainFileName(const QString& name);

// A point-of-sale product code: exactly thirteen digits.
bool isProductCode(const QString& code);

// `text` in double quotes, with control characters written as \uXXXX so that a problem
// always stays on one line.
QString quoted(const QString& text);

} // namespace olvy::catalog
