#pragma once

#include <QString>

#include <optional>

namespace olvy::insights {

class SqlConnection;

// A made-up history for trying the report and timing it: kiosks spread over stores, each
// sending shopper sessions (intro, home, one of the roads, fragrances viewed or asked for when
// not stocked, searches that found nothing, shares, an idle reset) through the collector's own
// storing path, more in the afternoon than at opening. A few kiosks run an older catalogue and
// a few fell silent on the last day.
struct SynthPlan {
    qint64 hits = 10000;
    qint64 kiosks = 4;
    qint64 stores = 2;
    qint64 days = 28;
    qint64 seed = 1;
    qint64 endTime = 0;  // ms since the epoch; the days end at the midnight (UTC) before it; 0: now
};

// The number of hits stored, or nothing (with the reason in `error`).
std::optional<qint64> synthesize(SqlConnection& db, const SynthPlan& plan, QString* error);

} // namespace olvy::insights
