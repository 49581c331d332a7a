#pragma once

#include <QString>
#include <QVariant>

namespace olvy {

// Property lists, XML or binary, read with libplist into Qt values:
// dict → QVariantMap, array → QVariantList, bool, integer (qint64), real (double),
// string → QString, date → QDateTime (UTC), data → QByteArray.
class PropertyList {
public:
    // The file's root value; an invalid QVariant (and one log line) when the file is
    // missing or is not a property list.
    static QVariant readFile(const QString& path);
    // The root dictionary; empty when the file cannot be read or its root is not a dictionary.
    static QVariantMap dictionaryWithContentsOfFile(const QString& path);
    static QVariant fromData(const QByteArray& data);

    // A readable, nested rendering of a value for log lines.
    static QString describe(const QVariant& value);
};

} // namespace olvy
