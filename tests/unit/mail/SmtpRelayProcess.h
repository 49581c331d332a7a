/*
 * Starts a Python relay script as a child process and learns its port from the first line the
 * script prints. The script writes into a temporary directory passed with --out, and the readers
 * go back to those files at each call, so later calls see later mail. Construction blocks until
 * the port is known.
 */
#pragma once

#include "UnusedPort.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace olvy::test {

// The test relay (smtp_relay.py) on 127.0.0.1, for as long as this lives.
class SmtpRelayProcess {
public:
    explicit SmtpRelayProcess(const QStringList& options = {})
    {
        m_process.start(QStringLiteral("python3"),
            QStringList{QStringLiteral(OLVY_SMTP_RELAY_SCRIPT), QStringLiteral("--out"), m_out.path()} + options);
        EXPECT_TRUE(m_process.waitForStarted(10000));
        // A wait ends after 10 seconds or when the process exits; the empty line read then becomes
        // port 0 and fails the check below.
        while (!m_process.canReadLine() && m_process.waitForReadyRead(10000)) {
        }
        m_port = m_process.readLine().trimmed().toInt();
        EXPECT_GT(m_port, 0) << m_process.readAllStandardError().constData();
    }
    ~SmtpRelayProcess()
    {
        m_process.kill();
        m_process.waitForFinished(5000);
    }

    int port() const { return m_port; }
    int connections() const
    {
        QFile log(m_out.filePath(QStringLiteral("connections")));
        return log.open(QIODevice::ReadOnly) ? int(log.readAll().count('\n')) : 0;
    }
    // The messages it accepted, in order, as its e-mail parser read them.
    QList<QJsonObject> messages() const
    {
        QList<QJsonObject> list;
        for (int number = 1;; ++number) {
            QFile file(m_out.filePath(QStringLiteral("%1.json").arg(number)));
            if (!file.open(QIODevice::ReadOnly))
                return list;
            list.append(QJsonDocument::fromJson(file.readAll()).object());
        }
    }

private:
    QTemporaryDir m_out;
    // Declared after m_out, so the process is destroyed before its output directory is removed.
    QProcess m_process;
    int m_port = 0;
};

} // namespace olvy::test
