#pragma once

#include <QString>

#include <optional>

namespace olvy {

// Tells a bar-code scanner from a person at the keyboard. A scanner acts as a keyboard that
// types a whole code and Enter in a burst, every key within a few milliseconds of the one
// before; no person types that fast for long. The keys come with their event timestamps, so
// the decision never depends on when the events happen to be handled.
class ScannerInput {
public:
    // The longest gap between two keys of one burst, and the shortest and longest code it may
    // carry (a key held down or a runaway device is no scan).
    static constexpr qint64 kMaximumKeyIntervalMs = 50;
    static constexpr qsizetype kMinimumCodeLength = 4;
    static constexpr qsizetype kMaximumCodeLength = 64;

    // A key with printable text; a gap too long starts a new burst with it.
    void textTyped(const QString& text, qint64 timestampMs);
    // Enter: the code of the burst it ends, when the burst was a scanner's.
    std::optional<QString> enterPressed(qint64 timestampMs);
    // Any other key ends the burst without a code.
    void otherKeyPressed() { m_burst.clear(); }

private:
    bool continuesBurst(qint64 timestampMs) const
    {
        return !m_burst.isEmpty() && timestampMs - m_lastKeyMs <= kMaximumKeyIntervalMs && timestampMs >= m_lastKeyMs;
    }

    QString m_burst;
    qint64 m_lastKeyMs = 0;
};

} // namespace olvy
