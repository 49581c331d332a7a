/*
 * Converts hit types and extra fields to the text forms the outbox stores, and back. Both type
 * functions search kTypeNames, so a type missing there has no name in either direction.
 */
#include "platform/analytics/Hit.h"

namespace olvy {

namespace {

// These names are stored in outbox rows; after a rename, Outbox::oldest() would read older rows as
// events.
constexpr std::pair<Hit::Type, const char*> kTypeNames[] = {
    {Hit::Type::ScreenView, "screenview"},
    {Hit::Type::Event, "event"},
    {Hit::Type::Exception, "exception"},
};

} // namespace

QString hitTypeName(Hit::Type type)
{
    for (const auto& [each, name] : kTypeNames) {
        if (each == type)
            return QString::fromLatin1(name);
    }
    return {};
}

std::optional<Hit::Type> hitTypeFromName(const QString& name)
{
    for (const auto& [each, text] : kTypeNames) {
        if (name == QLatin1String(text))
            return each;
    }
    return std::nullopt;
}

QJsonObject fieldsToJson(const QMap<QString, QString>& fields)
{
    QJsonObject object;
    for (auto it = fields.cbegin(); it != fields.cend(); ++it)
        object.insert(it.key(), it.value());
    return object;
}

QMap<QString, QString> fieldsFromJson(const QJsonObject& object)
{
    QMap<QString, QString> fields;
    // A JSON value that is not a string becomes an empty text.
    for (auto it = object.begin(); it != object.end(); ++it)
        fields.insert(it.key(), it.value().toString());
    return fields;
}

} // namespace olvy
