#include "app/ProductCode.h"

namespace olvy {

std::optional<QString> productCodeFromURL(const QUrl& url)
{
    if (!url.hasQuery())
        return std::nullopt;
    const QStringList pieces = url.query(QUrl::FullyEncoded).split(QLatin1Char('='));
    if (pieces.size() < 2)
        return std::nullopt;
    // A till that sends more parameters ("code=ABC&store=12") ends the code at the first "&".
    const QString code = QUrl::fromPercentEncoding(pieces.at(1).section(QLatin1Char('&'), 0, 0).toUtf8());
    if (code.isEmpty())
        return std::nullopt;
    return code;
}

QList<Fragrance> fragrancesWithProductCodePrefix(QList<Fragrance> fragrances, const QString& code)
{
    // The catalogue compares with LIKE, which folds ASCII letters only; so does this.
    const QByteArray prefix = code.toUtf8().toUpper();
    // A fragrance without a product code is dropped, even for an empty prefix.
    fragrances.removeIf([&prefix](const Fragrance& fragrance) {
        return !fragrance.externalProductId || !fragrance.externalProductId->toUtf8().toUpper().startsWith(prefix);
    });
    return fragrances;
}

} // namespace olvy
