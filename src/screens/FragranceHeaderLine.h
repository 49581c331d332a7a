#pragma once

#include "platform/ui/Label.h"

#include <QList>
#include <QString>

#include <optional>

namespace olvy {

// The one-line summary under a fragrance's name ("Maison Aubrelle • 2011 • Floral • Rose"):
// the fields that are present, joined by a bullet between spaces; a missing or empty field is
// left out with its separator. With `italicLast` the last field, when it is present, is set in
// the italic face of `font`, the rest in `font`.
AttributedString fragranceHeaderLine(const QList<std::optional<QString>>& fields, const QFont& font,
    const QFont& italicFont, bool italicLast);

// A year as the header line shows it: none for 0, the value the catalogue leaves when it has none.
std::optional<QString> headerYear(qint64 year);

} // namespace olvy
