/*
 * Turns any record into text through the table its class supplies by keyPathTable(); the
 * describeValue overloads fix how each kind of value prints.
 */
#include "OlvyObject.h"

#include <QTimeZone>

namespace olvy {

QString describeValue(qint64 value) { return QString::number(value); }

QString describeValue(bool value) { return value ? QStringLiteral("1") : QStringLiteral("0"); }

QString describeValue(const OptionalText& value) { return value ? *value : QStringLiteral("(null)"); }

QString describeValue(const OptionalDate& value)
{
    if (!value)
        return QStringLiteral("(null)");
    // Conversion to UTC comes first, since the suffix is fixed: 14:30 at UTC+2 prints as 12:30:00
    // +0000.
    return value->toTimeZone(QTimeZone::utc()).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + QStringLiteral(" +0000");
}

QStringList OlvyObject::keyPaths() const
{
    QStringList names;
    for (const KeyPath& entry : keyPathTable())
        names.append(entry.name);
    return names;
}

QString OlvyObject::valueForKeyPath(const QString& keyPath) const
{
    for (const KeyPath& entry : keyPathTable()) {
        if (entry.name == keyPath)
            return entry.text(*this);
    }
    // An unknown name gives an empty string, while a known field without a value gives "(null)".
    return {};
}

QString OlvyObject::descriptionForKeyPaths() const
{
    QString text = QStringLiteral("\n\nClass name: %1\n").arg(className());
    for (const KeyPath& entry : keyPathTable())
        text += entry.name + QStringLiteral(": ") + entry.text(*this) + QLatin1Char('\n');
    return text;
}

} // namespace olvy
