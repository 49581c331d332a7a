/*
 * Sends each log line to up to three places: the current Capture, the rotating log file and
 * standard error. Lines may come from any thread, so the capture and the file each have a mutex,
 * taken one after the other and never together. Qt's messages join the same path once the message
 * handler is installed. The file is optional and can be replaced or closed while other threads
 * log.
 */
#include "SystemLog.h"

#include <QDateTime>
#include <QFile>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <memory>

namespace olvy {

namespace {

// Guards g_capture, the innermost living Capture. Where both are needed, this lock is taken before
// the capture's own.
std::mutex g_captureMutex;
SystemLog::Capture* g_capture = nullptr;

// A file that keeps at most `maxBytes`, with `keptFiles` earlier ones beside it.
class RotatedFile {
public:
    // Does no locking itself: once it is published as g_file, its calls must be made under
    // g_fileMutex.
    RotatedFile(const QString& path, qint64 maxBytes, int keptFiles)
        : m_file(path)
        , m_maxBytes(maxBytes)
        , m_keptFiles(keptFiles)
    {
    }

    // Append keeps the lines of earlier runs, and their size counts towards the limit.
    bool open() { return m_file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered); }
    QString errorString() const { return m_file.errorString(); }

    void append(const QByteArray& bytes)
    {
        // With a limit of 1000 and 950 bytes written, a line of 50 still fits and one of 60
        // rotates first. An empty file is never rotated, so a line longer than the limit is
        // written whole to a file of its own.
        if (m_file.size() > 0 && m_file.size() + bytes.size() > m_maxBytes)
            rotate();
        m_file.write(bytes);
    }

private:
    QString numbered(int number) const { return m_file.fileName() + QLatin1Char('.') + QString::number(number); }

    void rotate()
    {
        m_file.close();
        QFile::remove(numbered(m_keptFiles));
        // Goes from the highest number down, since QFile::rename won't replace an existing file.
        // With three kept, .3 is removed, .2 becomes .3, .1 becomes .2, and the current file then
        // becomes .1.
        for (int number = m_keptFiles - 1; number >= 1; --number)
            QFile::rename(numbered(number), numbered(number + 1));
        if (m_keptFiles > 0)
            QFile::rename(m_file.fileName(), numbered(1));
        else
            QFile::remove(m_file.fileName());
        // Should the fresh file fail to open, the lines still reach standard error.
        open();
    }

    QFile m_file;
    const qint64 m_maxBytes;
    const int m_keptFiles;
};

std::mutex g_fileMutex;
// Never destroyed at exit: threads and static destructors may log to the very end, and every
// line is already on disk (the file is unbuffered).
RotatedFile* g_file = nullptr;

// systemd hands a service's output to the journal through a stream whose device and inode
// it names in JOURNAL_STREAM; lines on it may start with "<priority>".
bool standardErrorIsJournal()
{
    // Worked out once, on the first line logged, and kept for the rest of the run.
    static const bool journal = [] {
        const QByteArray stream = qgetenv("JOURNAL_STREAM");
        const qsizetype colon = stream.indexOf(':');
        struct stat status { };
        if (colon < 0 || fstat(STDERR_FILENO, &status) != 0)
            return false;
        bool deviceOk = false;
        bool inodeOk = false;
        const qulonglong device = stream.left(colon).toULongLong(&deviceOk);
        const qulonglong inode = stream.mid(colon + 1).toULongLong(&inodeOk);
        // The variable alone proves nothing, as child processes inherit it even when their
        // standard error is redirected. "8:12345" counts only if standard error really is inode
        // 12345 on device 8.
        return deviceOk && inodeOk && device == qulonglong(status.st_dev) && inode == qulonglong(status.st_ino);
    }();
    return journal;
}

void handleQtMessage(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    switch (type) {
    case QtDebugMsg:
        SystemLog::write(message, SystemLog::Priority::Debug);
        break;
    case QtInfoMsg:
        SystemLog::write(message, SystemLog::Priority::Info);
        break;
    case QtWarningMsg:
        SystemLog::write(message, SystemLog::Priority::Warning);
        break;
    case QtCriticalMsg:
    case QtFatalMsg:
        SystemLog::write(message, SystemLog::Priority::Error);
        break;
    }
}

} // namespace

QString SystemLog::priorityName(Priority priority)
{
    switch (priority) {
    case Priority::Error:
        return QStringLiteral("error");
    case Priority::Warning:
        return QStringLiteral("warning");
    case Priority::Notice:
        return QStringLiteral("notice");
    case Priority::Info:
        return QStringLiteral("info");
    // Leaves the switch for the return below, which also covers a value outside the enumeration.
    case Priority::Debug:
        break;
    }
    return QStringLiteral("debug");
}

QString SystemLog::stampedLine(const QString& line, Priority priority)
{
    return QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs) + QLatin1Char(' ') + priorityName(priority)
        + QStringLiteral(": ") + line;
}

void SystemLog::write(const QString& line, Priority priority)
{
    {
        // Held during the append so that the Capture can't be destroyed halfway through; its
        // destructor needs the same lock. Only the innermost Capture gets the line.
        std::lock_guard lock(g_captureMutex);
        if (g_capture) {
            std::lock_guard inner(g_capture->m_mutex);
            g_capture->m_lines.append(line);
        }
    }
    const QByteArray stamped = stampedLine(line, priority).toUtf8() + '\n';
    {
        std::lock_guard lock(g_fileMutex);
        if (g_file)
            g_file->append(stamped);
    }
    // One write per line, so lines of several threads never interleave.
    const QByteArray bytes = standardErrorIsJournal()
        ? '<' + QByteArray::number(int(priority)) + '>' + line.toUtf8() + '\n'
        : stamped;
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
}

std::optional<QString> SystemLog::openFile(const QString& path, qint64 maxBytes, int keptFiles)
{
    auto file = std::make_unique<RotatedFile>(path, maxBytes, keptFiles);
    // Opened before the current file is touched, so a failure leaves logging as it was.
    if (!file->open())
        return file->errorString();
    std::lock_guard lock(g_fileMutex);
    delete g_file;
    g_file = file.release();
    return std::nullopt;
}

void SystemLog::closeFile()
{
    std::lock_guard lock(g_fileMutex);
    delete g_file;
    g_file = nullptr;
}

void SystemLog::takeQtMessages()
{
    qInstallMessageHandler(handleQtMessage);
}

// Captures form a stack through m_previous, so they must end in the reverse order of their
// creation, as local variables do.
SystemLog::Capture::Capture()
{
    std::lock_guard lock(g_captureMutex);
    m_previous = g_capture;
    g_capture = this;
}

SystemLog::Capture::~Capture()
{
    std::lock_guard lock(g_captureMutex);
    g_capture = m_previous;
}

QStringList SystemLog::Capture::lines() const
{
    std::lock_guard lock(m_mutex);
    return m_lines;
}

} // namespace olvy
