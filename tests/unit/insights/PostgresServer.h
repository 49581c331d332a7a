#pragma once

#include <QString>
#include <QTemporaryDir>

namespace olvy::test {

// A PostgreSQL server of the test's own (Debian's postgresql package): a cluster made by initdb
// in a temporary folder and started by pg_ctl, listening on a socket in that folder only, stopped
// and removed with the object. Under root (as CI runs) the cluster belongs to "nobody", since
// PostgreSQL refuses to run as root.
class PostgresServer {
public:
    PostgresServer();
    ~PostgresServer();
    PostgresServer(const PostgresServer&) = delete;
    PostgresServer& operator=(const PostgresServer&) = delete;

    bool isRunning() const { return m_running; }
    // Why it is not running (the failing step and its output).
    QString problem() const { return m_problem; }
    // A new empty database; its address for olvy-insights ("postgresql:///NAME?host=…").
    QString createDatabase(const QString& name);

private:
    // Runs a PostgreSQL program as the cluster's owner; false (and the problem noted) on failure.
    bool run(const QString& program, const QStringList& arguments);

    QTemporaryDir m_folder;
    QString m_bin;
    bool m_asNobody = false;
    bool m_running = false;
    QString m_problem;
};

} // namespace olvy::test
