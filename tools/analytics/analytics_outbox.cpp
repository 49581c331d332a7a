// olvy-analytics-outbox FILE: prints the hits waiting in an analytics outbox as the JSON
// document an upload would carry (all of them, oldest first).
#include "platform/analytics/Outbox.h"
#include "platform/analytics/UploadBatch.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QJsonDocument>

#include <cstdio>
#include <limits>

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    if (arguments.size() != 2) {
        std::fprintf(stderr, "usage: olvy-analytics-outbox FILE\n");
        return 2;
    }
    const QString& path = arguments.at(1);
    if (!QFileInfo(path).isFile()) {
        std::fprintf(stderr, "olvy-analytics-outbox: no outbox at %s\n", qPrintable(path));
        return 1;
    }
    const olvy::Outbox outbox(path);
    if (!outbox.isOpen())
        return 1;
    const QByteArray body = olvy::uploadBody(outbox.installationId(), outbox.droppedCount(), 0, {},
                                             outbox.oldest(std::numeric_limits<int>::max()));
    const QByteArray text = QJsonDocument::fromJson(body).toJson(QJsonDocument::Indented);
    std::fwrite(text.constData(), 1, size_t(text.size()), stdout);
    return 0;
}
