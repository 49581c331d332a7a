#pragma once

#include "data/Fragrance.h"

#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

namespace olvy {

// The product code an `olvy:` address carries: the text between the first "=" of its query
// and the next "=" or "&" (or the end), percent-decoded. No query, no "=" or an empty piece: none.
// The query key itself is never looked at, so a till may call it what it likes.
std::optional<QString> productCodeFromURL(const QUrl& url);

// The fragrances whose product code begins with `code` (ASCII letters in either case), in
// the order given. The catalogue's prefix query treats "%" and "_" in a code as wildcards;
// this keeps only the rows that really begin with the code as typed.
QList<Fragrance> fragrancesWithProductCodePrefix(QList<Fragrance> fragrances, const QString& code);

} // namespace olvy
