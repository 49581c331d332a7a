#pragma once

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <ostream>

// Readable failure messages for texts.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace olvy::test {

// What a run of olvy-catalog printed and returned.
struct ToolRun {
    int exitCode = -1;
    QStringList errorLines;
};

inline ToolRun runCatalogTool(const QStringList& arguments)
{
    QProcess process;
    process.start(QStringLiteral(OLVY_CATALOG_TOOL), arguments);
    EXPECT_TRUE(process.waitForFinished(120000));
    ToolRun run;
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.errorLines = QString::fromUtf8(process.readAllStandardError()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    return run;
}

// A copy of the fixture source folder `name` inside `folder`, for a test to change.
inline QString copyFixture(const QString& name, const QString& folder)
{
    const QDir source(QStringLiteral(OLVY_CATALOG_FIXTURES "/") + name);
    const QString target = folder + QLatin1Char('/') + name;
    QDir().mkpath(target);
    for (const QString& file : source.entryList(QDir::Files))
        EXPECT_TRUE(QFile::copy(source.filePath(file), target + QLatin1Char('/') + file));
    return target;
}

// Replaces line `line` (from 1) of a text file, or appends when `line` is past the end.
inline void setLine(const QString& path, int line, const QString& text)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    file.close();
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    if (line <= lines.size())
        lines[line - 1] = text;
    else
        lines.append(text);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write((lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
}

inline void writeFile(const QString& path, const QByteArray& content)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
}

} // namespace olvy::test
