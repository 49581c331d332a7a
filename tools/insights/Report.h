#pragma once

#include "SqlConnection.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTimeZone>

#include <vector>

namespace olvy::insights {

// What a report covers: days from..to (UTC, "YYYY-MM-DD", both included) and one shop or all
// (an empty store).
struct ReportFilter {
    QString from;
    QString to;
    QString store;
};

// One table of a report page, as the page shows it and /api/… hands it out.
struct ReportTable {
    QString name;
    QStringList columns;
    std::vector<SqlRow> rows;
};

struct ReportPage {
    QString name;  // "demand", "journeys", "fleet"
    std::vector<ReportTable> tables;

    const ReportTable* table(const QString& name) const;
};

// When a kiosk counts as silent: no hit for an hour while the shop is open (hours in the shops'
// time zone, opening included, closing excluded).
struct FleetRules {
    qint64 now = 0;  // ms since the epoch
    int opensAt = 9;
    int closesAt = 19;
    QTimeZone timeZone = QTimeZone::systemTimeZone();
};

// The pages, read from the daily roll-ups (the fleet from the kiosks' rows). Rows are ordered by
// their count, largest first, then by name, the same on either engine.
ReportPage demandPage(SqlConnection& db, const ReportFilter& filter);
ReportPage journeysPage(SqlConnection& db, const ReportFilter& filter);
ReportPage fleetPage(SqlConnection& db, const ReportFilter& filter, const FleetRules& rules);

// {"page": …, "from": …, "to": …, "store": …, "tables": {name: {"columns": […], "rows": [[…]]}}}
QByteArray pageJson(const ReportPage& page, const ReportFilter& filter);
// RFC 4180: a header line, then one line per row; fields with a comma, quote or line break quoted.
QByteArray tableCsv(const ReportTable& table);

} // namespace olvy::insights
