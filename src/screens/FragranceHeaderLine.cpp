/*
 * Joins the optional parts of a header into one styled line and turns a year into such a part.
 */
#include "screens/FragranceHeaderLine.h"

namespace olvy {

AttributedString fragranceHeaderLine(const QList<std::optional<QString>>& fields, const QFont& font,
    const QFont& italicFont, bool italicLast)
{
    static const QString separator = QStringLiteral(" \u2022 ");
    QStringList present;
    for (const std::optional<QString>& field : fields) {
        if (field && !field->isEmpty())
            present.append(*field);
    }
    AttributedString line(present.join(separator));
    line.addFont(font);
    const bool lastPresent = !fields.isEmpty() && fields.last() && !fields.last()->isEmpty();
    if (italicLast && lastPresent) {
        const int length = int(present.last().size());
        // The last field ends the joined text, so its start is counted back from there: "A • Rose"
        // has 8 characters, and 8 - 4 gives 4.
        line.addFont(italicFont, int(line.text().size()) - length, length);
    }
    return line;
}

std::optional<QString> headerYear(qint64 year)
{
    if (year == 0)
        return std::nullopt;
    return QString::number(year);
}

} // namespace olvy
