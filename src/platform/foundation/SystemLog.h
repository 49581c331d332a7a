#pragma once

#include <QString>
#include <QStringList>

#include <mutex>

namespace olvy {

// The system log: one plain line per diagnostic, on standard error.
// A Capture collects the lines written while it lives, for tests.
class SystemLog {
public:
    static void write(const QString& line);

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
