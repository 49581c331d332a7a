#pragma once

#include "TestSupport.h"
#include "UiTestSupport.h"

#include <QDir>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalSocket>
#include <QProcess>
#include <QRectF>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <functional>

// Needs OLVY_FINDER_BINARY defined by the test program; screenshots go to OLVY_SCREENSHOT_DIR
// when it is defined, else into the test's home folder.
namespace olvy {

// A node's frame in canvas points.
inline QRectF frameOf(const QJsonObject& node)
{
    const QJsonArray f = node.value(QStringLiteral("frame")).toArray();
    return QRectF(f[0].toDouble(), f[1].toDouble(), f[2].toDouble(), f[3].toDouble());
}

// The real olvy-finder on the built bundle and its sample catalogue, in a home of its own,
// driven over its automation socket as a customer would use it.
class FinderAutomationTest : public ::testing::Test {
protected:
    // Arguments before the automation socket, such as a screen to start on.
    virtual QStringList launchArguments() const { return {}; }
    // The program's environment beyond the home, bundle and offscreen platform set here.
    virtual void adjustEnvironment(QProcessEnvironment& environment) const { Q_UNUSED(environment); }

    // Configuration entries (key, property-list value element) that replace the bundle's own.
    virtual QList<std::pair<QString, QString>> configurationEntries() const { return {}; }

    void SetUp() override
    {
        test::application();
        ASSERT_TRUE(home.isValid());
        environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("OLVY_HOME"), home.path());
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        // The built bundle, its addresses where nothing answers: whatever else runs on this
        // machine, the app's data check and picture downloads fail the same way.
        const QString bundle = home.filePath(QStringLiteral("bundle"));
        test::linkBundleWithAddresses(qEnvironmentVariable("OLVY_BUNDLE_DIR"), bundle, QString::fromLatin1(test::kUnreachableBaseUrl),
            configurationEntries());
        environment.insert(QStringLiteral("OLVY_BUNDLE_DIR"), bundle);
        adjustEnvironment(environment);
        socketPath = home.filePath(QStringLiteral("automation.sock"));
        app.setProcessEnvironment(environment);
        launch();
    }
    // Starts the program (again, after it quit) in the same home and connects to it.
    void launch()
    {
        app.start(QStringLiteral(OLVY_FINDER_BINARY), launchArguments() << QStringLiteral("--automation") << socketPath);
        ASSERT_TRUE(app.waitForStarted(5000));
        socket.abort();
        for (int attempt = 0; attempt < 200 && socket.state() != QLocalSocket::ConnectedState; ++attempt) {
            socket.connectToServer(socketPath);
            if (!socket.waitForConnected(50))
                QTest::qWait(50);
        }
        ASSERT_EQ(socket.state(), QLocalSocket::ConnectedState) << app.readAllStandardError().toStdString();
    }
    // A program still running is quit as an operator would and must end cleanly: through the
    // socket while it is connected, else by SIGTERM.
    void TearDown() override
    {
        // The program logs every main-thread stall over 50 ms; one over the limit fails the test.
        EXPECT_LE(worstStallMs, kStallLimitMs) << "the main thread stalled for " << worstStallMs << " ms (see its log)";
        if (app.state() == QProcess::NotRunning)
            return;
        if (socket.state() == QLocalSocket::ConnectedState && ok(QStringLiteral("quit"))) {
            EXPECT_TRUE(test::finishedCleanly(app));
        } else {
            app.terminate();
            EXPECT_TRUE(test::endedBySignal(app, SIGTERM, home.path()));
        }
    }
    // Quits the program through the socket; it ends by itself with status 0.
    void quit()
    {
        ASSERT_TRUE(ok(QStringLiteral("quit")));
        ASSERT_TRUE(test::finishedCleanly(app));
    }

    QJsonObject send(const QString& command)
    {
        socket.write(command.toUtf8() + '\n');
        socket.flush();
        while (!socket.canReadLine()) {
            if (!socket.waitForReadyRead(60000)) // beyond the program's own 45 s idle limit
                return {};
        }
        const QJsonObject reply = QJsonDocument::fromJson(socket.readLine()).object();
        worstStallMs = std::max(worstStallMs, qint64(reply.value(QStringLiteral("worst_stall_ms")).toDouble()));
        return reply;
    }
    bool ok(const QString& command) { return send(command).value(QStringLiteral("ok")).toBool(); }

    // Every shown node of the tree for which `match` holds, depth first.
    static void collect(const QJsonObject& node, const std::function<bool(const QJsonObject&)>& match, QList<QJsonObject>& found)
    {
        if (node.value(QStringLiteral("hidden")).toBool())
            return;
        if (match(node))
            found.append(node);
        for (const QJsonValue& child : node.value(QStringLiteral("children")).toArray())
            collect(child.toObject(), match, found);
    }
    QList<QJsonObject> nodes(const std::function<bool(const QJsonObject&)>& match)
    {
        QList<QJsonObject> found;
        collect(send(QStringLiteral("tree")).value(QStringLiteral("tree")).toObject(), match, found);
        return found;
    }
    static std::function<bool(const QJsonObject&)> has(const char* key, const QString& value)
    {
        return [key, value](const QJsonObject& node) { return node.value(QLatin1String(key)).toVariant().toString() == value; };
    }
    // The names the fragrance cards on screen show (each card's first text), in tree order.
    QStringList cardNames()
    {
        QStringList names;
        for (const QJsonObject& card : nodes(has("class", QStringLiteral("OlvyNewFragranceCollectionViewCell")))) {
            QList<QJsonObject> labels;
            collect(card, [](const QJsonObject& node) { return !node.value(QStringLiteral("text")).toString().isEmpty(); }, labels);
            if (!labels.isEmpty())
                names.append(labels.first().value(QStringLiteral("text")).toString());
        }
        return names;
    }
    // Taps the middle of the first node that matches and waits until the screen is still.
    bool tap(const std::function<bool(const QJsonObject&)>& match)
    {
        const QList<QJsonObject> found = nodes(match);
        if (found.isEmpty())
            return false;
        const QJsonArray f = found.first().value(QStringLiteral("frame")).toArray();
        return ok(QStringLiteral("tap %1 %2").arg(f[0].toDouble() + f[2].toDouble() / 2).arg(f[1].toDouble() + f[3].toDouble() / 2))
            && ok(QStringLiteral("idle"));
    }
    static QString screenshotDirectory(const QTemporaryDir& home)
    {
#ifdef OLVY_SCREENSHOT_DIR
        Q_UNUSED(home);
        return QStringLiteral(OLVY_SCREENSHOT_DIR);
#else
        return home.path();
#endif
    }
    void screenshot(const QString& name)
    {
        const QString path = QDir(screenshotDirectory(home)).filePath(name + QStringLiteral(".png"));
        QDir().mkpath(screenshotDirectory(home));
        ASSERT_TRUE(ok(QStringLiteral("screenshot ") + path));
        EXPECT_EQ(QImage(path).size(), QSize(1024, 768));
    }

    // The longest main-thread stall the program may have: 250 ms optimised; an unoptimised
    // build runs several times slower, and more so with the sanitizers.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    static constexpr qint64 kStallLimitMs = 2500;
#elif !defined(NDEBUG)
    static constexpr qint64 kStallLimitMs = 1000;
#else
    static constexpr qint64 kStallLimitMs = 250;
#endif

    QTemporaryDir home;
    QProcessEnvironment environment;
    qint64 worstStallMs = 0;
    QString socketPath;
    QProcess app;
    QLocalSocket socket;
};

} // namespace olvy
