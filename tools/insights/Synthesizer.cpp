/*
 * Fills an insights database with made-up shop visits and hands them to storeBatch in batches. The
 * work goes kiosk by kiosk and day by day: run sets each day's share of hits, session appends one
 * visit after another to the kiosk's batch, and flush stores and empties it. One random generator,
 * seeded from the plan, feeds all the draws, so adding, removing or reordering a draw changes
 * everything generated after it.
 */
#include "Synthesizer.h"

#include "Collector.h"
#include "SqlConnection.h"

#include <QDateTime>

#include <array>
#include <random>

namespace olvy::insights {

namespace {

// Names in the style of the sample catalogue; the last third are not stocked.
constexpr std::array kFragrances = {
    "Tidewater Glass", "Salt Lantern",  "Cedar Lullaby", "Amber Road",     "Rose Absolue",   "Orchid Atelier", "Blood Orange Tango",
    "Fig Orchard",     "Vetiver Noon",  "Iris Ledger",   "Musk Harbour",   "Pepper Veil",    "Neroli Stairs",  "Oud Meridian",
    "Linen Hour",      "Tonka Parade",  "Jasmine Wire",  "Saffron Letter", "Moss Cathedral", "Plum Theatre",   "Violet Static",
};
// Indexes 0 to 13 count as stocked and 14 to 20 do not, so the order of the names above matters.
constexpr size_t kStocked = 14;
constexpr std::array kUnmatched = {"cuir de lune", "vanille noire", "patchouli rouge", "eau fraiche", "ambre nuit"};
// Repeated entries are weights: "Direct Search" is drawn three times in five, and in the next list
// "en" three times in seven.
constexpr std::array kRoads = {"Direct Search", "Wheel", "Style", "Direct Search", "Direct Search"};
constexpr std::array kLanguages = {"en", "en", "en", "fr", "fr", "nl", "de"};
// A threshold, not a cap: it is checked after a whole visit. A visit has at most 15 hits, so a
// batch can reach 514.
constexpr int kBatchHits = 500;

class History {
public:
    History(SqlConnection& db, const SynthPlan& plan)
        : m_db(db)
        , m_plan(plan)
        , m_random(quint64(plan.seed))
    {
    }

    std::optional<qint64> run(QString* error)
    {
        const qint64 dayMs = qint64(24) * 60 * 60 * 1000;
        // Whole days up to the last midnight (UTC), so that no hit lies in the future.
        const qint64 end = m_plan.endTime > 0 ? m_plan.endTime : QDateTime::currentMSecsSinceEpoch() / dayMs * dayMs;
        // A given end time is rounded down to midnight too: with 30 days and an end at 15:00 on
        // the 31st, the days run from the 1st to the 30th.
        const qint64 firstDay = end / dayMs * dayMs - m_plan.days * dayMs;
        // Kiosks and days must be above zero. A million hits over 100 kiosks and 90 days gives 111
        // a day; rounding down makes the total fall a little short. With fewer hits than kiosk
        // days the share is 1 and the first kiosks use up the plan: 50 hits would all go to the
        // first one.
        const qint64 perKioskDay = std::max<qint64>(1, m_plan.hits / (m_plan.kiosks * m_plan.days));
        qint64 stored = 0;
        for (qint64 kiosk = 0; kiosk < m_plan.kiosks && stored < m_plan.hits; ++kiosk) {
            Batch batch = kioskBatch(kiosk);
            // Hits are identified together with their installation, so numbering starts afresh for
            // each kiosk and runs on across its batches.
            qint64 nextId = 1;
            // One kiosk in twenty fell silent the day before the last.
            const bool silent = kiosk % 20 == 19;
            for (qint64 day = 0; day < m_plan.days && stored < m_plan.hits; ++day) {
                // With 30 days, a silent kiosk's last hits fall on day index 27.
                if (silent && day >= m_plan.days - 2)
                    break;
                qint64 left = std::min(perKioskDay, m_plan.hits - stored);
                // Ends because session adds at least the "Intro" hit whenever there is room.
                while (left > 0) {
                    const qint64 time = firstDay + day * dayMs + shopTime();
                    const qint64 added = session(batch, nextId, time, left);
                    left -= added;
                    stored += added;
                    if (batch.hits.size() >= size_t(kBatchHits) && !flush(batch, error))
                        return std::nullopt;
                }
            }
            // A batch carries one kiosk's identity, so what remains must be stored before the next
            // kiosk starts.
            if (!flush(batch, error))
                return std::nullopt;
        }
        return stored;
    }

private:
    // Kiosks are dealt out to the stores in turn, so the number of stores must be above zero. With
    // 5 stores, kiosk 12 becomes installation 00013, store "S003" and "Kiosk 3".
    Batch kioskBatch(qint64 kiosk)
    {
        Batch batch;
        batch.installationId = QStringLiteral("synth-%1-kiosk-%2").arg(m_plan.seed).arg(kiosk + 1, 5, 10, QLatin1Char('0'));
        batch.store = QStringLiteral("S%1").arg(kiosk % m_plan.stores + 1, 3, 10, QLatin1Char('0'));
        batch.deviceName = QStringLiteral("Kiosk %1").arg(kiosk / m_plan.stores + 1);
        batch.appVersion = kiosk % 10 == 7 ? QStringLiteral("0.0.9") : QStringLiteral("0.1");
        // One kiosk in twelve still runs last month's catalogue.
        batch.catalogueLastUpdate = kiosk % 12 == 5 ? QStringLiteral("2026-11-02T06:00:00Z") : QStringLiteral("2026-12-14T06:00:00Z");
        return batch;
    }

