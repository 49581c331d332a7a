#pragma once

#include <QString>
#include <QStringList>

#include <mutex>
#include <optional>

namespace olvy {

// The system log: one line per diagnostic, with how bad it is. On standard error each line
// starts with its UTC time and level ("2027-01-04T09:53:16.120Z warning: ..."); when standard
// error is the journal's stream (systemd says so in JOURNAL_STREAM) the line goes with its
// priority instead, and the journal keeps the time. With a log file the lines go there too,
// time-stamped, in files rotated at a size so that the log never fills the disk.
// A Capture collects the lines (their text alone) written while it lives, for tests.
class SystemLog {
public:
    // The journal's (syslog's) priorities, most severe first.
    enum class Priority { Error = 3,
        Warning = 4,
        Notice = 5,
        Info = 6,
        Debug = 7 };

    static void write(const QString& line, Priority priority = Priority::Info);
    static void error(const QString& line) { write(line, Priority::Error); }
    static void warning(const QString& line) { write(line, Priority::Warning); }
    static void notice(const QString& line) { write(line, Priority::Notice); }

    // Sends every line also to `path` (appended to). When a line would take the file beyond
    // `maxBytes`, it becomes `path`.1, the earlier ones move up one number and the one beyond
    // `keptFiles` is deleted. Returns why the file cannot be written, or nothing.
    static std::optional<QString> openFile(const QString& path, qint64 maxBytes, int keptFiles);
    // Back to standard error alone.
    static void closeFile();
    // Qt's own warnings (a missing plugin, a font, a network backend) go through this log too.
    static void takeQtMessages();

    // How a line reads with its time and level: "2027-01-04T09:53:16.120Z warning: text".
    static QString stampedLine(const QString& line, Priority priority);
    static QString priorityName(Priority priority);

    class Capture {
    public:
        Capture();
        ~Capture();
        Capture(const Capture&) = delete;
        Capture& operator=(const Capture&) = delete;

        QStringList lines() const;
        bool contains(const QString& line) const { return lines().contains(line); }

    private:
        friend class SystemLog;
        mutable std::mutex m_mutex;
        QStringList m_lines;
        Capture* m_previous = nullptr;
    };
};

} // namespace olvy
