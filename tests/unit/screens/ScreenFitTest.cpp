#include "../ui/FinderAutomation.h"

#include <QRectF>
#include <QSet>

#include <sqlite3.h>

namespace olvy {
namespace {

// One step of a customer's way from the home screen to a screen.
struct Step {
    enum class Kind { TapImage, TapClass, TapText, TapName, Type } kind;
    QString value;
};

// The way to every screen of the storyboard, from the home screen. A scene added to the
// storyboard without a way here fails the check until one is written.
struct Route {
    const char* scene;
    QList<Step> steps;
};

const QList<Route>& routes()
{
    using K = Step::Kind;
    static const QList<Route> all{
        {"search", {{K::TapImage, QStringLiteral("home_match")}, {K::Type, QStringLiteral("ro")}}},
        {"fragrance_results",
            {{K::TapImage, QStringLiteral("home_scent")}, {K::Type, QStringLiteral("ro")},
                {K::TapClass, QStringLiteral("OlvySearchResultTableViewCell")}}},
        {"style", {{K::TapImage, QStringLiteral("home_style")}}},
        {"style_fragrances", {{K::TapImage, QStringLiteral("home_style")}, {K::TapClass, QStringLiteral("OlvyStyleCell")}}},
        {"wheel", {{K::TapImage, QStringLiteral("home_explore")}}},
        {"fragrance_detail_view",
            {{K::TapImage, QStringLiteral("home_match")}, {K::Type, QStringLiteral("Blue Hour")},
                {K::TapText, QStringLiteral("Blue Hour Regatta")}}},
        // The share popover over the details screen.
        {"fragrance_detail_view",
            {{K::TapImage, QStringLiteral("home_match")}, {K::Type, QStringLiteral("Blue Hour")},
                {K::TapText, QStringLiteral("Blue Hour Regatta")}, {K::TapName, QStringLiteral("shareButton")}}},
        {"pyramid",
            {{K::TapImage, QStringLiteral("home_match")}, {K::Type, QStringLiteral("Blue Hour")},
                {K::TapText, QStringLiteral("Blue Hour Regatta")}, {K::TapName, QStringLiteral("fragranceNameLabel")}}},
        {"not_stocked",
            {{K::TapImage, QStringLiteral("home_match")}, {K::Type, QStringLiteral("grapefruit riv")},
                {K::TapText, QStringLiteral("Grapefruit Riviera")}}},
    };
    return all;
}

// The views a customer must be able to see whole: texts, cells and scroll views.
bool mustBeSeenWhole(const QJsonObject& node)
{
    return !node.value(QStringLiteral("text")).toString().isEmpty() || node.value(QStringLiteral("scrolls")).toBool()
        || node.value(QStringLiteral("class")).toString().endsWith(QLatin1String("Cell"));
}

// Collects the shown views that lie outside what can be seen, and buttons too small to tap. `visible` is the canvas cut by the
// enclosing scroll views; inside a scroll view that is at its end, what lies before the visible
// area was scrolled past and only the far edges count.
void collectUnseen(const QJsonObject& node, const QRectF& visible, bool scrolledPast, QStringList& unseen)
{
    if (node.value(QStringLiteral("hidden")).toBool())
        return;
    const QRectF frame = frameOf(node);
    constexpr qreal kRounding = 0.5;
    if (!frame.isEmpty() && mustBeSeenWhole(node)) {
        const QRectF allowed = visible.adjusted(-kRounding, -kRounding, kRounding, kRounding);
        const bool seen = scrolledPast ? frame.right() <= allowed.right() && frame.bottom() <= allowed.bottom()
                                       : allowed.contains(frame);
        if (!seen) {
            unseen.append(QStringLiteral("%1 \"%2\" at (%3, %4, %5 x %6) outside (%7, %8, %9 x %10)")
                              .arg(node.value(QStringLiteral("class")).toString(), node.value(QStringLiteral("text")).toString())
                              .arg(frame.x()).arg(frame.y()).arg(frame.width()).arg(frame.height())
                              .arg(visible.x()).arg(visible.y()).arg(visible.width()).arg(visible.height()));
        }
    }
    // Whatever takes taps, a button or a view with a recogniser, is at least a fingertip square;
    // the share popover's two choices split its given 123 x 76 and are the whole width wide.
    constexpr qreal kFingertip = 44;
    const QString viewClass = node.value(QStringLiteral("class")).toString();
    const QString name = node.value(QStringLiteral("name")).toString();
    const bool sizedByThePopover = (name == QLatin1String("emailButton") || name == QLatin1String("printButton"))
        && frame.size() == QSizeF(123, 38);
    if ((viewClass == QLatin1String("Button") || node.value(QStringLiteral("gestures")).toBool()) && !sizedByThePopover
        && (frame.width() < kFingertip || frame.height() < kFingertip)) {
        unseen.append(QStringLiteral("%1 %2 \"%3\" (%4) only %5 x %6 points")
                          .arg(viewClass, node.value(QStringLiteral("name")).toString(), node.value(QStringLiteral("text")).toString(),
                              node.value(QStringLiteral("image")).toString())
                          .arg(frame.width()).arg(frame.height()));
    }
    const bool scrolls = node.value(QStringLiteral("scrolls")).toBool();
    const QRectF inside = scrolls ? visible.intersected(frame) : visible;
    for (const QJsonValue child : node.value(QStringLiteral("children")).toArray())
        collectUnseen(child.toObject(), inside, scrolledPast || scrolls, unseen);
}

QRectF textFrameOf(const QJsonObject& node)
{
    const QJsonArray f = node.value(QStringLiteral("textFrame")).toArray();
    return f.size() == 4 ? QRectF(f[0].toDouble(), f[1].toDouble(), f[2].toDouble(), f[3].toDouble()) : QRectF();
}

// A text as a customer sees it: the part of it inside what can be seen, and the layer it is
// shown in (the screens, or one alert, popover or modal screen over them).
struct ShownText {
    int layer;
    QRectF seen;
    QString text;
};

// Finds texts drawn past their own view (a label too small for its text) and gathers the part
// of every shown text that can be seen. `visible` as for collectUnseen.
void collectTexts(const QJsonObject& node, const QRectF& visible, int layer, QList<ShownText>& texts, QStringList& faults)
{
    if (node.value(QStringLiteral("hidden")).toBool())
        return;
    const QRectF frame = frameOf(node);
    if (const QRectF text = textFrameOf(node); !text.isNull()) {
        constexpr qreal kRounding = 1;
        const QString shown = node.value(QStringLiteral("text")).toString();
        if (!frame.adjusted(-kRounding, -kRounding, kRounding, kRounding).contains(text)) {
            faults.append(QStringLiteral("%1 \"%2\" needs (%3, %4, %5 x %6) but has (%7, %8, %9 x %10)")
                              .arg(node.value(QStringLiteral("class")).toString(), shown.left(60))
                              .arg(text.x())
                              .arg(text.y())
                              .arg(text.width())
                              .arg(text.height())
                              .arg(frame.x())
                              .arg(frame.y())
                              .arg(frame.width())
                              .arg(frame.height()));
        }
        if (const QRectF seen = text.intersected(frame).intersected(visible); !seen.isEmpty())
            texts.append({layer, seen, shown});
    }
    const QRectF inside = node.value(QStringLiteral("scrolls")).toBool() ? visible.intersected(frame) : visible;
    for (const QJsonValue child : node.value(QStringLiteral("children")).toArray())
        collectTexts(child.toObject(), inside, layer, texts, faults);
}

// Two texts of one layer drawn over each other (more than a point either way: glyphs may touch).
QStringList overlappingTexts(const QList<ShownText>& texts)
{
    QStringList faults;
    for (qsizetype i = 0; i < texts.size(); ++i) {
        for (qsizetype j = i + 1; j < texts.size(); ++j) {
            const QRectF both = texts[i].seen.intersected(texts[j].seen);
            if (texts[i].layer == texts[j].layer && both.width() > 1 && both.height() > 1)
                faults.append(QStringLiteral("\"%1\" and \"%2\" overlap at (%3, %4, %5 x %6)")
                                  .arg(texts[i].text.left(60), texts[j].text.left(60))
                                  .arg(both.x())
                                  .arg(both.y())
                                  .arg(both.width())
                                  .arg(both.height()));
        }
    }
    return faults;
}

// The texts of a synthetic catalogue, read once: the longest of each kind, longest first.
struct LongestTexts {
    QStringList names;
    QStringList brandNames;
    QStringList noteNames;
    // The story column of each language: "story", "fr_story", "nl_story".
    QHash<QString, QString> stories;
    int notesPerBand = 0;
};

QStringList columnTexts(sqlite3* db, const char* sql)
{
    QStringList texts;
    sqlite3_stmt* statement = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db, sql, -1, &statement, nullptr), SQLITE_OK) << sql << ": " << sqlite3_errmsg(db);
    while (statement && sqlite3_step(statement) == SQLITE_ROW)
        texts.append(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0))));
    sqlite3_finalize(statement);
    return texts;
}

