#include "platform/ui/ScannerInput.h"

namespace olvy {

void ScannerInput::textTyped(const QString& text, qint64 timestampMs)
{
    if (!continuesBurst(timestampMs))
        m_burst.clear();
    // Past the longest code the burst only remembers that it ran too long.
    if (m_burst.size() <= kMaximumCodeLength)
        m_burst += text;
    m_lastKeyMs = timestampMs;
}

std::optional<QString> ScannerInput::enterPressed(qint64 timestampMs)
{
    const bool scanned = m_burst.size() >= kMinimumCodeLength && m_burst.size() <= kMaximumCodeLength && continuesBurst(timestampMs);
    const QString code = m_burst;
    m_burst.clear();
    if (!scanned)
        return std::nullopt;
    return code;
}

} // namespace olvy
