#pragma once

#include <QJsonObject>
#include <QMap>
#include <QString>

#include <optional>

namespace olvy {

// One usage record as the outbox keeps it: a screen view, an event or an error report.
struct Hit {
    enum class Type { ScreenView, Event, Exception };

    qint64 id = 0;          // outbox row; 0 until stored
    qint64 time = 0;        // milliseconds since the epoch, UTC
    Type type = Type::Event;
    QString trackingId;
    QString screenName;
    QString language;       // the interface language when the hit was recorded
    QString category;
    QString action;
    QString label;
    std::optional<qint64> value;
    QMap<QString, QString> fields;
};

QString hitTypeName(Hit::Type type);
std::optional<Hit::Type> hitTypeFromName(const QString& name);

// The extra named fields of a hit as a JSON object of strings, and back.
QJsonObject fieldsToJson(const QMap<QString, QString>& fields);
QMap<QString, QString> fieldsFromJson(const QJsonObject& object);

} // namespace olvy