void execute(sqlite3* db, const QString& sql, const QStringList& texts = {})
{
    sqlite3_stmt* statement = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &statement, nullptr), SQLITE_OK)
        << sql.toStdString() << ": " << sqlite3_errmsg(db);
    for (int i = 0; i < texts.size(); ++i)
        sqlite3_bind_text(statement, i + 1, texts.at(i).toUtf8().constData(), -1, SQLITE_TRANSIENT);
    EXPECT_EQ(sqlite3_step(statement), SQLITE_DONE) << sql.toStdString() << ": " << sqlite3_errmsg(db);
    sqlite3_finalize(statement);
}

LongestTexts longestTextsOfASyntheticCatalogue(const QString& folder)
{
    const QString path = QDir(folder).filePath(QStringLiteral("synthetic.sqlite"));
    QProcess synth;
    synth.start(QStringLiteral(OLVY_CATALOG_TOOL),
        {QStringLiteral("synth"), QStringLiteral("--fragrances"), QStringLiteral("5000"), QStringLiteral("--seed"), QStringLiteral("7"),
            QStringLiteral("-o"), path});
    EXPECT_TRUE(synth.waitForFinished(60000));
    EXPECT_EQ(synth.exitCode(), 0) << synth.readAllStandardError().toStdString();
    LongestTexts longest;
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    longest.names = columnTexts(db, "select name from fragrance group by name order by length(name) desc limit 300");
    longest.brandNames = columnTexts(db, "select name from brand group by name order by length(name) desc limit 60");
    longest.noteNames = columnTexts(db, "select name from pyramid group by name order by length(name) desc limit 40");
    for (const char* column : {"story", "fr_story", "nl_story"}) {
        longest.stories.insert(QString::fromLatin1(column),
            columnTexts(db, QStringLiteral("select %1 from story order by length(%1) desc limit 1").arg(QLatin1String(column)).toUtf8()).value(0));
    }
    longest.notesPerBand = columnTexts(db, "select count(*) c from pyramid_fragrance_link group by fragrance_id, pyramid_type_id "
                                           "order by c desc limit 1")
                               .value(0)
                               .toInt();
    sqlite3_close(db);
    return longest;
}

