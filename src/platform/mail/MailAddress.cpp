/*
 * Accepts or refuses a typed text as one mail address, testing length and the count of "@" first,
 * then each character, then the shape of the domain.
 */
#include "platform/mail/MailAddress.h"

namespace olvy {

namespace {

// Characters that would let one typed address become several, or change the header around it.
bool isForbidden(QChar character)
{
    static const QString kSeparators = QStringLiteral("<>,;:\"()[]\\");
    return character.isSpace() || character.category() == QChar::Other_Control || character.category() == QChar::Other_Format
        || kSeparators.contains(character);
}

} // namespace

bool isValidMailAddress(const QString& address)
{
    if (address.size() > 254 || address.count(QLatin1Char('@')) != 1)
        return false;
    for (const QChar character : address) {
        if (isForbidden(character))
            return false;
    }
    const qsizetype at = address.indexOf(QLatin1Char('@'));
    const QString local = address.left(at);
    const QString domain = address.mid(at + 1);
    const qsizetype dot = domain.indexOf(QLatin1Char('.'));
    return !local.isEmpty() && dot > 0 && !domain.endsWith(QLatin1Char('.')) && !domain.contains(QLatin1String(".."));
}

} // namespace olvy
