#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>

#include <optional>
#include <vector>

namespace olvy::insights {

class SqlConnection;

// The bounds a batch must keep; a kiosk sends at most 100 hits of a few hundred bytes each.
struct BatchLimits {
    qsizetype bodyBytes = 1 << 20;
    int hits = 1000;
    qsizetype textCharacters = 200;
    int fields = 20;
};

// One hit of an upload, checked.
struct IncomingHit {
    qint64 id = 0;
    qint64 time = 0;  // milliseconds since the epoch, UTC
    QString type;
    QString trackingId;
    QString screenName;
    QString language;
    QString category;
    QString action;
    QString label;
    std::optional<qint64> value;
    QMap<QString, QString> fields;
};

// One upload of a kiosk's analytics client, checked.
struct Batch {
    QString installationId;
    qint64 droppedHits = 0;
    qint64 backlog = 0;
    QString deviceName;
    QString store;
    QString appVersion;
    QString catalogueLastUpdate;
    std::vector<IncomingHit> hits;
};

// Why a body was refused: the HTTP status (413 too large, 400 malformed) and a reason for the sender.
struct Refusal {
    int status;
    QString reason;
};

// Reads an upload body; either the batch or why it is refused. Nothing of a refused body is kept.
std::variant<Batch, Refusal> parseBatch(const QByteArray& body, const BatchLimits& limits = {});

struct StoreOutcome {
    int stored = 0;    // hits new to the database
    int repeated = 0;  // hits it held already (a batch sent again)
};

// Stores a batch in one transaction: each hit once by (installation id, hit id), the kiosk's row
// (its name, shop, versions, last hit, dropped hits) and the daily roll-ups of the new hits
// only, so a repeated batch changes no count. `receivedAt` is the collector's clock (ms).
std::optional<StoreOutcome> storeBatch(SqlConnection& db, const Batch& batch, qint64 receivedAt, QString* error);

// The day (UTC, "YYYY-MM-DD") and ISO week ("YYYY-Www") of a time in milliseconds.
QString dayOf(qint64 time);
QString weekOf(qint64 time);

} // namespace olvy::insights
