#pragma once

#include "data/DatabaseHelper.h"
#include "data/Fragrance.h"
#include "platform/analytics/Analytics.h"
#include "platform/analytics/Outbox.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Storyboard.h"
#include "platform/ui/Window.h"
#include "screens/OlvyStoryboard.h"

#include "../ui/UiTestSupport.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace olvy::test {

// A small sample-like catalogue: two brand groups, stocked and unstocked fragrances of every
// gender, scents, and styles with and without a picture.
inline const char* kFixtureCatalogue = R"sql(
insert into consolidated_brand values (1, 'Aubrelle'), (2, 'Santelli');
insert into brand (id, name, eng_search, consolidated_brand_id) values
  (1, 'Maison Aubrelle', 'MAISON AUBRELLE', 1), (2, 'Aubrelle Atelier', 'AUBRELLE ATELIER', 1),
  (3, 'Rico Santelli', 'RICO SANTELLI', 2);
insert into fragrance (id, name, brand_id, gender_id, family_id, eng_search, stocked, fr_name) values
  (1, 'Rose Absolue', 1, 1, 1, 'ROSE ABSOLUE', 1, 'Rose absolue'),
  (2, 'Rosewood Noir', 1, 2, 7, 'ROSEWOOD NOIR', 1, 'Bois de rose noir'),
  (3, 'Rosa Antica', 2, 3, 1, 'ROSA ANTICA', 0, 'Rosa antica'),
  (4, 'Orchid Atelier', 2, 0, 1, 'ORCHID ATELIER', 1, 'Atelier d''orchidées'),
  (5, 'Blood Orange Tango', 3, 2, 10, 'BLOOD ORANGE TANGO', 1, 'Tango à l''orange sanguine'),
  (6, 'Amber Road', 3, 1, 4, 'AMBER ROAD', 1, 'Route de l''ambre');
insert into note_consolidated values (1, 'Rose', 'Rose', 'Roos', 0), (2, 'Rosemary', 'Romarin', 'Rozemarijn', 0),
  (3, 'Bergamot', 'Bergamote', 'Bergamot', 0);
insert into note_consolidated_fragrance_link values (1, 1), (1, 3), (1, 2), (2, 2), (3, 5);
insert into style values (1, 'Delicious', 'Gourmand', 'Verleidelijk zoet'), (4, 'Fresh', 'Frais', 'Fris'),
  (9, 'Unnamed', 'Sans nom', 'Naamloos');
insert into style_recommendation values (1, 6, 1, 1), (2, 5, 4, 1), (1, 1, 4, 2);
insert into data_update values (1);
)sql";

// The shown names of `fragrances`, in order.
inline QStringList names(const QList<Fragrance>& fragrances)
{
    QStringList list;
    for (const Fragrance& fragrance : fragrances)
        list.append(fragrance.name.value_or(QString()));
    return list;
}

// The process-wide analytics client keeps its outbox in the home of whoever used it first, and a
// test's home goes with the test: it is made here, in a folder that lasts as long as the process.
inline Analytics& processAnalytics()
{
    static QTemporaryDir folder;
    static Analytics& analytics = []() -> Analytics& {
        const QByteArray testHome = qgetenv("OLVY_HOME");
        qputenv("OLVY_HOME", QFile::encodeName(folder.path()));
        Analytics& shared = Analytics::sharedInstance();
        qputenv("OLVY_HOME", testHome);
        return shared;
    }();
    return analytics;
}

// Every hit recorded in this process so far, oldest first.
inline std::vector<Hit> recordedHits()
{
    Analytics& analytics = processAnalytics();
    analytics.flush();
    return Outbox(analytics.outboxPath()).oldest(Outbox::kDefaultLimit);
}

// The "ui_action" events recorded from its making on, as "action: label".
class UiActionsSince {
public:
    UiActionsSince()
    {
        processAnalytics().trackerWithTrackingId(QStringLiteral("UA-actions"));
        const std::vector<Hit> hits = recordedHits();
        m_before = hits.empty() ? 0 : hits.back().id;
    }
    QStringList actions() const
    {
        QStringList actions;
        for (const Hit& hit : recordedHits()) {
            if (hit.id > m_before && hit.type == Hit::Type::Event && hit.category == QLatin1String("ui_action"))
                actions.append(hit.action + QStringLiteral(": ") + hit.label);
        }
        return actions;
    }

private:
    qint64 m_before = 0;
};

// A fresh home whose bundle holds the built bundle's configuration, string tables and pictures
// and the fixture catalogue; the storyboard's initial scene in a window.
class ScreensTest : public ::testing::Test {
public:
    ScreensTest()
    {
        application();
        processAnalytics();
        DatabaseHelper::sharedInstance().closeDatabase();
        copyBundleResources(QStringLiteral(OLVY_BUILT_BUNDLE), home.bundlePath(), true);
        createCatalogue(QDir(home.bundlePath()).filePath(QStringLiteral("perfume_database.sqlite")),
            QString::fromUtf8(kFixtureCatalogue));
        registerStoryboard();
        setLanguage(QStringLiteral("en"));
    }
    ~ScreensTest() override
    {
        window.reset();
        DatabaseHelper::sharedInstance().closeDatabase();
    }

    static void setLanguage(const QString& code)
    {
        UserDefaults::standardUserDefaults().setStringArray({code}, QStringLiteral("AppleLanguages"));
    }
    // Replaces a key of the bundle's configuration.
    void configure(const QString& key, const QString& xmlValue)
    {
        const QString path = QDir(home.bundlePath()).filePath(QStringLiteral("perfume-config.plist"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        QString text = QString::fromUtf8(file.readAll());
        file.close();
        const QString entry = QStringLiteral("<key>%1</key>").arg(key);
        const qsizetype at = text.indexOf(entry);
        ASSERT_GE(at, 0);
        const qsizetype valueStart = text.indexOf(QLatin1Char('<'), at + entry.size());
        const qsizetype valueEnd = text.indexOf(QLatin1Char('\n'), valueStart);
        text.replace(valueStart, valueEnd - valueStart, xmlValue);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text.toUtf8());
    }

    // The storyboard's initial scene (the intro in its navigation stack) in a window.
    NavigationController* start()
    {
        window = std::make_unique<Window>();
        auto* navigation = qobject_cast<NavigationController*>(
            Storyboard::named(scenes::kStoryboard).instantiateInitialViewController());
        window->setRootViewController(navigation);
        window->show();
        settle();
        return navigation;
    }
    // A screen of the storyboard pushed on top of a fresh stack.
    template <class Screen>
    Screen* push(const QString& scene, const std::function<void(Screen*)>& prepare = {})
    {
        NavigationController* navigation = start();
        auto* screen = qobject_cast<Screen*>(Storyboard::named(scenes::kStoryboard).instantiateViewControllerWithIdentifier(scene));
        if (prepare)
            prepare(screen);
        navigation->pushViewController(screen, false);
        settle();
        window->layoutIfNeeded();
        return screen;
    }

    TemporaryHome home;
    std::unique_ptr<Window> window;
};

} // namespace olvy::test
