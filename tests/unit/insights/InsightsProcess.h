#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <httplib.h>

#include <memory>

namespace olvy::test {

// The real olvy-insights in a folder of its own: an account made with `user add`, the ingest and
// read tokens in files, and `serve` on 127.0.0.1 and a free port (SQLite unless a database is
// given). stop() ends it with SIGTERM and tells whether it exited cleanly.
class InsightsProcess {
public:
    static constexpr const char* kIngestToken = "ingest-token-for-the-kiosks-0001";
    static constexpr const char* kReadToken = "read-token-for-the-scripts-0001";
    static constexpr const char* kUser = "anna";
    static constexpr const char* kPassword = "a long enough password";

    explicit InsightsProcess(const QString& database = {}, const QStringList& extraArguments = {});
    ~InsightsProcess();

    bool isRunning() const { return m_port > 0; }
    int port() const { return m_port; }
    QString baseUrl() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_port); }
    httplib::Client client() const;
    // What the server wrote to standard error so far.
    QString log();
    // SIGTERM, then true when it exited with status 0.
    bool stop();

    // Runs olvy-insights with `arguments` and `input` on standard input; its exit status.
    static int run(const QStringList& arguments, const QByteArray& input, QString* output = nullptr);

private:
    QTemporaryDir m_folder;
    QProcess m_process;
    QString m_log;
    int m_port = 0;
};

} // namespace olvy::test