// `text` said again until it is `length` characters long, cut after a whole word.
QString lengthened(const QString& text, int length)
{
    QString result = text;
    while (result.size() < length)
        result += QLatin1Char(' ') + text;
    result.truncate(length);
    return result.left(result.lastIndexOf(QLatin1Char(' ')));
}

// The bundle's catalogue with the longest texts of a synthetic catalogue wherever a screen shows
// them: every fragrance and brand name, every story, and the note lists of the fragrance the
// routes open (as many notes a band as a synthetic fragrance has at most, with the longest
// names). The synthetic stories are short (about 160 characters); the one the routes open is
// lengthened to the 2,000 characters a story may have, in each language's column.
void lengthenTexts(const QString& catalogue, const LongestTexts& longest)
{
    // The bundle holds a link to the built catalogue: it is replaced by a copy of its own.
    const QString built = QFileInfo(catalogue).canonicalFilePath();
    ASSERT_TRUE(QFile::remove(catalogue));
    ASSERT_TRUE(QFile::copy(built, catalogue));
    ASSERT_TRUE(QFile(catalogue).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    ASSERT_FALSE(longest.names.isEmpty());
    ASSERT_FALSE(longest.brandNames.isEmpty());
    ASSERT_FALSE(longest.noteNames.isEmpty());
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(catalogue).constData(), &db), SQLITE_OK);
    execute(db, QStringLiteral("begin"));
    // The routes find these two by their names.
    const QString kept = QStringLiteral("name not in ('Blue Hour Regatta', 'Grapefruit Riviera')");
    const QStringList ids = columnTexts(db, QStringLiteral("select id from fragrance where %1 order by id").arg(kept).toUtf8());
    for (int i = 0; i < ids.size(); ++i) {
        const QString name = longest.names.at(i % longest.names.size());
        execute(db, QStringLiteral("update fragrance set name = ?1, fr_name = ?1, nl_name = ?1 where id = %1").arg(ids.at(i)), {name});
    }
    const QStringList brands = columnTexts(db, "select id from brand order by id");
    for (int i = 0; i < brands.size(); ++i)
        execute(db, QStringLiteral("update brand set name = ?1 where id = %1").arg(brands.at(i)), {longest.brandNames.at(i % longest.brandNames.size())});
    execute(db, QStringLiteral("update story set story = ?1, fr_story = ?2, nl_story = ?3"),
        {longest.stories.value(QStringLiteral("story")), longest.stories.value(QStringLiteral("fr_story")),
            longest.stories.value(QStringLiteral("nl_story"))});
    execute(db, QStringLiteral("update story set story = ?1, fr_story = ?2, nl_story = ?3 where id = (select story_id from fragrance where name = 'Blue Hour Regatta')"),
        {lengthened(longest.stories.value(QStringLiteral("story")), 2000), lengthened(longest.stories.value(QStringLiteral("fr_story")), 2000),
            lengthened(longest.stories.value(QStringLiteral("nl_story")), 2000)});
    // Each band of the opened fragrance lists the most notes, under the longest names.
    const QString opened = QStringLiteral("(select id from fragrance where name = 'Blue Hour Regatta')");
    execute(db, QStringLiteral("delete from pyramid_fragrance_link where fragrance_id = %1").arg(opened));
    const QStringList pyramids = columnTexts(db, "select id from pyramid order by id");
    ASSERT_GE(pyramids.size(), 3 * longest.notesPerBand);
    for (int band = 1; band <= 3; ++band) {
        for (int note = 0; note < longest.notesPerBand; ++note) {
            const QString& pyramid = pyramids.at((band - 1) * longest.notesPerBand + note);
            const QString link = QStringLiteral("insert into pyramid_fragrance_link (fragrance_id, pyramid_id, pyramid_type_id) values (%1, %2, %3)");
            execute(db, link.arg(opened, pyramid).arg(band));
            execute(db, QStringLiteral("update pyramid set name = ?1 where id = %1").arg(pyramid),
                {longest.noteNames.at(((band - 1) * longest.notesPerBand + note) % longest.noteNames.size())});
        }
    }
    execute(db, QStringLiteral("commit"));
    sqlite3_close(db);
}

