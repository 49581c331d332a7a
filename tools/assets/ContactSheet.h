#pragma once

#include <QImage>
#include <QList>
#include <QString>

namespace olvy::assets {

// A grid of pictures with a caption under each, to look over a whole family at once.
class ContactSheet {
public:
    ContactSheet(QSize cell, int columns) : m_cell(cell), m_columns(columns) {}

    void add(const QImage& picture, const QString& caption);
    // The sheet as one image; empty when nothing was added.
    QImage render() const;

private:
    struct Entry {
        QImage picture;
        QString caption;
    };
    QSize m_cell;
    int m_columns;
    QList<Entry> m_entries;
};

} // namespace olvy::assets
