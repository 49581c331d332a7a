#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QString>

namespace olvy {

// What the kiosk's content work last did, kept in the documents folder
// ("content_state.json") so that `olvy-finder --status` can tell it while the kiosk runs or
// after it stopped: the installed catalogue and whether it was signed, the last data check's
// time and outcome, and the last picture scan's summary. Every record is written whole and
// atomically; records may come from any thread.
class ContentState {
public:
    static QString path();

    // The installed catalogue; `signedBy` is the key id of its signature, empty when unsigned.
    static void recordInstall(const QDateTime& lastUpdate, qint64 fragrances, const QString& signedBy);
    // A data check's end: `outcome` is its log line.
    static void recordCheck(const QString& outcome);
    static void recordPictures(int stored, int missing, int refused);

    // Everything recorded so far; empty when nothing was.
    static QJsonObject read();
};

} // namespace olvy