class ScreenFitTest : public FinderAutomationTest, public ::testing::WithParamInterface<const char*> {
protected:
    void adjustEnvironment(QProcessEnvironment& environment) const override
    {
        static const LongestTexts longest = longestTextsOfASyntheticCatalogue(synthetic.path());
        lengthenTexts(QDir(environment.value(QStringLiteral("OLVY_BUNDLE_DIR"))).filePath(QStringLiteral("perfume_database.sqlite")), longest);
    }

    // Scrolls every list to its end and lists what still cannot be seen (or tapped) on the shown screen.
    QStringList unseenViews()
    {
        if (!ok(QStringLiteral("scroll-to-end")) || !ok(QStringLiteral("idle")))
            return {QStringLiteral("the screen did not settle")};
        QStringList unseen;
        const QJsonObject tree = send(QStringLiteral("tree")).value(QStringLiteral("tree")).toObject();
        const QRectF canvas(0, 0, 1024, 768);
        collectUnseen(tree, canvas, false, unseen);
        // The window's layers: the screens first, then each alert, popover or modal screen over them.
        QList<ShownText> texts;
        int layer = 0;
        for (const QJsonValue top : tree.value(QStringLiteral("children")).toArray()) {
            for (const QJsonValue shown : top.toObject().value(QStringLiteral("children")).toArray())
                collectTexts(shown.toObject(), canvas, layer++, texts, unseen);
        }
        return unseen + overlappingTexts(texts);
    }
    QString shownScene() { return send(QStringLiteral("tree")).value(QStringLiteral("scene")).toString(); }
    bool run(const Step& step)
    {
        switch (step.kind) {
        case Step::Kind::TapImage:
            return tap(has("image", step.value));
        case Step::Kind::TapClass:
            return tap(has("class", step.value));
        case Step::Kind::TapText:
            return tap(has("text", step.value));
        case Step::Kind::TapName:
            return tap(has("name", step.value));
        case Step::Kind::Type:
            return ok(QStringLiteral("type ") + step.value) && ok(QStringLiteral("idle"));
        }
        return false;
    }
    // Checks the shown screen and remembers that `scene` was checked.
    void checkShown(const QString& scene)
    {
        ASSERT_EQ(shownScene(), scene);
        const QStringList unseen = unseenViews();
        EXPECT_TRUE(unseen.isEmpty()) << scene.toStdString() << " in " << GetParam() << ":\n  "
                                      << unseen.join(QStringLiteral("\n  ")).toStdString();
        checked.insert(scene);
    }

