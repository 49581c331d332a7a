#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace olvy::assets {

// What a picture of a fragrance is drawn from: one row of a built catalogue.
struct FragranceRow {
    qint64 fragranceId = 0;
    QString name;
    QString brandName;
    qint64 genderId = 0;
    qint64 familyId = 0;
    qint64 noteId = 0;
    QString largeImage;
    QString mediumImage;
    bool stocked = true;
};

// Every fragrance of the catalogue at `path`, stocked or not, by identifier; none when the
// file cannot be read as a catalogue (the reason goes to `error`).
std::optional<QList<FragranceRow>> readFragranceRows(const QString& path, QString* error);

} // namespace olvy::assets
