/*
 * Writes each line to standard error and also hands it to the newest live capture. Captures form a
 * chain through their previous pointers, so they must be destroyed in reverse order of creation.
 * The global mutex is taken before a capture's own.
 */
#include "SystemLog.h"

#include <cstdio>

namespace olvy {

namespace {
std::mutex g_captureMutex;
SystemLog::Capture* g_capture = nullptr;
}

void SystemLog::write(const QString& line)
{
    {
        std::lock_guard lock(g_captureMutex);
        if (g_capture) {
            std::lock_guard inner(g_capture->m_mutex);
            g_capture->m_lines.append(line);
        }
    }
    const QByteArray bytes = line.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
}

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