    QSet<QString> checked;
    QTemporaryDir synthetic;
};

// The intro's language buttons.
int languageTag(const QString& language)
{
    return QStringList{QStringLiteral("en"), QStringLiteral("fr"), QStringLiteral("de"), QStringLiteral("nl")}.indexOf(language) + 101;
}

TEST_P(ScreenFitTest, EveryScreenShowsAllItsViewsOnceScrolledToTheEnd)
{
    ASSERT_TRUE(ok(QStringLiteral("idle")));
    const QString language = QString::fromLatin1(GetParam());
    ASSERT_TRUE(tap(has("tag", QString::number(languageTag(language)))));
    checkShown(QStringLiteral("intro"));

    ASSERT_TRUE(tap(has("name", QStringLiteral("goButton"))));
    checkShown(QStringLiteral("home"));

    for (const Route& route : routes()) {
        SCOPED_TRACE(route.scene);
        for (const Step& step : route.steps)
            ASSERT_TRUE(run(step)) << "step " << step.value.toStdString();
        checkShown(QString::fromLatin1(route.scene));
        // Home again; a first tap may only close a popover.
        for (int attempt = 0; attempt < 2 && shownScene() != QLatin1String("home"); ++attempt)
            ASSERT_TRUE(tap(has("image", QStringLiteral("button_home"))));
        ASSERT_EQ(shownScene(), QStringLiteral("home"));
    }

    const QJsonArray scenes = send(QStringLiteral("scenes")).value(QStringLiteral("scenes")).toArray();
    ASSERT_FALSE(scenes.isEmpty());
    for (const QJsonValue scene : scenes)
        EXPECT_TRUE(checked.contains(scene.toString())) << "no way to the scene " << scene.toString().toStdString() << " in the fit check";
}

INSTANTIATE_TEST_SUITE_P(Languages, ScreenFitTest, ::testing::Values("en", "fr", "de", "nl"));

} // namespace
} // namespace olvy
