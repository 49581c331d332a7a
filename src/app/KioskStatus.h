#pragma once

#include <QJsonObject>
#include <QString>

namespace olvy {

// The installed kiosk's state, as `olvy-finder --status` prints it: the configuration file in
// use, the working catalogue (its date, size and signature), the last data check's time and
// outcome, the last picture scan's summary and the analytics backlog. Read from the per-user
// files alone, never changing them, so it answers beside a running kiosk and needs no display.
class KioskStatus {
public:
    static KioskStatus read();

    // One line a subject, or with `json` one JSON object (the same fields).
    QString text(bool json) const;
    const QJsonObject& fields() const { return m_fields; }

private:
    QJsonObject m_fields;
};

} // namespace olvy
