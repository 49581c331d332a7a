/*
 * Builds the report's browser pages and the sign-in form as complete HTML documents in English or
 * French. A report page gets its header, links and filter form first, then a section for each
 * table it shows, with an inline SVG chart where the figures allow one, the cells and a link to
 * the CSV. Headings are looked up by the table and column names that the report data carries, so
 * those names tie this code to the page builders. The functions turn their arguments into markup
 * and share no changing state.
 */
#include "ReportHtml.h"

#include <QUrlQuery>

#include <algorithm>
#include <map>

namespace olvy::insights {

namespace {

// The initialisers below go by position, English first. Both strings are UTF-8.
struct Texts {
    const char* en;
    const char* fr;
};

// Built on the first call and only read afterwards. Headings are found under "table." or "column."
// plus the name given in Report.cpp, so a table or column added there needs an entry here too.
// out_of_stock_weeks has none because it is not drawn as a table of its own.
const std::map<QString, Texts>& texts()
{
    static const std::map<QString, Texts> table = {
        {QStringLiteral("title"), {"Shop insights", "Tableau de bord"}},
        {QStringLiteral("demand"), {"Demand", "Demande"}},
        {QStringLiteral("journeys"), {"Journeys", "Parcours"}},
        {QStringLiteral("fleet"), {"Fleet", "Bornes"}},
        {QStringLiteral("from"), {"From", "Du"}},
        {QStringLiteral("to"), {"To", "Au"}},
        {QStringLiteral("store"), {"Store", "Magasin"}},
        {QStringLiteral("all_stores"), {"All stores", "Tous les magasins"}},
        {QStringLiteral("apply"), {"Show", "Afficher"}},
        {QStringLiteral("sign_out"), {"Sign out", "Se déconnecter"}},
        {QStringLiteral("login"), {"Sign in", "Connexion"}},
        {QStringLiteral("name"), {"Name", "Nom"}},
        {QStringLiteral("password"), {"Password", "Mot de passe"}},
        {QStringLiteral("login_failed"), {"That name and password do not match.", "Ce nom et ce mot de passe ne correspondent pas."}},
        {QStringLiteral("login_throttled"), {"Too many attempts: try again in a few minutes.", "Trop de tentatives : réessayez dans quelques minutes."}},
        {QStringLiteral("no_kiosk"),
         {"No kiosk has sent anything yet. Set \"analytics_endpoint\" to this server's /collect address and \"analytics_token\" "
          "to its ingest token in each kiosk's configuration; see docs/operations.md.",
          "Aucune borne n'a encore rien envoyé. Indiquez dans la configuration de chaque borne l'adresse /collect de ce serveur "
          "dans « analytics_endpoint » et son jeton dans « analytics_token » ; voir docs/operations.md."}},
        {QStringLiteral("nothing_in_range"),
         {"Nothing in this period for this store: widen the dates or choose all stores.",
          "Rien sur cette période pour ce magasin : élargissez les dates ou choisissez tous les magasins."}},
        {QStringLiteral("table.out_of_stock"), {"Asked for, not stocked", "Demandés, non référencés"}},
        {QStringLiteral("table.unmatched_searches"), {"Searches that found nothing", "Recherches sans résultat"}},
        {QStringLiteral("table.most_viewed"), {"Most viewed fragrances", "Parfums les plus consultés"}},
        {QStringLiteral("table.shares"), {"Shared by e-mail and print", "Partagés par e-mail et impression"}},
        {QStringLiteral("table.roads"), {"Roads from the home screen", "Chemins depuis l'accueil"}},
        {QStringLiteral("table.leaving"), {"Where shoppers leave", "Où les clients s'arrêtent"}},
        {QStringLiteral("table.sessions"), {"Sessions a day", "Sessions par jour"}},
        {QStringLiteral("table.languages"), {"Languages used", "Langues utilisées"}},
        {QStringLiteral("table.kiosks"), {"Kiosks", "Bornes"}},
        {QStringLiteral("table.crashes"), {"Crashes in the last 7 days", "Plantages des 7 derniers jours"}},
        {QStringLiteral("column.fragrance"), {"Fragrance", "Parfum"}},
        {QStringLiteral("column.asks"), {"Asks", "Demandes"}},
        {QStringLiteral("column.weeks"), {"Weeks", "Semaines"}},
        {QStringLiteral("column.stores"), {"Stores", "Magasins"}},
        {QStringLiteral("column.trend"), {"Trend", "Tendance"}},
        {QStringLiteral("column.term"), {"Term", "Terme"}},
        {QStringLiteral("column.searches"), {"Searches", "Recherches"}},
        {QStringLiteral("column.views"), {"Views", "Consultations"}},
        {QStringLiteral("column.stocked"), {"Stocked", "Référencé"}},
        {QStringLiteral("column.emails"), {"E-mails", "E-mails"}},
        {QStringLiteral("column.prints"), {"Prints", "Impressions"}},
        {QStringLiteral("column.screen"), {"Screen", "Écran"}},
        {QStringLiteral("column.steps"), {"Shoppers", "Clients"}},
        {QStringLiteral("column.percent"), {"Share %", "Part %"}},
        {QStringLiteral("column.idle_resets"), {"Left idle", "Abandons"}},
        {QStringLiteral("column.day"), {"Day", "Jour"}},
        {QStringLiteral("column.sessions"), {"Sessions", "Sessions"}},
        {QStringLiteral("column.language"), {"Language", "Langue"}},
        {QStringLiteral("column.screen_views"), {"Screen views", "Écrans vus"}},
        {QStringLiteral("column.store"), {"Store", "Magasin"}},
        {QStringLiteral("column.device"), {"Device", "Appareil"}},
        {QStringLiteral("column.installation"), {"Installation", "Installation"}},
        {QStringLiteral("column.app_version"), {"App", "Appli"}},
        {QStringLiteral("column.catalogue"), {"Catalogue", "Catalogue"}},
        {QStringLiteral("column.catalogue_outdated"), {"Outdated", "Périmé"}},
        {QStringLiteral("column.last_hit"), {"Last hit (UTC)", "Dernier signal (UTC)"}},
        {QStringLiteral("column.silent"), {"Silent", "Muette"}},
        {QStringLiteral("column.backlog"), {"Backlog", "En attente"}},
        {QStringLiteral("column.dropped_hits"), {"Dropped", "Perdus"}},
        {QStringLiteral("column.kind"), {"Kind", "Type"}},
        {QStringLiteral("column.crashes"), {"Crashes", "Plantages"}},
        {QStringLiteral("column.kiosks"), {"Kiosks", "Bornes"}},
        {QStringLiteral("yes"), {"yes", "oui"}},
        {QStringLiteral("no"), {"no", "non"}},
        {QStringLiteral("csv"), {"CSV", "CSV"}},
    };
    return table;
}

// Qt replaces <, > and & and the double quote, but not the apostrophe, so attribute values built
// here have to stand in double quotes.
QString escaped(const QString& text)
{
    return text.toHtmlEscaped();
}

// An unknown key comes back unchanged, so a missing entry shows as its key and not as an empty
// heading. Any language but fr gives English. The result is not escaped.
QString text(const QString& language, const QString& key)
{
    const auto it = texts().find(key);
    if (it == texts().end())
        return key;
    return QString::fromUtf8(language == QLatin1String("fr") ? it->second.fr : it->second.en);
}

// Placed inside each document, so a page needs no second request for its styles. documentStart()
// reads it as Latin-1, so it has to stay plain ASCII. The classes n, flag, empty, primary, filter
// and grid are written by the functions below and must be renamed in both places.
const char* kStyle = R"css(
body{margin:0;font-family:"Helvetica Neue",Helvetica,Arial,sans-serif;color:#222;background:#f4f3f1}
header{background:#000;color:#fff;display:flex;align-items:center;gap:28px;padding:14px 32px}
header h1{font-size:15px;letter-spacing:.2em;text-transform:uppercase;color:#b89b72;margin:0 24px 0 0;font-weight:600}
header a{color:#fff;text-decoration:none;font-size:14px;letter-spacing:.08em;text-transform:uppercase}
header a.current{border-bottom:2px solid #b89b72;padding-bottom:3px}
header form{margin-left:auto}
header button{background:none;border:1px solid #666;color:#fff;padding:4px 10px;font-size:12px}
main{padding:24px 32px;max-width:1180px}
form.filter{display:flex;gap:16px;align-items:end;margin-bottom:20px;font-size:13px}
form.filter label{display:flex;flex-direction:column;gap:4px;color:#555}
input,select{font-size:14px;padding:5px 6px;border:1px solid #ccc;background:#fff}
button.primary{background:#b89b72;border:0;color:#fff;padding:7px 16px;font-size:14px}
section{background:#fff;border:1px solid #e2dfda;margin-bottom:20px;padding:16px 20px}
section h2{font-size:13px;letter-spacing:.14em;text-transform:uppercase;margin:0 0 12px;font-weight:600;display:flex}
section h2 a{margin-left:auto;font-size:11px;color:#8a7552;letter-spacing:.05em}
table{border-collapse:collapse;width:100%;font-size:13px}
th{text-align:left;color:#777;font-weight:500;border-bottom:1px solid #e2dfda;padding:5px 8px}
td{border-bottom:1px solid #f0eeea;padding:5px 8px}
td.n{text-align:right;font-variant-numeric:tabular-nums}
td.flag{color:#b03a2e;font-weight:600}
p.empty{background:#fff8ea;border:1px solid #e8d9b5;padding:14px 18px;font-size:14px}
.grid{display:grid;grid-template-columns:1fr 1fr;gap:20px}
.grid section{margin-bottom:0}
svg{display:block;margin-bottom:10px}
)css";

// Judges the column by its first row alone, so a column should hold one kind of value throughout.
// The column must exist in that row; an empty table answers false before any cell is read.
bool isNumberColumn(const ReportTable& table, int column)
{
    return !table.rows.empty() && std::holds_alternative<qint64>(table.rows.front()[size_t(column)]);
}

// The number a row's bar shows: its first count, or for the shares both kinds together (the
// order of their rows).
qint64 barValue(const ReportTable& table, const SqlRow& row)
{
    // demandPage() sorts the shares by mails and prints together but drops that sum from the rows,
    // so it is added up again here: 3 mails and 4 prints give a bar of 7.
    return table.name == QLatin1String("shares") ? integerOf(row[1]) + integerOf(row[2]) : integerOf(row[1]);
}

// One column a day, in order, for a table of days and counts.
QString columnChart(const ReportTable& table)
{
    // Returning here also keeps the division by the row count and the front() and back() below
    // away from an empty table.
    if (table.rows.empty())
        return {};
    // Starting at 1 keeps the division below valid when every count is 0.
    qint64 largest = 1;
    for (const SqlRow& row : table.rows)
        largest = std::max(largest, integerOf(row[1]));
    // The width is shared out by row, not by date, so a day that has no row leaves no gap. Thirty
    // rows get 17.3 units each.
    const double step = 520.0 / double(table.rows.size());
    QString svg = QStringLiteral("<svg role=\"img\" width=\"520\" height=\"120\" viewBox=\"0 0 520 120\">");
    for (size_t i = 0; i < table.rows.size(); ++i) {
        // The largest count is 96 high and the columns stand on y = 100, so its top is at y = 4.
        // Half the largest gives 48 and a top at 52. The 20 units under the base line are for the
        // two day labels.
        const double height = 96.0 * double(integerOf(table.rows[i][1])) / double(largest);
        // Each column starts 1 unit into its share and is 2 units narrower, which leaves a gap
        // between neighbours. From 174 rows on the share is under 3 units and the width is held at
        // 1, so that the columns do not vanish or turn negative. The title element gives the day
        // and count as a tooltip.
        svg += QStringLiteral("<rect x=\"%1\" y=\"%2\" width=\"%3\" height=\"%4\" fill=\"#b89b72\"><title>%5: %6</title></rect>")
                   .arg(double(i) * step + 1, 0, 'f', 1)
                   .arg(100.0 - height, 0, 'f', 1)
                   .arg(std::max(step - 2, 1.0), 0, 'f', 1)
                   .arg(height, 0, 'f', 1)
                   .arg(escaped(textOf(table.rows[i][0])))
                   .arg(integerOf(table.rows[i][1]));
    }
    // Only the first and last day are labelled, one at each edge; the second is anchored at its
    // end so that it grows leftwards and stays inside the drawing.
    svg += QStringLiteral("<text x=\"0\" y=\"116\" font-size=\"11\" fill=\"#777\">%1</text>").arg(escaped(textOf(table.rows.front()[0])));
    svg += QStringLiteral("<text x=\"520\" y=\"116\" font-size=\"11\" fill=\"#777\" text-anchor=\"end\">%1</text>").arg(escaped(textOf(table.rows.back()[0])));
    return svg + QStringLiteral("</svg>");
}

// Horizontal bars for the table's first ten rows.
QString barChart(const ReportTable& table)
{
    // The rows arrive with the largest count first, so these ten are the top ten. The table under
    // the chart still lists all the rows.
    const size_t count = std::min<size_t>(table.rows.size(), 10);
    if (count == 0)
        return {};
    // As in the column chart, 1 is the least divisor, for tables whose counts are all 0.
    qint64 largest = 1;
    for (size_t i = 0; i < count; ++i)
        largest = std::max(largest, barValue(table, table.rows[i]));
    const int rowHeight = 22;
    // The drawing is as tall as its rows need: 4 rows take 88 units, 10 take 220.
    QString svg = QStringLiteral("<svg role=\"img\" width=\"520\" height=\"%1\" viewBox=\"0 0 520 %1\">").arg(int(count) * rowHeight);
    for (size_t i = 0; i < count; ++i) {
        const qint64 value = barValue(table, table.rows[i]);
        // Bars run from x = 180 to at most 480. With a largest value of 40, a value of 10 gets 300
        // * 10 / 40 = 75 units and its number stands at 186 + 75 = 261. The number of the longest
        // bar starts at 486, which leaves 34 units for its digits.
        const double width = 300.0 * double(value) / double(largest);
        const int y = int(i) * rowHeight;
        // The name is shortened to 26 characters before it is escaped; the other way round could
        // cut an entity such as &amp; in two. It goes in with the last arg(), so a percent sign
        // and digit within a name are not taken for a placeholder.
        svg += QStringLiteral("<text x=\"0\" y=\"%1\" font-size=\"12\" fill=\"#444\">%2</text>")
                   .arg(y + 15)
                   .arg(escaped(textOf(table.rows[i][0]).left(26)));
        // A value of 0 still gets a bar 1 unit wide, so each row shows a mark.
        svg += QStringLiteral("<rect x=\"180\" y=\"%1\" width=\"%2\" height=\"14\" fill=\"#b89b72\"/>").arg(y + 4).arg(std::max(width, 1.0), 0, 'f', 1);
        svg += QStringLiteral("<text x=\"%1\" y=\"%2\" font-size=\"12\" fill=\"#222\">%3</text>").arg(186 + width, 0, 'f', 1).arg(y + 15).arg(value);
    }
    return svg + QStringLiteral("</svg>");
}

// A small line of weekly counts.
QString sparkline(const std::vector<qint64>& values)
{
    // max_element() must not be dereferenced for an empty list. The caller then gets an empty
    // string and so an empty trend cell.
    if (values.empty())
        return {};
    const qint64 largest = std::max<qint64>(1, *std::max_element(values.begin(), values.end()));
    // The points are spread evenly over 90 units, whatever the number of weeks. One value has no
    // interval to divide by, hence the 0.
    const double step = values.size() > 1 ? 90.0 / double(values.size() - 1) : 0;
    QStringList points;
    // SVG counts y downwards, so 0 lies at 18 and the largest value at 2. The values 1, 2 and 4
    // give the points 0,14 then 45,10 then 90,2. Each line is scaled to its own largest value, so
    // the heights of two rows do not compare.
    for (size_t i = 0; i < values.size(); ++i)
        points.append(QStringLiteral("%1,%2").arg(double(i) * step, 0, 'f', 1).arg(18.0 - 16.0 * double(values[i]) / double(largest), 0, 'f', 1));
    // A polyline of one point draws nothing, so a single week gets a second point at the same
    // height and shows as a flat line.
    if (values.size() == 1)
        points.append(QStringLiteral("90,%1").arg(18.0 - 16.0 * double(values[0]) / double(largest), 0, 'f', 1));
    return QStringLiteral("<svg width=\"92\" height=\"20\" viewBox=\"0 0 92 20\"><polyline fill=\"none\" stroke=\"#8a7552\" stroke-width=\"1.5\" points=\"%1\"/></svg>")
        .arg(points.join(u' '));
}

// Carries the period, store and language from one page to the next and to the CSV links. The
// result is encoded for a URL but not for HTML: callers still escape it, as the & between the
// items stands in an attribute.
QString query(const ReportFilter& filter, const QString& language)
{
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("from"), filter.from);
    query.addQueryItem(QStringLiteral("to"), filter.to);
    // Without a store the parameter is left out altogether, which stands for all stores.
    if (!filter.store.isEmpty())
        query.addQueryItem(QStringLiteral("store"), filter.store);
    query.addQueryItem(QStringLiteral("lang"), language);
    return query.toString(QUrl::FullyEncoded);
}

// The column is its key from the report, not the translated heading, since the choices below
// depend on it.
QString cellHtml(const QString& language, const QString& column, const SqlValue& value)
{
    const QString shown = textOf(value);
    const bool flag = column == QLatin1String("catalogue_outdated") || column == QLatin1String("silent") || column == QLatin1String("stocked");
    // data-value keeps the untranslated word, so scripts and styles can test the cell in either
    // language. A value other than yes or no falls through and is shown as an ordinary cell.
    if (flag && (shown == QLatin1String("yes") || shown == QLatin1String("no"))) {
        // The meaning turns with the column: no is the one to mark for stocked, yes for
        // catalogue_outdated and silent.
        const bool bad = column == QLatin1String("stocked") ? shown == QLatin1String("no") : shown == QLatin1String("yes");
        return QStringLiteral("<td class=\"%1\" data-value=\"%2\">%3</td>").arg(bad ? QStringLiteral("flag") : QString(), shown, text(language, shown));
    }
    // The percentages are text, made in journeysPage(), so their type alone would leave them
    // aligned to the left.
    const bool number = std::holds_alternative<qint64>(value) || column == QLatin1String("percent");
    return QStringLiteral("<td%1>%2</td>").arg(number ? QStringLiteral(" class=\"n\"") : QString(), escaped(shown));
}

// The page is passed along with the table because the trend lines come from a second table of the
// same page.
QString tableHtml(const ReportPage& page, const ReportTable& table, const ReportFilter& filter, const QString& language)
{
    // All values go in with one arg() call, which fills the placeholders in a single pass. In a
    // chain of calls, a percent escape in the query could be read as a placeholder by the next
    // one. The section's id is the table's name, so names must be unique on a page.
    QString html = QStringLiteral("<section id=\"%1\"><h2>%2<a href=\"/api/%3/%1.csv?%4\">%5</a></h2>")
                       .arg(table.name, escaped(text(language, QStringLiteral("table.") + table.name)), page.name,
                            query(filter, language).toHtmlEscaped(), text(language, QStringLiteral("csv")));
    // An empty table keeps its heading and CSV link and shows a dash in place of chart and cells.
    // The code below can count on at least one row.
    if (table.rows.empty())
        return html + QStringLiteral("<p class=\"quiet\">—</p></section>");
    const bool trend = table.name == QLatin1String("out_of_stock");
    // Sessions are in day order and get upright columns. Other tables get bars only if their
    // second column holds integers; crashes, for example, have the screen there, so that table
    // stays without a chart.
    if (table.name == QLatin1String("sessions"))
        html += columnChart(table);
    else if (table.columns.size() > 1 && isNumberColumn(table, 1))
        html += barChart(table);
    // Label to weekly counts, filled only for the table of fragrances asked for. The counts are
    // appended in row order, so the lines depend on demandPage() sorting by label and then week. A
    // week without a row adds no point, so its neighbours are joined directly.
    std::map<QString, std::vector<qint64>> weekly;
    if (trend) {
        if (const ReportTable* weeks = page.table(QStringLiteral("out_of_stock_weeks"))) {
            for (const SqlRow& row : weeks->rows)
                weekly[textOf(row[0])].push_back(integerOf(row[2]));
        }
    }
    html += QStringLiteral("<table><thead><tr>");
    for (const QString& column : table.columns)
        html += QStringLiteral("<th>%1</th>").arg(escaped(text(language, QStringLiteral("column.") + column)));
    // The trend is not a column of the report data, so it appears in neither the JSON nor the CSV.
    // Its heading here and its cell below go together; one without the other would shift the
    // table.
    if (trend)
        html += QStringLiteral("<th>%1</th>").arg(text(language, QStringLiteral("column.trend")));
    html += QStringLiteral("</tr></thead><tbody>");
    for (const SqlRow& row : table.rows) {
        html += QStringLiteral("<tr>");
        // Each row needs a cell for every column name; the index is not checked.
        for (int c = 0; c < table.columns.size(); ++c)
            html += cellHtml(language, table.columns[c], row[size_t(c)]);
        // operator[] adds an empty list for a label that has no weekly rows, and sparkline() then
        // returns nothing.
        if (trend)
            html += QStringLiteral("<td>%1</td>").arg(sparkline(weekly[textOf(row[0])]));
        html += QStringLiteral("</tr>");
    }
    return html + QStringLiteral("</tbody></table></section>");
}

// Leaves the body element open, so each caller has to close it together with html. The language is
// written as it is and must be one of the codes from reportLanguage(). The single arg() call keeps
// percent signs in the title and the styles from being read as placeholders.
QString documentStart(const QString& language, const QString& title)
{
    return QStringLiteral("<!DOCTYPE html><html lang=\"%1\"><head><meta charset=\"utf-8\"><meta name=\"viewport\" content=\"width=device-width\">"
                          "<title>%2</title><style>%3</style></head><body>")
        .arg(language, escaped(title), QString::fromLatin1(kStyle));
}

} // namespace

// Gives other code the same words, for instance the message for a failed sign-in that
// loginPageHtml() takes as its problem.
QString reportText(const QString& language, const char* key)
{
    return text(language, QString::fromLatin1(key));
}

// An explicit choice wins over the browser's header, but only as exactly en or fr; FR in capitals
// is passed over. The result is one of these two codes.
QString reportLanguage(const QString& asked, const QString& acceptLanguage)
{
    const auto ours = [](const QString& code) { return code == QLatin1String("en") || code == QLatin1String("fr"); };
    if (ours(asked))
        return asked;
    // The languages are tried in the order written and their q weights are ignored:
    // "de-DE,fr-CH;q=0.8,en;q=0.9" skips de and gives fr, although en has the higher weight. Two
    // letters are enough to match regional forms such as fr-CH.
    for (const QString& part : acceptLanguage.split(u',')) {
        QString code = part.trimmed().left(2).toLower();
        if (ours(code))
            return code;
    }
    return QStringLiteral("en");
}

// The page's name does three jobs: it marks the current link, forms the address of the filter form
// and is the key of the title, so it has to be one of the three names listed below.
QByteArray reportPageHtml(const ReportPage& page, const ReportFilter& filter, const PageContext& context)
{
    const QString& language = context.language;
    QString html = documentStart(language, text(language, QStringLiteral("title")) + QStringLiteral(" · ") + text(language, page.name));
    html += QStringLiteral("<header><h1>%1</h1>").arg(text(language, QStringLiteral("title")));
    // These names are both the paths and the text keys. The links carry the filter, so changing
    // the page keeps the period and the store.
    for (const char* each : {"demand", "journeys", "fleet"}) {
        const QString name = QString::fromLatin1(each);
        html += QStringLiteral("<a href=\"/%1?%2\"%3>%4</a>")
                    .arg(name, query(filter, language).toHtmlEscaped(), name == page.name ? QStringLiteral(" class=\"current\"") : QString(), text(language, name));
    }
    // Signing out is a form because the server takes it as a POST, which a plain link cannot send.
    html += QStringLiteral("<form method=\"post\" action=\"/logout\"><button>%1 (%2)</button></form></header><main>")
                .arg(text(language, QStringLiteral("sign_out")), escaped(context.user));
    // A GET form replaces the query of its address with its own fields, so the language has to go
    // along as a hidden field or it would be lost on each change of the filter.
    html += QStringLiteral("<form class=\"filter\" method=\"get\" action=\"/%1\"><input type=\"hidden\" name=\"lang\" value=\"%2\">").arg(page.name, language);
    html += QStringLiteral("<label>%1<input type=\"date\" name=\"from\" value=\"%2\"></label>").arg(text(language, QStringLiteral("from")), escaped(filter.from));
    html += QStringLiteral("<label>%1<input type=\"date\" name=\"to\" value=\"%2\"></label>").arg(text(language, QStringLiteral("to")), escaped(filter.to));
    html += QStringLiteral("<label>%1<select name=\"store\"><option value=\"\">%2</option>").arg(text(language, QStringLiteral("store")), text(language, QStringLiteral("all_stores")));
    // The filter's store is selected only if it is in the list; otherwise the browser falls back
    // to the first option, all stores.
    for (const QString& store : context.stores) {
        html += QStringLiteral("<option value=\"%1\"%2>%1</option>").arg(escaped(store), store == filter.store ? QStringLiteral(" selected") : QString());
    }
    html += QStringLiteral("</select></label><button class=\"primary\">%1</button></form>").arg(text(language, QStringLiteral("apply")));
    // Without any kiosk the page shows the set-up hint and no tables at all. The two messages
    // share the id "empty", which stays unique because only one branch runs.
    if (!context.anyKiosk) {
        html += QStringLiteral("<p class=\"empty\" id=\"empty\">%1</p>").arg(escaped(text(language, QStringLiteral("no_kiosk"))));
    } else {
        // True only if each table is empty. The message is then added above the sections, which
        // still appear with their dashes; one table with rows is enough to leave it out.
        const bool nothing = std::all_of(page.tables.begin(), page.tables.end(), [](const ReportTable& t) { return t.rows.empty(); });
        if (nothing)
            html += QStringLiteral("<p class=\"empty\" id=\"empty\">%1</p>").arg(escaped(text(language, QStringLiteral("nothing_in_range"))));
        // Demand and journeys are laid out in two columns. The fleet has a table of ten columns
        // and keeps the full width. The same flag opens and closes the div.
        const bool grid = page.name != QLatin1String("fleet");
        if (grid)
            html += QStringLiteral("<div class=\"grid\">");
        // The weekly asks are skipped as a section, since tableHtml() draws them as trend lines.
        // The API hands them out as a table like the others.
        for (const ReportTable& table : page.tables) {
            if (table.name != QLatin1String("out_of_stock_weeks"))
                html += tableHtml(page, table, filter, language);
        }
        if (grid)
            html += QStringLiteral("</div>");
    }
    html += QStringLiteral("</main></body></html>");
    return html.toUtf8();
}

// The problem is finished text in the reader's language, not a key; when empty, no message is
// shown.
QByteArray loginPageHtml(const QString& language, const QString& next, const QString& problem)
{
    QString html = documentStart(language, text(language, QStringLiteral("login")));
    html += QStringLiteral("<header><h1>%1</h1></header><main><section style=\"max-width:360px\"><h2>%2</h2>")
                .arg(text(language, QStringLiteral("title")), text(language, QStringLiteral("login")));
    if (!problem.isEmpty())
        html += QStringLiteral("<p class=\"empty\" id=\"problem\">%1</p>").arg(escaped(problem));
    // next and lang travel as hidden fields, so the POST to /login brings both back and a failed
    // attempt can show the form again in the same language. The inline style turns the filter's
    // row layout into a column.
    html += QStringLiteral("<form method=\"post\" action=\"/login\" class=\"filter\" style=\"flex-direction:column;align-items:stretch\">"
                           "<input type=\"hidden\" name=\"next\" value=\"%1\"><input type=\"hidden\" name=\"lang\" value=\"%2\">"
                           "<label>%3<input name=\"name\" autocomplete=\"username\" required></label>"
                           "<label>%4<input name=\"password\" type=\"password\" autocomplete=\"current-password\" required></label>"
                           "<button class=\"primary\">%5</button></form></section></main></body></html>")
                .arg(escaped(next), language, text(language, QStringLiteral("name")), text(language, QStringLiteral("password")),
                     text(language, QStringLiteral("login")));
    return html.toUtf8();
}

} // namespace olvy::insights
