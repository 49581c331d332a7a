#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace olvy {

using OptionalText = std::optional<QString>;
using OptionalDate = std::optional<QDateTime>;

class OlvyObject;

// One named field of a record, read as the plain text its description prints.
struct KeyPath {
    QString name;
    std::function<QString(const OlvyObject&)> text;
};
using KeyPathTable = std::vector<KeyPath>;

QString describeValue(qint64 value);
QString describeValue(bool value);
QString describeValue(const OptionalText& value);
QString describeValue(const OptionalDate& value);

// keyPath("fragranceId", &Fragrance::fragranceId): a table entry reading that member.
template <class Record, class Value>
KeyPath keyPath(const char* name, Value Record::*member)
{
    return {QString::fromLatin1(name), [member](const OlvyObject& object) {
                return describeValue(static_cast<const Record&>(object).*member);
            }};
}

// The base of every record: plain data that can describe itself field by field.
class OlvyObject {
public:
    virtual ~OlvyObject() = default;

    virtual QString className() const = 0;
    // The record's fields in declaration order, each with its reader.
    virtual const KeyPathTable& keyPathTable() const = 0;

    QStringList keyPaths() const;
    // Empty when `keyPath` is not one of this record's fields.
    QString valueForKeyPath(const QString& keyPath) const;
    QString descriptionForKeyPaths() const;
    QString description() const { return descriptionForKeyPaths(); }

protected:
    OlvyObject() = default;
    OlvyObject(const OlvyObject&) = default;
    OlvyObject& operator=(const OlvyObject&) = default;
};

} // namespace olvy
