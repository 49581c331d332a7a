/*
 * Turns the roll-up tables of the database into the three report pages, and writes a page out as
 * JSON or a single table as CSV. Each page builder runs its queries on the connection it is given,
 * sorts the rows here and appends them as named tables, with the cells in the order of the column
 * names. Queries on event actions share one union of weekly and daily rows, so its SQL text and
 * its bound parameters have to change together. Nothing is kept between calls and no lock is
 * taken, so any locking of the connection is up to the caller.
 */
#include "Report.h"

#include "Collector.h"

#include <QDate>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

namespace olvy::insights {

namespace {

// The gap has to be longer than this: a kiosk last heard exactly 3600000 ms ago is not yet silent.
constexpr qint64 kSilentAfterMs = qint64(60) * 60 * 1000;
// The default cut in order(). Tables sorted without it, such as sessions, kiosks and crashes, keep
// all their rows.
constexpr qsizetype kLongestList = 50;

// The filter's parameters in the order every query names them: ?1 from, ?2 to, ?3 store.
std::vector<SqlValue> filterParameters(const ReportFilter& filter)
{
    // The place in this list is the number in the SQL, so a value put in front or between would
    // shift the parameters of kFiltered and eventsOf(). eventParameters() appends its four after
    // these three.
    return {filter.from, filter.to, filter.store};
}

// The spaces at both ends keep the words apart when this is joined to WHERE or AND and to GROUP
// BY. Days compare as text, which is date order because they are written YYYY-MM-DD.
const QString kFiltered = QStringLiteral(" day >= ?1 AND day <= ?2 AND (?3 = '' OR store = ?3) ");

// Largest count (column `countColumn`) first, then by the first column's text; at most `limit` rows.
void order(std::vector<SqlRow>& rows, size_t countColumn, qsizetype limit = kLongestList)
{
    // Sorting here instead of in SQL makes a tie, say two labels with 12 hits each, come out the
    // same whatever collation the database uses.
    std::sort(rows.begin(), rows.end(), [countColumn](const SqlRow& a, const SqlRow& b) {
        const qint64 left = integerOf(a[countColumn]);
        const qint64 right = integerOf(b[countColumn]);
        return left != right ? left > right : textOf(a[0]) < textOf(b[0]);
    });
    // The cut follows the sort, so it drops the smallest counts. A limit of 0 or less keeps every
    // row.
    if (limit > 0 && qsizetype(rows.size()) > limit)
        rows.resize(size_t(limit));
}

// The weeks that lie wholly inside the filter's days are read from weekly_events, a seventh of the
// rows; the days of the weeks the range cuts from daily_events. The statement's parameters:
// ?1 from, ?2 to, ?3 store, ?4 first whole week, ?5 last whole week, ?6 its Monday, ?7 the last's
// Sunday (with no whole week, a week range that holds nothing and day bounds that keep every day).
std::vector<SqlValue> eventParameters(const ReportFilter& filter)
{
    const QDate from = QDate::fromString(filter.from, Qt::ISODate);
    const QDate to = QDate::fromString(filter.to, Qt::ISODate);
    // dayOfWeek() runs from 1 for Monday to 7 for Sunday. A range from Wednesday 2024-01-03 moves
    // on (8 - 3) % 7 = 5 days to Monday 2024-01-08; one that starts on a Monday moves 7 % 7 = 0
    // days.
    const QDate monday = from.addDays((8 - from.dayOfWeek()) % 7);
    // Saturday 2024-01-20 goes back 6 days to Sunday 2024-01-14, and a Sunday stays. With the
    // start above, 8 to 14 January is read by the week, 3 to 7 and 15 to 20 January by the day.
    const QDate sunday = to.addDays(-(to.dayOfWeek() % 7));
    std::vector<SqlValue> parameters = filterParameters(filter);
    // From Tuesday 2024-01-02 to Thursday 2024-01-11 no week is whole: the Monday found is the
    // 8th, the Sunday the 7th. No week is both at least 9999 and at most 0000, and every day is
    // below 9999-99-99, so daily_events alone answers. A day that does not parse takes this branch
    // too.
    if (!from.isValid() || !to.isValid() || monday > sunday) {
        parameters.insert(parameters.end(), {QStringLiteral("9999"), QStringLiteral("0000"), QStringLiteral("9999-99-99"), QStringLiteral("0000-00-00")});
        return parameters;
    }
    // The bounds are compared as text with the week column, so they come from the shared weekOf()
    // and are not formatted here. Starting the day in UTC keeps the server's time zone from moving
    // it.
    const auto weekText = [](const QDate& day) { return weekOf(day.startOfDay(Qt::UTC).toMSecsSinceEpoch()); };
    parameters.insert(parameters.end(), {weekText(monday), weekText(sunday), monday.toString(Qt::ISODate), sunday.toString(Qt::ISODate)});
    return parameters;
}

// The event rows (week, store, action, label, hits) of `actions` (a list of quoted names, made
// here from constants) in the filter; see eventParameters().
QString eventsOf(const char* actions)
{
    // UNION ALL matters: two days of a week can give equal rows, such as 3 hits of one label in
    // one store on each, and a plain UNION would merge them and lose 3 hits. The daily half leaves
    // out ?6 to ?7, the days the weekly half covers, so nothing is counted twice.
    return QStringLiteral("(SELECT week, store, action, label, hits FROM weekly_events WHERE action IN (%1) AND week >= ?4 AND week <= ?5"
                          " AND (?3 = '' OR store = ?3)"
                          " UNION ALL SELECT week, store, action, label, hits FROM daily_events WHERE action IN (%1) AND day >= ?1 AND day <= ?2"
                          " AND (day < ?6 OR day > ?7) AND (?3 = '' OR store = ?3)) AS events ")
        .arg(QLatin1String(actions));
}

// Counts of one action by label: label, hits, distinct weeks, distinct stores.
std::vector<SqlRow> countsByLabel(SqlConnection& db, const char* action, const ReportFilter& filter)
{
    // A week cut by the range counts once in COUNT(DISTINCT week), however many daily rows it has.
    // The action is passed with its SQL quotes on.
    std::vector<SqlRow> rows = db.rows(QStringLiteral("SELECT label, SUM(hits), COUNT(DISTINCT week), COUNT(DISTINCT store) FROM ")
                                           + eventsOf(action) + QStringLiteral("GROUP BY label"),
                                       eventParameters(filter));
    order(rows, 1);
    return rows;
}

// Copies the cells in the order asked for; the indexes are not checked against the row's length.
SqlRow keep(const SqlRow& row, std::initializer_list<size_t> columns)
{
    SqlRow kept;
    for (size_t column : columns)
        kept.push_back(row[column]);
    return kept;
}

// These words are values, not display text: cellHtml() tests for them and translates them, while
// JSON and CSV carry them unchanged in both languages.
QString yesNo(bool yes)
{
    return yes ? QStringLiteral("yes") : QStringLiteral("no");
}

} // namespace

// The pointer leads into the page's own vector, so it holds only while the page lives and no table
// is added. It is null when no table has the name, which tableHtml() tests for.
const ReportTable* ReportPage::table(const QString& wanted) const
{
    for (const ReportTable& each : tables) {
        if (each.name == wanted)
            return &each;
    }
    return nullptr;
}

ReportPage demandPage(SqlConnection& db, const ReportFilter& filter)
{
    ReportPage page{QStringLiteral("demand"), {}};
    const std::vector<SqlRow> asks = countsByLabel(db, "'out_of_stock'", filter);
    page.tables.push_back({QStringLiteral("out_of_stock"), {QStringLiteral("fragrance"), QStringLiteral("asks"), QStringLiteral("weeks"), QStringLiteral("stores")}, asks});

    // The weekly asks of the fragrances listed, for their trend lines.
    std::vector<SqlRow> weeks = db.rows(QStringLiteral("SELECT label, week, SUM(hits) FROM ") + eventsOf("'out_of_stock'")
                                            + QStringLiteral("GROUP BY label, week"),
                                        eventParameters(filter));
    // tableHtml() relies on the weeks being in order within a label, as it appends the counts as
    // they come. The rows are not cut to the labels listed above, and a week without asks has no
    // row.
    std::sort(weeks.begin(), weeks.end(), [](const SqlRow& a, const SqlRow& b) {
        return std::pair(textOf(a[0]), textOf(a[1])) < std::pair(textOf(b[0]), textOf(b[1]));
    });
    page.tables.push_back({QStringLiteral("out_of_stock_weeks"), {QStringLiteral("fragrance"), QStringLiteral("week"), QStringLiteral("asks")}, weeks});

    // Index 2, the count of weeks, is left out here.
    std::vector<SqlRow> searches;
    for (const SqlRow& row : countsByLabel(db, "'search_no_match'", filter))
        searches.push_back(keep(row, {0, 1, 3}));
    page.tables.push_back({QStringLiteral("unmatched_searches"), {QStringLiteral("term"), QStringLiteral("searches"), QStringLiteral("stores")}, searches});

    // A fragrance viewed on its details screen is stocked; one shown as not stocked is not.
    std::vector<SqlRow> viewed = db.rows(
        QStringLiteral("SELECT label, SUM(hits), SUM(CASE WHEN action = 'fragrance_viewed' THEN hits ELSE 0 END) FROM ")
            + eventsOf("'fragrance_viewed', 'out_of_stock'") + QStringLiteral("GROUP BY label"),
        eventParameters(filter));
    // Column 1 counts both actions: a label with 5 views and 2 asks shows 7 and is stocked, one
    // with 7 asks alone shows 7 and is not. Column 2 still holds the views at this point and is
    // overwritten with the word below.
    order(viewed, 1);
    for (SqlRow& row : viewed)
        row[2] = yesNo(integerOf(row[2]) > 0);
    page.tables.push_back({QStringLiteral("most_viewed"), {QStringLiteral("fragrance"), QStringLiteral("views"), QStringLiteral("stocked")}, viewed});

    std::vector<SqlRow> shares = db.rows(
        QStringLiteral("SELECT label, SUM(CASE WHEN action = 'share_email_sent' THEN hits ELSE 0 END),"
                       " SUM(CASE WHEN action = 'share_printed' THEN hits ELSE 0 END), SUM(hits) FROM ")
            + eventsOf("'share_email_sent', 'share_printed'") + QStringLiteral("GROUP BY label"),
        eventParameters(filter));
    // The last column, both kinds together, serves only this sort: 3 mails and 4 prints rank above
    // 6 mails alone. It is removed afterwards, or the rows would have one cell more than the
    // column names.
    order(shares, 3);
    for (SqlRow& row : shares)
        row.pop_back();
    page.tables.push_back({QStringLiteral("shares"), {QStringLiteral("fragrance"), QStringLiteral("emails"), QStringLiteral("prints")}, shares});
    return page;
}

ReportPage journeysPage(SqlConnection& db, const ReportFilter& filter)
{
    ReportPage page{QStringLiteral("journeys"), {}};
    // Back to the intro from the home screen is an idle reset there, not a road.
    std::vector<SqlRow> roads = db.rows(QStringLiteral("SELECT to_screen, SUM(hits) FROM daily_steps WHERE from_screen = 'Home' AND to_screen <> 'Intro' AND")
                                            + kFiltered + QStringLiteral("GROUP BY to_screen"),
                                        filterParameters(filter));
    // This also cuts the list to fifty rows, so the total and the shares below refer to the rows
    // kept.
    order(roads, 1);
    // The division truncates: 2 steps of 3 give 2000 / 3 = 666 and so 66.6, and the shares may add
    // up to slightly less than 100. They are stored as text, which is why cellHtml() names the
    // percent column to align it as a number. The test for 0 avoids a division by zero.
    qint64 total = 0;
    for (const SqlRow& row : roads)
        total += integerOf(row[1]);
    // Shares in tenths of a percent, computed here so that both engines round alike.
    for (SqlRow& row : roads)
        row.push_back(total > 0 ? QStringLiteral("%1.%2").arg(integerOf(row[1]) * 1000 / total / 10).arg(integerOf(row[1]) * 1000 / total % 10)
                                : QStringLiteral("0.0"));
    page.tables.push_back({QStringLiteral("roads"), {QStringLiteral("screen"), QStringLiteral("steps"), QStringLiteral("percent")}, roads});

    std::vector<SqlRow> leaving = db.rows(QStringLiteral("SELECT label, SUM(hits) FROM ") + eventsOf("'idle_reset'") + QStringLiteral("GROUP BY label"),
                                          eventParameters(filter));
    order(leaving, 1);
    page.tables.push_back({QStringLiteral("leaving"), {QStringLiteral("screen"), QStringLiteral("idle_resets")}, leaving});

    // A session starts when a shopper leaves the intro.
    std::vector<SqlRow> sessions = db.rows(QStringLiteral("SELECT day, SUM(hits) FROM daily_steps WHERE from_screen = 'Intro' AND")
                                               + kFiltered + QStringLiteral("GROUP BY day"),
                                           filterParameters(filter));
    // Day order is what columnChart() draws from left to right.
    std::sort(sessions.begin(), sessions.end(), [](const SqlRow& a, const SqlRow& b) { return textOf(a[0]) < textOf(b[0]); });
    page.tables.push_back({QStringLiteral("sessions"), {QStringLiteral("day"), QStringLiteral("sessions")}, sessions});

    std::vector<SqlRow> languages = db.rows(QStringLiteral("SELECT language, SUM(hits) FROM daily_languages WHERE") + kFiltered
                                                + QStringLiteral("GROUP BY language"),
                                            filterParameters(filter));
    order(languages, 1);
    page.tables.push_back({QStringLiteral("languages"), {QStringLiteral("language"), QStringLiteral("screen_views")}, languages});
    return page;
}

// Of the filter only the store counts here: the kiosks are shown as they stand and the crashes
// cover a fixed span.
ReportPage fleetPage(SqlConnection& db, const ReportFilter& filter, const FleetRules& rules)
{
    ReportPage page{QStringLiteral("fleet"), {}};
    // The newest catalogue any kiosk runs stands for the newest published.
    const std::vector<SqlRow> newest = db.rows(QStringLiteral("SELECT MAX(catalogue_last_update) FROM kiosks"));
    // The query has no store condition, so a shop whose kiosks all run an old catalogue still sees
    // them marked.
    const QString newestCatalogue = newest.empty() ? QString() : textOf(newest.front().front());
    // Only the hour is compared: with 9 and 19, 18:59 is open and 19:00 is closed. opensAt has to
    // be the smaller of the two.
    const int hour = QDateTime::fromMSecsSinceEpoch(rules.now, rules.timeZone).time().hour();
    const bool open = hour >= rules.opensAt && hour < rules.closesAt;
    // The cells are read by position below, so this column order and the indexes 0 to 7 belong
    // together.
    std::vector<SqlRow> kiosks = db.rows(QStringLiteral("SELECT store, device_name, installation_id, app_version, catalogue_last_update,"
                                                        " last_hit, backlog, dropped_hits FROM kiosks WHERE (?1 = '' OR store = ?1)"),
                                         {filter.store});
    std::sort(kiosks.begin(), kiosks.end(), [](const SqlRow& a, const SqlRow& b) {
        return std::tuple(textOf(a[0]), textOf(a[1]), textOf(a[2])) < std::tuple(textOf(b[0]), textOf(b[1]), textOf(b[2]));
    });
    std::vector<SqlRow> rows;
    for (const SqlRow& kiosk : kiosks) {
        const qint64 lastHit = integerOf(kiosk[5]);
        const QString catalogue = textOf(kiosk[4]);
        // The catalogues compare as text, and the newest itself is not outdated. Outside opening
        // hours silent is no, however old the last hit.
        rows.push_back({kiosk[0], kiosk[1], kiosk[2], kiosk[3], catalogue, yesNo(catalogue < newestCatalogue),
                        QDateTime::fromMSecsSinceEpoch(lastHit, Qt::UTC).toString(Qt::ISODate),
                        yesNo(open && rules.now - lastHit > kSilentAfterMs), kiosk[6], kiosk[7]});
    }
    page.tables.push_back({QStringLiteral("kiosks"),
                           {QStringLiteral("store"), QStringLiteral("device"), QStringLiteral("installation"), QStringLiteral("app_version"),
                            QStringLiteral("catalogue"), QStringLiteral("catalogue_outdated"), QStringLiteral("last_hit"),
                            QStringLiteral("silent"), QStringLiteral("backlog"), QStringLiteral("dropped_hits")},
                           rows});

    // Six days back and today make seven: on the 10th the span starts with the 4th. This query
    // numbers its parameters differently, with the store as ?2.
    const QString since = dayOf(rules.now - qint64(6) * 24 * 60 * 60 * 1000);
    std::vector<SqlRow> crashes = db.rows(QStringLiteral("SELECT kind, screen, SUM(hits), COUNT(DISTINCT installation_id) FROM daily_crashes"
                                                         " WHERE day >= ?1 AND (?2 = '' OR store = ?2) GROUP BY kind, screen"),
                                          {since, filter.store});
    // The negated count puts the largest first within one ascending comparison. order() would
    // settle ties by kind alone and leave the screens in no fixed order.
    std::sort(crashes.begin(), crashes.end(), [](const SqlRow& a, const SqlRow& b) {
        return std::tuple(-integerOf(a[2]), textOf(a[0]), textOf(a[1])) < std::tuple(-integerOf(b[2]), textOf(b[0]), textOf(b[1]));
    });
    page.tables.push_back({QStringLiteral("crashes"), {QStringLiteral("kind"), QStringLiteral("screen"), QStringLiteral("crashes"), QStringLiteral("kiosks")}, crashes});
    return page;
}

QByteArray pageJson(const ReportPage& page, const ReportFilter& filter)
{
    // Keyed by name, so names must differ within a page. QJsonObject writes its keys sorted, not
    // in page order.
    QJsonObject tables;
    for (const ReportTable& table : page.tables) {
        QJsonArray rows;
        for (const SqlRow& row : table.rows) {
            QJsonArray cells;
            for (const SqlValue& cell : row) {
                // Integers and reals stay JSON numbers; other cells, the percentages of the roads
                // among them, become strings.
                if (const auto* number = std::get_if<qint64>(&cell))
                    cells.append(*number);
                else if (const auto* real = std::get_if<double>(&cell))
                    cells.append(*real);
                else
                    cells.append(textOf(cell));
            }
            rows.append(cells);
        }
        tables.insert(table.name, QJsonObject{{QStringLiteral("columns"), QJsonArray::fromStringList(table.columns)}, {QStringLiteral("rows"), rows}});
    }
    const QJsonObject object{{QStringLiteral("page"), page.name}, {QStringLiteral("from"), filter.from}, {QStringLiteral("to"), filter.to},
                             {QStringLiteral("store"), filter.store}, {QStringLiteral("tables"), tables}};
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

QByteArray tableCsv(const ReportTable& table)
{
    // The apostrophe goes in before the quoting, so =A1,B1 becomes '=A1,B1 and is then quoted as a
    // whole. A minus before a digit is left alone: -5 stays, -abc becomes '-abc.
    const auto field = [](QString text) {
        // A leading sign a spreadsheet would read as a formula is made plain text.
        if (!text.isEmpty() && QStringLiteral("=+-@").contains(text.front()) && !(text.front() == u'-' && text.size() > 1 && text[1].isDigit()))
            text.prepend(u'\'');
        // Inner quotes are doubled before the outer pair is added, which must not be doubled
        // itself.
        if (text.contains(u',') || text.contains(u'"') || text.contains(u'\n') || text.contains(u'\r'))
            text = u'"' + QString(text).replace(QStringLiteral("\""), QStringLiteral("\"\"")) + u'"';
        return text;
    };
    // The column names skip field(), being plain words set above. A table without rows gives this
    // line alone.
    QStringList lines{table.columns.join(u',')};
    for (const SqlRow& row : table.rows) {
        QStringList cells;
        for (const SqlValue& cell : row)
            cells.append(field(textOf(cell)));
        lines.append(cells.join(u','));
    }
    return (lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8();
}

} // namespace olvy::insights
