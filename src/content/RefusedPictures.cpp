/*
 * Keeps the refused picture names in memory and mirrors them in a text file, which is read once at
 * construction. Lookups use only the set; a new name is appended to the file, or the whole file is
 * rewritten when its first line, the catalogue stamp, has to change.
 */
#include "RefusedPictures.h"

#include "platform/foundation/FileSystem.h"

#include <QFile>
#include <QStringList>

namespace olvy {

RefusedPictures::RefusedPictures(QString path)
    : m_path(std::move(path))
{
    QFile file(m_path);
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
    std::lock_guard lock(m_mutex);
    if (catalogueStamp == m_catalogueStamp)
        return;
    m_catalogueStamp = catalogueStamp;
    // With no names, the file can keep its old stamp: the next add() finds the set empty and
    // rewrites it under the new one.
    if (m_names.isEmpty())
        return;
    m_names.clear();
    rewrite();
}

bool RefusedPictures::contains(const QString& name) const
{
    std::lock_guard lock(m_mutex);
    return m_names.contains(name);
}

void RefusedPictures::add(const QString& name)
{
    std::lock_guard lock(m_mutex);
    if (m_names.contains(name))
        return;
    const bool first = m_names.isEmpty();
    m_names.insert(name);
    // One line more, not the whole list again: a catalogue may refuse thousands of pictures.
    QFile file(m_path);
    // The first name needs a rewrite to put the current stamp on line one.
    if (first || !file.open(QIODevice::WriteOnly | QIODevice::Append))
        rewrite();
    else
        file.write(name.toUtf8() + '\n');
}

void RefusedPictures::rewrite() const
{
    QStringList lines{m_catalogueStamp};
    lines.append(m_names.values());
    FileSystem::writeAtomically(m_path, (lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
}

} // namespace olvy
