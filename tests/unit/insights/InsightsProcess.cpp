/*
 * Runs the real olvy-insights binary for the tests, either once to its end or as a background
 * server. The constructor writes the token files, adds the account through run(), starts `serve`
 * and reads its standard output until the port is announced. Until then m_port stays 0, which is
 * how a failed start shows in isRunning(). stop() asks for a clean exit and checks it, while the
 * destructor kills a server that is still running.
 */
#include "InsightsProcess.h"

#include <QFile>
#include <QRegularExpression>

#include <csignal>

namespace olvy::test {

namespace {

void writeFile(const QString& path, const QByteArray& text)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(text + '\n');
}

} // namespace

int InsightsProcess::run(const QStringList& arguments, const QByteArray& input, QString* output)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral(OLVY_INSIGHTS_BINARY), arguments);
    process.write(input);
    // End of file on standard input, so a program that reads to the end doesn't wait until the
    // timeout.
    process.closeWriteChannel();
    // A timeout or a crash gives -1, which no normal exit status can equal.
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
        return -1;
    if (output)
        *output = QString::fromUtf8(process.readAll());
    return process.exitCode();
}

InsightsProcess::InsightsProcess(const QString& database, const QStringList& extraArguments)
{
    const QString db = database.isEmpty() ? m_folder.filePath(QStringLiteral("insights.sqlite")) : database;
    writeFile(m_folder.filePath(QStringLiteral("ingest.token")), kIngestToken);
    writeFile(m_folder.filePath(QStringLiteral("read.token")), kReadToken);
    // The account goes in before `serve` opens the same database; on failure the port stays 0.
    if (run({QStringLiteral("user"), QStringLiteral("add"), QString::fromLatin1(kUser), QStringLiteral("--database"), db},
            QByteArray(kPassword) + '\n')
        != 0)
        return;
    m_process.start(QStringLiteral(OLVY_INSIGHTS_BINARY),
                    QStringList{QStringLiteral("serve"), QStringLiteral("--listen"), QStringLiteral("127.0.0.1:0"), QStringLiteral("--database"), db,
                                QStringLiteral("--token-file"), m_folder.filePath(QStringLiteral("ingest.token")), QStringLiteral("--read-token-file"),
                                m_folder.filePath(QStringLiteral("read.token"))}
                        + extraArguments);
    static const QRegularExpression listening(QStringLiteral("listening on 127.0.0.1 port (\\d+)"));
    QByteArray out;
    // The announcement may come in pieces, so the search covers the text gathered so far.
    while (m_process.waitForReadyRead(30000)) {
        out += m_process.readAllStandardOutput();
        const QRegularExpressionMatch match = listening.match(QString::fromUtf8(out));
        if (match.hasMatch()) {
            m_port = match.captured(1).toInt();
            break;
        }
    }
}

InsightsProcess::~InsightsProcess()
{
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished(10000);
    }
}

httplib::Client InsightsProcess::client() const
{
    httplib::Client client("127.0.0.1", m_port);
    client.set_read_timeout(30, 0);
    return client;
}

QString InsightsProcess::log()
{
    // Reading empties the process's buffer, so m_log keeps what earlier calls took.
    m_log += QString::fromUtf8(m_process.readAllStandardError());
    return m_log;
}

bool InsightsProcess::stop()
{
    ::kill(pid_t(m_process.processId()), SIGTERM);
    const bool ended = m_process.waitForFinished(30000);
    log();
    return ended && m_process.exitStatus() == QProcess::NormalExit && m_process.exitCode() == 0;
}

} // namespace olvy::test
