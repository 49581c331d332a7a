/*
 * Pads a string on the left by cycling through a pad string.
 */
#include "Utilities.h"

namespace olvy {

QString stringByPaddingTheLeftToLength(const QString& string, uint length, const QString& pad, uint index)
{
    // An empty pad must leave here, since the modulo below would divide by zero.
    if (length <= uint(string.size()) || pad.isEmpty())
        return string;
    const qsizetype missing = qsizetype(length) - string.size();
    QString padding;
    padding.reserve(missing);
    // "7" to length 4 with pad "ab" from index 1 takes b, a, b and gives "bab7".
    for (qsizetype i = 0; i < missing; ++i)
        padding += pad[(qsizetype(index) + i) % pad.size()];
    return padding + string;
}

} // namespace olvy
