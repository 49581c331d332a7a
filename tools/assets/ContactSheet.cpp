/*
 * Lays captioned thumbnails out in a grid on one image: pictures are scaled to the cell as they
 * are added, and render() draws them row by row in that order.
 */
#include "ContactSheet.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>

namespace olvy::assets {

namespace {
constexpr int kCaptionHeight = 30;
constexpr int kGap = 8;
} // namespace

void ContactSheet::add(const QImage& picture, const QString& caption)
{
    m_entries.append({picture.scaled(m_cell, Qt::KeepAspectRatio, Qt::SmoothTransformation), caption});
}

QImage ContactSheet::render() const
{
    // With no entries, columns would be 0 and the row count would divide by zero.
    if (m_entries.isEmpty())
        return {};
    const int columns = std::min(m_columns, int(m_entries.size()));
    // Rounds up: 40 entries in 16 columns give 55 / 16 = 3 rows.
    const int rows = int((m_entries.size() + columns - 1) / columns);
    const QSize step(m_cell.width() + kGap, m_cell.height() + kCaptionHeight + kGap);
    // The extra gap closes the right and bottom edges: 16 cells 160 wide need 16 × 168 + 8 = 2696
    // pixels.
    QImage sheet(columns * step.width() + kGap, rows * step.height() + kGap, QImage::Format_RGB32);
    sheet.fill(QColor(0xee, 0xee, 0xee));
    QPainter p(&sheet);
    p.setRenderHint(QPainter::Antialiasing);
    QFont font(QStringLiteral("Lato"));
    font.setPixelSize(11);
    p.setFont(font);
    const QFontMetrics metrics(font);
    for (int i = 0; i < m_entries.size(); ++i) {
        const QPoint origin(kGap + (i % columns) * step.width(), kGap + (i / columns) * step.height());
        const QRect cell(origin, QSize(m_cell.width(), m_cell.height() + kCaptionHeight));
        p.fillRect(cell, Qt::white);
        const QImage& picture = m_entries[i].picture;
        p.drawImage(origin + QPoint((m_cell.width() - picture.width()) / 2, 0), picture);
        p.setPen(QColor(0x55, 0x55, 0x55));
        // The 4-pixel insets match the 8 taken off the eliding width.
        p.drawText(cell.adjusted(4, m_cell.height(), -4, 0), Qt::AlignCenter,
                   metrics.elidedText(m_entries[i].caption, Qt::ElideRight, m_cell.width() - 8));
    }
    return sheet;
}

} // namespace olvy::assets