    // Milliseconds into the day, between 9:00 and 19:00, most of them in the afternoon.
    qint64 shopTime()
    {
        // Draws outside the opening hours are moved to the nearest edge. The latest start is
        // 18:59:24, and a visit lasts under six minutes, so it cannot run into the next day.
        std::normal_distribution<double> hour(15.0, 2.5);
        const double at = std::clamp(hour(m_random), 9.0, 18.99);
        return qint64(at * 3600.0 * 1000.0);
    }

    // Both bounds are inclusive, hence count - 1; `count` must not be 0.
    size_t pick(size_t count) { return std::uniform_int_distribution<size_t>(0, count - 1)(m_random); }
    bool chance(double p) { return std::bernoulli_distribution(p)(m_random); }

    // One shopper's visit, at most `room` hits; the number added.
    qint64 session(Batch& batch, qint64& nextId, qint64 time, qint64 room)
    {
        const QString language = QString::fromLatin1(kLanguages[pick(kLanguages.size())]);
        const size_t before = batch.hits.size();
        QString lastScreen;
        // Once `room` is used up further hits are dropped, so the last visit of a day may break
        // off anywhere.
        const auto add = [&](const char* type, const QString& screen, const char* category, const QString& action, const QString& label,
                             const QMap<QString, QString>& fields = {}) {
            if (qint64(batch.hits.size() - before) >= room)
                return;
            IncomingHit hit;
            hit.id = nextId++;
            hit.time = time;
            // The next hit follows 4 to just under 24 seconds later.
            time += 4000 + qint64(pick(20000));
            hit.type = QString::fromLatin1(type);
            hit.trackingId = QStringLiteral("OLVY-SYNTH");
            hit.screenName = screen;
            hit.language = language;
            if (category)
                hit.category = QString::fromLatin1(category);
            hit.action = action;
            hit.label = label;
            hit.fields = fields;
            if (hit.type == QLatin1String("screenview"))
                lastScreen = screen;
            batch.hits.push_back(std::move(hit));
        };
        add("screenview", QStringLiteral("Intro"), nullptr, {}, {});
        add("screenview", QStringLiteral("Home"), nullptr, {}, {});
        const QString road = QString::fromLatin1(kRoads[pick(kRoads.size())]);
        add("screenview", road, nullptr, {}, {});
        if (road == QLatin1String("Direct Search") && chance(0.15))
            add("event", road, "ui_action", QStringLiteral("search_no_match"), QString::fromLatin1(kUnmatched[pick(kUnmatched.size())]).toUpper());
        // Some leave at the road's own screen, the others after a fragrance or three.
        const size_t views = pick(4);
        for (size_t i = 0; i < views; ++i) {
            // Popular names come up more often.
            const size_t index = std::min(pick(kFragrances.size()), pick(kFragrances.size()));
            const QString name = QString::fromLatin1(kFragrances[index]);
            // The index is the smaller of two draws, so a name is out of stock only when both land
            // in the last 7 of 21: one view in nine.
            if (index < kStocked) {
                add("screenview", QStringLiteral("Fragrance View"), nullptr, {}, {});
                // Here the label is fixed and the fragrance travels in the fields, whereas the
                // sharing and out-of-stock events carry its name as their label.
                add("event", QStringLiteral("Fragrance View"), "fragrance_viewed", QStringLiteral("fragrance_viewed"), QStringLiteral("fragrance_viewed"),
                    {{QStringLiteral("fragrance_name"), name}, {QStringLiteral("brand_name"), QStringLiteral("Maison Verbena")}});
                if (chance(0.05))
                    add("event", QStringLiteral("Fragrance View"), "ui_action", chance(0.5) ? QStringLiteral("share_email_sent") : QStringLiteral("share_printed"), name);
            } else {
                add("screenview", QStringLiteral("Not Stocked"), nullptr, {}, {});
                add("event", QStringLiteral("Not Stocked"), "ui_action", QStringLiteral("out_of_stock"), name);
            }
        }
        // The reset is recorded on the last screen shown; three visits in ten end without one.
        if (chance(0.7))
            add("event", lastScreen, "ui_action", QStringLiteral("idle_reset"), {});
        if (chance(0.001))
            add("exception", road, nullptr, chance(0.7) ? QStringLiteral("SIGSEGV") : QStringLiteral("terminate"), {});
        return qint64(batch.hits.size() - before);
    }

    bool flush(Batch& batch, QString* error)
    {
        // Also guards the back() below, which needs at least one hit.
        if (batch.hits.empty())
            return true;
        if (!storeBatch(m_db, batch, batch.hits.back().time, error))
            return false;
        batch.hits.clear();
        return true;
    }

    SqlConnection& m_db;
    const SynthPlan m_plan;
    std::mt19937_64 m_random;
};

} // namespace

// Returns the number of hits generated and handed over, or nothing, with storeBatch's reason in
// `error`, as soon as a batch fails.
std::optional<qint64> synthesize(SqlConnection& db, const SynthPlan& plan, QString* error)
{
    return History(db, plan).run(error);
}

} // namespace olvy::insights
