/*
 * Turns the text of single values into numbers and times, and tests names and codes. No state is
 * kept between calls. The parsers answer unusable text with an empty optional and the tests with
 * false, so wording the message is left to the caller, with quoted() to show the value.
 */
#include "CatalogueValues.h"

#include <QDateTime>
#include <QTimeZone>

#include <cmath>

namespace olvy::catalog {

std::optional<qint64> parseWholeNumber(const QString& text, bool* tooLarge)
{
    if (tooLarge)
        *tooLarge = false;
    int start = 0;
    if (!text.isEmpty() && (text[0] == QLatin1Char('-') || text[0] == QLatin1Char('+')))
        start = 1;
    if (start == text.size())
        return std::nullopt;
    for (int i = start; i < text.size(); ++i) {
        if (text[i] < QLatin1Char('0') || text[i] > QLatin1Char('9'))
            return std::nullopt;
    }
    // Sign and digits are already checked, so a failure here means overflow: "9223372036854775808"
    // is one past the largest qint64.
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    if (!ok) {
        if (tooLarge)
            *tooLarge = true;
        return std::nullopt;
    }
    return value;
}

std::optional<double> parseTime(const QString& text)
{
    bool isNumber = false;
    const double seconds = text.toDouble(&isNumber);
    if (isNumber)
        return std::isfinite(seconds) ? std::optional<double>(seconds) : std::nullopt;
    QDateTime time = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!time.isValid())
        return std::nullopt;
    // Text without a zone is read as local time; this keeps the clock reading and makes it UTC,
    // whatever zone the machine is in.
    if (time.timeSpec() == Qt::LocalTime)
        time.setTimeZone(QTimeZone::utc());
    return double(time.toMSecsSinceEpoch()) / 1000.0;
}

bool isPlainFileName(const QString& name)
{
    if (name.isEmpty() || name.contains(QLatin1String("..")))
        return false;
    for (const QChar c : name) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':') || c.category() == QChar::Other_Control)
            return false;
    }
    return true;
}

bool isProductCode(const QString& code)
{
    if (code.size() != 13)
        return false;
    for (const QChar c : code) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return true;
}

QString quoted(const QString& text)
{
    QString result = QStringLiteral("\"");
    for (const QChar c : text) {
        if (c.category() == QChar::Other_Control)
            result += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
        else
            result += c;
    }
    return result + QLatin1Char('"');
}

} // namespace olvy::catalog
