/*
 * Holds the refused names in memory and mirrors them to a text file that is read once, at
 * construction, and rewritten whole when a name is added or a non-empty list is cleared.
 */
#include "RefusedPictures.h"

#include "platform/foundation/FileSystem.h"

#include <QFile>
#include <QStringList>

namespace olvy {

RefusedPictures::RefusedPictures(QString path)
    : m_path(std::move(path))
{
    // First line: the catalogue's stamp; then one name a line.
    QFile file(m_path);
    // A file that cannot be opened, as on a first run, leaves an empty list and stamp.
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QStringList lines = QString::fromUtf8(file.read(1 << 20)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    if (lines.isEmpty())
        return;
    m_catalogueStamp = lines.first();
    for (qsizetype i = 1; i < lines.size(); ++i)
        m_names.insert(lines[i]);
}

void RefusedPictures::useCatalogue(const QString& catalogueStamp)
{
    if (catalogueStamp == m_catalogueStamp)
        return;
    m_catalogueStamp = catalogueStamp;
    // With no names to drop, the new stamp stays in memory until the next add() writes it.
    if (m_names.isEmpty())
        return;
    m_names.clear();
    save();
}

void RefusedPictures::add(const QString& name)
{
    if (m_names.contains(name))
        return;
    m_names.insert(name);
    save();
}

void RefusedPictures::save() const
{
    QStringList lines{m_catalogueStamp};
    lines.append(m_names.values());
    FileSystem::writeAtomically(m_path, lines.join(QLatin1Char('\n')).toUtf8());
}

} // namespace olvy
