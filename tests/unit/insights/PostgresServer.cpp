/*
 * Sets up and runs a throwaway PostgreSQL cluster. The constructor finds the programs, hands the
 * folder to "nobody" when root, then has run() call initdb and pg_ctl; the first step that fails
 * leaves its reason in m_problem and m_running false. createDatabase() connects over the folder's
 * socket and returns an address on that same socket, so it needs a running server and the address
 * is good only while this object lives.
 */
#include "PostgresServer.h"

#include "SqlConnection.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include <pwd.h>
#include <unistd.h>

namespace olvy::test {

namespace {

// Debian keeps the server programs out of PATH, one folder per major version.
QString serverPrograms()
{
    // Names in descending order, so with folders 15 and 17 the newer 17 is tried first; a folder
    // without pg_ctl is passed over.
    const QStringList versions = QDir(QStringLiteral("/usr/lib/postgresql")).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::Reversed);
    for (const QString& version : versions) {
        QString bin = QStringLiteral("/usr/lib/postgresql/%1/bin").arg(version);
        if (QFileInfo(bin + QStringLiteral("/pg_ctl")).isExecutable())
            return bin;
    }
    return {};
}

} // namespace

PostgresServer::PostgresServer()
{
    m_bin = serverPrograms();
    if (m_bin.isEmpty()) {
        m_problem = QStringLiteral("no PostgreSQL server programs under /usr/lib/postgresql (scripts/setup.sh installs them)");
        return;
    }
    if (!m_folder.isValid()) {
        m_problem = QStringLiteral("no temporary folder");
        return;
    }
    // The temporary folder is open to its owner only, so "nobody" must own it before initdb can
    // create `data` inside. The flag is set before the first run(), which picks the user by it.
    if (geteuid() == 0) {
        const passwd* nobody = getpwnam("nobody");
        if (!nobody || chown(QFile::encodeName(m_folder.path()).constData(), nobody->pw_uid, nobody->pw_gid) != 0) {
            m_problem = QStringLiteral("can't give the cluster's folder to nobody");
            return;
        }
        m_asNobody = true;
    }
    const QString data = m_folder.filePath(QStringLiteral("data"));
    // "trust" lets the addresses go without a password, and the superuser made here is the one
    // they name. The C locale orders text by bytes, as SQLite does by default, so sorted reports
    // can match on both engines.
    if (!run(QStringLiteral("initdb"), {QStringLiteral("-D"), data, QStringLiteral("-A"), QStringLiteral("trust"), QStringLiteral("-U"),
                                        QStringLiteral("postgres"), QStringLiteral("-E"), QStringLiteral("UTF8"), QStringLiteral("--locale=C"),
                                        QStringLiteral("--no-sync")}))
        return;
    // Only the socket in the folder: nothing else on the machine can reach it or clash with it.
    const QString options = QStringLiteral("-k %1 -c listen_addresses= -c fsync=off -c max_connections=20 -c shared_buffers=16MB").arg(m_folder.path());
    // With -w pg_ctl returns once the server takes connections or 60 seconds are over, within the
    // 120 seconds run() allows.
    m_running = run(QStringLiteral("pg_ctl"), {QStringLiteral("-D"), data, QStringLiteral("-o"), options, QStringLiteral("-w"), QStringLiteral("-t"),
                                               QStringLiteral("60"), QStringLiteral("-l"), m_folder.filePath(QStringLiteral("server.log")),
                                               QStringLiteral("start")});
}

PostgresServer::~PostgresServer()
{
    // Runs before the members are destroyed, so the server is gone when its folder is removed. An
    // immediate stop skips the final checkpoint, as the data isn't kept.
    if (m_running)
        run(QStringLiteral("pg_ctl"), {QStringLiteral("-D"), m_folder.filePath(QStringLiteral("data")), QStringLiteral("-m"), QStringLiteral("immediate"),
                                       QStringLiteral("-w"), QStringLiteral("stop")});
}

bool PostgresServer::run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    const QString path = m_bin + u'/' + program;
    if (m_asNobody)
        process.start(QStringLiteral("runuser"), QStringList{QStringLiteral("-u"), QStringLiteral("nobody"), QStringLiteral("--"), path} + arguments);
    else
        process.start(path, arguments);
    const bool ok = process.waitForFinished(120000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    if (!ok)
        m_problem = QStringLiteral("%1 failed: %2").arg(program, QString::fromLocal8Bit(process.readAll()).trimmed());
    return ok;
}

QString PostgresServer::createDatabase(const QString& name)
{
    const QString server = QStringLiteral("postgresql:///postgres?host=%1&user=postgres").arg(m_folder.path());
    QString error;
    // CREATE DATABASE needs a connection to an existing database, here the "postgres" one that
    // initdb makes. The name goes in unquoted, so it must be a plain lower-case identifier:
    // PostgreSQL would fold "Shop" to "shop" while the returned address kept "Shop".
    const std::unique_ptr<insights::SqlConnection> admin = insights::SqlConnection::open(server, &error);
    if (!admin || !admin->exec(QStringLiteral("CREATE DATABASE %1").arg(name))) {
        m_problem = QStringLiteral("can't make database %1: %2").arg(name, admin ? admin->lastError() : error);
        return {};
    }
    return QStringLiteral("postgresql:///%1?host=%2&user=postgres").arg(name, m_folder.path());
}

} // namespace olvy::test
