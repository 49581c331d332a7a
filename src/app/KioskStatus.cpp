/*
 * Gathers the kiosk's state into one JSON object and prints it either as JSON or as five lines of
 * text. The facts come from the recorded content state, the bundle, the working catalogue and the
 * analytics outbox. Reading and printing are separate: text() looks only at the collected fields,
 * so both forms describe the same moment. A fact that does not exist yet is left out, null or
 * zero, and the text form words that case itself.
 */
#include "KioskStatus.h"

#include "content/ContentState.h"
#include "data/DataUpdateManager.h"
#include "data/DatabaseHelper.h"
#include "platform/analytics/Analytics.h"
#include "platform/analytics/Outbox.h"
#include "platform/foundation/Bundle.h"

#include <QFileInfo>
#include <QJsonDocument>

namespace olvy {

namespace {

// `recorded` is what the content state holds about the catalogue last installed by a data check.
// It is matched against the file actually in place before its signature is reported.
QJsonObject catalogueFields(const QJsonObject& recorded)
{
    const QString working = DatabaseHelper::databasePath();
    // Tested before the database is opened, so a kiosk that has never started reports where the
    // catalogue will be instead of querying a file that is not there.
    if (!QFileInfo::exists(working))
        return {{QStringLiteral("path"), working}, {QStringLiteral("installed"), false}};
    // The helper is a shared instance: it has to point at the working file before the queries
    // below run, and it is closed again once both values are read.
    DatabaseHelper::sharedInstance().useFileReadOnly(working);
    DataUpdateManager catalogue;
    // UTC in ISO form, because this text is compared with the recorded one below; a local time
    // would not match it.
    const QString lastUpdate = catalogue.lastUpdateDate().value_or(QDateTime()).toUTC().toString(Qt::ISODate);
    QJsonObject fields{{QStringLiteral("path"), working},
        {QStringLiteral("installed"), true},
        {QStringLiteral("last_update"), lastUpdate},
        {QStringLiteral("fragrances"), catalogue.fragranceCount().value_or(0)}};
    DatabaseHelper::sharedInstance().closeDatabase();
    // The signature state belongs to the catalogue a data check installed; any other (the
    // bundled one, copied at the first start) came with the program.
    if (recorded.value(QStringLiteral("last_update")).toString() == lastUpdate)
        fields.insert(QStringLiteral("signed_by"), recorded.value(QStringLiteral("signed_by")));
    else
        fields.insert(QStringLiteral("source"), QStringLiteral("bundle"));
    return fields;
}

QJsonObject analyticsFields()
{
    const QString path = Analytics::defaultOutboxPath();
    // No outbox file means no hits, so zeros are reported without opening an Outbox on that path.
    if (!QFileInfo::exists(path))
        return {{QStringLiteral("waiting"), 0}, {QStringLiteral("dropped"), 0}};
    const Outbox outbox(path);
    return {{QStringLiteral("waiting"), outbox.count()}, {QStringLiteral("dropped"), outbox.droppedCount()}};
}

QString catalogueLine(const QJsonObject& catalogue)
{
    if (!catalogue.value(QStringLiteral("installed")).toBool())
        return QStringLiteral("none yet at %1 (the first start copies the bundled one)").arg(catalogue.value(QStringLiteral("path")).toString());
    const QJsonValue signedBy = catalogue.value(QStringLiteral("signed_by"));
    // The source is tested first, since a bundled catalogue carries no signer and would otherwise
    // read as unsigned. After that a string names the signer, and any other value, null or absent,
    // means unsigned.
    const QString signature = catalogue.contains(QStringLiteral("source")) ? QStringLiteral("as delivered with the program")
        : signedBy.isString()                                              ? QStringLiteral("signed by %1").arg(signedBy.toString())
                                                                           : QStringLiteral("unsigned");
    return QStringLiteral("%1, %2 fragrances, %3").arg(catalogue.value(QStringLiteral("last_update")).toString()).arg(catalogue.value(QStringLiteral("fragrances")).toInteger()).arg(signature);
}

} // namespace

KioskStatus KioskStatus::read()
{
    // Read once, so the catalogue, check and picture entries all come from the same state.
    const QJsonObject state = ContentState::read();
    KioskStatus status;
    const QString configuration = Bundle::mainBundle().pathForResource(QStringLiteral("perfume-config"), QStringLiteral("plist"));
    // An empty path is stored as JSON null, so the key is present in the output even without a
    // configuration file.
    status.m_fields.insert(QStringLiteral("configuration"), configuration.isEmpty() ? QJsonValue() : QJsonValue(configuration));
    status.m_fields.insert(QStringLiteral("catalogue"), catalogueFields(state.value(QStringLiteral("catalogue")).toObject()));
    // Copied only when present: the JSON then lacks the key, and text() sees an empty object and
    // prints "none yet".
    if (state.contains(QStringLiteral("last_check")))
        status.m_fields.insert(QStringLiteral("last_check"), state.value(QStringLiteral("last_check")));
    if (state.contains(QStringLiteral("pictures")))
        status.m_fields.insert(QStringLiteral("pictures"), state.value(QStringLiteral("pictures")));
    status.m_fields.insert(QStringLiteral("analytics"), analyticsFields());
    return status;
}

QString KioskStatus::text(bool json) const
{
    // The indented JSON already ends in a line break, as the text form does through the one added
    // at its end.
    if (json)
        return QString::fromUtf8(QJsonDocument(m_fields).toJson(QJsonDocument::Indented));
    const QJsonValue configuration = m_fields.value(QStringLiteral("configuration"));
    const QJsonObject check = m_fields.value(QStringLiteral("last_check")).toObject();
    const QJsonObject pictures = m_fields.value(QStringLiteral("pictures")).toObject();
    const QJsonObject analytics = m_fields.value(QStringLiteral("analytics")).toObject();
    QStringList lines;
    // Null is not a string, so a missing configuration takes the second wording.
    lines << QStringLiteral("configuration: %1").arg(configuration.isString() ? configuration.toString() : QStringLiteral("none (no perfume-config.plist in the bundle)"));
    lines << QStringLiteral("catalogue: %1").arg(catalogueLine(m_fields.value(QStringLiteral("catalogue")).toObject()));
    lines << (check.isEmpty() ? QStringLiteral("last check: none yet")
                              : QStringLiteral("last check: %1: %2").arg(check.value(QStringLiteral("recorded")).toString(), check.value(QStringLiteral("outcome")).toString()));
    lines << (pictures.isEmpty() ? QStringLiteral("pictures: no scan finished yet")
                                 : QStringLiteral("pictures: %1 stored, %2 missing on the server, %3 refused (scan of %4)")
                                       .arg(pictures.value(QStringLiteral("stored")).toInt())
                                       .arg(pictures.value(QStringLiteral("missing")).toInt())
                                       .arg(pictures.value(QStringLiteral("refused")).toInt())
                                       .arg(pictures.value(QStringLiteral("recorded")).toString()));
    // No empty case is needed here, because analyticsFields() supplies both counts even without an
    // outbox.
    lines << QStringLiteral("analytics: %1 hits waiting, %2 dropped")
                 .arg(analytics.value(QStringLiteral("waiting")).toInteger())
                 .arg(analytics.value(QStringLiteral("dropped")).toInteger());
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

} // namespace olvy
